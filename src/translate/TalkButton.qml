import QtQuick
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Translate

// A hold-to-talk button of one side: held, it listens in that side's language. The other
// person's is upside down, to be read from across the table.
Rectangle {
    id: talk

    required property TalkTabModel model
    property bool mine
    readonly property bool active: mine ? model.mineActive : model.theirsActive
    readonly property color tone: mine ? LookStore.accentColor : KitPalette.ember

    objectName: mine ? "talkMine" : "talkTheirs"
    Layout.fillWidth: true
    Layout.fillHeight: true
    radius: 22
    color: KitPalette.withAlpha(tone, active ? 0.32 : 0.14)
    rotation: mine ? 0 : 180

    Column {
        anchors.centerIn: parent
        spacing: 6

        Symbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: talk.active ? "waveform" : "mic.fill"
            size: 28
            color: KitPalette.primary
        }
        PlainText {
            objectName: "talkLanguage"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, talk.width - 16)
            text: talk.mine ? talk.model.mineLanguage : talk.model.theirsLanguage
            elide: Text.ElideRight
            font.pixelSize: TextSize.headline
            font.weight: Font.DemiBold
        }
        PlainText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: talk.mine ? "You" : "Them"
            font.pixelSize: TextSize.caption
            color: KitPalette.secondary
        }
    }

    MouseArea {
        anchors.fill: parent
        preventStealing: true
        onPressed: talk.model.press(talk.mine)
        onPositionChanged: talk.model.press(talk.mine)
        onReleased: talk.model.release(talk.mine)
        onCanceled: talk.model.release(talk.mine)
    }
}
