import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit

// One parcel of the deliveries list: its status symbol in the carrier's colour (green once
// delivered), its title, the newest step and the delivery line. Pressing it opens the parcel.
AbstractButton {
    id: rowButton

    // The list's row (`model` of the delegate), whose roles give its look.
    required property var row

    // The carrier's own colour, taken toward the text where it would not show on the page; worked
    // out again for each look, as the carrier's colour stays the same.
    readonly property color iconColor: {
        LookStore.pageColor
        return LookStore.readableOnPage(row.delivered ? KitPalette.good : row.carrierColor)
    }

    objectName: "parcelRow_" + row.id
    padding: 0
    topPadding: Spacing.tight
    bottomPadding: Spacing.tight
    Accessible.name: row.title

    background: Rectangle {
        color: rowButton.down ? KitPalette.track : "transparent"
        radius: 8
    }

    contentItem: RowLayout {
        spacing: Spacing.inset

        Symbol {
            objectName: "parcelSymbol"
            Layout.preferredWidth: 48
            horizontalAlignment: Text.AlignHCenter
            name: rowButton.row.symbol
            size: 30
            color: rowButton.iconColor
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3

            PlainText {
                objectName: "parcelTitle"
                Layout.fillWidth: true
                text: rowButton.row.title
                font.pixelSize: TextSize.headline
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            PlainText {
                objectName: "parcelSubtitle"
                Layout.fillWidth: true
                text: rowButton.row.subtitle
                font.pixelSize: TextSize.subheadline
                color: KitPalette.secondary
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
            }
            PlainText {
                objectName: "parcelDeliveryLine"
                Layout.fillWidth: true
                text: rowButton.row.deliveryLine
                font.pixelSize: TextSize.subheadline
                color: rowButton.row.delivered ? KitPalette.good : KitPalette.secondary
                elide: Text.ElideRight
            }
        }
    }
}
