import QtQuick
import QtQuick.Controls
import Kestrel.Kit

// A key of the remote screen's strip: a symbol in a 40 × 36 frame, or a label, on a glass card.
AbstractButton {
    id: button

    property string symbol
    property string label

    implicitWidth: label !== "" ? caption.implicitWidth + 20 : 40
    implicitHeight: 36

    background: GlassCard {
        radius: 8
        opacity: button.down ? 0.7 : 1
    }
    contentItem: Item {
        Symbol {
            visible: button.label === ""
            anchors.centerIn: parent
            name: button.symbol
            color: LookStore.accentText
        }
        PlainText {
            id: caption

            objectName: "keyLabel"
            visible: button.label !== ""
            anchors.centerIn: parent
            text: button.label
            font.pixelSize: TextSize.footnote
            font.weight: Font.Medium
        }
    }
}
