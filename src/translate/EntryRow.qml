import QtQuick
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Translate

// One history entry of the phrasebook: its result over its source, with speak and star buttons. It
// shows the start of each text (the model's previews): a row never lays out a long text whole.
RowLayout {
    id: entry

    required property SavedTabModel phrasebook
    required property string entryId
    required property string sourcePreview
    required property string resultPreview
    required property bool saved

    objectName: "entryRow"
    width: parent ? parent.width : 0
    spacing: Spacing.tight

    Column {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 4
        Layout.bottomMargin: 4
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
        objectName: "entrySpeak"
        Layout.alignment: Qt.AlignTop
        symbol: "speaker.wave.2"
        onClicked: entry.phrasebook.speakEntry(entry.entryId)
    }
    SymbolButton {
        objectName: "entryStar"
        Layout.alignment: Qt.AlignTop
        symbol: entry.saved ? "star.fill" : "star"
        onClicked: entry.phrasebook.toggle(entry.entryId)
    }
}
