import QtQuick

// The spinner of a wait: ten dots round a ring, in the palette's dark colour, that fill one after
// another and then empty in the same order, once every two seconds, fading in and out as it starts
// and stops. Plain rectangles stepped by a timer, ten times a second: it loads no style of the
// controls, and between steps the window has nothing to draw again. The dots are made only while
// it shows.
Item {
    id: spinner

    property bool running: true
    // Where the cycle stands: while below `dots`, the dots up to it are filled; above, the dots
    // after `step - dots`.
    property int step: 0

    readonly property int dots: 10
    readonly property real side: Math.min(width, height) - 2 * padding
    readonly property int padding: 6
    readonly property int dotRadius: side / 12

    implicitWidth: 48 + 2 * padding
    implicitHeight: 48 + 2 * padding
    opacity: running ? 1 : 0

    Behavior on opacity {
        OpacityAnimator {
            duration: 250
        }
    }

    Timer {
        interval: 100
        repeat: true
        running: spinner.running && spinner.visible
        onTriggered: spinner.step = (spinner.step + 1) % (2 * spinner.dots)
    }

    // The dots only while the spinner shows: every page's head holds a spinner, which stays made
    // once the page's record has come.
    Loader {
        anchors.fill: parent
        active: spinner.visible
        sourceComponent: dots
    }

    Component {
        id: dots

        Item {
            Repeater {
                model: 10

                Rectangle {
                    required property int index

                    objectName: "spinnerDot"
                    readonly property real angle: 2 * Math.PI * index / spinner.dots
                    readonly property real reach: spinner.side / 2 - spinner.dotRadius

                    x: (spinner.width - spinner.side) / 2 + spinner.side / 2 - spinner.dotRadius + reach * Math.sin(angle)
                    y: (spinner.height - spinner.side) / 2 + spinner.side / 2 - spinner.dotRadius - reach * Math.cos(angle)
                    width: 2 * spinner.dotRadius
                    height: width
                    radius: spinner.dotRadius
                    antialiasing: true
                    border.width: 1
                    border.color: spinner.palette.dark
                    color: (spinner.step < spinner.dots ? index <= spinner.step : index > spinner.step - spinner.dots)
                           ? spinner.palette.dark : "transparent"
                }
            }
        }
    }
}
