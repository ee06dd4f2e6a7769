import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Control

// The phone as the computer's trackpad and keyboard, or as its motion pointer.
ScreenPage {
    id: screen

    objectName: "trackpadScreen"

    model: trackpad

    TrackpadScreenModel {
        id: trackpad
        fingers: padArea.fingers
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: Spacing.tight

            Segments {
                objectName: "modeControl"
                Layout.fillWidth: true
                entries: [
                    { text: "Touch", symbol: "hand.point.up.left" },
                    { text: "Motion", symbol: "iphone.gen3.radiowaves.left.and.right" }
                ]
                current: trackpad.modeIndex
                onChosen: index => trackpad.mode = index === 0 ? "touch" : "motion"
            }
            RoundButton {
                objectName: "trackpadSettingsButton"
                Accessible.name: "Trackpad settings"
                flat: true
                contentItem: Symbol {
                    name: "slider.horizontal.3"
                    color: LookStore.accentText
                }
                onClicked: settings.open()
            }
        }

        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: trackpad.motion
            visible: active
            sourceComponent: MotionPadView {}
        }

        Item {
            objectName: "touchPad"
            visible: !trackpad.motion
            Layout.fillWidth: true
            Layout.fillHeight: true

            Rectangle {
                anchors.fill: parent
                radius: 28
                color: LookStore.cardFill
                border.width: trackpad.fingers > 0 ? 2 : 1
                border.color: trackpad.fingers > 0 ? KitPalette.withAlpha(LookStore.accentColor, 0.6) : KitPalette.hairline
            }
            ColumnLayout {
                objectName: "padHint"
                anchors.centerIn: parent
                width: parent.width - 60
                spacing: 6
                opacity: trackpad.fingers === 0 ? 1 : 0.25

                Symbol {
                    Layout.alignment: Qt.AlignHCenter
                    name: trackpad.hintSymbol
                    size: 34
                    color: KitPalette.secondary
                }
                PlainText {
                    objectName: "padHintTitle"
                    Layout.alignment: Qt.AlignHCenter
                    text: trackpad.hintTitle
                    font.pixelSize: TextSize.headline
                    font.weight: Font.DemiBold
                    color: KitPalette.secondary
                }
                PlainText {
                    Layout.fillWidth: true
                    text: "One finger moves. Tap to click, two fingers to scroll or right-click. Touch and hold, then move, to drag."
                    font.pixelSize: TextSize.footnote
                    color: KitPalette.secondary
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
            }
            PadArea {
                id: padArea

                anchors.fill: parent
            }
        }

        RowLayout {
            visible: !trackpad.motion
            Layout.fillWidth: true
            Layout.fillHeight: false
            Layout.preferredHeight: 56
            spacing: 10

            Repeater {
                model: [{ title: "Click", button: "left" }, { title: "Right click", button: "right" }]

                delegate: AbstractButton {
                    id: clickButton

                    required property var modelData

                    objectName: "clickButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1 // equal shares
                    Layout.fillHeight: true
                    onClicked: trackpad.clickButton(modelData.button)
                    background: GlassCard {
                        radius: 16
                        opacity: clickButton.down ? 0.7 : 1
                    }
                    contentItem: PlainText {
                        text: clickButton.modelData.title
                        font.pixelSize: TextSize.headline
                        font.weight: Font.DemiBold
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }

        RowLayout {
            visible: !trackpad.motion
            Layout.fillWidth: true
            spacing: 8

            LineField {
                id: field

                objectName: "typingField"
                hint: trackpad.placeholder
                EnterKey.type: Qt.EnterKeySend
                onAccepted: {
                    const taken = text;
                    text = "";
                    trackpad.submit(taken);
                    forceActiveFocus();
                }
            }
            Button {
                objectName: "deleteButton"
                implicitWidth: 56
                Accessible.name: "Delete"
                contentItem: Symbol {
                    name: "delete.left"
                    color: LookStore.accentText
                }
                onClicked: trackpad.deleteBackward()
            }
        }

        PlainText {
            objectName: "padProblem"
            visible: PadSender.problem !== ""
            Layout.fillWidth: true
            text: PadSender.problem
            font.pixelSize: TextSize.footnote
            color: KitPalette.warn
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    Drawer {
        id: settings

        objectName: "trackpadSettings"
        edge: Qt.BottomEdge
        width: screen.width
        height: screen.height / 2
        background: Rectangle {
            color: KitPalette.groupedBackground
            radius: 12
        }

        SheetBar {
            id: settingsBar

            // Below the sheet's rounded corners.
            y: Spacing.tight
            width: parent.width
            title: "Trackpad"
            confirmText: "Done"
            color: KitPalette.groupedBackground
            onConfirmTapped: settings.close()
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: Spacing.margin
            anchors.topMargin: settingsBar.y + settingsBar.height + Spacing.item
            spacing: Spacing.item

            PlainText {
                text: "Pointer speed"
                font.pixelSize: TextSize.footnote
                color: KitPalette.secondary
            }
            Fader {
                objectName: "speedSlider"
                Layout.fillWidth: true
                from: 0.8
                to: 5
                value: PadSender.speed
                onMoved: PadSender.speed = value
            }
            Toggle {
                objectName: "naturalScrolling"
                text: "Natural scrolling"
                checked: PadSender.naturalScrolling
                onToggled: PadSender.naturalScrolling = checked
            }
            PlainText {
                Layout.fillWidth: true
                text: "On: content follows your fingers, like an iPhone and a Mac trackpad."
                font.pixelSize: TextSize.footnote
                color: KitPalette.secondary
                wrapMode: Text.Wrap
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }
}
