import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Parcels

// The deliveries page: the parcels the computer tracks, searched and with the delivered ones
// folded away; a row opens the parcel, the round button the add sheet. It loads each time it
// comes on view and when pulled down, and polls nothing.
ScreenPage {
    id: screen

    objectName: "parcelsScreen"

    model: parcels
    readonly property alias addSheet: sheet

    ParcelsScreenModel {
        id: parcels
    }

    function openParcel(row) {
        screen.stack.open("parcel", { title: row.title, list: parcels, parcelId: row.id })
    }

    // Only the rows near the screen are made; the notices above them are the list's header.
    ListView {
        id: flick

        objectName: "parcelsScroller"
        anchors.fill: parent
        model: parcels.rows
        boundsBehavior: Flickable.DragOverBounds
        ScrollIndicator.vertical: ScrollIndicator {}
        // Only a drag of the user's: the list also moves by itself as a search narrows it.
        onDraggingChanged: if (dragging) flick.forceActiveFocus()
        // No current row: a current row takes the focus of its list, which holds the search field,
        // the moment the search removes the row that was current.
        currentIndex: -1

        header: ColumnLayout {
            id: page

            x: Spacing.inset
            width: flick.width - 2 * Spacing.inset
            spacing: Spacing.item

            // The space above the page, less the spacing that follows it.
            Item {
                Layout.preferredHeight: Spacing.inset - Spacing.item
            }

            PageHead {}

            LineField {
                objectName: "parcelsSearch"
                symbol: "magnifyingglass"
                hint: "Search deliveries"
                text: parcels.search
                onTextEdited: parcels.search = text
                inputMethodHints: Qt.ImhNoPredictiveText
            }

            GlassCard {
                objectName: "parcelsOptIn"
                visible: parcels.optInShown
                Layout.fillWidth: true
                implicitHeight: optIn.implicitHeight + 2 * Spacing.inset

                ColumnLayout {
                    id: optIn

                    x: Spacing.inset
                    y: Spacing.inset
                    width: parent.width - 2 * Spacing.inset
                    spacing: Spacing.tight

                    PlainText {
                        Layout.fillWidth: true
                        text: "Check deliveries online?"
                        font.pixelSize: TextSize.headline
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                    }
                    PlainText {
                        Layout.fillWidth: true
                        text: "The Mac opens each carrier's tracking page in the background and reads where your parcel is up to. That sends the tracking number to the carrier."
                        font.pixelSize: TextSize.subheadline
                        color: KitPalette.secondary
                        wrapMode: Text.Wrap
                    }
                    SmallButton {
                        objectName: "parcelsTurnOn"
                        prominent: true
                        text: "Turn on"
                        onClicked: parcels.turnOn()
                    }
                }
            }

            PlainText {
                objectName: "parcelsProblem"
                visible: parcels.hasProblem
                Layout.fillWidth: true
                text: parcels.problem
                font.pixelSize: TextSize.subheadline
                color: KitPalette.warn
                wrapMode: Text.Wrap
            }

            BusyIndicator {
                objectName: "parcelsSpinner"
                visible: parcels.spinnerShown
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }

            Hint {
                objectName: "parcelsEmpty"
                visible: parcels.emptyShown
                Layout.fillWidth: true
                symbol: "shippingbox"
                title: "No deliveries yet"
                message: "Tap + to add a tracking number."
            }

            // The space above the first row.
            Item {
                Layout.preferredHeight: 0
            }
        }

        delegate: Loader {
            id: slot

            readonly property var row: model

            x: Spacing.inset
            width: flick.width - 2 * Spacing.inset
            sourceComponent: row.kind === "deliveredHeader" ? deliveredHeader : parcelRow

            Component {
                id: parcelRow

                ParcelRow {
                    row: slot.row
                    onClicked: screen.openParcel(row)
                }
            }
        }

        // Room under the last row for the round button.
        footer: Item {
            width: flick.width
            height: Spacing.item + 80
        }
    }

    Component {
        id: deliveredHeader

        AbstractButton {
            objectName: "parcelsDeliveredHeader"
            topPadding: Spacing.item + Spacing.tight
            bottomPadding: parcels.showDelivered ? Spacing.item + Spacing.tight : Spacing.tight
            leftPadding: Spacing.tight
            rightPadding: Spacing.tight
            Accessible.name: parcels.deliveredHeader
            onClicked: parcels.showDelivered = !parcels.showDelivered

            contentItem: RowLayout {
                PlainText {
                    objectName: "parcelsDeliveredTitle"
                    Layout.fillWidth: true
                    text: parcels.deliveredHeader
                    font.pixelSize: TextSize.headline
                    font.weight: Font.DemiBold
                    color: KitPalette.secondary
                }
                Symbol {
                    name: parcels.showDelivered ? "chevron.up" : "chevron.down"
                    color: KitPalette.secondary
                }
            }
        }
    }

    PullToRefresh {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        flickable: flick
        running: parcels.refreshing
        onRefresh: parcels.refresh()
    }

    AbstractButton {
        id: addButton

        objectName: "parcelsAdd"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        width: 62
        height: 62
        Accessible.name: "Add a delivery"
        onClicked: parcels.openAdd()

        background: Rectangle {
            radius: width / 2
            color: KitPalette.ember
            scale: addButton.down ? 0.94 : 1
        }
        contentItem: Symbol {
            name: "plus"
            size: 26
            color: KitPalette.inkOn(KitPalette.ember)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    Connections {
        target: parcels
        function onAddingChanged() {
            if (parcels.adding)
                sheet.open()
        }
    }

    AddParcelSheet {
        id: sheet

        list: parcels
        onClosed: parcels.adding = false
    }
}
