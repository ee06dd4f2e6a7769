import QtQuick
import Kestrel.Kit

// The persona's glowing wash: a cyan glow from the top centre over a faint 34-point grid.
Item {
    id: wash

    readonly property color cyan: QuillLook.cyan

    WashGlow {
        objectName: "washGlow"
        anchors.fill: parent
        color: wash.cyan
    }

    WashGrid {
        objectName: "washGrid"
        anchors.fill: parent
    }
}
