import QtQuick
import Kestrel.Kit

// A thin bar of `value` out of 1, on a track of its own tint.
Item {
    id: bar

    property real value
    property color tint: LookStore.accentColor

    implicitHeight: 4
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: KitPalette.withAlpha(bar.tint, 0.3)
    }
    Rectangle {
        width: bar.width * Math.max(0, Math.min(bar.value, 1))
        height: bar.height
        radius: height / 2
        color: bar.tint
    }
}
