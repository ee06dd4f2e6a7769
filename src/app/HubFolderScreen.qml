import QtQuick
import QtQuick.Layouts
import Kestrel.App
import Kestrel.Kit

// One folder of the hub: its pages as larger tiles, two to a row, each opening its page.
ScreenPage {
    id: screen

    property var pages: []
    property var mine: []

    objectName: "hubFolderScreen"

    HubFolderModel {
        id: folder
        pages: screen.pages
        mine: screen.mine
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: tiles.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        GridLayout {
            id: tiles
            x: 16
            y: 16
            width: screen.width - 32
            columns: 2
            columnSpacing: 12
            rowSpacing: 12

            Repeater {
                model: folder.tiles
                delegate: PressScale {
                    id: tile

                    required property var modelData
                    required property int index

                    objectName: "pageTile" + index
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.minimumWidth: 10
                    implicitHeight: body.implicitHeight + 28
                    Accessible.name: modelData.title
                    onClicked: screen.stack.open(modelData.screen, modelData.pageID ? { pageID: modelData.pageID } : {})

                    background: Rectangle {
                        radius: 18
                        color: LookStore.cardFill
                    }

                    contentItem: Item {
                        ColumnLayout {
                            id: body
                            x: 14
                            y: 14
                            width: parent.width - 28
                            spacing: 10

                            Rectangle {
                                width: 42
                                height: 42
                                radius: 12
                                color: tile.modelData.color

                                Symbol {
                                    anchors.centerIn: parent
                                    name: tile.modelData.symbol
                                    size: 22
                                    color: KitPalette.inkOn(parent.color)
                                }
                            }
                            ColumnLayout {
                                spacing: 2
                                Layout.fillWidth: true

                                PlainText {
                                    objectName: "tileTitle"
                                    Layout.fillWidth: true
                                    text: tile.modelData.title
                                    font.pixelSize: TextSize.headline
                                    font.weight: Font.DemiBold
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                                PlainText {
                                    objectName: "tileSubtitle"
                                    Layout.fillWidth: true
                                    text: tile.modelData.subtitle
                                    font.pixelSize: TextSize.caption
                                    color: KitPalette.secondary
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
