import QtQuick
import Kestrel.Kit

// The part of a glass card behind one row of a list that is made row by row: the first row holds
// the card's top corners, the last its bottom ones, so the rows together draw one card.
Item {
    id: slice

    property bool first
    property bool last
    property real radius: 18

    clip: true

    GlassCard {
        y: slice.first ? 0 : -slice.radius
        width: slice.width
        height: slice.height + (slice.first ? 0 : slice.radius) + (slice.last ? 0 : slice.radius)
        radius: slice.radius
    }
}
