import QtQuick
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Translate

// The Talk tab: the conversation card, then the two hold-to-talk buttons side by side.
ColumnLayout {
    id: tab

    required property TalkTabModel model

    objectName: "talkTab"
    spacing: Spacing.item

    Card {
        objectName: "conversationCard"
        Layout.fillWidth: true

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10

            PlainText {
                objectName: "talkHint"
                visible: tab.model.turns.count === 0
                Layout.fillWidth: true
                text: "Hold your button and speak. Let go: it's translated and read out. Then they hold theirs."
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: TextSize.subheadline
                color: KitPalette.secondary
            }
            // The turns, the newest in view; it grows with them up to half the window and
            // then scrolls, making only the turns near its view.
            Transcript {
                id: turnRows

                visible: count > 0
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(contentHeight, Window.height / 2)
                topMargin: 0
                bottomMargin: 0
                leftMargin: 0
                rightMargin: 0
                lines: tab.model.turns
                mineRole: "mine"
                textRole: "translated"
                detailRole: "said"
                tinted: true
            }
            PlainText {
                objectName: "hearing"
                visible: tab.model.listening
                Layout.fillWidth: true
                text: tab.model.hearing
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: KitPalette.secondary
            }
            PlainText {
                objectName: "listenerProblem"
                visible: tab.model.listenerProblem !== ""
                Layout.fillWidth: true
                text: tab.model.listenerProblem
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: TextSize.footnote
                color: KitPalette.warn
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.preferredHeight: 130
        spacing: Spacing.item

        TalkButton {
            model: tab.model
            mine: true
        }
        TalkButton {
            model: tab.model
            mine: false
        }
    }
}
