import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Translate

// The translator: the language bar, the tab strip, the tab on show, the error line and the
// footnote. Everything is worked out by the models; every text that was typed, heard, read off a
// picture or kept in the history is plain.
Item {
    id: view

    readonly property TranslateScreenModel model: translate
    readonly property TextTabModel textTab: translate.textTab
    readonly property TalkTabModel talkTab: translate.talkTab
    readonly property PhotoTabModel photoTab: translate.photoTab
    readonly property SavedTabModel savedTab: translate.savedTab

    TranslateScreenModel {
        id: translate
    }

    PhotoPicker {
        id: photoPicker

        objectName: "photoPicker"
        title: "Photo"
        nameFilters: view.photoTab.imageFilters
        currentFolder: view.photoTab.picturesFolder
        onAccepted: view.photoTab.pick(selectedFile)
    }

    FontMetrics {
        id: title3Metrics
        font.pixelSize: TextSize.title3
    }

    // A language picker: its title over the chosen language; a tap opens the list.
    component LanguagePicker: AbstractButton {
        id: picker

        property string title
        property var options: []
        property int current: 0
        signal picked(string code)

        // The two pickers share the bar's width equally.
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        padding: 6
        onClicked: menu.open()

        contentItem: Column {
            spacing: 2

            PlainText {
                width: parent.width
                text: picker.title
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: TextSize.caption
                color: KitPalette.secondary
            }
            PlainText {
                objectName: "languageChoice"
                width: parent.width
                text: picker.current >= 0 && picker.current < picker.options.length
                      ? picker.options[picker.current].name : ""
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                font.pixelSize: TextSize.headline
                font.weight: Font.DemiBold
                color: LookStore.accentText
            }
        }

        Menu {
            id: menu

            objectName: picker.objectName + "Menu"

            Instantiator {
                model: picker.options
                onObjectAdded: (index, object) => menu.insertItem(index, object)
                onObjectRemoved: (index, object) => menu.removeItem(object)

                delegate: MenuItem {
                    required property var modelData

                    objectName: "language_" + modelData.code
                    text: modelData.name
                    onTriggered: picker.picked(modelData.code)
                    contentItem: PlainText {
                        text: modelData.name
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }

    // A symbol and a word, in the accent.
    component LabelButton: AbstractButton {
        id: labelled

        property string symbol

        opacity: enabled ? (down ? 0.5 : 1) : 0.4
        padding: 4
        contentItem: Row {
            spacing: 6

            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: labelled.symbol
                size: TextSize.subheadline
                color: LookStore.accentText
            }
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                text: labelled.text
                font.pixelSize: TextSize.subheadline
                color: LookStore.accentText
            }
        }
    }

    // A text the user may select and copy from, never markup.
    component ShownText: TextEdit {
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        color: KitPalette.primary
        selectionColor: LookStore.accentColor
        selectedTextColor: LookStore.onAccent
    }

    // One history entry: its result over its source, with speak and star buttons.
    component EntryRow: RowLayout {
        id: entry

        required property string entryId
        required property string source
        required property string result
        required property bool saved

        objectName: "entryRow"
        width: parent ? parent.width : 0
        spacing: Spacing.tight

        Column {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            spacing: 2

            PlainText {
                objectName: "entryResult"
                width: parent.width
                text: entry.result
                wrapMode: Text.Wrap
                font.pixelSize: TextSize.body
                font.weight: Font.Medium
            }
            PlainText {
                objectName: "entrySource"
                width: parent.width
                text: entry.source
                wrapMode: Text.Wrap
                font.pixelSize: TextSize.footnote
                color: KitPalette.secondary
            }
        }
        SymbolButton {
            objectName: "entrySpeak"
            Layout.alignment: Qt.AlignTop
            symbol: "speaker.wave.2"
            onClicked: view.savedTab.speakEntry(entry.entryId)
        }
        SymbolButton {
            objectName: "entryStar"
            Layout.alignment: Qt.AlignTop
            symbol: entry.saved ? "star.fill" : "star"
            onClicked: view.savedTab.toggle(entry.entryId)
        }
    }

    // A hold-to-talk button of one side: held, it listens in that side's language.
    component TalkButton: Rectangle {
        id: talk

        property bool mine
        readonly property bool active: mine ? view.talkTab.mineActive : view.talkTab.theirsActive
        readonly property color tone: mine ? LookStore.accentColor : KitPalette.ember

        objectName: mine ? "talkMine" : "talkTheirs"
        Layout.fillWidth: true
        Layout.fillHeight: true
        radius: 22
        color: KitPalette.withAlpha(tone, active ? 0.32 : 0.14)
        rotation: mine ? 0 : 180

        Column {
            anchors.centerIn: parent
            spacing: 6

            Symbol {
                anchors.horizontalCenter: parent.horizontalCenter
                name: talk.active ? "waveform" : "mic.fill"
                size: 28
                color: KitPalette.primary
            }
            PlainText {
                objectName: "talkLanguage"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, talk.width - 16)
                text: talk.mine ? view.talkTab.mineLanguage : view.talkTab.theirsLanguage
                elide: Text.ElideRight
                font.pixelSize: TextSize.headline
                font.weight: Font.DemiBold
            }
            PlainText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: talk.mine ? "You" : "Them"
                font.pixelSize: TextSize.caption
                color: KitPalette.secondary
            }
        }

        MouseArea {
            anchors.fill: parent
            preventStealing: true
            onPressed: view.talkTab.press(talk.mine)
            onPositionChanged: view.talkTab.press(talk.mine)
            onReleased: view.talkTab.release(talk.mine)
            onCanceled: view.talkTab.release(talk.mine)
        }
    }

    Flickable {
        id: scroller

        objectName: "translateScroller"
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
            spacing: 14

            // The language bar.
            GlassCard {
                objectName: "languageBar"
                Layout.fillWidth: true
                radius: 16
                implicitHeight: bar.implicitHeight + 20

                RowLayout {
                    id: bar

                    x: 10
                    y: 10
                    width: parent.width - 20
                    spacing: Spacing.tight

                    LanguagePicker {
                        objectName: "fromPicker"
                        title: "From"
                        options: translate.fromOptions
                        current: translate.fromIndex
                        onPicked: code => translate.from = code
                    }
                    SymbolButton {
                        objectName: "swapButton"
                        symbol: "arrow.left.arrow.right"
                        enabled: translate.canSwap
                        opacity: enabled ? 1 : 0.4
                        onClicked: translate.swap()
                    }
                    LanguagePicker {
                        objectName: "toPicker"
                        title: "To"
                        options: translate.toOptions
                        current: translate.toIndex
                        onPicked: code => translate.to = code
                    }
                }
            }

            Segments {
                objectName: "tabPicker"
                Layout.fillWidth: true
                entries: translate.tabSegments
                current: translate.tab
                onChosen: index => translate.tab = index
            }

            // Text.
            ColumnLayout {
                objectName: "textTab"
                visible: translate.tab === TranslateScreenModel.Text
                Layout.fillWidth: true
                spacing: Spacing.item

                Card {
                    objectName: "sourceCard"
                    Layout.fillWidth: true
                    title: view.textTab.sourceTitle

                    TextArea {
                        id: input

                        objectName: "inputField"
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.min(Math.max(implicitHeight, 3 * title3Metrics.lineSpacing),
                                                         10 * title3Metrics.lineSpacing)
                        padding: 0
                        leftPadding: 0
                        rightPadding: 0
                        background: null
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: TextSize.title3
                        color: KitPalette.primary
                        selectionColor: LookStore.accentColor
                        selectedTextColor: LookStore.onAccent
                        text: view.textTab.input
                        onTextChanged: view.textTab.input = text

                        Placeholder {
                            field: input
                            text: "Type or paste"
                            verticalAlignment: Text.AlignTop
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true

                        LabelButton {
                            objectName: "pasteButton"
                            symbol: "doc.on.clipboard"
                            text: "Paste"
                            onClicked: view.textTab.paste()
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        SymbolButton {
                            objectName: "clearButton"
                            symbol: "xmark.circle"
                            onClicked: view.textTab.clear()
                        }
                    }
                }

                Card {
                    objectName: "resultCard"
                    Layout.fillWidth: true
                    title: view.textTab.resultTitle

                    ShownText {
                        objectName: "outputText"
                        Layout.fillWidth: true
                        text: view.textTab.output === "" ? " " : view.textTab.output
                        font.pixelSize: TextSize.title3
                    }
                    PlainText {
                        objectName: "outputRomanized"
                        visible: view.textTab.romanized !== ""
                        Layout.fillWidth: true
                        text: view.textTab.romanized
                        wrapMode: Text.Wrap
                        font.pixelSize: TextSize.subheadline
                        color: KitPalette.secondary
                    }
                    RowLayout {
                        objectName: "resultButtons"
                        Layout.fillWidth: true
                        spacing: 18
                        enabled: view.textTab.output !== ""
                        opacity: enabled ? 1 : 0.4

                        SymbolButton {
                            objectName: "speakButton"
                            symbol: "speaker.wave.2"
                            onClicked: view.textTab.speak(false)
                        }
                        SymbolButton {
                            objectName: "slowButton"
                            symbol: "tortoise"
                            onClicked: view.textTab.speak(true)
                        }
                        SymbolButton {
                            objectName: "copyButton"
                            symbol: "doc.on.doc"
                            onClicked: view.textTab.copy()
                        }
                        SymbolButton {
                            objectName: "starButton"
                            symbol: "star"
                            onClicked: view.textTab.star()
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        LabelButton {
                            objectName: "shareButton"
                            visible: view.textTab.output !== ""
                            symbol: "square.and.arrow.up"
                            text: "Share"
                            onClicked: view.textTab.share()
                        }
                    }
                }
            }

            // Talk.
            ColumnLayout {
                objectName: "talkTab"
                visible: translate.tab === TranslateScreenModel.Talk
                Layout.fillWidth: true
                spacing: Spacing.item

                Card {
                    objectName: "conversationCard"
                    Layout.fillWidth: true

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 10

                        PlainText {
                            objectName: "talkHint"
                            visible: view.talkTab.turns.count === 0
                            Layout.fillWidth: true
                            text: "Hold your button and speak. Let go: it's translated and read out. Then they hold theirs."
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: TextSize.subheadline
                            color: KitPalette.secondary
                        }
                        // Made only while near the page's view.
                        LazyColumn {
                            id: turnRows

                            visible: turnRows.count > 0
                            Layout.fillWidth: true
                            spacing: 10
                            model: view.talkTab.turns

                            delegate: Item {
                                id: turn

                                // The turn's "mine", "said" and "translated".
                                readonly property var row: model
                                readonly property bool mine: row.mine

                                objectName: "turn"
                                width: ListView.view.width
                                height: bubble.height

                                Rectangle {
                                    id: bubble

                                    x: turn.mine ? turn.width - width : 0
                                    width: Math.min(turn.width - 40, lines.widest + 20)
                                    height: lines.implicitHeight + 20
                                    radius: 14
                                    color: turn.mine ? KitPalette.withAlpha(LookStore.accentColor, 0.16)
                                                     : KitPalette.withAlpha(KitPalette.ember, 0.18)

                                    Column {
                                        id: lines

                                        readonly property real widest: Math.max(translatedLine.implicitWidth,
                                                                                saidLine.implicitWidth)

                                        x: 10
                                        y: 10
                                        width: bubble.width - 20
                                        spacing: 3

                                        PlainText {
                                            id: translatedLine

                                            objectName: "turnTranslated"
                                            width: parent.width
                                            text: turn.row.translated
                                            wrapMode: Text.Wrap
                                            horizontalAlignment: turn.mine ? Text.AlignRight : Text.AlignLeft
                                            font.pixelSize: TextSize.body
                                            font.weight: Font.Medium
                                        }
                                        PlainText {
                                            id: saidLine

                                            objectName: "turnSaid"
                                            width: parent.width
                                            text: turn.row.said
                                            wrapMode: Text.Wrap
                                            horizontalAlignment: turn.mine ? Text.AlignRight : Text.AlignLeft
                                            font.pixelSize: TextSize.footnote
                                            color: KitPalette.secondary
                                        }
                                    }
                                }
                            }
                        }
                        PlainText {
                            objectName: "hearing"
                            visible: view.talkTab.listening
                            Layout.fillWidth: true
                            text: view.talkTab.hearing
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignHCenter
                            color: KitPalette.secondary
                        }
                        PlainText {
                            objectName: "listenerProblem"
                            visible: view.talkTab.listenerProblem !== ""
                            Layout.fillWidth: true
                            text: view.talkTab.listenerProblem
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
                        mine: true
                    }
                    TalkButton {
                        mine: false
                    }
                }
            }

            // Photo.
            ColumnLayout {
                objectName: "photoTab"
                visible: translate.tab === TranslateScreenModel.Photo
                Layout.fillWidth: true
                spacing: Spacing.item

                WideButton {
                    objectName: "pickPhoto"
                    prominent: true
                    symbol: "text.viewfinder"
                    text: view.photoTab.hasPicture ? "Pick another photo" : "Pick a photo of a sign, menu or page"
                    onClicked: photoPicker.open()
                }
                Row {
                    objectName: "photoBusy"
                    visible: view.photoTab.busy
                    Layout.alignment: Qt.AlignHCenter
                    spacing: Spacing.tight

                    BusyIndicator {
                        running: parent.visible
                        width: 24
                        height: 24
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    PlainText {
                        text: "Reading and translating…"
                        anchors.verticalCenter: parent.verticalCenter
                        color: KitPalette.secondary
                    }
                }
                FittedPicture {
                    objectName: "photoPicture"
                    visible: view.photoTab.hasPicture
                    Layout.fillWidth: true
                    Layout.preferredHeight: fittedHeight
                    image: view.photoTab.picture
                    radius: 14
                    maxHeight: 260
                }
                Card {
                    objectName: "photoLines"
                    visible: view.photoTab.lines.length > 0
                    Layout.fillWidth: true
                    title: "Translated"

                    Column {
                        Layout.fillWidth: true
                        spacing: 8

                        Repeater {
                            model: view.photoTab.lines

                            delegate: Column {
                                required property var modelData

                                width: parent.width
                                spacing: 2

                                ShownText {
                                    objectName: "lineTranslated"
                                    width: parent.width
                                    text: modelData.translated
                                    font.pixelSize: TextSize.body
                                    font.weight: Font.Medium
                                }
                                PlainText {
                                    objectName: "lineRead"
                                    width: parent.width
                                    text: modelData.read
                                    wrapMode: Text.Wrap
                                    font.pixelSize: TextSize.footnote
                                    color: KitPalette.secondary
                                }
                            }
                        }
                    }
                    LabelButton {
                        objectName: "copyAll"
                        symbol: "doc.on.doc"
                        text: "Copy all"
                        onClicked: view.photoTab.copyAll()
                    }
                }
            }

            // Saved.
            ColumnLayout {
                objectName: "savedTab"
                visible: translate.tab === TranslateScreenModel.Phrasebook
                Layout.fillWidth: true
                spacing: Spacing.item

                GlassCard {
                    objectName: "flashcard"
                    visible: view.savedTab.hasCard
                    Layout.fillWidth: true
                    radius: 20
                    implicitHeight: flash.implicitHeight + 36

                    Column {
                        id: flash

                        x: 18
                        y: 18
                        width: parent.width - 36
                        spacing: 10

                        PlainText {
                            width: parent.width
                            text: "Flashcards"
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: TextSize.caption
                            font.weight: Font.DemiBold
                            color: KitPalette.secondary
                        }
                        PlainText {
                            objectName: "cardSource"
                            width: parent.width
                            text: view.savedTab.cardSource
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: 22
                            font.weight: Font.DemiBold
                            font.family: "serif"
                        }
                        PlainText {
                            objectName: "cardResult"
                            visible: view.savedTab.revealed
                            width: parent.width
                            text: view.savedTab.cardResult
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: TextSize.title3
                        }
                        PlainText {
                            objectName: "cardRomanized"
                            visible: view.savedTab.revealed && view.savedTab.cardRomanized !== ""
                            width: parent.width
                            text: view.savedTab.cardRomanized
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: TextSize.footnote
                            color: KitPalette.secondary
                        }
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: Spacing.row

                            SmallButton {
                                objectName: "showOrHear"
                                text: view.savedTab.revealed ? "Hear it" : "Show"
                                onClicked: view.savedTab.showOrHear()
                            }
                            SmallButton {
                                objectName: "nextCard"
                                text: "Next"
                                onClicked: view.savedTab.next()
                            }
                        }
                    }
                }

                Card {
                    objectName: "savedCard"
                    Layout.fillWidth: true
                    title: "Saved"
                    trailing: view.savedTab.savedCount

                    PlainText {
                        objectName: "savedHint"
                        visible: view.savedTab.saved.count === 0
                        Layout.fillWidth: true
                        text: "Tap the star on a translation to keep it here."
                        wrapMode: Text.Wrap
                        font.pixelSize: TextSize.subheadline
                        color: KitPalette.secondary
                    }
                    Column {
                        Layout.fillWidth: true

                        Repeater {
                            model: view.savedTab.saved
                            delegate: EntryRow {}
                        }
                    }
                }

                Card {
                    objectName: "recentCard"
                    Layout.fillWidth: true
                    title: "Recent"

                    Column {
                        Layout.fillWidth: true

                        Repeater {
                            model: view.savedTab.recent
                            delegate: EntryRow {}
                        }
                    }
                }
            }

            PlainText {
                objectName: "translateProblem"
                visible: translate.hasProblem
                Layout.fillWidth: true
                text: translate.problem
                wrapMode: Text.Wrap
                font.pixelSize: TextSize.footnote
                color: KitPalette.warn
            }

            PlainText {
                objectName: "footnote"
                Layout.fillWidth: true
                text: "Translated on this iPhone. Once a language is downloaded it works with no signal at all."
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: TextSize.footnote
                color: KitPalette.secondary
            }
        }
    }
}
