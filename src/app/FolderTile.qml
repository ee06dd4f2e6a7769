import QtQuick
import QtQuick.Layouts
import Kestrel.Kit

// A folder of the hub grid: the first four page symbols on their colours, the folder's title and
// its page count, on the card fill, with the grid's border.
PressScale {
    id: tile

    required property string title
    required property var symbols
    required property var colors
    required property string count
    property color border: "transparent"

    implicitHeight: stack.implicitHeight + 28
    Accessible.name: title

    background: Rectangle {
        radius: 18
        color: LookStore.cardFill
        border.width: 1
        border.color: tile.border
    }

    contentItem: Item {
        ColumnLayout {
            id: stack
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 10

            Grid {
                columns: 2
                columnSpacing: 6
                rowSpacing: 6

                Repeater {
                    model: Math.min(4, tile.symbols.length, tile.colors.length)
                    delegate: Rectangle {
                        required property int index
                        width: 30
                        height: 30
                        radius: 8
                        color: tile.colors[index]

                        Symbol {
                            anchors.centerIn: parent
                            name: tile.symbols[parent.index]
                            size: 13
                            color: KitPalette.inkOn(parent.color)
                        }
                    }
                }
            }

            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true

                PlainText {
                    objectName: "tileTitle"
                    Layout.fillWidth: true
                    text: tile.title
                    font.pixelSize: TextSize.headline
                    font.weight: Font.DemiBold
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: Math.round(TextSize.headline * 0.8)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                PlainText {
                    objectName: "tileCount"
                    Layout.fillWidth: true
                    text: tile.count
                    font.pixelSize: TextSize.caption
                    color: KitPalette.secondary
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
            }
        }
    }
}
