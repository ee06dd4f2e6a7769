import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit

// Hold-to-talk microphone, the message field (1 to 5 lines; Return adds a line) and the send
// button.
RowLayout {
    id: composer

    // A chat's model: its `draft`, `placeholder`, `canSend` and `sendDraft()`, and the microphone:
    // `ears.isListening`, `holdMicrophone()` and `releaseMicrophone()`.
    required property QtObject chat
    readonly property bool listening: chat.ears.isListening

    objectName: "composer"
    spacing: 10

    Rectangle {
        id: microphone

        objectName: "microphone"
        Layout.preferredWidth: 42
        Layout.preferredHeight: 42
        Layout.alignment: Qt.AlignBottom
        radius: 21
        color: composer.listening ? KitPalette.warn : LookStore.cardFill
        Accessible.role: Accessible.Button
        Accessible.name: "Hold to talk"

        Symbol {
            anchors.centerIn: parent
            name: "mic.fill"
            size: 18
            font.weight: Font.DemiBold
            color: composer.listening ? "white" : KitPalette.primary
        }

        MouseArea {
            anchors.fill: parent
            preventStealing: true
            onPressed: composer.chat.holdMicrophone()
            onPositionChanged: composer.chat.holdMicrophone()
            onReleased: composer.chat.releaseMicrophone()
            onCanceled: composer.chat.releaseMicrophone()
        }
    }

    Rectangle {
        objectName: "messageBox"
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignBottom
        Layout.preferredHeight: scroller.height + 20
        radius: 21
        color: LookStore.cardFill

        // As tall as the text up to five of its lines; past that the text scrolls inside.
        Flickable {
            id: scroller

            readonly property real lineHeight: field.lineCount > 0 ? field.contentHeight / field.lineCount : field.implicitHeight

            objectName: "messageScroller"
            x: 14
            y: 10
            width: parent.width - 28
            height: Math.min(field.implicitHeight, 5 * lineHeight + field.topPadding + field.bottomPadding)
            contentHeight: field.implicitHeight
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds

            TextArea.flickable: TextArea {
                id: field

                objectName: "messageField"
                padding: 0
                background: null
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                font.pixelSize: TextSize.body
                color: KitPalette.primary
                text: composer.chat.draft
                onTextChanged: composer.chat.draft = text

                Placeholder {
                    objectName: "messagePlaceholder"
                    field: field
                    text: composer.chat.placeholder
                }
            }
        }
    }

    AbstractButton {
        objectName: "sendButton"
        Layout.preferredWidth: 42
        Layout.preferredHeight: 42
        Layout.alignment: Qt.AlignBottom
        enabled: composer.chat.canSend
        Accessible.name: "Send"
        onClicked: composer.chat.sendDraft()
        background: Rectangle {
            radius: 21
            color: composer.chat.canSend ? LookStore.accentColor : KitPalette.withAlpha(KitPalette.secondary, 0.4)
        }
        contentItem: Symbol {
            name: "arrow.up"
            size: 17
            font.weight: Font.Bold
            color: composer.chat.canSend ? LookStore.onAccent : KitPalette.primary
        }
    }
}
