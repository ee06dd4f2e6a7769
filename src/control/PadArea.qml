import QtQuick
import Kestrel.Control

// The touch pad's input layer: every touch on it drives the shared sender.
Item {
    id: area

    property QtObject pad: PadSender
    readonly property int fingers: surface.fingers

    PadSurface {
        id: surface

        objectName: "padSurface"
        anchors.fill: parent
        sender: area.pad
    }
}
