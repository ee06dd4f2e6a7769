import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit

// One section of a settings list: an optional header, its rows on a rounded card, an optional
// footer.
ColumnLayout {
    id: section

    property string header
    property string footer
    // A button at the end of the header ("Edit"), which reports `actionTapped`.
    property string action
    default property alias rows: card.data
    signal actionTapped()

    spacing: Spacing.tight

    RowLayout {
        visible: section.header !== "" || section.action !== ""
        Layout.fillWidth: true
        Layout.leftMargin: Spacing.inset
        Layout.rightMargin: Spacing.inset

        PlainText {
            objectName: "sectionHeader"
            Layout.fillWidth: true
            text: section.header.toUpperCase()
            font.pixelSize: TextSize.footnote
            color: KitPalette.secondary
        }
        AbstractButton {
            id: actionButton

            objectName: section.objectName + "Action"
            visible: section.action !== ""
            Accessible.name: section.action
            onClicked: section.actionTapped()
            contentItem: PlainText {
                text: section.action
                font.pixelSize: TextSize.caption
                font.weight: Font.DemiBold
                color: LookStore.accentText
                opacity: actionButton.down ? 0.6 : 1
            }
        }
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
