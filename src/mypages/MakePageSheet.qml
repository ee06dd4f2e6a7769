import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.MyPages

// Makes a new page from a name and a description, showing as the user types what it will hold.
// "Make it" adds the page at the end of the user's pages and closes the sheet.
Sheet {
    id: sheet

    readonly property MakePageSheetModel model: make

    objectName: "makePageSheet"
    title: "Make a page"
    cancelText: "Cancel"
    confirmText: "Make it"
    confirmEnabled: make.canMake
    onConfirmTapped: make.make()

    MakePageSheetModel {
        id: make

        onMade: sheet.close()
    }

    Flickable {
        id: scroller

        objectName: "makeScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: form.implicitHeight + 2 * Spacing.inset
        ScrollIndicator.vertical: ScrollIndicator {}

        ColumnLayout {
            id: form

            x: Spacing.inset
            y: Spacing.inset
            width: scroller.width - 2 * Spacing.inset
            spacing: Spacing.section

            Card {
                Layout.fillWidth: true
                title: "Name"

                LineField {
                    objectName: "titleField"
                    boxed: false
                    hint: "e.g. Movie night"
                    text: make.title
                    onTextChanged: make.title = text
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: Spacing.tight

                Card {
                    Layout.fillWidth: true
                    title: "Describe it"

                    Field {
                        id: describe

                        objectName: "describeField"
                        hint: "What should be on it?"
                        text: make.describe
                        onTextChanged: make.describe = text
                        // Three to eight lines, then it scrolls.
                        Layout.minimumHeight: 3 * lines.height + topPadding + bottomPadding
                        Layout.maximumHeight: 8 * lines.height + topPadding + bottomPadding
                        clip: true

                        FontMetrics {
                            id: lines
                            font: describe.font
                        }
                    }
                }
                PlainText {
                    objectName: "describeFooter"
                    Layout.fillWidth: true
                    Layout.leftMargin: Spacing.inset
                    Layout.rightMargin: Spacing.inset
                    text: "Separate things with commas: \u201CYouTube, Netflix, Prime Video, volume 30, lock my Mac, note: popcorn in the pantry\u201D. Anything Quill can do from a sentence works as a button."
                    font.pixelSize: TextSize.footnote
                    color: KitPalette.secondary
                    wrapMode: Text.Wrap
                }
            }

            Card {
                objectName: "previewSection"
                visible: make.canMake
                Layout.fillWidth: true
                title: "It'll have"

                // A pasted description gives as many entries as it lists: only the rows near the
                // sheet's view are made.
                LazyColumn {
                    Layout.fillWidth: true
                    spacing: Spacing.tight
                    model: make.preview
                    delegate: previewRow

                    Component {
                        id: previewRow

                        RowLayout {
                            readonly property var row: model

                            objectName: "previewRow"
                            width: ListView.view.width
                            spacing: Spacing.row

                            Symbol {
                                name: parent.row.symbol
                                size: 20
                                color: LookStore.accentText
                            }
                            PlainText {
                                Layout.fillWidth: true
                                text: parent.row.text
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }
        }
    }
}
