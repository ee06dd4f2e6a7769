import QtQuick
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Wingman

// The bio tab's card: what the user says about themselves, the tones and the button.
Card {
    id: card

    required property BioTabModel model

    objectName: "bioCard"
    title: model.cardTitle

    GrowingField {
        objectName: "aboutField"
        hint: "About you"
        minLines: 3
        maxLines: 6
        text: card.model.about
        onEdited: value => card.model.about = value
    }
    TonePicker {
        page: card.model.page
    }
    AdviceButton {
        tab: card.model
    }
}
