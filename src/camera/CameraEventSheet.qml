import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Camera

// One movement event in a sheet over the whole window: its photo while the clip comes (with the
// share received), then the clip playing, and saving or sharing the clip, or the photo of an
// event without one. Closing it stops a download under way and the player.
Popup {
    id: sheet

    required property CameraEventSheetModel model
    readonly property bool playable: sheet.model.clip.toString() !== "" && sheet.model.playbackProblem === ""

    objectName: "cameraEventSheet"
    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    background: Rectangle { color: LookStore.pageColor }

    onClosed: {
        if (clipPlayer.item)
            clipPlayer.item.stop()
        sheet.model.close()
    }

    contentItem: ColumnLayout {
        spacing: 0

        // The title bar: the event's time, and Done.
        SheetBar {
            Layout.fillWidth: true
            title: sheet.model.title
            confirmText: "Done"
            onConfirmTapped: sheet.close()
        }

        Flickable {
            id: scroller

            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: content.implicitHeight + 2 * Spacing.inset
            ScrollIndicator.vertical: ScrollIndicator {}

            ColumnLayout {
                id: content

                x: Spacing.inset
                y: Spacing.inset
                width: scroller.width - 2 * Spacing.inset
                spacing: Spacing.inset

                // The clip, or the photo with the clip's progress over it.
                Item {
                    objectName: "media"
                    Layout.fillWidth: true
                    Layout.preferredHeight: width * 3 / 4
                    visible: sheet.playable || sheet.model.hasPhoto

                    Rectangle {
                        anchors.fill: parent
                        radius: 14
                        color: "black"
                        visible: sheet.playable
                    }
                    // Qt Multimedia's QML loads with the first clip played (CameraClipPlayer.qml).
                    Loader {
                        id: clipPlayer

                        anchors.fill: parent
                        anchors.margins: 2
                        active: sheet.playable
                        visible: sheet.playable
                        source: "CameraClipPlayer.qml"
                        onLoaded: item.source = Qt.binding(() => sheet.model.clip)
                    }
                    Connections {
                        target: clipPlayer.item

                        function onCannotPlay() {
                            sheet.model.cannotPlay();
                        }
                    }
                    FittedPicture {
                        objectName: "eventPhoto"
                        anchors.fill: parent
                        image: sheet.model.photo
                        radius: 14
                        visible: !sheet.playable
                    }
                    Rectangle {
                        objectName: "progressPanel"
                        anchors.centerIn: parent
                        visible: !sheet.playable && sheet.model.hasClip && sheet.model.problem === ""
                                 && sheet.model.clip.toString() === ""
                        width: progressColumn.implicitWidth + 28
                        height: progressColumn.implicitHeight + 28
                        radius: 12
                        color: KitPalette.withAlpha("black", 0.55)

                        Column {
                            id: progressColumn

                            anchors.centerIn: parent
                            spacing: Spacing.tight

                            Bar {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: Math.min(180, content.width - 56)
                                value: sheet.model.progress
                                tint: "white"
                            }
                            PlainText {
                                objectName: "progressText"
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: sheet.model.progressText
                                font.pixelSize: TextSize.caption
                                font.weight: Font.DemiBold
                                color: "white"
                            }
                        }
                    }
                }

                PlainText {
                    objectName: "sheetProblem"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: sheet.model.problem !== "" ? sheet.model.problem : sheet.model.playbackProblem
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: TextSize.footnote
                    color: KitPalette.warn
                }

                // Saving or sharing: the clip once it is here, or the photo of an event without one.
                ColumnLayout {
                    objectName: "shareRows"
                    Layout.fillWidth: true
                    spacing: Spacing.row
                    visible: sheet.model.clip.toString() !== "" || (!sheet.model.hasClip && sheet.model.hasPhoto)

                    WideButton {
                        objectName: "shareButton"
                        prominent: true
                        symbol: "square.and.arrow.down"
                        text: sheet.model.hasClip ? "Save or share the clip" : "Save or share the photo"
                        onClicked: sheet.model.share()
                    }
                    WideButton {
                        objectName: "saveButton"
                        symbol: "photo.on.rectangle.angled"
                        text: sheet.model.hasClip ? "Save Video" : "Save Photo"
                        onClicked: sheet.model.save()
                    }
                    PlainText {
                        objectName: "shareNote"
                        Layout.fillWidth: true
                        visible: sheet.model.hasClip
                        text: "Choose Save Video to put it in Photos, or Save to Files."
                        wrapMode: Text.Wrap
                        font.pixelSize: TextSize.footnote
                        color: KitPalette.secondary
                    }
                    PlainText {
                        objectName: "sheetNotice"
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: sheet.model.notice
                        wrapMode: Text.Wrap
                        font.pixelSize: TextSize.footnote
                        color: KitPalette.secondary
                    }
                }
            }
        }
    }
}
