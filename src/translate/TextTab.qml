import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Translate

// The Text tab: the source card with the field, Paste and clear, and the result card with its
// reading in Latin letters and its buttons.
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
            text: tab.model.input
            onTextChanged: tab.model.input = text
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
