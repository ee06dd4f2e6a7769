import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import QtQuick.Shapes
import Kestrel.Kit
import Kestrel.Wingman

// The conversation coach: the tab and mode pickers, the card of the tab on show, the advice it
// brought back and, over the page, the banner of a copied line. Everything is drawn from the
// model; every text the computer sent is plain.
ScreenPage {
    id: screen

    objectName: "wingmanScreen"

    model: wingman
    readonly property bool asking: wingman.tab === WingmanScreenModel.Ask

    WingmanScreenModel {
        id: wingman
    }

    FileDialog {
        id: shotPicker

        objectName: "shotPicker"
        title: "Chat screenshot"
        nameFilters: wingman.imageFilters
        currentFolder: wingman.picturesFolder
        onAccepted: wingman.pickShot(selectedFile)
    }

    FileDialog {
        id: profilePicker

        objectName: "profilePicker"
        title: "Profile screenshot"
        nameFilters: wingman.imageFilters
        currentFolder: wingman.picturesFolder
        onAccepted: wingman.pickProfileShot(selectedFile)
    }

    FontMetrics {
        id: bodyMetrics
        font.pixelSize: TextSize.body
    }

    // A text field in a rounded border that grows with its text from `minLines` to `maxLines`
    // lines; a one-line field takes no line breaks.
    component Field: Rectangle {
        id: box

        property alias text: area.text
        property string hint
        property int minLines: 1
        property int maxLines: 1
        signal edited(string text)

        Layout.fillWidth: true
        implicitHeight: Math.min(Math.max(area.implicitHeight, minLines * bodyMetrics.lineSpacing),
                                 maxLines * bodyMetrics.lineSpacing) + 16
        radius: 8
        color: LookStore.cardFill
        border.color: KitPalette.track
        border.width: 1

        Flickable {
            id: flick

            x: 10
            y: 8
            width: box.width - 20
            height: box.height - 16
            contentWidth: width
            contentHeight: area.implicitHeight
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds

            TextArea.flickable: TextArea {
                id: area

                padding: 0
                background: null
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                font.pixelSize: TextSize.body
                color: KitPalette.primary
                selectionColor: LookStore.accentColor
                selectedTextColor: LookStore.onAccent
                onTextChanged: box.edited(text)
                Keys.onReturnPressed: event => event.accepted = box.maxLines === 1
                Keys.onEnterPressed: event => event.accepted = box.maxLines === 1

                Placeholder {
                    field: area
                    text: box.hint
                    verticalAlignment: Text.AlignTop
                }
            }
        }
    }

    // A picker's label: its symbol and text in subheadline; a tap opens `picker`.
    component PickerLabel: AbstractButton {
        id: label

        property string symbol
        property var picker

        Layout.fillWidth: true
        onClicked: picker.open()

        contentItem: Row {
            spacing: 6

            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: label.symbol
                size: TextSize.subheadline
                color: LookStore.accentText
            }
            PlainText {
                objectName: "pickerText"
                anchors.verticalCenter: parent.verticalCenter
                text: label.text
                font.pixelSize: TextSize.subheadline
                color: LookStore.accentText
            }
        }
    }

    // The chat screenshot well: the picture when one is prepared, else a dashed prompt.
    component ShotWell: AbstractButton {
        id: well

        property string prompt

        objectName: "shotWell"
        Layout.fillWidth: true
        implicitHeight: wingman.hasShot ? picture.fittedHeight : Math.max(110, placeholder.implicitHeight + 24)
        onClicked: shotPicker.open()

        contentItem: Item {
            FittedPicture {
                id: picture

                objectName: "shotPicture"
                anchors.fill: parent
                visible: wingman.hasShot
                image: wingman.shotImage
                radius: 12
                maxHeight: 220
            }

            Shape {
                id: dashes

                readonly property real r: 14
                readonly property real inset: 0.75

                objectName: "shotPlaceholder"
                anchors.fill: parent
                visible: !wingman.hasShot

                ShapePath {
                    strokeColor: KitPalette.track
                    strokeWidth: 1.5
                    strokeStyle: ShapePath.DashLine
                    dashPattern: [6 / 1.5, 4 / 1.5]
                    capStyle: ShapePath.FlatCap
                    fillColor: "transparent"
                    startX: dashes.r
                    startY: dashes.inset

                    PathLine { x: dashes.width - dashes.r; y: dashes.inset }
                    PathArc { x: dashes.width - dashes.inset; y: dashes.r; radiusX: dashes.r - dashes.inset; radiusY: dashes.r - dashes.inset }
                    PathLine { x: dashes.width - dashes.inset; y: dashes.height - dashes.r }
                    PathArc { x: dashes.width - dashes.r; y: dashes.height - dashes.inset; radiusX: dashes.r - dashes.inset; radiusY: dashes.r - dashes.inset }
                    PathLine { x: dashes.r; y: dashes.height - dashes.inset }
                    PathArc { x: dashes.inset; y: dashes.height - dashes.r; radiusX: dashes.r - dashes.inset; radiusY: dashes.r - dashes.inset }
                    PathLine { x: dashes.inset; y: dashes.r }
                    PathArc { x: dashes.r; y: dashes.inset; radiusX: dashes.r - dashes.inset; radiusY: dashes.r - dashes.inset }
                }
            }

            Column {
                id: placeholder

                anchors.centerIn: parent
                visible: !wingman.hasShot
                spacing: 6

                Symbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "photo.badge.plus"
                    size: 26
                    color: KitPalette.secondary
                }
                PlainText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: well.prompt
                    font.pixelSize: TextSize.subheadline
                    color: KitPalette.secondary
                }
            }
        }
    }

    // The tone chips, in a row that scrolls sideways when it is wider than the card.
    component TonePicker: Flickable {
        id: picker

        objectName: "tonePicker"
        Layout.fillWidth: true
        implicitHeight: chips.implicitHeight
        contentWidth: Math.max(width, chips.implicitWidth)
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Row {
            id: chips

            x: Math.max(0, (picker.width - implicitWidth) / 2)
            spacing: 8

            Repeater {
                model: wingman.toneChips

                delegate: AbstractButton {
                    id: chip

                    required property var modelData

                    objectName: "toneChip"
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 7
                    bottomPadding: 7
                    onClicked: wingman.toggleTone(modelData.tone)
                    Accessible.checked: modelData.chosen

                    contentItem: PlainText {
                        objectName: "toneChipText"
                        text: chip.modelData.label
                        font.pixelSize: TextSize.subheadline
                        font.weight: chip.modelData.chosen ? Font.DemiBold : Font.Normal
                        color: chip.modelData.chosen ? LookStore.accentText : KitPalette.primary
                    }
                    background: Rectangle {
                        objectName: "toneChipFill"
                        radius: height / 2
                        color: chip.modelData.chosen ? KitPalette.withAlpha(LookStore.accentColor, 0.22)
                                                     : KitPalette.withAlpha(KitPalette.primary, 0.07)
                    }
                }
            }
        }
    }

    // The advice button of a tab: its title, or the spinner and "Thinking…" while a request runs.
    component GoButton: AbstractButton {
        id: go

        objectName: "adviceButton"
        Layout.fillWidth: true
        text: wingman.adviceTitle
        enabled: !wingman.adviceDisabled
        opacity: enabled || wingman.busy ? 1 : 0.4
        topPadding: 14
        bottomPadding: 14
        onClicked: wingman.advise()

        contentItem: Item {
            implicitHeight: goLabel.implicitHeight

            Row {
                id: goLabel

                anchors.centerIn: parent
                spacing: Spacing.tight

                BusyIndicator {
                    objectName: "adviceSpinner"
                    visible: wingman.busy
                    running: visible
                    width: 20
                    height: 20
                    palette.dark: "white"
                    anchors.verticalCenter: parent.verticalCenter
                }
                Symbol {
                    name: "sparkles"
                    size: TextSize.headline
                    color: LookStore.onAccent
                    anchors.verticalCenter: parent.verticalCenter
                }
                PlainText {
                    objectName: "adviceButtonText"
                    text: wingman.busy ? "Thinking…" : go.text
                    font.pixelSize: TextSize.headline
                    font.weight: Font.DemiBold
                    color: LookStore.onAccent
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
        background: Rectangle {
            radius: 12
            color: LookStore.accentColor
            opacity: go.down ? 0.75 : 1
        }
    }

    Flickable {
        id: scroller

        objectName: "wingmanScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.implicitHeight + 2 * Spacing.inset
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: page

            x: Spacing.inset
            y: Spacing.inset
            width: scroller.width - 2 * Spacing.inset
            spacing: Spacing.inset

            ConnectionStrip {
                Layout.fillWidth: true
            }

            Segments {
                objectName: "tabPicker"
                Layout.fillWidth: true
                entries: wingman.tabSegments
                current: wingman.tab
                onChosen: index => wingman.tab = index
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Spacing.row

                PlainText {
                    text: "For"
                    font.pixelSize: TextSize.subheadline
                    color: KitPalette.secondary
                }
                Segments {
                    objectName: "modePicker"
                    Layout.fillWidth: true
                    entries: wingman.modeSegments
                    current: wingman.modeIndex
                    onChosen: index => wingman.chooseMode(index)
                }
            }

            Card {
                objectName: "tabCard"
                Layout.fillWidth: true
                title: wingman.cardTitle

                // Reply.
                ColumnLayout {
                    objectName: "replyCard"
                    visible: wingman.tab === WingmanScreenModel.Reply
                    Layout.fillWidth: true
                    spacing: Spacing.item

                    ShotWell {
                        prompt: "Pick a screenshot of the chat"
                    }
                    Field {
                        objectName: "chatField"
                        hint: "…or paste the messages"
                        minLines: 2
                        maxLines: 6
                        text: wingman.chatText
                        onEdited: value => wingman.chatText = value
                    }
                    Field {
                        objectName: "replyBioField"
                        hint: "Their bio (optional)"
                        maxLines: 4
                        text: wingman.bio
                        onEdited: value => wingman.bio = value
                    }
                    PickerLabel {
                        symbol: "person.crop.square"
                        picker: profilePicker
                        text: wingman.hasProfileShot ? "Profile screenshot added" : "Add their profile screenshot (optional)"
                    }
                    Field {
                        objectName: "noteField"
                        hint: "Anything to add? (ask them out, keep it short…)"
                        text: wingman.note
                        onEdited: value => wingman.note = value
                    }
                    TonePicker {}
                    GoButton {}
                }

                // Openers.
                ColumnLayout {
                    objectName: "openersCard"
                    visible: wingman.tab === WingmanScreenModel.Openers
                    Layout.fillWidth: true
                    spacing: Spacing.item

                    Segments {
                        objectName: "kindPicker"
                        Layout.fillWidth: true
                        entries: [{ text: "Opener" }, { text: "Pick-up lines" }]
                        current: wingman.pickup ? 1 : 0
                        onChosen: index => wingman.pickup = index === 1
                    }
                    Field {
                        objectName: "personField"
                        hint: "Who are they?"
                        text: wingman.person
                        onEdited: value => wingman.person = value
                    }
                    Field {
                        objectName: "openersBioField"
                        hint: "Their bio"
                        maxLines: 4
                        text: wingman.bio
                        onEdited: value => wingman.bio = value
                    }
                    PickerLabel {
                        symbol: "person.crop.square"
                        picker: profilePicker
                        text: wingman.hasProfileShot ? "Profile screenshot added" : "Add their profile screenshot"
                    }
                    Field {
                        objectName: "momentField"
                        hint: "The moment (matched on Hinge…)"
                        text: wingman.moment
                        onEdited: value => wingman.moment = value
                    }
                    Field {
                        objectName: "moodField"
                        hint: "The mood (playful, confident…)"
                        text: wingman.mood
                        onEdited: value => wingman.mood = value
                    }
                    TonePicker {}
                    GoButton {}
                }

                // Polish.
                ColumnLayout {
                    objectName: "polishCard"
                    visible: wingman.tab === WingmanScreenModel.Polish
                    Layout.fillWidth: true
                    spacing: Spacing.item

                    Field {
                        objectName: "draftField"
                        hint: "What you want to say"
                        minLines: 2
                        maxLines: 6
                        text: wingman.draft
                        onEdited: value => wingman.draft = value
                    }
                    TonePicker {}
                    GoButton {}
                }

                // Bio.
                ColumnLayout {
                    objectName: "bioCard"
                    visible: wingman.tab === WingmanScreenModel.Bio
                    Layout.fillWidth: true
                    spacing: Spacing.item

                    Field {
                        objectName: "aboutField"
                        hint: "About you"
                        minLines: 3
                        maxLines: 6
                        text: wingman.about
                        onEdited: value => wingman.about = value
                    }
                    TonePicker {}
                    GoButton {}
                }

                // Ask: the conversation's bubbles, then the field and Send.
                ColumnLayout {
                    objectName: "askCard"
                    visible: screen.asking
                    Layout.fillWidth: true
                    spacing: 10

                    PlainText {
                        objectName: "askIntro"
                        visible: wingman.conversation.count === 0
                        Layout.fillWidth: true
                        text: "Dating and social advice, reading a situation, what to say. Add a screenshot if it helps."
                        wrapMode: Text.Wrap
                        font.pixelSize: TextSize.subheadline
                        color: KitPalette.secondary
                    }
                    // Made only while near the page's view.
                    LazyColumn {
                        Layout.fillWidth: true
                        spacing: 10
                        model: wingman.conversation

                        delegate: Bubble {
                            // The line's "me" and "text".
                            readonly property var line: model

                            width: ListView.view.width
                            role: line.me ? "user" : "quill"
                            text: line.text
                        }
                    }
                    BusyIndicator {
                        objectName: "askSpinner"
                        visible: wingman.busy
                        running: visible
                        Layout.preferredWidth: 24
                        Layout.preferredHeight: 24
                    }
                    PlainText {
                        objectName: "askProblem"
                        visible: wingman.hasProblem
                        Layout.fillWidth: true
                        text: wingman.problem
                        wrapMode: Text.Wrap
                        font.pixelSize: TextSize.footnote
                        color: KitPalette.warn
                    }
                    PickerLabel {
                        symbol: "photo"
                        picker: shotPicker
                        text: wingman.hasShot ? "Screenshot added" : "Add a screenshot"
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Spacing.row

                        Field {
                            objectName: "questionField"
                            hint: "Ask anything…"
                            maxLines: 4
                            text: wingman.question
                            onEdited: value => wingman.question = value
                        }
                        AbstractButton {
                            id: send

                            objectName: "sendButton"
                            text: "Send"
                            enabled: !wingman.sendDisabled
                            opacity: enabled ? 1 : 0.4
                            leftPadding: 14
                            rightPadding: 14
                            topPadding: 9
                            bottomPadding: 9
                            onClicked: wingman.ask()

                            contentItem: PlainText {
                                text: send.text
                                font.pixelSize: TextSize.body
                                font.weight: Font.DemiBold
                                color: LookStore.onAccent
                            }
                            background: Rectangle {
                                radius: 10
                                color: LookStore.accentColor
                                opacity: send.down ? 0.75 : 1
                            }
                        }
                    }
                }
            }

            PlainText {
                objectName: "problemText"
                visible: !screen.asking && wingman.hasProblem
                Layout.fillWidth: true
                text: wingman.problem
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: TextSize.subheadline
                color: KitPalette.warn
            }

            // The read: what the computer makes of it, the interest score and a tip.
            Card {
                objectName: "readCard"
                visible: !screen.asking && wingman.hasResult && wingman.read !== ""
                Layout.fillWidth: true

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Spacing.tight

                    Symbol {
                        Layout.alignment: Qt.AlignTop
                        name: "eye"
                        size: TextSize.subheadline
                        color: LookStore.accentText
                    }
                    PlainText {
                        objectName: "readText"
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        text: wingman.read
                        wrapMode: Text.Wrap
                        font.pixelSize: TextSize.subheadline
                    }
                    Column {
                        objectName: "interest"
                        visible: wingman.interestText !== ""
                        Layout.alignment: Qt.AlignTop

                        PlainText {
                            objectName: "interestText"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: wingman.interestText
                            font.pixelSize: 20
                            font.weight: Font.DemiBold
                        }
                        PlainText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: "interest"
                            font.pixelSize: TextSize.caption2
                            color: KitPalette.secondary
                        }
                    }
                }
                RowLayout {
                    visible: wingman.tip !== ""
                    Layout.fillWidth: true
                    spacing: Spacing.tight

                    Symbol {
                        Layout.alignment: Qt.AlignTop
                        name: "lightbulb"
                        size: TextSize.footnote
                        color: KitPalette.secondary
                    }
                    PlainText {
                        objectName: "tipText"
                        Layout.fillWidth: true
                        text: wingman.tip
                        wrapMode: Text.Wrap
                        font.pixelSize: TextSize.footnote
                        color: KitPalette.secondary
                    }
                }
            }

            // The ideas: each line a button that copies it.
            Card {
                objectName: "ideasCard"
                visible: !screen.asking && wingman.hasResult
                Layout.fillWidth: true
                title: "Ideas"

                // Made only while near the page's view.
                LazyColumn {
                    Layout.fillWidth: true
                    spacing: 10
                    model: wingman.lines
                    delegate: AbstractButton {
                        id: idea

                        // The line's "text", "tone" and "why".
                        required property var model
                        required property int index

                        objectName: "ideaLine"
                        width: ListView.view.width
                        padding: 12
                        onClicked: wingman.copyLine(index)

                        contentItem: Column {
                            spacing: 4

                            PlainText {
                                objectName: "ideaText"
                                width: parent.width
                                text: idea.model.text
                                wrapMode: Text.Wrap
                            }
                            RowLayout {
                                width: parent.width
                                spacing: 6

                                PlainText {
                                    objectName: "ideaTone"
                                    text: idea.model.tone
                                    font.pixelSize: TextSize.caption
                                    font.weight: Font.DemiBold
                                    color: KitPalette.secondary
                                }
                                PlainText {
                                    objectName: "ideaWhy"
                                    visible: idea.model.why !== ""
                                    Layout.fillWidth: true
                                    text: "· " + idea.model.why
                                    wrapMode: Text.Wrap
                                    font.pixelSize: TextSize.caption
                                    color: KitPalette.secondary
                                }
                                Item {
                                    visible: idea.model.why === ""
                                    Layout.fillWidth: true
                                }
                                Symbol {
                                    Layout.alignment: Qt.AlignTop
                                    name: "doc.on.doc"
                                    size: TextSize.caption
                                    color: KitPalette.secondary
                                }
                            }
                        }
                        background: Rectangle {
                            radius: 14
                            color: KitPalette.withAlpha(KitPalette.primary, idea.down ? 0.1 : 0.05)
                        }
                    }
                }
                PlainText {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Tap one to copy it."
                    font.pixelSize: TextSize.caption
                    color: KitPalette.secondary
                }
            }
        }
    }

    // The copied banner: in from the bottom edge and out again, fading.
    GlassCard {
        id: banner

        property string shown

        objectName: "copiedBanner"
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height - (wingman.copied !== "" ? height + 20 : 0)
        width: bannerText.implicitWidth + 32
        height: bannerText.implicitHeight + 20
        radius: 22
        opacity: wingman.copied !== "" ? 1 : 0
        visible: opacity > 0

        Connections {
            target: wingman
            function onCopiedChanged() {
                if (wingman.copied !== "")
                    banner.shown = wingman.copied
            }
        }
        Behavior on y {
            NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
        }
        Behavior on opacity {
            NumberAnimation { duration: 250 }
        }

        PlainText {
            id: bannerText

            objectName: "copiedText"
            anchors.centerIn: parent
            text: banner.shown
            font.pixelSize: TextSize.subheadline
            font.weight: Font.DemiBold
        }
    }
}
