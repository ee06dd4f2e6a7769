import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Fling
import Kestrel.Kit
import Kestrel.Share

// The share sheet: the stack of paper cards of what was shared, thrown up the screen, by a turn of
// the wrist or with Send to reach the computer; a spinner while the items come in, the progress
// while they go, a check mark when they arrived, the failure's text when they did not.
Item {
    id: sheet

    required property PitchboxScreenModel view
    readonly property ShareModel model: view.model
    readonly property int stage: model.stage

    OnScreen {
        model: sheet.view
    }

    Rectangle {
        anchors.fill: parent
        color: KitPalette.groupedBackground
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: KitPalette.withAlpha(KitPalette.ember, 0.18) }
            GradientStop { position: 1; color: KitPalette.withAlpha(KitPalette.water, 0.18) }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 18

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 14
            Layout.leftMargin: 16
            Layout.rightMargin: 16

            LabelButton {
                objectName: "cancelButton"
                padding: 6
                size: TextSize.body
                text: "Cancel"
                onClicked: sheet.model.cancel()
            }
            // Between the buttons, however long the computer's name.
            Column {
                Layout.fillWidth: true
                spacing: 1
                PlainText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "Toss"
                    font.pixelSize: TextSize.headline
                    font.weight: Font.DemiBold
                }
                PlainText {
                    objectName: "subtitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideMiddle
                    text: sheet.view.subtitle
                    font.pixelSize: TextSize.caption
                    color: KitPalette.secondary
                }
            }
            LabelButton {
                objectName: "headerSend"
                padding: 6
                size: TextSize.body
                text: "Send"
                strong: true
                enabled: sheet.model.canSend
                onClicked: sheet.view.toss()
            }
        }

        Item { Layout.fillHeight: true }

        // The middle area, by stage.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 380

            Column {
                objectName: "loadingArea"
                visible: sheet.stage === ShareModel.Loading
                anchors.centerIn: parent
                spacing: 10
                BusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    running: parent.visible
                }
                PlainText {
                    text: "Getting the originals…"
                    font.pixelSize: TextSize.subheadline
                    color: KitPalette.secondary
                }
            }

            Column {
                objectName: "sentArea"
                visible: sheet.stage === ShareModel.Sent
                anchors.centerIn: parent
                spacing: 10
                Symbol {
                    id: check
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "checkmark.circle.fill"
                    size: 64
                    color: KitPalette.good
                    SequentialAnimation on scale {
                        running: check.visible
                        NumberAnimation { from: 1; to: 1.2; duration: 150; easing.type: Easing.OutQuad }
                        NumberAnimation { to: 1; duration: 200; easing.type: Easing.OutBack }
                    }
                }
                PlainText {
                    objectName: "sentLine"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: sheet.view.sentLine
                    font.pixelSize: TextSize.title3
                    font.weight: Font.DemiBold
                }
            }

            // The paper stack; the whole area takes the drag.
            Item {
                id: stackArea
                objectName: "stackArea"
                anchors.fill: parent
                visible: sheet.stage === ShareModel.Ready || sheet.stage === ShareModel.Sending
                         || sheet.stage === ShareModel.Failed

                DragHandler {
                    objectName: "tossDrag"
                    target: null
                    dragThreshold: 6
                    grabPermissions: PointerHandler.CanTakeOverFromAnything
                    onTranslationChanged: if (active) sheet.view.dragMoved(translation.y)
                    onActiveChanged: if (!active) sheet.view.dragEnded(translation.y)
                }

                Item {
                    id: stack
                    objectName: "paperStack"
                    width: parent.width
                    height: parent.height
                    y: sheet.view.stack.lift
                    opacity: sheet.view.stack.flying ? 0 : 1
                    scale: sheet.view.stack.flying ? 0.7 : 1

                    Behavior on y {
                        enabled: sheet.view.stack.motion !== PaperStack.Follow
                        NumberAnimation {
                            duration: sheet.view.stack.motion === PaperStack.Fly ? 280 : 350
                            easing.type: sheet.view.stack.motion === PaperStack.Fly ? Easing.InQuad : Easing.OutBack
                        }
                    }
                    Behavior on opacity {
                        enabled: sheet.view.stack.motion === PaperStack.Fly
                        NumberAnimation { duration: 280; easing.type: Easing.InQuad }
                    }
                    Behavior on scale {
                        enabled: sheet.view.stack.motion === PaperStack.Fly
                        NumberAnimation { duration: 280; easing.type: Easing.InQuad }
                    }

                    Repeater {
                        model: sheet.view.cards
                        delegate: Item {
                            id: card

                            required property int index
                            required property var modelData

                            objectName: "card"
                            width: modelData.width
                            height: modelData.height
                            x: (stack.width - width) / 2 + modelData.x
                            y: (stack.height - height) / 2 + modelData.y
                            z: modelData.z
                            rotation: modelData.angle

                            Rectangle {
                                y: 6
                                width: parent.width
                                height: parent.height
                                radius: 20
                                color: KitPalette.withAlpha("black", 0.2)
                                opacity: 0.6
                            }
                            FittedPicture {
                                anchors.fill: parent
                                image: sheet.view.face(card.index)
                                covers: true
                                radius: 20
                                from: KitPalette.water
                                to: KitPalette.ember
                                outline: 3
                                outlineColor: KitPalette.withAlpha("white", 0.9)
                            }
                            Column {
                                visible: !card.modelData.hasFace
                                anchors.centerIn: parent
                                width: parent.width - 28
                                spacing: 6
                                Symbol {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    name: card.modelData.symbol
                                    size: 36
                                    color: "white"
                                }
                                PlainText {
                                    objectName: "cardText"
                                    width: parent.width
                                    text: card.modelData.text
                                    font.pixelSize: TextSize.caption
                                    color: "white"
                                    wrapMode: Text.WrapAnywhere
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    horizontalAlignment: Text.AlignHCenter
                                }
                            }
                            Rectangle {
                                visible: card.modelData.video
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
                        }
                    }

                    Rectangle {
                        objectName: "countBadge"
                        visible: sheet.view.badge > 0
                        z: 20
                        x: stack.width / 2 + 118 - width / 2
                        y: stack.height / 2 - 120 - height / 2
                        width: badgeText.implicitWidth + 22
                        height: badgeText.implicitHeight + 10
                        radius: height / 2
                        color: LookStore.accentColor
                        PlainText {
                            id: badgeText
                            anchors.centerIn: parent
                            text: String(sheet.view.badge)
                            font.pixelSize: TextSize.callout
                            font.bold: true
                            color: "white"
                        }
                    }
                }
            }
        }

        Item { Layout.fillHeight: true }

        // The bottom area: the status line, then the Send button.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 26
            spacing: 8

            ColumnLayout {
                visible: sheet.stage === ShareModel.Sending
                Layout.fillWidth: true
                Layout.leftMargin: 40
                Layout.rightMargin: 40
                spacing: 8
                Bar {
                    objectName: "progressBar"
                    Layout.fillWidth: true
                    value: sheet.model.progress
                }
                PlainText {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Sending…"
                    font.pixelSize: TextSize.subheadline
                    color: KitPalette.secondary
                }
            }
            PlainText {
                objectName: "problem"
                visible: sheet.stage === ShareModel.Failed
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                text: sheet.model.problem
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: TextSize.subheadline
                color: KitPalette.secondary
            }
            Row {
                objectName: "hint"
                visible: sheet.stage === ShareModel.Ready
                Layout.alignment: Qt.AlignHCenter
                spacing: 6
                Symbol {
                    name: "hand.point.up.left.fill"
                    size: TextSize.subheadline
                    color: KitPalette.secondary
                }
                PlainText {
                    text: "Toss up, toss your wrist, or tap Send"
                    font.pixelSize: TextSize.subheadline
                    font.weight: Font.DemiBold
                    color: KitPalette.secondary
                }
            }
            WideButton {
                objectName: "sendButton"
                visible: sheet.model.canSend
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                prominent: true
                symbol: "paperplane.fill"
                text: sheet.view.sendLabel
                onClicked: sheet.view.toss()
            }
        }
    }
}
