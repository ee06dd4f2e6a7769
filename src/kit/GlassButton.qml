import QtQuick
import QtQuick.Layouts
import Kestrel.Kit

// One of a row of equal buttons on glass: its symbol in the accent before its words, centred.
// Shrinks a little while pressed.
PressScale {
    id: glass

    property string symbol

    Layout.fillWidth: true
    Layout.preferredWidth: 1
    implicitHeight: label.implicitHeight + 2 * Spacing.item

    background: GlassCard {
        radius: 14
    }
    contentItem: Item {
        Row {
            id: label

            anchors.centerIn: parent
            spacing: 6

            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: glass.symbol
                size: TextSize.subheadline
                color: LookStore.accentText
            }
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                text: glass.text
                font.pixelSize: TextSize.subheadline
                font.weight: Font.DemiBold
            }
        }
    }
}
