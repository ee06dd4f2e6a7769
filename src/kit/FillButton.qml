import QtQuick
import QtQuick.Layouts
import Kestrel.Kit

// One of a row of equal big buttons: its symbol and words centred on a rounded `fill`, in the
// ink on it; the words are cut rather than run past its ends. Shrinks a little while pressed.
PressScale {
    id: big

    property string symbol
    property color fill: LookStore.accentColor

    Layout.fillWidth: true
    Layout.preferredWidth: 1

    contentItem: Item {
        implicitHeight: label.implicitHeight + 30
        implicitWidth: label.implicitWidth + 2 * Spacing.item

        Row {
            id: label

            anchors.centerIn: parent
            spacing: Spacing.tight

            Symbol {
                id: bigSymbol
                name: big.symbol
                size: TextSize.headline
                color: KitPalette.inkOn(big.fill)
                anchors.verticalCenter: parent.verticalCenter
            }
            PlainText {
                objectName: "bigButtonText"
                // From the button's own width, so the row's width never feeds back into it.
                width: Math.min(implicitWidth, big.availableWidth - bigSymbol.implicitWidth - label.spacing
                                - 2 * Spacing.tight)
                text: big.text
                elide: Text.ElideRight
                font.pixelSize: TextSize.headline
                font.weight: Font.DemiBold
                color: KitPalette.inkOn(big.fill)
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    background: Rectangle {
        radius: 16
        color: big.fill
    }
}
