import QtQuick
import QtQuick.Controls
import Kestrel.Kit

// A symbol and a word, in the accent.
AbstractButton {
    id: labelled

    property string symbol

    opacity: enabled ? (down ? 0.5 : 1) : 0.4
    padding: 4
    contentItem: Row {
        spacing: 6

        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: labelled.symbol
            size: TextSize.subheadline
            color: LookStore.accentText
        }
        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            text: labelled.text
            font.pixelSize: TextSize.subheadline
            color: LookStore.accentText
        }
    }
}
