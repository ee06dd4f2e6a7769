import QtQuick
import Kestrel.Kit

// What every screen of a ScreenStack is built on: its title, the stack that shows it (to open
// further screens with `stack.open(id)`), and the page background behind it.
Item {
    property string title
    property ScreenStack stack

    PageWash {
        anchors.fill: parent
        z: -1
    }
}
