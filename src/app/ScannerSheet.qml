import QtQuick
import QtQuick.Controls
import Kestrel.App
import Kestrel.Frames
import Kestrel.Kit

// The scanner's page: the live camera picture with the instruction and "Cancel" at the bottom.
// The camera runs while the page is visible; the first pairing code seen comes out of `code`.
// The sheet is modal: every click and wheel turn stops here, and Escape closes it like "Cancel".
Rectangle {
    id: sheet

    signal code(string text)
    signal cancelled()

    // The frames the scanner reads: the camera's, unless a test hands in a source of its own.
    property FrameSource frameSource: camera

    color: "black"
    Keys.onEscapePressed: sheet.cancelled()
    Component.onCompleted: forceActiveFocus()

    MouseArea {
        objectName: "scannerShield"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: wheel => wheel.accepted = true
    }

    FramePreview {
        id: preview
        objectName: "scannerPreview"
        anchors.fill: parent
    }

    CameraFrameSource {
        id: camera
        preview: preview
        active: sheet.visible
    }

    ScannerController {
        id: scanner
        source: sheet.frameSource
        onCode: text => sheet.code(text)
    }

    Rectangle {
        objectName: "scannerPanel"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: panel.implicitHeight + 2 * Spacing.margin
        color: KitPalette.withAlpha("black", 0.55)

        Column {
            id: panel
            x: Spacing.margin
            y: Spacing.margin
            width: parent.width - 2 * Spacing.margin
            spacing: 14

            PlainText {
                objectName: "scannerInstruction"
                width: parent.width
                text: "Point the camera at the code on your computer"
                font.pixelSize: TextSize.headline
                font.weight: Font.DemiBold
                color: "white"
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }

            Button {
                objectName: "scannerCancel"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Cancel"
                onClicked: sheet.cancelled()

                contentItem: PlainText {
                    text: "Cancel"
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    implicitWidth: 96
                    implicitHeight: 36
                    radius: 8
                    color: KitPalette.withAlpha("white", 0.25)
                }
            }
        }
    }
}
