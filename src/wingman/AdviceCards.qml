import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Wingman

// The advice that came back: the read card (what the computer makes of it, the interest score
// and a tip), then the ideas, each line a button that copies it.
ColumnLayout {
    id: cards

    required property WingmanScreenModel page

    spacing: Spacing.inset

    // An advice text longer than a LongText piece, laid out in pieces in place of its whole text
    // (which then stays empty), so an answer of any length shows at once. The pieces are made once
    // the layout has given their width: laid out narrower first, each would wrap at every letter.
    component LongAdvice: Loader {
        id: advice

        property string text
        property real pixelSize: TextSize.body
        property color color: KitPalette.primary
        readonly property bool inPieces: text.length > LongText.LongestPiece

        active: inPieces && width > 0
        visible: inPieces
        sourceComponent: Component {
            LongTextView {
                text: advice.text
                font.pixelSize: advice.pixelSize
                color: advice.color
            }
        }
    }

    Card {
        objectName: "readCard"
        visible: cards.page.read !== ""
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
                visible: !longRead.inPieces
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                text: longRead.inPieces ? "" : cards.page.read
                wrapMode: Text.Wrap
                font.pixelSize: TextSize.subheadline
            }
            LongAdvice {
                id: longRead

                objectName: "longReadText"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                text: cards.page.read
                pixelSize: TextSize.subheadline
            }
            Column {
                objectName: "interest"
                visible: cards.page.interestText !== ""
                Layout.alignment: Qt.AlignTop

                PlainText {
                    objectName: "interestText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: cards.page.interestText
                    font.pixelSize: TextSize.title3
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
            visible: cards.page.tip !== ""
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
                visible: !longTip.inPieces
                Layout.fillWidth: true
                text: longTip.inPieces ? "" : cards.page.tip
                wrapMode: Text.Wrap
                font.pixelSize: TextSize.footnote
                color: KitPalette.secondary
            }
            LongAdvice {
                id: longTip

                objectName: "longTipText"
                Layout.fillWidth: true
                text: cards.page.tip
                pixelSize: TextSize.footnote
                color: KitPalette.secondary
            }
        }
    }

    Card {
        objectName: "ideasCard"
        Layout.fillWidth: true
        title: "Ideas"

        // Made only while near the page's view.
        LazyColumn {
            Layout.fillWidth: true
            spacing: 10
            model: cards.page.lines
            delegate: AbstractButton {
                id: idea

                // The line's "text", "tone" and "why".
                required property var model
                required property int index

                objectName: "ideaLine"
                width: ListView.view.width
                padding: 12
                onClicked: cards.page.copyLine(index)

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
