import QtQuick
import Kestrel.Kit

// A symbol whose parts light up in turn, one after another, for as long as it shows: the
// variable-colour effect in its iterative form. The glyph is cut into `parts` upright bands; the
// lit one is drawn in `color`, the others in `dimColor`. It draws a frame only when the lit part
// moves on (`Turns`), never in between.
Item {
    id: iterative

    property string name
    property real size: TextSize.body
    property color color: LookStore.accentText
    property color dimColor: KitPalette.secondary
    property int parts: 4
    property int period: 1200
    property int lit: 0

    implicitWidth: whole.implicitWidth
    implicitHeight: whole.implicitHeight

    Turns on lit {
        count: iterative.parts
        period: iterative.period
    }

    // Only its size: the bands below draw the glyph.
    Symbol {
        id: whole

        visible: false
        name: iterative.name
        size: iterative.size
    }

    // As many bands as `parts`, a handful.
    Repeater {
        model: iterative.parts

        delegate: Item {
            id: band

            required property int index

            x: index * iterative.width / iterative.parts
            width: iterative.width / iterative.parts
            height: iterative.height
            clip: true

            Symbol {
                x: -band.x
                width: iterative.width
                height: iterative.height
                name: iterative.name
                size: iterative.size
                color: band.index === iterative.lit ? iterative.color : iterative.dimColor
            }
        }
    }
}
