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
            // Made only while near the page's view.
            LazyColumn {
                id: turnRows

                visible: turnRows.count > 0
                Layout.fillWidth: true
                spacing: 10
                model: tab.model.turns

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
