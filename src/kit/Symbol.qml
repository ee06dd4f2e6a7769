import QtQuick
import Kestrel.Kit

// A named symbol drawn from the icon font; a name the table does not know draws the placeholder.
Text {
    id: symbol

    property string name
    property real size: TextSize.body

    text: Symbols.glyph(name)
    textFormat: Text.PlainText
    font.family: Symbols.loadedFamily
    font.pixelSize: size
    color: KitPalette.primary
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
