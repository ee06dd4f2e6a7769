import QtQuick
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Assistant

// One line of the conversation: the user's on the accent at the right, the assistant's on a glass
// card at the left with the tools it used, anything else a centred note.
Item {
    id: bubble

    property AssistantModel chat
    property string role
    property string text
    property var tools: []

    readonly property bool mine: role === "user"
    readonly property bool reply: role === "quill"
    readonly property real widest: width - 48

    objectName: "bubble"
    implicitHeight: mine || reply ? card.height : note.implicitHeight + 4

    Rectangle {
        id: card

        visible: bubble.mine || bubble.reply
        x: bubble.mine ? bubble.width - width : 0
        width: Math.min(bubble.widest, column.implicitWidth + 28)
        height: column.implicitHeight + 18
        radius: 18
        color: bubble.mine ? LookStore.accentColor : LookStore.cardFill

        ColumnLayout {
            id: column

            x: 14
            y: 9
            width: card.width - 28
            spacing: 6

            TextEdit {
                objectName: "bubbleText"
                text: bubble.text
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font.pixelSize: TextSize.body
                color: bubble.mine ? "white" : KitPalette.primary
                selectionColor: bubble.mine ? Qt.darker(LookStore.accentColor, 1.5) : LookStore.accentColor
                Layout.fillWidth: true
                Layout.maximumWidth: bubble.widest - 28
                // Its natural width, so a short line makes a narrow bubble.
                Layout.preferredWidth: Math.min(implicitWidth, bubble.widest - 28)
            }
            Text {
                objectName: "toolCaption"
                visible: bubble.reply && bubble.tools && bubble.tools.length > 0
                text: visible ? bubble.chat.toolCaption(bubble.tools) : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: TextSize.caption2
                color: KitPalette.secondary
                Layout.fillWidth: true
            }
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
