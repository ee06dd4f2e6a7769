import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Control

// The motion mode of the trackpad page: the phone waved as a pointer or a game pad. The motion
// pointer runs while this view is on screen.
Item {
    id: view

    objectName: "motionPadView"

    MotionPadScreenModel {
        id: pad
    }
    OnScreen {
        model: pad
    }
    readonly property MotionPad motion: pad.motion
    readonly property bool game: motion.style === MotionPad.Game

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        RowLayout {
            Layout.fillWidth: true

            Segments {
                objectName: "styleControl"
                Layout.fillWidth: true
                entries: [{ text: "Air mouse" }, { text: "Game" }]
                current: view.game ? 1 : 0
                onChosen: index => view.motion.style = index === 1 ? MotionPad.Game : MotionPad.Mouse
            }
            Button {
                objectName: "motionSettingsButton"
                implicitWidth: 44
                Accessible.name: "Motion settings"
                contentItem: Symbol {
                    name: "gearshape"
                    color: LookStore.accentText
                }
                onClicked: settings.open()
            }
        }

        Item {
            objectName: "motionSurface"
            Layout.fillWidth: true
            Layout.fillHeight: true

            Rectangle {
                anchors.fill: parent
                radius: 28
                color: LookStore.cardFill
                border.width: view.motion.touching ? 2 : 1
                border.color: view.motion.touching ? KitPalette.withAlpha(LookStore.accentColor, 0.6) : KitPalette.hairline
            }
            ColumnLayout {
                anchors.centerIn: parent
                width: parent.width - 52
                spacing: 10

                Symbol {
                    Layout.alignment: Qt.AlignHCenter
                    name: pad.symbol
                    size: 40
                    color: KitPalette.secondary
                }
                PlainText {
                    objectName: "motionStatus"
                    Layout.fillWidth: true
                    text: pad.status
                    font.pixelSize: TextSize.headline
                    font.weight: Font.DemiBold
                    color: KitPalette.secondary
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
                PlainText {
                    objectName: "motionHelp"
                    Layout.fillWidth: true
                    text: pad.help
                    font.pixelSize: TextSize.footnote
                    color: KitPalette.secondary
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
            }
            // A drag from the first touch: a finger down counts as touching from then on.
            MouseArea {
                property point start

                objectName: "motionTouch"
                anchors.fill: parent
                onPressed: mouse => {
                    start = Qt.point(mouse.x, mouse.y);
                    pad.touchMoved();
                }
                onReleased: mouse => pad.touchEnded(mouse.x - start.x, mouse.y - start.y)
                onCanceled: view.motion.touching = false
                onDoubleClicked: pad.doubleTapped()
            }
        }

        RowLayout {
            objectName: "gameRow"
            visible: view.game
            Layout.fillWidth: true
            Layout.fillHeight: false
            Layout.preferredHeight: 64
            spacing: 10

            PadButton {
                title: "Jump"
                symbol: "arrow.up.to.line"
                onClicked: pad.tapKey("space")
            }
            PadButton {
                title: "Use"
                symbol: "hand.raised"
                onClicked: pad.tapKey("e")
            }
            PadButton {
                title: "Reload"
                symbol: "arrow.clockwise"
                onClicked: pad.tapKey("r")
            }
            PadButton {
                objectName: "walkButton"
                title: pad.walkTitle
                symbol: pad.walkSymbol
                onClicked: pad.toggleWalking()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: false
            Layout.preferredHeight: 64
            spacing: 10

            PadButton {
                title: "Click"
                symbol: "cursorarrow.click"
                onClicked: pad.click("left")
            }
            PadButton {
                title: "Right click"
                symbol: "contextualmenu.and.cursorarrow"
                onClicked: pad.click("right")
            }
            PadButton {
                title: "Straighten"
                symbol: "scope"
                onClicked: pad.straighten()
            }
        }
    }

    Drawer {
        id: settings

        objectName: "motionSettings"
        parent: Overlay.overlay
        edge: Qt.BottomEdge
        width: parent ? parent.width : view.width
        height: parent ? parent.height * 0.6 : view.height
        background: Rectangle {
            color: KitPalette.groupedBackground
            radius: 12
        }

        Flickable {
            anchors.fill: parent
            contentHeight: form.implicitHeight + 2 * Spacing.margin
            clip: true

            ColumnLayout {
                id: form

                x: Spacing.margin
                y: Spacing.margin
                width: parent.width - 2 * Spacing.margin
                spacing: Spacing.tight

                RowLayout {
                    Layout.fillWidth: true
                    PlainText {
                        Layout.fillWidth: true
                        text: "Motion"
                        font.pixelSize: TextSize.headline
                        font.weight: Font.DemiBold
                        horizontalAlignment: Text.AlignHCenter
                    }
                    Button {
                        text: "Done"
                        flat: true
                        onClicked: settings.close()
                    }
                }
                PlainText {
                    text: "Sensitivity"
                    font.pixelSize: TextSize.footnote
                    color: KitPalette.secondary
                }
                Fader {
                    Layout.fillWidth: true
                    from: 0.3
                    to: 3.0
                    value: view.motion.sensitivity
                    onMoved: view.motion.sensitivity = value
                }
                RowLayout {
                    Layout.fillWidth: true
                    PlainText {
                        Layout.fillWidth: true
                        text: "Push and pull"
                    }
                    ComboBox {
                        objectName: "pushPicker"
                        model: ["Walk (W / S)", "Scroll", "Click", "Nothing"]
                        currentIndex: view.motion.push
                        onActivated: index => view.motion.push = index
                    }
                }
                Toggle {
                    visible: view.game
                    text: "Lean to strafe (A / D)"
                    checked: view.motion.leanToStrafe
                    onToggled: view.motion.leanToStrafe = checked
                }
                Toggle {
                    text: "Only move while holding the screen"
                    checked: view.motion.holdToAim
                    onToggled: view.motion.holdToAim = checked
                }
                PlainText {
                    Layout.fillWidth: true
                    text: "Holding the screen to aim lets you put the phone down or reposition it without the pointer moving."
                    font.pixelSize: TextSize.footnote
                    color: KitPalette.secondary
                    wrapMode: Text.Wrap
                }
                PlainText {
                    text: "Direction"
                    font.pixelSize: TextSize.footnote
                    color: KitPalette.secondary
                }
                Toggle {
                    text: "Flip left and right"
                    checked: view.motion.invertX
                    onToggled: view.motion.invertX = checked
                }
                Toggle {
                    text: "Flip up and down"
                    checked: view.motion.invertY
                    onToggled: view.motion.invertY = checked
                }
            }
        }
    }
}
