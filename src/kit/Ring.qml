import QtQuick
import QtQuick.Shapes
import Kestrel.Kit

// A progress ring: the track, and the part from 12 o'clock clockwise to `progress` (limited to
// 0...1). The stroke stays inside the ring's own square.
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
        NumberAnimation {
            duration: 300
            easing.type: Easing.OutQuad
        }
    }

    implicitWidth: 44
    implicitHeight: 44

    Shape {
        objectName: "ringTrack"
        anchors.fill: parent

        ShapePath {
            strokeColor: KitPalette.track
            strokeWidth: ring.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap

            PathAngleArc {
                centerX: ring.width / 2
                centerY: ring.height / 2
                radiusX: ring.radius
                radiusY: ring.radius
                startAngle: 0
                sweepAngle: 360
            }
        }
    }

    Shape {
        objectName: "ringArc"
        anchors.fill: parent
        visible: ring.shown > 0

        ShapePath {
            strokeColor: ring.color
            strokeWidth: ring.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap

            PathAngleArc {
                centerX: ring.width / 2
                centerY: ring.height / 2
                radiusX: ring.radius
                radiusY: ring.radius
                startAngle: -90
                sweepAngle: 360 * ring.shown
            }
        }
    }
}
