import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Control

// The quick actions: four tiles in two columns.
GridLayout {
    id: card

    required property ActionsCardModel model
    // While an action runs, the tiles wait.
    property bool busy

    objectName: "tiles"
    columns: 2
    rowSpacing: Spacing.row
    columnSpacing: Spacing.row

    Repeater {
        model: card.model.tiles

        AbstractButton {
            id: tile

            required property var modelData

            objectName: "tile_" + modelData.action
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            implicitHeight: tileRow.implicitHeight + 28
            enabled: !card.busy
            opacity: enabled ? 1 : 0.45
            onClicked: card.model.run(modelData.action, modelData.label)

            background: GlassCard {
                radius: 14
                opacity: tile.down ? 0.7 : 1
            }
            contentItem: Item {
                RowLayout {
                    id: tileRow

                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: Spacing.row

                    Symbol {
                        name: tile.modelData.symbol
                        color: LookStore.accentText
                        Layout.preferredWidth: 24
                    }
                    PlainText {
                        Layout.fillWidth: true
                        text: tile.modelData.title
                        font.pixelSize: TextSize.subheadline
                        font.weight: Font.Medium
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
