import QtQuick
import Kestrel.Kit

// A round check box: an outline when off; when on, a filled circle with a check mark that reads on it.
Item {
    id: mark

    property bool isOn: false
    property color color: LookStore.accentColor
    property real size: 24

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        objectName: "checkOutline"
        anchors.centerIn: parent
        width: mark.size
        height: mark.size
        radius: mark.size / 2
        color: "transparent"
        border.width: 1.5
        border.color: mark.isOn ? mark.color
                                : KitPalette.withAlpha(KitPalette.secondary, KitPalette.secondary.a * 0.5)
    }

    Rectangle {
        objectName: "checkFill"
        anchors.centerIn: parent
        visible: mark.isOn
        width: mark.size
        height: mark.size
        radius: mark.size / 2
        color: mark.color

        Symbol {
            objectName: "checkSymbol"
            anchors.centerIn: parent
            name: "checkmark"
            size: mark.size * 0.48
            font.bold: true
            color: KitPalette.inkOn(mark.color)
        }
    }
}
