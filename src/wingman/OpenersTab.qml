import QtQuick
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Wingman

// The openers tab's card: openers or pick-up lines, who they are, their bio and profile
// screenshot, the moment and the mood, the tones and the button.
Card {
    id: card

    required property OpenersTabModel model
    readonly property WingmanScreenModel page: model.page

    objectName: "openersCard"
    title: model.cardTitle

    Segments {
        objectName: "kindPicker"
        Layout.fillWidth: true
        entries: [{ text: "Opener" }, { text: "Pick-up lines" }]
        current: card.model.pickup ? 1 : 0
        onChosen: index => card.model.pickup = index === 1
    }
    LineBox {
        objectName: "personField"
        hint: "Who are they?"
        text: card.model.person
        onEdited: value => card.model.person = value
    }
    GrowingField {
        objectName: "openersBioField"
        hint: "Their bio"
        maxLines: 4
        text: card.page.bio
        onEdited: value => card.page.bio = value
    }
    PickerLabel {
        page: card.page
        profile: true
        symbol: "person.crop.square"
        text: card.page.hasProfileShot ? "Profile screenshot added" : "Add their profile screenshot"
    }
    LineBox {
        objectName: "momentField"
        hint: "The moment (matched on Hinge…)"
        text: card.model.moment
        onEdited: value => card.model.moment = value
    }
    LineBox {
        objectName: "moodField"
        hint: "The mood (playful, confident…)"
        text: card.model.mood
        onEdited: value => card.model.mood = value
    }
    TonePicker {
        page: card.page
    }
    AdviceButton {
        tab: card.model
    }
}
