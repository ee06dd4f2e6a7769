import QtQuick
import Kestrel.Kit

// The card background: a translucent fill that follows the chosen background swatch (white on a
// dark one, black on a light one), or the system's secondary grouped background without one.
Rectangle {
    radius: 18
    color: LookStore.cardFill
}
