import QtQuick
import QtQuick.Layouts
import Kestrel.App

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
    implicitWidth: column.implicitWidth + 32
    implicitHeight: column.implicitHeight + 32

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 12

        RowLayout {
            objectName: "cardHeader"
            visible: card.hasHeader
            Layout.fillWidth: true

            Text {
                objectName: "cardTitle"
                text: card.hasHeader ? String(card.title) : ""
                textFormat: Text.PlainText
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: KitPalette.primary
                Layout.alignment: Qt.AlignBaseline
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 8
            }
            Text {
                objectName: "cardTrailing"
                visible: card.hasTrailing
                text: card.hasTrailing ? String(card.trailing) : ""
                textFormat: Text.PlainText
                font.pixelSize: 15
                color: KitPalette.secondary
                Layout.alignment: Qt.AlignBaseline
            }
        }
    }
}
