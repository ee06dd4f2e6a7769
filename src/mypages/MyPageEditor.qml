import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.MyPages

// The editor of one page: its name and colour, its entries (kind, label, sentence, address or
// note, order, additions and removals) and the page's deletion. It edits a copy taken when it is
// first shown; "Done" writes it back. Pushed, "Done" is in the stack's bar and closing goes back;
// in a sheet, the sheet has "Done" and closes on `finished`.
ScreenPage {
    id: editor

    property alias pageID: edit.pageID
    model: edit
    signal finished()

    objectName: "myPageEditor"
    barAction: "Done"
    onBarActionTapped: edit.done()

    MyPageEditorModel {
        id: edit

        onFinished: {
            editor.finished();
            if (editor.stack)
                editor.stack.back();
        }
    }

    Flickable {
        id: scroller

        objectName: "editorScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: form.implicitHeight + 2 * Spacing.inset
        ScrollIndicator.vertical: ScrollIndicator {}
        onMovementStarted: scroller.forceActiveFocus()

        ColumnLayout {
            id: form

            x: Spacing.inset
            y: Spacing.inset
            width: scroller.width - 2 * Spacing.inset
            spacing: Spacing.section
            visible: edit.hasPage

            Card {
                objectName: "pageSection"
                Layout.fillWidth: true
                title: "Page"

                LineField {
                    objectName: "nameField"
                    boxed: true
                    hint: "Name"
                    text: edit.name
                    onTextChanged: edit.name = text
                }
                Swatches {
                    objectName: "colorSwatches"
                    Layout.fillWidth: true
                    list: LookColors.accents
                    selected: edit.swatch
                    onPicked: id => edit.choose(id)
                }
            }

            Card {
                objectName: "blocksSection"
                Layout.fillWidth: true
                title: "Buttons, links and notes"

                SmallButton {
                    objectName: "reorderButton"
                    visible: edit.blocks.count > 0
                    Layout.alignment: Qt.AlignRight
                    text: edit.editing ? "Done" : "Edit"
                    onClicked: edit.editing = !edit.editing
                }

                // A page holds as many entries as the user adds: only the rows near the page's
                // view are made, and each edit goes to the model at once.
                LazyColumn {
                    id: blocks

                    Layout.fillWidth: true
                    spacing: Spacing.tight
                    model: edit.blocks
                    delegate: blockRow

                    Component {
                        id: blockRow

                        EditRow {
                            id: block

                            readonly property var row: model

                            objectName: "blockRow-" + index
                            width: ListView.view.width
                            editing: edit.editing
                            position: index
                            rowCount: edit.blocks.count
                            onDeleteTapped: edit.remove(index)
                            onMoveTo: to => edit.move(index, to)

                            ColumnLayout {
                                width: parent.width
                                spacing: 6

                                Segments {
                                    objectName: "kindPicker"
                                    Layout.fillWidth: true
                                    Layout.topMargin: 4
                                    entries: edit.kinds.map(kind => ({ text: kind.label }))
                                    current: edit.kinds.findIndex(kind => kind.id === block.row.kind)
                                    onChosen: chosen => edit.setKind(block.position, edit.kinds[chosen].id)
                                }
                                LineField {
                                    objectName: "titleField"
                                    boxed: true
                                    visible: block.row.kind !== "note"
                                    hint: "Button name"
                                    text: block.row.title
                                    onTextChanged: edit.setTitle(block.position, text)
                                }
                                Field {
                                    objectName: "valueField"
                                    boxed: true
                                    Layout.bottomMargin: 4
                                    hint: block.row.prompt
                                    text: block.row.value
                                    inputMethodHints: block.row.address ? Qt.ImhNoAutoUppercase | Qt.ImhUrlCharactersOnly
                                                                        : Qt.ImhNone
                                    onTextChanged: edit.setValue(block.position, text)
                                }
                            }
                        }
                    }
                }

                WideButton {
                    objectName: "addButton"
                    symbol: "plus"
                    text: "Add a button"
                    onClicked: edit.addButton()
                }
            }

            Card {
                objectName: "deleteSection"
                Layout.fillWidth: true

                AbstractButton {
                    id: deleteButton

                    objectName: "deletePage"
                    Layout.fillWidth: true
                    implicitHeight: 36
                    Accessible.name: "Delete page"
                    onClicked: edit.deletePage()
                    contentItem: PlainText {
                        text: "Delete page"
                        color: LookStore.readableOnPage(KitPalette.warn)
                        opacity: deleteButton.down ? 0.6 : 1
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }
    }
}
