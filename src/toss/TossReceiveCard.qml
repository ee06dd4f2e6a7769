import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Toss

// The receive card: what the computer offers, each with Decline and Accept or, while it
// downloads, its progress; and the outcome of the last offer taken.
Card {
    id: card

    required property TossReceiveCardModel model

    objectName: "receiveCard"
    title: card.model.fromTitle

    Loading {
        objectName: "inboxLoading"
        visible: !card.model.hasInbox
        Layout.fillWidth: true
        problem: card.model.inbox.hasLoaded ? card.model.inbox.problem : undefined
    }

    PlainText {
        objectName: "nothingWaiting"
        visible: card.model.hasInbox && card.model.offers.count === 0
        Layout.fillWidth: true
        text: card.model.nothingWaiting
        font.pixelSize: TextSize.subheadline
        color: KitPalette.secondary
        wrapMode: Text.Wrap
    }

    // Made only while near the page's view.
    LazyColumn {
        id: offerRows
        visible: offerRows.count > 0
        Layout.fillWidth: true
        spacing: Spacing.row
        model: card.model.offers
        delegate: Item {
            id: offer

            // The offer's fields by their wire names ("id" cannot be a property's name).
            readonly property var row: model
            readonly property var share: card.model.taking[row.id]
            readonly property bool downloading: share !== undefined

            objectName: "offer-" + row.id
            width: ListView.view.width
            implicitHeight: offerLine.implicitHeight

            RowLayout {
                id: offerLine

                width: parent.width
                spacing: Spacing.item

                // Short of room, only the name gives way: a layout would shrink every part of the
                // row alike, cutting the name far shorter than the row needs.
                Symbol {
                    objectName: "offerSymbol"
                    Layout.preferredWidth: 30
                    Layout.minimumWidth: 30
                    name: card.model.symbolOf(offer.row.kind)
                    size: TextSize.title3
                    color: KitPalette.water
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Spacing.line
                    PlainText {
                        objectName: "offerName"
                        Layout.fillWidth: true
                        text: offer.row.name
                        elide: Text.ElideMiddle
                        font.pixelSize: TextSize.body
                        color: KitPalette.primary
                    }
                    Bar {
                        objectName: "offerProgress"
                        visible: offer.downloading
                        Layout.fillWidth: true
                        value: offer.downloading ? offer.share : 0
                    }
                    PlainText {
                        objectName: "offerSize"
                        readonly property string size: card.model.sizeText(offer.row.size)
                        visible: !offer.downloading && size !== ""
                        text: size
                        font.pixelSize: TextSize.caption
                        color: KitPalette.secondary
                    }
                }
                TextButton {
                    objectName: "declineButton"
                    Layout.minimumWidth: implicitWidth
                    visible: !offer.downloading
                    text: "Decline"
                    onClicked: card.model.declineOffer(offer.row.id)
                }
                AbstractButton {
                    id: acceptButton

                    objectName: "acceptButton"
                    Layout.minimumWidth: implicitWidth
                    visible: !offer.downloading
                    text: "Accept"
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 6
                    bottomPadding: 6
                    onClicked: card.model.acceptOffer(offer.row.id)
                    contentItem: PlainText {
                        text: acceptButton.text
                        font.pixelSize: TextSize.subheadline
                        font.weight: Font.DemiBold
                        color: LookStore.onAccent
                    }
                    background: Rectangle {
                        radius: height / 2
                        color: LookStore.accentColor
                        opacity: acceptButton.down ? 0.75 : 1
                    }
                }
            }
        }
    }

    PlainText {
        objectName: "receiveNotice"
        visible: card.model.notice !== ""
        Layout.fillWidth: true
        text: card.model.notice
        wrapMode: Text.Wrap
        font.pixelSize: TextSize.footnote
        color: KitPalette.secondary
    }
}
