import QtQuick
import QtQuick.Controls
import Kestrel.Kit

// A button that is its words, after an optional symbol, in the accent unless tinted otherwise;
// `strong` draws them semibold. Dimmed while pressed, more while disabled.
AbstractButton {
    id: button

    property string symbol
    property color tint: LookStore.accentText
    property real size: TextSize.subheadline
    property bool strong: false

    opacity: enabled ? (down ? 0.5 : 1) : 0.4
    padding: 4
    spacing: 6
    font.pixelSize: size
    font.weight: strong ? Font.DemiBold : Font.Normal
    contentItem: Row {
        spacing: button.spacing

        Symbol {
            visible: button.symbol !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: button.symbol
            size: button.size
            color: button.tint
        }
        PlainText {
            objectName: "labelButtonText"
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            font: button.font
            color: button.tint
        }
    }
}
