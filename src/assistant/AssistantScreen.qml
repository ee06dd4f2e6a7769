import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Client
import Kestrel.Assistant

// The chat with the assistant on the computer: its transcript, the approval it waits for, the
// status row and the composer. What a control does is the model's.
ScreenPage {
    id: screen

    objectName: "assistantScreen"

    model: assistant

    AssistantModel {
        id: assistant
    }

    // The title bar: the assistant's name and the menu.
    Item {
        id: bar

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 44

        PlainText {
            objectName: "assistantTitle"
            anchors.centerIn: parent
            text: assistant.title
            font.pixelSize: TextSize.headline
            font.weight: Font.DemiBold
            color: KitPalette.primary
            // Centred in the bar, clear of the menu button on either side.
            width: Math.max(0, bar.width - 2 * (bar.width - menuButton.x + Spacing.tight))
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }

        AbstractButton {
            id: menuButton

            objectName: "assistantMenuButton"
            anchors.right: parent.right
            anchors.rightMargin: Spacing.inset
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            Accessible.name: "More"
            onClicked: menu.make().open()
            contentItem: Symbol {
                name: "ellipsis.circle"
                size: TextSize.title3
                color: LookStore.accentText
            }
        }

        // Made as it is first opened; as wide as the bar, which places it.
        OnDemand {
            id: menu

            anchors.fill: parent
            Menu {
                id: assistantMenu

                objectName: "assistantMenu"
                y: menuButton.y + menuButton.height
                x: parent.width - width - Spacing.tight
                // Wide enough for the switch that names the assistant, up to the screen's width.
                width: Math.min(screen.width - 2 * Spacing.tight,
                                Math.max(implicitWidth, computerUse.visible ? computerUse.implicitWidth + leftPadding + rightPadding : 0))

                Toggle {
                    objectName: "readAloudSwitch"
                    text: "Read replies aloud"
                    checked: assistant.speaker.speakReplies
                    onToggled: assistant.speaker.speakReplies = checked
                }
                Toggle {
                    id: computerUse

                    objectName: "computerUseSwitch"
                    visible: assistant.hasState
                    height: visible ? implicitHeight : 0
                    text: assistant.computerUseTitle
                    checked: assistant.computerUse
                    onToggled: assistant.setComputerUse(checked)
                    // The assistant's name is in the label: plain text.
                    contentItem: PlainText {
                        leftPadding: computerUse.indicator.width + computerUse.spacing
                        text: computerUse.text
                        font: computerUse.font
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                }
                MenuSeparator {}
                MenuItem {
                    objectName: "clearMenuItem"
                    text: "Clear the conversation"
                    palette.windowText: KitPalette.warn
                    onTriggered: assistant.confirmClear = true
                }
            }
        }
    }

    // Made as it is first asked for; shown while the model asks.
    Connections {
        target: assistant

        function onConfirmClearChanged() {
            if (assistant.confirmClear)
                confirmation.make()
        }
    }

    OnDemand {
        id: confirmation

        Dialog {
            id: confirmationDialog

            objectName: "clearConfirmation"
            parent: Overlay.overlay
            anchors.centerIn: parent
            width: Math.min(320, screen.width - 40)
            modal: true
            visible: assistant.confirmClear
            onClosed: assistant.confirmClear = false

            ColumnLayout {
                width: parent.width
                spacing: Spacing.item

                Label {
                    objectName: "clearQuestion"
                    text: assistant.clearQuestion
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Button {
                    objectName: "clearConfirmButton"
                    text: "Clear the conversation"
                    palette.buttonText: KitPalette.warn
                    Layout.fillWidth: true
                    onClicked: assistant.clear()
                }
                Button {
                    objectName: "clearCancelButton"
                    text: "Cancel"
                    Layout.fillWidth: true
                    onClicked: assistant.confirmClear = false
                }
            }
        }
    }

    // Before the first state.
    ScrollView {
        anchors.fill: content
        visible: !assistant.hasState

        ColumnLayout {
            width: content.width - 32
            x: 16
            y: 16
            spacing: 16

            PageHead {}
        }
    }

    // Shown once the first state has come; made after the screen until then.
    Later {
        id: content

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        needed: assistant.hasState
        visible: assistant.hasState

        ColumnLayout {
            spacing: 0

            Transcript {
                chat: assistant
                Layout.fillWidth: true
                Layout.fillHeight: true
            }

            ApprovalCard {
                chat: assistant
                visible: assistant.showsApproval
                Layout.fillWidth: true
                Layout.leftMargin: 14
                Layout.rightMargin: 14
                Layout.bottomMargin: 8
            }

            StatusLine {
                chat: assistant
                Layout.fillWidth: true
            }

            Composer {
                chat: assistant
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                Layout.topMargin: 6
                Layout.bottomMargin: 10
            }
        }
    }
}
