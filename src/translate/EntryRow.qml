import QtQuick
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Translate

// One history entry of the phrasebook: its result over its source, with speak and star buttons.
RowLayout {
    id: entry

    required property SavedTabModel phrasebook
    required property string entryId
    required property string source
    required property string result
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
            text: entry.result
            wrapMode: Text.Wrap
            font.pixelSize: TextSize.body
            font.weight: Font.Medium
        }
        PlainText {
            objectName: "entrySource"
            width: parent.width
            text: entry.source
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
