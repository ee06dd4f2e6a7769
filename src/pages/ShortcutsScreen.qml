import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Client
import Kestrel.Kit
import Kestrel.Pages

// The computer's shortcuts, the pinned ones in a section of their own, narrowed by the search
// field; a tap runs one on the computer. Which rows show comes from the model.
ScreenPage {
    id: screen

    objectName: "shortcutsScreen"

    model: shortcuts

    ShortcutsScreenModel {
        id: shortcuts
    }

    // One shortcut: its tile, its name, and its play symbol, or a spinner while it runs.
    component ShortcutButton: AbstractButton {
        id: button

        required property string name
        property bool pinned

        objectName: "shortcut-" + name
        enabled: !shortcuts.isRunning
        opacity: enabled ? 1 : 0.5
        implicitHeight: Math.max(44, contentItem.implicitHeight)
        Accessible.name: name
        onClicked: shortcuts.run(name)

        contentItem: RowLayout {
            spacing: 12

            Rectangle {
                objectName: "shortcutTile"
                implicitWidth: 32
                implicitHeight: 32
                radius: 8
                color: KitPalette.deckColor(shortcuts.colorIndex(button.name), KitPalette.dark)

                Symbol {
                    anchors.centerIn: parent
                    name: button.pinned ? "pin.fill" : "square.stack.3d.up.fill"
                    size: 17
                    color: KitPalette.inkOn(parent.color)
                }
            }
            PlainText {
                objectName: "shortcutName"
                text: button.name
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            BusyIndicator {
                objectName: "shortcutSpinner"
                visible: shortcuts.running === button.name
                running: visible
                implicitWidth: 24
                implicitHeight: 24
            }
            Symbol {
                objectName: "shortcutPlay"
                visible: shortcuts.running !== button.name
                name: "play.circle.fill"
                size: TextSize.title3
                color: LookStore.accentText
            }
        }
    }

    // The two cards are drawn row by row, and only the rows near the screen are made.
    ListView {
        id: scroller

        objectName: "shortcutsScroller"
        anchors.fill: parent
        ScrollIndicator.vertical: ScrollIndicator {}
        model: shortcuts.rows
        // Dragging the list puts the keyboard away.
        // Only a drag of the user's: the list also moves by itself as a search narrows it.
        onDraggingChanged: if (dragging) scroller.forceActiveFocus()
        // No current row: a current row takes the focus of its list, which holds the search field,
        // the moment the search removes the row that was current.
        currentIndex: -1

        header: Item {
            width: scroller.width
            implicitHeight: Spacing.inset + top.implicitHeight + (shortcuts.hasRecord ? Spacing.inset : 0)

            ColumnLayout {
                id: top

                x: Spacing.inset
                y: Spacing.inset
                width: parent.width - 2 * Spacing.inset
                spacing: Spacing.inset

                // A search bar: the glass, the field and its hint.
                LineField {
                    objectName: "shortcutsSearch"
                    symbol: "magnifyingglass"
                    hint: "Search"
                    text: shortcuts.search
                    onTextEdited: shortcuts.search = text
                    inputMethodHints: Qt.ImhNoPredictiveText
                }

                PageHead {
                    strip: false
                }

                RowLayout {
                    objectName: "runningRow"
                    visible: shortcuts.runningText !== ""
                    Layout.fillWidth: true
                    spacing: Spacing.row

                    BusyIndicator {
                        running: parent.visible
                        implicitWidth: 24
                        implicitHeight: 24
                    }
                    PlainText {
                        objectName: "runningText"
                        text: shortcuts.runningText
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }

                PlainText {
                    objectName: "resultText"
                    visible: shortcuts.resultText !== ""
                    Layout.fillWidth: true
                    text: shortcuts.resultText
                    font.pixelSize: TextSize.footnote
                    color: KitPalette.secondary
                    wrapMode: Text.Wrap
                }
            }
        }

        delegate: Item {
            id: slot

            required property int index
            required property bool head
            required property bool pinned
            required property string name
            required property bool first
            required property bool last
            // Cards stand apart; a card's rows follow its top, or each other.
            readonly property real gap: head ? (index > 0 ? Spacing.inset : 0) : first ? Spacing.item : Spacing.tight
            readonly property real sliceY: head ? gap : 0

            objectName: head ? (pinned ? "pinnedSection" : "allSection") : "shortcutRow"
            width: scroller.width
            implicitHeight: gap + (head ? cardHead.implicitHeight + Spacing.inset : button.implicitHeight)
                            + (last ? Spacing.inset : 0)

            CardSlice {
                x: Spacing.inset
                y: slot.sliceY
                width: parent.width - 2 * Spacing.inset
                height: parent.height - slot.sliceY
                first: slot.head
                last: slot.last
            }

            // The card's top: its title, and for the list of all the notice while it is empty.
            Loader {
                id: cardHead

                active: slot.head
                x: 2 * Spacing.inset
                y: slot.gap + Spacing.inset
                width: parent.width - 4 * Spacing.inset

                sourceComponent: ColumnLayout {
                    spacing: Spacing.item

                    PlainText {
                        objectName: "cardTitle"
                        visible: slot.pinned || shortcuts.allHeader !== ""
                        text: slot.pinned ? "Pinned" : shortcuts.allHeader
                        font.pixelSize: TextSize.headline
                        font.weight: Font.DemiBold
                    }

                    Hint {
                        objectName: "noShortcuts"
                        visible: !slot.pinned && !shortcuts.hasNames
                        Layout.fillWidth: true
                        symbol: "square.stack.3d.up"
                        title: "No shortcuts yet"
                        message: shortcuts.emptyMessage
                    }
                }
            }

            Loader {
                id: button

                active: !slot.head
                x: 2 * Spacing.inset
                y: slot.gap
                width: parent.width - 4 * Spacing.inset

                sourceComponent: ShortcutButton {
                    name: slot.name
                    pinned: slot.pinned
                }
            }
        }

        footer: Item {
            width: scroller.width
            implicitHeight: Spacing.inset
        }
    }
}
