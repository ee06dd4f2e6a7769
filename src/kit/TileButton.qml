import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit

// One of a row of equal tiles: its symbol over its title on a rounded `fill`; while `on`, filled
// with its `tint` and drawn in the ink on it. `strong` draws the title semibold. A title too long
// for the tile shrinks a little, then is cut. Dimmed while pressed, more while disabled.
AbstractButton {
    id: tile

    property string symbol
    property bool on: false
    property color tint: LookStore.accentColor
    property color ink: KitPalette.primary
    property color fill: KitPalette.withAlpha(KitPalette.secondary, 0.15)
    property real radius: 12
    property bool strong: false
    readonly property color shownInk: on ? KitPalette.inkOn(tint) : ink

    Layout.fillWidth: true
    Layout.preferredWidth: 1
    opacity: enabled ? 1 : 0.4
    topPadding: 12
    bottomPadding: 12

    contentItem: ColumnLayout {
        spacing: 6

        Symbol {
            name: tile.symbol
            size: TextSize.title3
            color: tile.shownInk
            Layout.alignment: Qt.AlignHCenter
        }
        PlainText {
            objectName: "tileButtonTitle"
            text: tile.text
            font.pixelSize: TextSize.caption
            font.weight: tile.strong ? Font.DemiBold : Font.Medium
            color: tile.shownInk
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.round(TextSize.caption * 0.8)
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
    }

    background: Rectangle {
        radius: tile.radius
        color: tile.on ? tile.tint : tile.fill
        opacity: tile.down ? 0.75 : 1
    }
}
