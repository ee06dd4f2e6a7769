import QtQuick
import QtQuick.Layouts
import Kestrel.Kit

// The in-place warning that the computer cannot be reached or no longer accepts this phone.
// Empty, and taking no space, while the connection is fine or not yet known.
Item {
    id: strip

    readonly property bool shown: stripModel.shown

    objectName: "connectionStrip"
    visible: shown
    implicitWidth: stripModel.shown ? row.implicitWidth + 2 * Spacing.item : 0
    implicitHeight: stripModel.shown ? row.implicitHeight + 2 * Spacing.item : 0

    ConnectionStripModel {
        id: stripModel
    }

    GlassCard {
        anchors.fill: parent
        radius: 14
    }

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: "transparent"
        border.width: 1
        border.color: KitPalette.withAlpha(stripModel.color, 0.5)
    }

    RowLayout {
        id: row
        x: Spacing.item
        y: Spacing.item
        width: strip.width - 2 * Spacing.item
        spacing: Spacing.row

        Symbol {
            objectName: "stripSymbol"
            name: stripModel.symbol
            size: TextSize.body
            color: stripModel.color
            Layout.alignment: Qt.AlignTop
        }
        PlainText {
            objectName: "stripMessage"
            text: stripModel.message
            font.pixelSize: TextSize.subheadline
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
        }
    }
}
