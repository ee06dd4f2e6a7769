import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Client
import Kestrel.Kit
import Kestrel.Pages

// The home devices the computer relays from Google Home, by room, with the two whole-home
// actions above them.
ScreenPage {
    id: screen

    objectName: "googleHomeScreen"

    model: home

    GoogleHomeScreenModel {
        id: home
    }

    // The rooms' cards are made only near the screen: the devices come room after room, and a
    // room's first device carries the room's name above its card.
    ListView {
        id: flick

        objectName: "homeScroller"
        anchors.fill: parent
        boundsBehavior: Flickable.DragOverBounds
        ScrollIndicator.vertical: ScrollIndicator {}
        model: home.devices
        section.property: "room"

        header: Item {
            width: flick.width
            implicitHeight: Spacing.inset + top.implicitHeight

            ColumnLayout {
                id: top

                x: Spacing.inset
                y: Spacing.inset
                width: parent.width - 2 * Spacing.inset
                spacing: 18

                PageHead {}

                Hint {
                    objectName: "connectHint"
                    visible: home.connectHintShown
                    Layout.fillWidth: true
                    symbol: "house"
                    title: "Google Home isn't connected"
                    message: home.connectHint
                }

                RowLayout {
                    objectName: "quickActions"
                    visible: home.hasRecord
                    Layout.fillWidth: true
                    spacing: Spacing.row

                    GlassButton {
                        objectName: "allOn"
                        symbol: "lightbulb.fill"
                        text: "All lights on"
                        onClicked: home.quick("allOn")
                    }
                    GlassButton {
                        objectName: "allOff"
                        symbol: "lightbulb.slash"
                        text: "All lights off"
                        onClicked: home.quick("allOff")
                    }
                }

                Hint {
                    objectName: "noDevicesHint"
                    visible: home.emptyHintShown
                    Layout.fillWidth: true
                    symbol: "plus.circle"
                    title: "No devices yet"
                    message: home.emptyHint
                }
            }
        }

        delegate: Item {
            id: slot

            readonly property var row: model
            // The first device of its room opens the room's section.
            readonly property bool opensRoom: index === 0 || ListView.previousSection !== ListView.section
            readonly property real gap: opensRoom ? 18 : Spacing.row

            objectName: "homeRow"
            width: flick.width
            implicitHeight: gap + cards.implicitHeight

            Column {
                id: cards

                objectName: slot.opensRoom ? "room_" + slot.row.room : ""
                x: Spacing.inset
                y: slot.gap
                width: parent.width - 2 * Spacing.inset
                spacing: Spacing.row

                PlainText {
                    objectName: "roomName"
                    visible: slot.opensRoom
                    text: slot.row.room.toUpperCase()
                    font.pixelSize: TextSize.caption
                    font.weight: Font.DemiBold
                    font.letterSpacing: 1.5
                    color: KitPalette.secondary
                }

                DeviceCard {
                    device: slot.row
                    width: cards.width
                    heldLevel: home.heldLevel(slot.row.id)
                    onLevelHeld: (level) => home.holdLevel(slot.row.id, level)
                    onPressed: (action) => home.press(slot.row.id, action)
                    onLevelSet: (level) => home.setLevel(slot.row.id, level)
                    onColourChosen: (colour) => home.setColour(slot.row.id, colour)
                }
            }
        }

        footer: Item {
            readonly property bool shown: home.hasRecord && home.feed.notice !== undefined
                                          && home.feed.notice !== null

            width: flick.width
            implicitHeight: (shown ? notice.implicitHeight + 18 : 0) + Spacing.inset

            PlainText {
                id: notice

                objectName: "homeNotice"
                visible: parent.shown
                x: Spacing.inset
                y: 18
                width: parent.width - 2 * Spacing.inset
                text: parent.shown ? home.feed.notice : ""
                font.pixelSize: TextSize.footnote
                color: KitPalette.warn
                wrapMode: Text.Wrap
            }
        }
    }

    PullToRefresh {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        flickable: flick
        running: home.feed.reloading
        onRefresh: home.feed.reload()
    }
}
