import QtQuick
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Translate

// The phrasebook, labelled "Saved": the flashcard over the kept entries, then the kept and the
// recent entries.
ColumnLayout {
    id: tab

    required property SavedTabModel model

    objectName: "savedTab"
    spacing: Spacing.item

    GlassCard {
        objectName: "flashcard"
        visible: tab.model.hasCard
        Layout.fillWidth: true
        radius: 20
        implicitHeight: flash.implicitHeight + 36

        Column {
            id: flash

            x: 18
            y: 18
            width: parent.width - 36
            spacing: 10

            PlainText {
                width: parent.width
                text: "Flashcards"
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: TextSize.caption
                font.weight: Font.DemiBold
                color: KitPalette.secondary
            }
            // The card shows an entry whole, at any length: each text is laid out in pieces.
            LongTextView {
                objectName: "cardSource"
                width: parent.width
                text: tab.model.cardSource
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: TextSize.title2
                font.weight: Font.DemiBold
                font.family: "serif"
            }
            LongTextView {
                objectName: "cardResult"
                visible: tab.model.revealed
                width: parent.width
                text: tab.model.cardResult
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: TextSize.title3
            }
            LongTextView {
                objectName: "cardRomanized"
                visible: tab.model.revealed && tab.model.cardRomanized !== ""
                width: parent.width
                text: tab.model.cardRomanized
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: TextSize.footnote
                color: KitPalette.secondary
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Spacing.row

                SmallButton {
                    objectName: "showOrHear"
                    text: tab.model.revealed ? "Hear it" : "Show"
                    onClicked: tab.model.showOrHear()
                }
                SmallButton {
                    objectName: "nextCard"
                    text: "Next"
                    onClicked: tab.model.next()
                }
            }
        }
    }

    Card {
        objectName: "savedCard"
        Layout.fillWidth: true
        title: "Saved"
        trailing: tab.model.savedCount

        PlainText {
            objectName: "savedHint"
            visible: tab.model.noneSaved
            Layout.fillWidth: true
            text: "Tap the star on a translation to keep it here."
            wrapMode: Text.Wrap
            font.pixelSize: TextSize.subheadline
            color: KitPalette.secondary
        }
        // Saved entries have no limit: only the rows near the page's view are made.
        LazyColumn {
            objectName: "savedRows"
            Layout.fillWidth: true
            model: tab.model.saved
            delegate: EntryRow {
                width: ListView.view.width
                phrasebook: tab.model
            }
        }
    }

    Card {
        objectName: "recentCard"
        Layout.fillWidth: true
        title: "Recent"

        Column {
            Layout.fillWidth: true

            Repeater {
                model: tab.model.recent
                delegate: EntryRow {
                    phrasebook: tab.model
                }
            }
        }
    }
}
