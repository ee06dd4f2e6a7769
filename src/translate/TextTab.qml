import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Translate

// The Text tab: the source card with the field (a long input in pieces in its place), Paste and
// clear, and the result card with its reading in Latin letters and its buttons.
ColumnLayout {
    id: tab

    required property TextTabModel model

    objectName: "textTab"
    spacing: Spacing.item

    FontMetrics {
        id: title3Metrics
        font.pixelSize: TextSize.title3
    }

    Card {
        objectName: "sourceCard"
        Layout.fillWidth: true
        title: tab.model.sourceTitle

        Field {
            objectName: "inputField"
            Layout.preferredHeight: Math.min(Math.max(implicitHeight, 3 * title3Metrics.lineSpacing),
                                             10 * title3Metrics.lineSpacing)
            padding: 0
            leftPadding: 0
            rightPadding: 0
            background: null
            hint: "Type or paste"
            textFormat: TextEdit.PlainText
            font.pixelSize: TextSize.title3
            selectionColor: LookStore.accentColor
            selectedTextColor: LookStore.onAccent
            visible: !tab.model.longInput
            text: tab.model.longInput ? "" : tab.model.input
            onTextChanged: if (!tab.model.longInput) tab.model.input = text
            // A paste that makes the input long goes to the model whole, never into the field.
            Keys.onPressed: event => {
                if (event.matches(StandardKey.Paste))
                    event.accepted = tab.model.pasteLong(selectionStart, selectionEnd)
            }
        }
        // A long input is laid out in pieces, in a box of the field's greatest height that
        // scrolls by itself; it can be selected and copied, replaced by Paste or cleared.
        Flickable {
            objectName: "longInput"
            visible: tab.model.longInput
            Layout.fillWidth: true
            Layout.preferredHeight: 10 * title3Metrics.lineSpacing
            contentWidth: width
            contentHeight: longInputText.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator {}

            LongTextView {
                id: longInputText

                objectName: "longInputText"
                width: parent.width
                pieces: tab.model.longInputPieces
                selectable: true
                font.pixelSize: TextSize.title3
            }
        }
        PlainText {
            objectName: "longInputNote"
            visible: tab.model.longInput
            Layout.fillWidth: true
            text: tab.model.longInputNote
            wrapMode: Text.Wrap
            font.pixelSize: TextSize.footnote
            color: KitPalette.secondary
        }
        RowLayout {
            Layout.fillWidth: true

            LabelButton {
                objectName: "pasteButton"
                symbol: "doc.on.clipboard"
                text: "Paste"
                onClicked: tab.model.paste()
            }
            Item {
                Layout.fillWidth: true
            }
            SymbolButton {
                objectName: "clearButton"
                symbol: "xmark.circle"
                onClicked: tab.model.clear()
            }
        }
    }

    Card {
        objectName: "resultCard"
        Layout.fillWidth: true
        title: tab.model.resultTitle

        // The result and its reading come from outside at any length: each is laid out in pieces.
        LongTextView {
            objectName: "outputText"
            Layout.fillWidth: true
            text: tab.model.output === "" ? " " : tab.model.output
            selectable: true
            font.pixelSize: TextSize.title3
        }
        LongTextView {
            objectName: "outputRomanized"
            visible: tab.model.romanized !== ""
            Layout.fillWidth: true
            // The layout sizes only what it shows: the reading's first pieces are laid out at
            // the card's width, not at none and then again.
            width: parent.width
            text: tab.model.romanized
            font.pixelSize: TextSize.subheadline
            color: KitPalette.secondary
        }
        RowLayout {
            objectName: "resultButtons"
            Layout.fillWidth: true
            spacing: 18
            enabled: tab.model.output !== ""
            opacity: enabled ? 1 : 0.4

            SymbolButton {
                objectName: "speakButton"
                symbol: "speaker.wave.2"
                onClicked: tab.model.speak(false)
            }
            SymbolButton {
                objectName: "slowButton"
                symbol: "tortoise"
                onClicked: tab.model.speak(true)
            }
            SymbolButton {
                objectName: "copyButton"
                symbol: "doc.on.doc"
                onClicked: tab.model.copy()
            }
            SymbolButton {
                objectName: "starButton"
                symbol: "star"
                onClicked: tab.model.star()
            }
            Item {
                Layout.fillWidth: true
            }
            LabelButton {
                objectName: "shareButton"
                visible: tab.model.output !== ""
                symbol: "square.and.arrow.up"
                text: "Share"
                onClicked: tab.model.share()
            }
        }
    }
}
