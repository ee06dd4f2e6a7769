import QtQuick
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Wingman

// The reply tab's card: the chat's screenshot well, the pasted messages, their bio and profile
// screenshot, a note, the tones and the button.
Card {
    id: card

    required property ReplyTabModel model
    readonly property WingmanScreenModel page: model.page

    objectName: "replyCard"
    title: model.cardTitle

    ShotWell {
        page: card.page
        prompt: "Pick a screenshot of the chat"
    }
    GrowingField {
        objectName: "chatField"
        hint: "…or paste the messages"
        minLines: 2
        maxLines: 6
        text: card.model.chatText
        onEdited: value => card.model.chatText = value
    }
    GrowingField {
        objectName: "replyBioField"
        hint: "Their bio (optional)"
        maxLines: 4
        text: card.page.bio
        onEdited: value => card.page.bio = value
    }
    PickerLabel {
        page: card.page
        profile: true
        symbol: "person.crop.square"
        text: card.page.hasProfileShot ? "Profile screenshot added" : "Add their profile screenshot (optional)"
    }
    LineBox {
        objectName: "noteField"
        hint: "Anything to add? (ask them out, keep it short…)"
        text: card.model.note
        onEdited: value => card.model.note = value
    }
    TonePicker {
        page: card.page
    }
    AdviceButton {
        tab: card.model
    }
}
