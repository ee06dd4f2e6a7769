import QtQuick
import QtQuick.Layouts
import Kestrel.Kit

// One key of the deck: its colour from the deck colours, its symbol and title, and a brighter
// border and glow while lit. Each colour follows light and dark on its own.
Item {
    id: tile

    property string title
    property string symbol
    property int colorIndex
    property bool lit

    readonly property color fill: KitPalette.deckColor(colorIndex, KitPalette.dark)
    // Chosen against the tile's palest part: its top on a dark page, its see-through foot on a
    // light one.
    readonly property color ink: KitPalette.inkOn(KitPalette.dark ? fill
                                                                  : Qt.tint("white", KitPalette.withAlpha(fill, 0.72)))

    // The shadow: rings of the colour fading outward, 3 points down.
    Repeater {
        model: tile.lit ? 5 : 3

        delegate: Rectangle {
            required property int index

            readonly property real spread: (index + 1) * (tile.lit ? 2.8 : 2)

            x: -spread
            y: 3 - spread
            width: tile.width + 2 * spread
            height: tile.height + 2 * spread
            radius: 20 + spread
            color: KitPalette.withAlpha(tile.fill, (tile.lit ? 0.7 : 0.3) / (2 * (index + 1)))
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 20
        gradient: Gradient {
            GradientStop {
                position: 0
                color: tile.fill
            }
            GradientStop {
                position: 1
                color: KitPalette.withAlpha(tile.fill, 0.72)
            }
        }
    }

    Rectangle {
        objectName: "tileBorder"
        anchors.fill: parent
        radius: 20
        color: "transparent"
        border.width: tile.lit ? 2 : 1
        border.color: KitPalette.withAlpha("white", tile.lit ? 0.9 : 0.15)
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width - 12
        spacing: 6

        Symbol {
            objectName: "tileSymbol"
            name: tile.symbol
            size: 26
            color: tile.ink
            Layout.alignment: Qt.AlignHCenter
        }
        PlainText {
            objectName: "tileTitle"
            text: tile.title
            color: tile.ink
            font.pixelSize: TextSize.caption
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.round(TextSize.caption * 0.7)
            Layout.fillWidth: true
        }
    }
}
