import QtQuick
import Kestrel.App
import Kestrel.Kit

// The program's one window; its controls, popups and sheets in the colours of the look.
Window {
    id: window

    width: 390
    height: 844
    minimumWidth: 320
    minimumHeight: 480
    visible: true
    color: LookStore.pageColor

    RootView {
        anchors.fill: parent
    }

    Component.onCompleted: KitPalette.dress(window)
}
