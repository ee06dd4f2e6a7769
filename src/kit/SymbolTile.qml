import QtQuick
import Kestrel.Kit

// A symbol on a rounded square of its colour (a page's, a shortcut's), in the ink on that colour.
Rectangle {
    id: tile

    property string symbol
    property real symbolSize: TextSize.body

    implicitWidth: 30
    implicitHeight: 30
    radius: 8

    Symbol {
        anchors.centerIn: parent
        name: tile.symbol
        size: tile.symbolSize
        color: KitPalette.inkOn(tile.color)
    }
}
