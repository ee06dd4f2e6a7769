import QtQuick
import Kestrel.Kit
import Kestrel.Translate

// One history entry of the phrasebook: its result over its source, with speak and star buttons. It
// shows the start of each text (the model's previews): a row never lays out a long text whole. It
// is sized by plain bindings, not a layout: a lazy list places its rows by their heights, and a
// layout's would come a pass late.
Item {
    id: entry

    required property SavedTabModel phrasebook
    required property string entryId
    required property string sourcePreview
    required property string resultPreview
    required property bool saved

    objectName: "entryRow"
    width: parent ? parent.width : 0
    implicitHeight: Math.max(texts.implicitHeight + 8, speak.implicitHeight, star.implicitHeight)

    Column {
        id: texts

        y: 4
        width: Math.max(0, speak.x - Spacing.tight)
        spacing: 2

        PlainText {
            objectName: "entryResult"
            width: parent.width
            text: entry.resultPreview
            wrapMode: Text.Wrap
            font.pixelSize: TextSize.body
            font.weight: Font.Medium
        }
        PlainText {
            objectName: "entrySource"
            width: parent.width
            text: entry.sourcePreview
            wrapMode: Text.Wrap
            font.pixelSize: TextSize.footnote
            color: KitPalette.secondary
        }
    }
    SymbolButton {
        id: speak

        objectName: "entrySpeak"
        x: star.x - Spacing.tight - width
        width: implicitWidth
        height: implicitHeight
        symbol: "speaker.wave.2"
        onClicked: entry.phrasebook.speakEntry(entry.entryId)
    }
    SymbolButton {
        id: star

        objectName: "entryStar"
        x: entry.width - width
        width: implicitWidth
        height: implicitHeight
        symbol: entry.saved ? "star.fill" : "star"
        onClicked: entry.phrasebook.toggle(entry.entryId)
    }
}
