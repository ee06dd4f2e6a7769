import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Control

// The computer's screen sharing for a work computer: the address to open, whether it is on, the
// session connected now and the log of past sessions.
ScreenPage {
    id: screen

    objectName: "workComputerScreen"

    model: model

    WorkComputerModel {
        id: model
    }

    Flickable {
        id: flick

        objectName: "workComputerFlick"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 24
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content

            x: Spacing.inset
            width: flick.width - 2 * Spacing.inset
            spacing: Spacing.tight

            PlainText {
                Layout.fillWidth: true
                Layout.topMargin: Spacing.inset
                text: screen.title
                font.pixelSize: TextSize.largeTitle
                font.weight: Font.Bold
                elide: Text.ElideRight
            }

            Card {
                objectName: "serviceSection"
                Layout.fillWidth: true
                Layout.topMargin: Spacing.tight

                LabelledRow {
                    objectName: "addressRow"
                    label: "Address"
                    value: model.site
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: KitPalette.hairline
                }
                LabelledRow {
                    objectName: "statusRow"
                    label: "Status"
                    value: model.statusText
                }
                LabelButton {
                    objectName: "switchOff"
                    Layout.fillWidth: true
                    leftPadding: 0
                    spacing: Spacing.tight
                    tint: KitPalette.warn
                    size: TextSize.body
                    visible: model.on
                    symbol: "power"
                    text: "Switch it off"
                    onClicked: model.turnOff()
                }
            }
            PlainText {
                objectName: "serviceFooter"
                Layout.fillWidth: true
                Layout.leftMargin: Spacing.inset
                Layout.rightMargin: Spacing.inset
                text: model.footer
                wrapMode: Text.Wrap
                font.pixelSize: TextSize.footnote
                color: KitPalette.secondary
            }

            PlainText {
                visible: model.connected
                Layout.topMargin: Spacing.item
                Layout.leftMargin: Spacing.inset
                text: "CONNECTED NOW"
                font.pixelSize: TextSize.footnote
                color: KitPalette.secondary
            }
            Card {
                objectName: "connectedSection"
                visible: model.connected
                Layout.fillWidth: true

                LabelButton {
                    objectName: "endSession"
                    Layout.fillWidth: true
                    leftPadding: 0
                    spacing: Spacing.tight
                    tint: KitPalette.warn
                    size: TextSize.body
                    symbol: "xmark.octagon"
                    text: "End the session now"
                    onClicked: model.endSession()
                }
            }

            PlainText {
                Layout.topMargin: Spacing.item
                Layout.leftMargin: Spacing.inset
                text: "SESSIONS"
                font.pixelSize: TextSize.footnote
                color: KitPalette.secondary
            }
            Card {
                objectName: "sessionsSection"
                Layout.fillWidth: true

                PlainText {
                    objectName: "noSessions"
                    visible: model.log.count === 0
                    text: "None yet."
                    color: KitPalette.secondary
                }

                // Only the rows near the page's view are made: a log of any length.
                LazyColumn {
                    Layout.fillWidth: true
                    visible: count > 0
                    spacing: Spacing.item
                    model: screen.model.log

                    delegate: RowLayout {
                        id: entry

                        required property string started
                        required property var ended
                        required property bool ok
                        required property bool away
                        required property string note

                        objectName: "sessionRow"
                        width: ListView.view.width
                        spacing: Spacing.tight

                        Symbol {
                            name: entry.ok ? "checkmark.circle" : "exclamationmark.triangle"
                            color: LookStore.readableOnPage(entry.ok ? KitPalette.good : KitPalette.ember)
                            size: TextSize.title3
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Spacing.line

                            PlainText {
                                objectName: "sessionNote"
                                Layout.fillWidth: true
                                text: entry.note
                                wrapMode: Text.Wrap
                            }
                            PlainText {
                                objectName: "sessionWhen"
                                Layout.fillWidth: true
                                text: screen.model.when(entry.started, entry.ended, entry.ok)
                                      + (entry.away ? " · while away" : "")
                                wrapMode: Text.Wrap
                                font.pixelSize: TextSize.caption
                                color: KitPalette.secondary
                            }
                        }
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
        running: model.refreshing
        onRefresh: model.pullRefresh()
    }
}
