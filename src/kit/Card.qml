import QtQuick
import QtQuick.Layouts
import Kestrel.Kit

// A titled card. Its children stack under the header row, 12 points apart; without a title there
// is no header row at all, even when a trailing text is given.
GlassCard {
    id: card

    property var title
    property var trailing
    readonly property bool hasHeader: title !== undefined && title !== null
    readonly property bool hasTrailing: trailing !== undefined && trailing !== null
    default property alias content: column.data

    radius: 18
    implicitWidth: column.implicitWidth + 2 * Spacing.inset
    implicitHeight: column.implicitHeight + 2 * Spacing.inset

    ColumnLayout {
        id: column
        x: Spacing.inset
        y: Spacing.inset
        width: card.width - 2 * Spacing.inset
        spacing: Spacing.item

        RowLayout {
            objectName: "cardHeader"
            visible: card.hasHeader
            Layout.fillWidth: true

            PlainText {
                objectName: "cardTitle"
                text: card.hasHeader ? String(card.title) : ""
                font.pixelSize: TextSize.headline
                font.weight: Font.DemiBold
                Layout.alignment: Qt.AlignBaseline
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: Spacing.tight
            }
            PlainText {
                objectName: "cardTrailing"
                visible: card.hasTrailing
                text: card.hasTrailing ? String(card.trailing) : ""
                font.pixelSize: TextSize.subheadline
                color: KitPalette.secondary
                Layout.alignment: Qt.AlignBaseline
            }
        }
    }
}
