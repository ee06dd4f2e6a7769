import QtQuick
import Kestrel.App
import Kestrel.Kit

// One folder of the hub: its pages as larger tiles, two to a row, each opening its page.
ScreenPage {
    id: screen

    // The hub pages by their raw values; the user's pages as the grid's tile names them, thousands
    // of them as one shared list, never converted id by id.
    property list<string> pages
    property pageIds mine

    objectName: "hubFolderScreen"

    HubFolderModel {
        id: folder
        pages: screen.pages
        mine: screen.mine
    }

    // A tile: the symbol on the page's colour, the title and the subtitle, each on one line.
    component PageTile: PressScale {
        id: tile

        property string title
        property string subtitle
        property string symbol
        property color tint
        // The texts' names, by which tests find them.
        property string titleName: "tileTitle"
        property string subtitleName: "tileSubtitle"

        implicitHeight: body.implicitHeight + 28
        Accessible.name: title

        background: Rectangle {
            radius: 18
            color: LookStore.cardFill
        }

        // Positioners, not layouts: a folder of the user's pages makes a screenful of tiles
        // at once, and a tile's layouts cost more than the rest of it.
        contentItem: Item {
            Column {
                id: body
                x: 14
                y: 14
                width: parent.width - 28
                spacing: 10

                Rectangle {
                    width: 42
                    height: 42
                    radius: 12
                    color: tile.tint

                    Symbol {
                        anchors.centerIn: parent
                        name: tile.symbol
                        size: 22
                        color: KitPalette.inkOn(parent.color)
                    }
                }
                Column {
                    width: parent.width
                    spacing: 2

                    PlainText {
                        objectName: tile.titleName
                        width: parent.width
                        text: tile.title
                        font.pixelSize: TextSize.headline
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    PlainText {
                        objectName: tile.subtitleName
                        width: parent.width
                        text: tile.subtitle
                        font.pixelSize: TextSize.caption
                        color: KitPalette.secondary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
        }
    }

    // Two to a row, 12 points apart: each cell holds its tile and the gap after it. The user has
    // as many pages as they like; only the tiles near the view are made. The view's width follows
    // its cells, so a new width never fills with the old cells.
    GridView {
        id: tiles

        objectName: "folderGrid"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: leftMargin + 2 * cellWidth + rightMargin
        leftMargin: 16
        rightMargin: 4
        topMargin: 16
        bottomMargin: 4
        cellWidth: Math.max(22, (screen.width - 20) / 2)
        cellHeight: sizer.implicitHeight + 12
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        currentIndex: -1
        model: folder.rows
        // The tiles on view come with the first frame; those past its edge, which the view keeps
        // ready for a scroll, are made after it, between frames.
        cacheBuffer: 0

        Connections {
            target: tiles.Window.window
            enabled: tiles.cacheBuffer === 0

            function onFrameSwapped() {
                tiles.cacheBuffer = 2 * tiles.cellHeight
            }
        }

        delegate: PageTile {
            readonly property var row: model

            objectName: "pageTile" + index
            width: tiles.cellWidth - 12
            title: row.title
            subtitle: row.subtitle
            symbol: row.symbol
            tint: row.color
            onClicked: tiles.openTile(row.screen, row.pageID)
        }

        // Out of the delegates, where the role "screen" would hide the page's id.
        function openTile(id, pageID) {
            screen.stack.open(id, pageID ? { pageID: pageID } : {})
        }
    }

    // Every tile is as tall as this one, never seen: one line of each text. (A hidden tile
    // would not be laid out.) Declared after the grid, it is completed before it: the grid's
    // first tiles are made for cells of their height, not for as many cells of too small a one.
    PageTile {
        id: sizer

        width: tiles.cellWidth - 12
        opacity: 0
        enabled: false
        Accessible.ignored: true
        titleName: ""
        subtitleName: ""
        title: "Page"
        subtitle: "0 buttons"
        symbol: "star"
    }
}
