import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Wingman

// The ask tab's card: the conversation's bubbles, the spinner and the problem while there are
// any, the screenshot's label, then the field and Send.
Card {
    id: card

    required property AskTabModel model
    readonly property WingmanScreenModel page: model.page

    objectName: "askCard"
    title: model.cardTitle

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10

        PlainText {
            objectName: "askIntro"
            visible: card.model.conversation.count === 0
            Layout.fillWidth: true
            text: "Dating and social advice, reading a situation, what to say. Add a screenshot if it helps."
            wrapMode: Text.Wrap
            font.pixelSize: TextSize.subheadline
            color: KitPalette.secondary
        }
        // The conversation, the newest line in view; it grows with it up to half the window and
        // then scrolls, making only the lines near its view.
        Transcript {
            visible: count > 0
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, Window.height / 2)
            topMargin: 0
            bottomMargin: 0
            leftMargin: 0
            rightMargin: 0
            lines: card.model.conversation
            mineRole: "me"
            tinted: true
            mineTint: KitPalette.withAlpha(LookStore.accentColor, 0.18)
            otherTint: KitPalette.withAlpha(KitPalette.primary, 0.06)
        }
        BusyIndicator {
            objectName: "askSpinner"
            visible: card.page.busy
            running: visible
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
        }
        PlainText {
            objectName: "askProblem"
            visible: card.page.hasProblem
            Layout.fillWidth: true
            text: card.page.problem
            wrapMode: Text.Wrap
            font.pixelSize: TextSize.footnote
            color: KitPalette.warn
        }
        PickerLabel {
            page: card.page
            symbol: "photo"
            text: card.page.hasShot ? "Screenshot added" : "Add a screenshot"
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Spacing.row

            GrowingField {
                objectName: "questionField"
                hint: "Ask anything…"
                maxLines: 4
                text: card.model.question
                onEdited: value => card.model.question = value
            }
            SmallButton {
                objectName: "sendButton"
                prominent: true
                text: "Send"
                enabled: !card.model.sendDisabled
                onClicked: card.model.ask()
            }
        }
    }
}
