import QtQuick
import Kestrel.Kit

// What every screen of a ScreenStack is built on: its title, the stack that shows it (to open
// further screens with `stack.open(id)`), and the page background behind it. A screen with a
// `barAction` has it as a button at the end of the stack's bar ("Edit", "Done"), which reports
// `barActionTapped`.
Item {
    property string title
    property ScreenStack stack
    property string barAction
    property bool barActionEnabled: true
    signal barActionTapped()

    PageWash {
        anchors.fill: parent
        z: -1
    }
}
