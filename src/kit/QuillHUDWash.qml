import QtQuick
import QtQuick.Shapes
import Kestrel.Kit

// The persona's glowing wash: a cyan glow from the top centre over a faint 34-point grid.
Item {
    id: wash

    readonly property color cyan: QuillLook.cyan

    Shape {
        anchors.fill: parent

        ShapePath {
            strokeColor: "transparent"
            strokeWidth: 0
            fillGradient: RadialGradient {
                centerX: wash.width / 2
                centerY: 0
                centerRadius: 520
                focalX: wash.width / 2
                focalY: 0
                focalRadius: 10

                GradientStop {
                    position: 0
                    color: KitPalette.withAlpha(wash.cyan, 0.16)
                }
                GradientStop {
                    position: 1
                    color: KitPalette.withAlpha(wash.cyan, 0)
                }
            }

            startX: 0
            startY: 0
            PathLine { x: wash.width; y: 0 }
            PathLine { x: wash.width; y: wash.height }
            PathLine { x: 0; y: wash.height }
            PathLine { x: 0; y: 0 }
        }
    }

    WashGrid {
        objectName: "washGrid"
        anchors.fill: parent
    }
}
