import QtQuick
import QtQuick.Controls
import QtMultimedia
import Kestrel.App
import Kestrel.Kit

// The scanner's page: the live camera picture with the instruction and "Cancel" at the bottom.
// The camera runs while the page is visible; the first pairing code seen comes out of `code`.
Rectangle {
    id: sheet

    signal code(string text)
    signal cancelled()

    color: "black"

    VideoOutput {
        id: preview
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
    }

    CameraFrameSource {
        id: camera
        videoSink: preview.videoSink
        active: sheet.visible
    }

    ScannerController {
        id: scanner
        source: camera
        onCode: text => sheet.code(text)
    }

    Rectangle {
        objectName: "scannerPanel"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: panel.implicitHeight + 2 * Spacing.margin
        color: Qt.rgba(0, 0, 0, 0.55)

        Column {
            id: panel
            x: Spacing.margin
            y: Spacing.margin
            width: parent.width - 2 * Spacing.margin
            spacing: 14

            Text {
                objectName: "scannerInstruction"
                width: parent.width
                text: "Point the camera at the code on your computer"
                textFormat: Text.PlainText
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

                contentItem: Text {
                    text: "Cancel"
                    textFormat: Text.PlainText
                    font.pixelSize: TextSize.body
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    implicitWidth: 96
                    implicitHeight: 36
                    radius: 8
                    color: Qt.rgba(1, 1, 1, 0.25)
                }
            }
        }
    }
}
