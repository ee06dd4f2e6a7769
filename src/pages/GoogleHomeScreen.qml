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

    readonly property GoogleHomeScreenModel model: home

    GoogleHomeScreenModel {
        id: home
    }

    Polling {
        feed: home.feed
    }

    // One whole-home action: its symbol and title across the full width.
    component Quick: PressScale {
        id: quick

        property string symbol
        property string title

        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: label.implicitHeight + 2 * Spacing.item

        background: GlassCard {
            radius: 14
        }
        contentItem: Item {
            Row {
                id: label

                anchors.centerIn: parent
                spacing: 6

                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: quick.symbol
                    size: TextSize.subheadline
                    color: LookStore.accentText
                }
                PlainText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: quick.title
                    font.pixelSize: TextSize.subheadline
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    Flickable {
        id: flick

        objectName: "homeScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.implicitHeight + 2 * Spacing.inset
        boundsBehavior: Flickable.DragOverBounds
        ScrollIndicator.vertical: ScrollIndicator {}

        ColumnLayout {
            id: page

            x: Spacing.inset
            y: Spacing.inset
            width: flick.width - 2 * Spacing.inset
            spacing: 18

            ConnectionStrip {
                Layout.fillWidth: true
            }

            Loading {
                objectName: "homeLoading"
                visible: !home.hasRecord
                Layout.fillWidth: true
                problem: home.feed.hasLoaded ? home.feed.problem : undefined
            }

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

                Quick {
                    objectName: "allOn"
                    symbol: "lightbulb.fill"
                    title: "All lights on"
                    onClicked: home.quick("allOn")
                }
                Quick {
                    objectName: "allOff"
                    symbol: "lightbulb.slash"
                    title: "All lights off"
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

            // One section per room; each device's card is made by its own room's section only.
            Column {
                visible: home.hasRecord
                Layout.fillWidth: true
                spacing: 18

                Repeater {
                    model: home.rooms

                    delegate: Column {
                        id: section

                        required property string modelData

                        objectName: "room_" + modelData
                        width: page.width
                        spacing: Spacing.row

                        PlainText {
                            objectName: "roomName"
                            text: section.modelData.toUpperCase()
                            font.pixelSize: TextSize.caption
                            font.weight: Font.DemiBold
                            font.letterSpacing: 1.5
                            color: KitPalette.secondary
                        }

                        Repeater {
                            model: home.devices

                            delegate: Loader {
                                id: slot

                                readonly property var row: model

                                active: row.room === section.modelData
                                visible: active
                                width: section.width
                                sourceComponent: DeviceCard {
                                    device: slot.row
                                    width: section.width
                                    onPressed: (action) => home.press(slot.row.id, action)
                                    onLevelSet: (level) => home.setLevel(slot.row.id, level)
                                    onColourChosen: (colour) => home.setColour(slot.row.id, colour)
                                }
                            }
                        }
                    }
                }
            }

            PlainText {
                objectName: "homeNotice"
                readonly property bool shown: home.hasRecord && home.feed.notice !== undefined
                                              && home.feed.notice !== null
                visible: shown
                Layout.fillWidth: true
                text: shown ? home.feed.notice : ""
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
