import QtQuick
import QtQuick.Layouts
import Kestrel.Kit

// An empty state or notice: a symbol, a title and a message, centred.
Item {
    id: hint

    property string symbol
    property string title
    property string message

    implicitWidth: column.implicitWidth + 2 * Spacing.margin
    implicitHeight: column.implicitHeight + 56

    ColumnLayout {
        id: column
        x: Spacing.margin
        y: 28
        width: hint.width - 2 * Spacing.margin
        spacing: Spacing.tight

        Symbol {
            objectName: "hintSymbol"
            name: hint.symbol
            size: 30
            color: KitPalette.tertiary
            Layout.alignment: Qt.AlignHCenter
        }
        PlainText {
            objectName: "hintTitle"
            text: hint.title
            font.pixelSize: TextSize.headline
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        PlainText {
            objectName: "hintMessage"
            text: hint.message
            font.pixelSize: TextSize.subheadline
            color: KitPalette.secondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
    }
}
