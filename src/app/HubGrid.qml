import QtQuick
import QtQuick.Layouts
import Kestrel.App
import Kestrel.Kit

// The hub as folder tiles, two to a row, 12 apart. A tap opens the folder's screen on `stack`.
// Tiles are keyed by their place: a stored order may name a page twice.
GridLayout {
    id: grid

    required property ScreenStack stack

    objectName: "hubGrid"
    columns: 2
    columnSpacing: 12
    rowSpacing: 12

    HubGridModel {
        id: hub
    }

    Repeater {
        model: hub.tiles
        delegate: FolderTile {
            required property var modelData
            required property int index

            objectName: "folderTile" + index
            title: modelData.title
            symbols: modelData.symbols
            colors: modelData.colors
            count: modelData.count
            border: hub.border
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.minimumWidth: 10
            onClicked: grid.stack.open("hubFolder", { title: modelData.title, pages: modelData.pages,
                                                      mine: modelData.mine })
        }
    }
}
