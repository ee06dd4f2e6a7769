import QtQuick
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Wingman

// The polish tab's card: the draft, the tones and the button.
Card {
    id: card

    required property PolishTabModel model

    objectName: "polishCard"
    title: model.cardTitle

    GrowingField {
        objectName: "draftField"
        hint: "What you want to say"
        minLines: 2
        maxLines: 6
        text: card.model.draft
        onEdited: value => card.model.draft = value
    }
    TonePicker {
        page: card.model.page
    }
    AdviceButton {
        tab: card.model
    }
}
