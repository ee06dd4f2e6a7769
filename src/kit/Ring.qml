import QtQuick
import Kestrel.Kit

// A progress ring: the track, and the part from 12 o'clock clockwise to `progress` (limited to
// 0...1). The stroke stays inside the ring's own square. Each layer is a node of its own
// (RingArc), so that the ease-out's frames move vertices instead of drawing the window again.
Item {
    id: ring

    property real progress: 0
    property color color: LookStore.accentColor
    property real lineWidth: 6

    // Not a number counts as empty.
    readonly property real amount: progress > 0 ? Math.min(progress, 1) : 0
    property real shown: amount
    readonly property real radius: Math.max(0, Math.min(width, height) / 2 - lineWidth / 2)

    Behavior on shown {
        // A step that moves the arc's end by less than a quarter pixel (a running timer's
        // half-second tick) is taken at once: easing it would only tick the animation for
        // frames that draw nothing new.
        enabled: Math.abs(targetValue - ring.shown) * Math.PI * Math.min(ring.width, ring.height) >= 0.25

        NumberAnimation {
            duration: 300
            easing.type: Easing.OutQuad
        }
    }

    implicitWidth: 44
    implicitHeight: 44

    RingArc {
        objectName: "ringTrack"
        anchors.fill: parent
        sweep: 1
        color: KitPalette.track
        lineWidth: ring.lineWidth
    }

    RingArc {
        objectName: "ringArc"
        anchors.fill: parent
        visible: ring.shown > 0
        sweep: ring.shown
        color: ring.color
        lineWidth: ring.lineWidth
        roundCaps: true
    }
}
