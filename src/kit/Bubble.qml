import QtQuick
import QtQuick.Controls
import Kestrel.Kit

// One line of the conversation: the user's on the accent at the right, the assistant's on a glass
// card at the left with the tools it used, anything else a centred note. `tinted` is the look of
// a conversation between two people: the user's on `mineTint` at the right, the other's on
// `otherTint` at the left (a tint of the accent and a warm one unless given), each its words over
// the `detail` (what was said, as it was said) in medium weight when there is one.
// Plain bindings, no layouts: its height is right the moment it is made, so the transcript places
// it once. Words longer than a LongText piece are laid out in pieces (a LongTextView styled as
// the words would be) that scroll inside the bubble, at most a third of the window high, so an
// answer of any length shows at once, stays selectable as one text, and gives the transcript a
// bubble whose height it knows.
Item {
    id: bubble

    property QtObject chat // gives `toolCaption(tools)`, as the transcript's chat does
    property string role
    property string text
    property string detail
    property var tools: []
    property bool tinted: false
    property color mineTint: KitPalette.withAlpha(LookStore.accentColor, 0.16)
    property color otherTint: KitPalette.withAlpha(KitPalette.ember, 0.18)

    readonly property bool mine: role === "user"
    readonly property bool reply: role === "quill"
    readonly property bool boxed: mine || reply
    readonly property bool inPieces: text.length > LongText.LongestPiece
    // The height of the words as they are shown, whole or in pieces.
    readonly property real wordsHeight: inPieces ? longWords.height : (boxed ? words.height : note.implicitHeight)
    readonly property real widest: width - (tinted ? 40 : 48)
    readonly property real inset: tinted ? 10 : 14
    readonly property real above: tinted ? 10 : 9
    readonly property bool detailed: detail !== ""
    readonly property bool captioned: reply && tools !== undefined && tools !== null && tools.length > 0

    objectName: "bubble"
    implicitHeight: boxed ? card.height : wordsHeight + 4

    Rectangle {
        id: card

        visible: bubble.boxed
        x: bubble.mine ? bubble.width - width : 0
        // The text's natural width, so a short line makes a narrow bubble.
        width: bubble.inPieces ? bubble.widest
                           : Math.min(bubble.widest, Math.max(words.implicitWidth, detailLine.implicitWidth,
                                                              caption.implicitWidth) + 2 * bubble.inset)
        height: bubble.above + bubble.wordsHeight + (bubble.detailed ? 3 + detailLine.height : 0)
                + (bubble.captioned ? 6 + caption.height : 0) + bubble.above
        objectName: "bubbleCard"
        radius: bubble.tinted ? 14 : 18
        color: bubble.tinted ? (bubble.mine ? bubble.mineTint : bubble.otherTint)
                             : (bubble.mine ? LookStore.accentColor : LookStore.cardFill)

        TextEdit {
            id: words

            readonly property bool onAccent: bubble.mine && !bubble.tinted

            objectName: "bubbleText"
            x: bubble.inset
            y: bubble.above
            width: card.width - 2 * bubble.inset
            visible: !bubble.inPieces
            text: card.visible && !bubble.inPieces ? bubble.text : ""
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            horizontalAlignment: bubble.tinted && bubble.mine ? TextEdit.AlignRight : TextEdit.AlignLeft
            font.pixelSize: TextSize.body
            font.weight: bubble.tinted && bubble.detailed ? Font.Medium : Font.Normal
            color: onAccent ? LookStore.onAccent : KitPalette.primary
            selectionColor: onAccent ? Qt.darker(LookStore.accentColor, 1.5) : LookStore.accentColor
        }
        PlainText {
            id: detailLine

            objectName: "bubbleDetail"
            visible: bubble.detailed
            x: bubble.inset
            y: words.y + bubble.wordsHeight + 3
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
            y: words.y + bubble.wordsHeight + (bubble.detailed ? 3 + detailLine.height : 0) + 6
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
        visible: !bubble.boxed && !bubble.inPieces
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

    // Long words, over the card where it shows (the short words above stand for their style).
    Loader {
        id: longWords

        readonly property TextEdit styled: bubble.boxed ? words : note

        active: bubble.inPieces
        x: bubble.boxed ? card.x + bubble.inset : 0
        y: bubble.boxed ? bubble.above : 2
        width: bubble.boxed ? card.width - 2 * bubble.inset : bubble.width
        sourceComponent: Flickable {
            objectName: "bubbleScroller"
            height: Math.min(pieces.implicitHeight, bubble.Window.height > 0 ? bubble.Window.height / 3 : 280)
            contentWidth: width
            contentHeight: pieces.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator {}

            LongTextView {
                id: pieces

                objectName: "bubbleLongText"
                width: parent.width
                text: bubble.text
                selectable: true
                font: longWords.styled.font
                color: longWords.styled.color
                horizontalAlignment: longWords.styled.horizontalAlignment
                selectionColor: longWords.styled.selectionColor
                selectedTextColor: longWords.styled.selectedTextColor
            }
        }
    }
}
