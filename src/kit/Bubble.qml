import QtQuick
import Kestrel.Kit

// One line of the conversation: the user's on the accent at the right, the assistant's on a glass
// card at the left with the tools it used, anything else a centred note. Plain bindings, no
// layouts: its height is right the moment it is made, so the transcript places it once.
Item {
    id: bubble

    property QtObject chat // gives `toolCaption(tools)`, as the transcript's chat does
    property string role
    property string text
    property var tools: []

    readonly property bool mine: role === "user"
    readonly property bool reply: role === "quill"
    readonly property real widest: width - 48
    readonly property bool captioned: reply && tools !== undefined && tools.length > 0

    objectName: "bubble"
    implicitHeight: mine || reply ? card.height : note.implicitHeight + 4

    Rectangle {
        id: card

        visible: bubble.mine || bubble.reply
        x: bubble.mine ? bubble.width - width : 0
        // The text's natural width, so a short line makes a narrow bubble.
        width: Math.min(bubble.widest, Math.max(words.implicitWidth, caption.implicitWidth) + 28)
        height: 9 + words.height + (bubble.captioned ? 6 + caption.height : 0) + 9
        radius: 18
        color: bubble.mine ? LookStore.accentColor : LookStore.cardFill

        TextEdit {
            id: words

            objectName: "bubbleText"
            x: 14
            y: 9
            width: card.width - 28
            text: card.visible ? bubble.text : ""
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font.pixelSize: TextSize.body
            color: bubble.mine ? LookStore.onAccent : KitPalette.primary
            selectionColor: bubble.mine ? Qt.darker(LookStore.accentColor, 1.5) : LookStore.accentColor
        }
        PlainText {
            id: caption

            objectName: "toolCaption"
            visible: bubble.captioned
            x: 14
            y: words.y + words.height + 6
            width: card.width - 28
            text: visible ? bubble.chat.toolCaption(bubble.tools) : ""
            wrapMode: Text.Wrap
            font.pixelSize: TextSize.caption2
            color: KitPalette.secondary
        }
    }

    TextEdit {
        id: note

        objectName: "noteText"
        visible: !bubble.mine && !bubble.reply
        y: 2
        width: bubble.width
        text: visible ? bubble.text : ""
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        horizontalAlignment: TextEdit.AlignHCenter
        font.pixelSize: TextSize.footnote
        color: KitPalette.secondary
    }
}
