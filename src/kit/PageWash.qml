import QtQuick
import Kestrel.Kit

// The page background: the look's page colour, with the persona wash over it while the stored
// background is "quill". It takes no touches.
Item {
    Rectangle {
        objectName: "pageColor"
        anchors.fill: parent
        color: LookStore.pageColor
    }

    QuillHUDWash {
        objectName: "quillWash"
        anchors.fill: parent
        visible: LookStore.showsQuillWash
    }
}
