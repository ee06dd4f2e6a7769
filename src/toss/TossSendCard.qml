import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Kestrel.Fling
import Kestrel.Kit
import Kestrel.Toss

// The send card: where it sends to, the paper stack of the picks (dragged up, it tosses them to
// the computer), the three sources, the Send button, the wrist switch and the last outcome.
GlassCard {
    id: card

    required property TossSendCardModel model

    objectName: "sendCard"
    radius: 22
    implicitHeight: send.implicitHeight + 2 * Spacing.inset

    PhotoPicker {
        id: photoPicker

        objectName: "photoPicker"
        title: "Photos"
        multiple: true
        nameFilters: card.model.photoFilters
        currentFolder: card.model.picturesFolder
        onAccepted: card.model.addPhotos(selectedFiles)
    }

    FileDialog {
        id: fileImporter

        objectName: "fileImporter"
        title: "Files"
        fileMode: FileDialog.OpenFiles
        onAccepted: card.model.addFiles(selectedFiles)
    }

    ColumnLayout {
        id: send

        x: Spacing.inset
        y: Spacing.inset
        width: parent.width - 2 * Spacing.inset
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            Symbol {
                name: "desktopcomputer"
                size: TextSize.subheadline
                color: KitPalette.primary
            }
            PlainText {
                objectName: "toTitle"
                Layout.fillWidth: true
                text: card.model.toTitle
                elide: Text.ElideRight
                font.pixelSize: TextSize.subheadline
                font.weight: Font.DemiBold
                color: KitPalette.primary
            }
            TextButton {
                objectName: "clearButton"
                visible: card.model.clearShown
                text: "Clear"
                onClicked: card.model.clear()
            }
        }

        // The paper stack, dragged up to toss.
        Item {
            id: stackArea

            objectName: "stackArea"
            visible: card.model.pickCount > 0
            Layout.fillWidth: true
            Layout.preferredHeight: 260 + 26

            Item {
                id: papers

                objectName: "paperStack"
                width: parent.width
                height: 260
                y: card.model.stack.lift
                opacity: card.model.stack.flying ? 0 : 1
                scale: card.model.stackScale

                Behavior on y {
                    enabled: card.model.stack.motion !== PaperStack.Follow
                    NumberAnimation {
                        // The spring back: a response of 0.35 s, a little overshoot.
                        duration: card.model.stack.motion === PaperStack.Fly ? 280 : 350
                        easing.type: card.model.stack.motion === PaperStack.Fly ? Easing.InQuad : Easing.OutBack
                        easing.overshoot: 1
                    }
                }
                Behavior on scale {
                    enabled: card.model.stack.motion !== PaperStack.Follow
                    NumberAnimation {
                        duration: card.model.stack.motion === PaperStack.Fly ? 280 : 350
                        easing.type: card.model.stack.motion === PaperStack.Fly ? Easing.InQuad : Easing.OutQuad
                    }
                }
                Behavior on opacity {
                    enabled: card.model.stack.motion === PaperStack.Fly
                    NumberAnimation {
                        duration: 280
                        easing.type: Easing.InQuad
                    }
                }

                Repeater {
                    model: card.model.papers
                    delegate: Item {
                        id: paper

                        required property int index
                        required property string key
                        required property string label
                        required property bool isLink
                        required property bool isVideo
                        required property real progress
                        required property int paperWidth
                        required property int paperHeight
                        required property var thumb
                        required property bool hasThumb

                        objectName: "paper"
                        width: paperWidth
                        height: paperHeight
                        x: (papers.width - width) / 2 + 4 * index
                        y: (papers.height - height) / 2 + 6 * index
                        z: 10 - index
                        rotation: 3.5 * index - 4

                        // A soft shadow below and a little under the paper.
                        Rectangle {
                            x: -2
                            y: 3
                            width: parent.width + 4
                            height: parent.height + 4
                            radius: 20
                            color: KitPalette.withAlpha("black", 0.07)
                        }
                        Rectangle {
                            y: 5
                            width: parent.width
                            height: parent.height
                            radius: 18
                            color: KitPalette.withAlpha("black", 0.11)
                        }

                        FittedPicture {
                            anchors.fill: parent
                            image: paper.thumb
                            covers: true
                            radius: 18
                            from: KitPalette.withAlpha(KitPalette.water, 0.75)
                            to: KitPalette.withAlpha(KitPalette.ember, 0.7)
                            outline: 3
                            outlineColor: KitPalette.withAlpha("white", 0.85)
                        }

                        Column {
                            visible: !paper.hasThumb
                            anchors.centerIn: parent
                            width: parent.width - 28
                            spacing: 6
                            Symbol {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: paper.isLink ? "link" : "doc.fill"
                                size: 34
                                color: "white"
                            }
                            PlainText {
                                objectName: "paperLabel"
                                width: parent.width
                                text: paper.label
                                font.pixelSize: TextSize.caption
                                color: "white"
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignHCenter
                            }
                        }

                        Rectangle {
                            visible: paper.isVideo
                            x: 8
                            y: parent.height - height - 8
                            width: videoMark.implicitWidth + 16
                            height: width
                            radius: width / 2
                            color: KitPalette.withAlpha("black", 0.35)
                            Symbol {
                                id: videoMark
                                anchors.centerIn: parent
                                name: "video.fill"
                                size: TextSize.caption
                                color: "white"
                            }
                        }

                        Bar {
                            objectName: "paperProgress"
                            visible: paper.progress > 0
                            x: 10
                            y: parent.height - height - 10
                            width: parent.width - 20
                            value: paper.progress
                            tint: "white"
                        }
                    }
                }

                Rectangle {
                    objectName: "countBadge"
                    visible: card.model.pickCount >= 2
                    z: 20
                    x: papers.width / 2 + 104 - width / 2
                    y: papers.height / 2 - 100 - height / 2
                    width: count.implicitWidth + 20
                    height: count.implicitHeight + 8
                    radius: height / 2
                    color: LookStore.accentColor
                    PlainText {
                        id: count
                        objectName: "countText"
                        anchors.centerIn: parent
                        text: String(card.model.pickCount)
                        font.pixelSize: TextSize.subheadline
                        font.weight: Font.Bold
                        color: "white"
                    }
                }
            }

            PlainText {
                objectName: "stackHint"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                text: card.model.hint
                font.pixelSize: TextSize.caption
                font.weight: Font.DemiBold
                color: KitPalette.secondary
            }

            // The finger's way from where it went down; the page does not scroll
            // from here.
            MouseArea {
                id: dragArea

                property point start

                objectName: "stackDrag"
                anchors.fill: parent
                preventStealing: true
                onPressed: mouse => start = Qt.point(mouse.x, mouse.y)
                onPositionChanged: mouse => card.model.dragMoved(mouse.x - start.x, mouse.y - start.y)
                onReleased: mouse => card.model.dragEnded(mouse.x - start.x, mouse.y - start.y)
                onCanceled: card.model.dragCancelled()
            }
        }

        Item {
            objectName: "emptyStack"
            visible: card.model.pickCount === 0
            Layout.fillWidth: true
            Layout.preferredHeight: 220

            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: Spacing.tight

                Symbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "hand.point.up.left.and.text"
                    size: 34
                    color: LookStore.readableOnPage(KitPalette.ember)
                }
                PlainText {
                    width: parent.width
                    text: "Pick something to send"
                    font.pixelSize: TextSize.headline
                    font.weight: Font.DemiBold
                    color: KitPalette.primary
                    horizontalAlignment: Text.AlignHCenter
                }
                PlainText {
                    width: parent.width
                    text: "Then toss the paper up, or give your wrist a quick toss."
                    font.pixelSize: TextSize.subheadline
                    color: KitPalette.secondary
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
            }
        }

        RowLayout {
            objectName: "loadingRow"
            visible: card.model.loading
            Layout.alignment: Qt.AlignHCenter
            spacing: Spacing.tight
            BusyIndicator {
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
                running: parent.visible
            }
            PlainText {
                text: "Getting the originals…"
                font.pixelSize: TextSize.caption
                color: KitPalette.secondary
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Spacing.row

            TileButton {
                objectName: "photosSource"
                ink: LookStore.accentText
                fill: KitPalette.withAlpha(KitPalette.primary, down ? 0.12 : 0.06)
                radius: 14
                strong: true
                text: "Photos"
                symbol: "photo.on.rectangle.angled"
                enabled: !card.model.sending
                onClicked: photoPicker.open()
            }
            TileButton {
                objectName: "filesSource"
                ink: LookStore.accentText
                fill: KitPalette.withAlpha(KitPalette.primary, down ? 0.12 : 0.06)
                radius: 14
                strong: true
                text: "Files"
                symbol: "folder"
                enabled: !card.model.sending
                onClicked: fileImporter.open()
            }
            TileButton {
                objectName: "linkSource"
                ink: LookStore.accentText
                fill: KitPalette.withAlpha(KitPalette.primary, down ? 0.12 : 0.06)
                radius: 14
                strong: true
                text: "Link"
                symbol: "link"
                enabled: !card.model.sending
                onClicked: card.model.pasteLink()
            }
        }

        WideButton {
            objectName: "sendButton"
            visible: card.model.pickCount > 0
            prominent: true
            symbol: "paperplane.fill"
            text: card.model.sendLabel
            enabled: !card.model.sending
            onClicked: card.model.toss()
        }

        RowLayout {
            Layout.fillWidth: true
            PlainText {
                Layout.fillWidth: true
                text: "Wrist toss sends"
                font.pixelSize: TextSize.subheadline
                color: KitPalette.primary
            }
            Toggle {
                objectName: "wristSwitch"
                checked: card.model.wristToss
                onToggled: card.model.wristToss = checked
            }
        }

        PlainText {
            objectName: "sendStatus"
            visible: card.model.status !== ""
            Layout.fillWidth: true
            text: card.model.status
            font.pixelSize: TextSize.subheadline
            color: KitPalette.secondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
