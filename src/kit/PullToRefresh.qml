import QtQuick
import QtQuick.Controls
import Kestrel.Kit

// Pull-to-refresh for a Flickable: pulling the content down past `threshold` and letting go asks
// `refresh()`; the spinner stays while `running` (the owner's refresh in flight). Place it over the
// top of the flickable.
Item {
    id: pull

    required property Flickable flickable
    property bool running: false
    property real threshold: 64
    readonly property real distance: flickable ? Math.max(0, flickable.originY - flickable.contentY) : 0
    property bool armed: false

    signal refresh()

    height: running ? 48 : Math.min(distance, 48)
    clip: true

    Connections {
        target: pull.flickable

        function onContentYChanged() {
            if (pull.flickable.dragging && pull.distance >= pull.threshold)
                pull.armed = true
        }
        function onDraggingChanged() {
            if (!pull.flickable.dragging && pull.armed) {
                pull.armed = false
                pull.refresh()
            }
        }
    }

    BusyIndicator {
        objectName: "pullSpinner"
        anchors.centerIn: parent
        width: 32
        height: 32
        running: pull.running || pull.distance > 0
        visible: running
        opacity: pull.running ? 1 : Math.min(1, pull.distance / pull.threshold)
    }
}
