import QtQuick
import QtQuick.Layouts
import Kestrel.Kit

// One section of a settings list: an optional header, its rows on a rounded card, an optional
// footer.
ColumnLayout {
    id: section

    property string header
    property string footer
    default property alias rows: card.data

    spacing: Spacing.tight

    PlainText {
        objectName: "sectionHeader"
        visible: section.header !== ""
        Layout.fillWidth: true
        Layout.leftMargin: Spacing.inset
        text: section.header.toUpperCase()
        font.pixelSize: TextSize.footnote
        color: KitPalette.secondary
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight
        radius: 12
        color: LookStore.cardFill

        ColumnLayout {
            id: card
            width: parent.width
            spacing: 0
        }
    }

    PlainText {
        objectName: "sectionFooter"
        visible: section.footer !== ""
        Layout.fillWidth: true
        Layout.leftMargin: Spacing.inset
        Layout.rightMargin: Spacing.inset
        text: section.footer
        wrapMode: Text.WordWrap
        font.pixelSize: TextSize.footnote
        color: KitPalette.secondary
    }
}
