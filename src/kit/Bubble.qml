import QtQuick
import Kestrel.Kit

// One line of the conversation: the user's on the accent at the right, the assistant's on a glass
// card at the left with the tools it used, anything else a centred note. `tinted` is the look of
// a conversation between two people: the user's on a tint of the accent at the right, the other's
// on a warm tint at the left, each its words over the `detail` (what was said, as it was said).
// Plain bindings, no layouts: its height is right the moment it is made, so the transcript places
// it once.
Item {
    id: bubble

    property QtObject chat // gives `toolCaption(tools)`, as the transcript's chat does
    property string role
    property string text
    property string detail
    property var tools: []
    property bool tinted: false

    readonly property bool mine: role === "user"
    readonly property bool reply: role === "quill"
    readonly property real widest: width - (tinted ? 40 : 48)
    readonly property real inset: tinted ? 10 : 14
    readonly property real above: tinted ? 10 : 9
    readonly property bool detailed: detail !== ""
    readonly property bool captioned: reply && tools !== undefined && tools !== null && tools.length > 0

    objectName: "bubble"
    implicitHeight: mine || reply ? card.height : note.implicitHeight + 4

    Rectangle {
        id: card

        visible: bubble.mine || bubble.reply
        x: bubble.mine ? bubble.width - width : 0
        // The text's natural width, so a short line makes a narrow bubble.
        width: Math.min(bubble.widest, Math.max(words.implicitWidth, detailLine.implicitWidth,
                                                caption.implicitWidth) + 2 * bubble.inset)
        height: bubble.above + words.height + (bubble.detailed ? 3 + detailLine.height : 0)
                + (bubble.captioned ? 6 + caption.height : 0) + bubble.above
        objectName: "bubbleCard"
        radius: bubble.tinted ? 14 : 18
        color: bubble.tinted ? (bubble.mine ? KitPalette.withAlpha(LookStore.accentColor, 0.16)
                                            : KitPalette.withAlpha(KitPalette.ember, 0.18))
                             : (bubble.mine ? LookStore.accentColor : LookStore.cardFill)

        TextEdit {
            id: words

            readonly property bool onAccent: bubble.mine && !bubble.tinted

            objectName: "bubbleText"
            x: bubble.inset
            y: bubble.above
            width: card.width - 2 * bubble.inset
            text: card.visible ? bubble.text : ""
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            horizontalAlignment: bubble.tinted && bubble.mine ? TextEdit.AlignRight : TextEdit.AlignLeft
            font.pixelSize: TextSize.body
            font.weight: bubble.tinted ? Font.Medium : Font.Normal
            color: onAccent ? LookStore.onAccent : KitPalette.primary
            selectionColor: onAccent ? Qt.darker(LookStore.accentColor, 1.5) : LookStore.accentColor
        }
        PlainText {
            id: detailLine

            objectName: "bubbleDetail"
            visible: bubble.detailed
            x: bubble.inset
            y: words.y + words.height + 3
            width: card.width - 2 * bubble.inset
            text: visible ? bubble.detail : ""
            wrapMode: Text.Wrap
            horizontalAlignment: bubble.mine ? Text.AlignRight : Text.AlignLeft
            font.pixelSize: TextSize.footnote
            color: KitPalette.secondary
        }
        PlainText {
            id: caption

            objectName: "toolCaption"
            visible: bubble.captioned
            x: bubble.inset
            y: words.y + words.height + (bubble.detailed ? 3 + detailLine.height : 0) + 6
            width: card.width - 2 * bubble.inset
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
