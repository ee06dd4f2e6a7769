import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Client
import Kestrel.Control

// The computer tab: the status, the links further in, modes, volume, quick actions, apps and
// power; while the computer has not answered, a notice and the wake card.
ScreenPage {
    id: screen

    objectName: "macScreen"

    model: model

    MacScreenModel {
        id: model
    }

    Flickable {
        id: flick

        objectName: "macFlick"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 24
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: content

            x: Spacing.inset
            width: flick.width - 2 * Spacing.inset
            spacing: Spacing.inset

            PlainText {
                objectName: "macTitle"
                Layout.fillWidth: true
                Layout.topMargin: Spacing.inset
                text: model.title
                font.pixelSize: TextSize.largeTitle
                font.weight: Font.Bold
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: TextSize.title2
                elide: Text.ElideRight
            }

            // Nothing yet: the spinner, then the failure, with the wake card below.
            PageHead {}

            Card {
                objectName: "wakePowerCard"
                visible: model.showsWakeCard
                Layout.fillWidth: true
                title: "Power"

                WakeCard {
                    Layout.fillWidth: true
                    model: screen.model.wake
                }
            }

            // The record's cards: made after the screen until the record comes.
            Later {
                needed: screen.model.hasRecord
                visible: screen.model.hasRecord
                Layout.fillWidth: true

                ColumnLayout {
                    spacing: Spacing.inset

                    // The status header.
                    GaugesCard {
                        visible: screen.model.hasRecord
                        Layout.fillWidth: true
                        model: screen.model.gauges
                    }

                    // The links further in.
                    Repeater {
                        // Titles and symbols are the screens' own, but for the screen link's title.
                        model: screen.model.hasRecord ? [
                            { id: "remoteScreen", title: "See and control the screen",
                              subtitle: screen.model.screenSubtitle },
                            { id: "trackpad", title: Screens.title("trackpad"), subtitle: screen.model.trackpadSubtitle },
                            { id: "camera", title: Screens.title("camera"), subtitle: screen.model.cameraSubtitle },
                            { id: "workComputer", title: Screens.title("workComputer"),
                              subtitle: screen.model.workComputerSubtitle }
                        ] : []

                        AbstractButton {
                            id: link

                            required property var modelData

                            objectName: "link_" + modelData.id
                            Layout.fillWidth: true
                            implicitHeight: linkRow.implicitHeight + 2 * Spacing.inset
                            onClicked: if (screen.stack) screen.stack.open(modelData.id)

                            background: GlassCard {
                                opacity: link.down ? 0.7 : 1
                            }
                            contentItem: Item {
                                RowLayout {
                                    id: linkRow

                                    anchors.fill: parent
                                    anchors.margins: Spacing.inset
                                    spacing: Spacing.item

                                    Symbol {
                                        name: Screens.symbol(link.modelData.id)
                                        size: TextSize.title3
                                        color: LookStore.accentText
                                        Layout.preferredWidth: 34
                                    }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: Spacing.line

                                        PlainText {
                                            Layout.fillWidth: true
                                            text: link.modelData.title
                                            font.pixelSize: TextSize.headline
                                            font.weight: Font.DemiBold
                                        }
                                        PlainText {
                                            objectName: "linkSubtitle"
                                            Layout.fillWidth: true
                                            text: link.modelData.subtitle
                                            wrapMode: Text.Wrap
                                            font.pixelSize: TextSize.subheadline
                                            color: KitPalette.secondary
                                        }
                                    }
                                    Symbol {
                                        name: "chevron.right"
                                        size: TextSize.footnote
                                        color: KitPalette.tertiary
                                    }
                                }
                            }
                        }
                    }

                    ModesCard {
                        visible: screen.model.hasRecord && screen.model.modes.rows.count > 0
                        Layout.fillWidth: true
                        model: screen.model.modes
                        busy: screen.model.busy
                    }

                    VolumeCard {
                        visible: screen.model.hasRecord
                        Layout.fillWidth: true
                        model: screen.model.volume
                    }

                    ActionsCard {
                        visible: screen.model.hasRecord
                        Layout.fillWidth: true
                        model: screen.model.actions
                        busy: screen.model.busy
                    }

                    AppsCard {
                        visible: screen.model.hasRecord && screen.model.apps.rows.count > 0
                        Layout.fillWidth: true
                        model: screen.model.apps
                        busy: screen.model.busy
                    }

                    PowerCard {
                        visible: screen.model.hasRecord
                        Layout.fillWidth: true
                        model: screen.model.power
                    }
                }
            }
        }
    }

    PullToRefresh {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        flickable: flick
        running: model.feed.reloading
        onRefresh: model.feed.reload()
    }

    // The computer's answer to the last action.
    Rectangle {
        id: notice

        objectName: "resultNotice"
        readonly property bool shown: model.result !== undefined && model.result !== null
        anchors.horizontalCenter: parent.horizontalCenter
        y: shown ? parent.height - height - 12 : parent.height
        opacity: shown ? 1 : 0
        width: Math.min(noticeText.implicitWidth + 32, parent.width - 32)
        height: noticeText.implicitHeight + 20
        radius: height / 2
        color: KitPalette.withAlpha(KitPalette.secondaryGroupedBackground, 0.92)
        border.color: KitPalette.hairline

        Behavior on y {
            NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
        }
        Behavior on opacity {
            NumberAnimation { duration: 250 }
        }

        PlainText {
            id: noticeText

            objectName: "resultText"
            anchors.centerIn: parent
            width: parent.width - 32
            horizontalAlignment: Text.AlignHCenter
            text: notice.shown ? String(model.result) : ""
            elide: Text.ElideRight
            font.pixelSize: TextSize.subheadline
            font.weight: Font.Medium
        }
    }

    Connections {
        target: model

        function onProblemChanged() {
            const has = model.problem !== ""
            const open = problemAlert.made && problemAlert.made.visible
            if (has && !open)
                problemAlert.make().open()
            else if (!has && open)
                problemAlert.made.close()
        }
    }

    Connections {
        target: model.power

        function onPendingChanged() {
            const open = powerDialog.made && powerDialog.made.visible
            if (model.power.pending.length > 0 && !open)
                powerDialog.make().open()
            else if (model.power.pending.length === 0 && open)
                powerDialog.made.close()
        }
    }

    // Made as it is first needed.
    OnDemand {
        id: problemAlert

        Dialog {
            id: problemDialog

            objectName: "problemAlert"
            parent: Overlay.overlay
            anchors.centerIn: parent
            width: Math.min(320, parent ? parent.width - 40 : 320)
            modal: true
            title: "That didn't work"
            standardButtons: Dialog.Ok
            onClosed: model.dismissProblem()

            Label {
                width: parent.width
                text: model.problem
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
        }
    }

    // Made as it is first needed.
    OnDemand {
        id: powerDialog

        Dialog {
            id: powerConfirmation

            objectName: "powerDialog"
            parent: Overlay.overlay
            anchors.centerIn: parent
            width: Math.min(320, parent ? parent.width - 40 : 320)
            modal: true
            title: model.power.pendingTitle
            onClosed: model.power.close()

            Label {
                objectName: "powerDetail"
                width: parent.width
                text: model.power.pendingDetail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }

            footer: DialogButtonBox {
                Button {
                    objectName: "powerCancel"
                    text: "Cancel"
                    DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                }
                Button {
                    objectName: "powerConfirm"
                    text: model.power.pendingConfirmation
                    palette.buttonText: KitPalette.warn
                    DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                    onClicked: {
                        model.power.confirm()
                        powerConfirmation.close()
                    }
                }
            }
        }
    }
}
