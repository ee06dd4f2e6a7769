import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Client
import Kestrel.Kit
import Kestrel.Pages

// The away mode page: the computer's state on a card, the button that locks it into Away mode
// after a confirmation, and the note that unlocking happens at the computer only.
ScreenPage {
    id: screen

    objectName: "tapInScreen"

    model: tapIn
    readonly property color stateColor: KitPalette[tapIn.accent]

    TapInScreenModel {
        id: tapIn

        onConfirmChanged: confirm ? lockDialog.open() : lockDialog.close()
    }

    Flickable {
        id: scroller

        objectName: "tapInScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.implicitHeight + 2 * Spacing.inset
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: page

            x: Spacing.inset
            y: Spacing.inset
            width: scroller.width - 2 * Spacing.inset
            spacing: 18

            PageHead {}

            GlassCard {
                id: stateCard

                objectName: "stateCard"
                Layout.fillWidth: true
                visible: tapIn.hasRecord
                radius: 24
                implicitHeight: stateColumn.implicitHeight + 48

                ColumnLayout {
                    id: stateColumn

                    x: 24
                    y: 24
                    width: stateCard.width - 48
                    spacing: 14

                    Item {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 104
                        implicitHeight: 110

                        // The badge's shadow, in its own colour.
                        Rectangle {
                            x: -4
                            y: 2
                            width: 112
                            height: 112
                            radius: 56
                            color: KitPalette.withAlpha(screen.stateColor, 0.2)
                        }
                        Rectangle {
                            objectName: "stateBadge"
                            width: 104
                            height: 104
                            radius: 52
                            gradient: Gradient {
                                GradientStop {
                                    position: 0
                                    color: screen.stateColor
                                }
                                GradientStop {
                                    position: 1
                                    color: KitPalette.withAlpha(screen.stateColor, 0.7)
                                }
                            }

                            Symbol {
                                objectName: "stateSymbol"
                                anchors.centerIn: parent
                                name: tapIn.symbol
                                size: 44
                                color: KitPalette.inkOn(screen.stateColor)
                            }
                        }
                    }
                    PlainText {
                        objectName: "stateWord"
                        Layout.alignment: Qt.AlignHCenter
                        text: tapIn.stateWord
                        font.family: "DejaVu Serif"
                        font.pixelSize: TextSize.stateWord
                        font.weight: Font.DemiBold
                    }
                    PlainText {
                        objectName: "stateDetail"
                        Layout.fillWidth: true
                        text: tapIn.detail
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: TextSize.subheadline
                        color: KitPalette.secondary
                    }
                }
            }

            PressScale {
                id: lockButton

                objectName: "lockButton"
                Layout.fillWidth: true
                visible: tapIn.hasRecord && !tapIn.away
                onClicked: tapIn.askToLock()

                contentItem: Item {
                    implicitHeight: lockLabel.implicitHeight + 30

                    Row {
                        id: lockLabel

                        anchors.centerIn: parent
                        spacing: Spacing.tight

                        Symbol {
                            name: "lock.fill"
                            size: TextSize.headline
                            color: KitPalette.inkOn(KitPalette.ember)
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        PlainText {
                            objectName: "lockText"
                            text: tapIn.lockText
                            font.pixelSize: TextSize.headline
                            font.weight: Font.DemiBold
                            color: KitPalette.inkOn(KitPalette.ember)
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
                background: Rectangle {
                    radius: 16
                    color: KitPalette.ember
                }
            }

            PlainText {
                objectName: "unlockNote"
                Layout.fillWidth: true
                visible: tapIn.hasRecord
                text: tapIn.note
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: TextSize.caption
                color: KitPalette.tertiary
            }
        }
    }

    Dialog {
        id: lockDialog

        objectName: "lockDialog"
        parent: Overlay.overlay
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? parent.height - height - Spacing.inset : 0
        width: parent ? Math.min(360, parent.width - 2 * Spacing.inset) : 360
        modal: true
        // A title and its two actions, no message.
        padding: 0
        contentItem: Item {}
        background: Rectangle {
            radius: 14
            color: LookStore.pageColor
        }
        // Inset from the dialog's edges, so what lies behind the dialog never meets the title.
        header: Item {
            implicitHeight: question.implicitHeight + 2 * Spacing.inset

            Label {
                id: question

                objectName: "lockQuestion"
                x: Spacing.inset
                y: Spacing.inset
                width: parent.width - 2 * Spacing.inset
                text: tapIn.question
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: TextSize.subheadline
                font.weight: Font.DemiBold
                color: KitPalette.secondary
            }
        }
        footer: DialogButtonBox {
            background: null
            Button {
                objectName: "lockIt"
                text: "Lock it"
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                onClicked: tapIn.lock()
            }
            Button {
                objectName: "cancelLock"
                text: "Cancel"
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                onClicked: tapIn.dismiss()
            }
        }
        // However it goes away, the question goes with it.
        onClosed: tapIn.dismiss()
    }
}
