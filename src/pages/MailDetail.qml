import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Pages

// One message: its header as the list had it, and its plain text, asked for each time the page
// comes on view. The text can be selected and copied, never edited.
ScreenPage {
    id: screen

    objectName: "mailDetail"

    // The list's row of the message (its fields by their wire names).
    property var message: ({})
    model: detail
    readonly property bool hasText: detail.hasText
    readonly property bool hasProblem: detail.problem !== ""

    MailDetailModel {
        id: detail
        message: screen.message
    }

    // The page scrolls as one list: the header, then the text's pieces, each laid out only when
    // near the screen, the first as soon as they are cut.
    ListView {
        id: list

        objectName: "mailDetailScroller"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        // No pieces made ahead beyond the view: the first screenful is what the page waits on.
        cacheBuffer: 0
        ScrollIndicator.vertical: ScrollIndicator {}
        model: screen.hasText ? detail.body : null

        header: Item {
            width: list.width
            // The stack's spacing before the text, once it shows.
            height: Spacing.inset + heading.implicitHeight + (screen.hasText ? Spacing.item : 0)

            ColumnLayout {
                id: heading

                x: Spacing.inset
                y: Spacing.inset
                width: parent.width - 2 * Spacing.inset
                spacing: Spacing.item

                PlainText {
                    objectName: "detailSubject"
                    Layout.fillWidth: true
                    text: detail.subject
                    font.pixelSize: TextSize.title3
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Spacing.tight

                    PlainText {
                        objectName: "detailFrom"
                        Layout.fillWidth: true
                        text: detail.from
                        font.pixelSize: TextSize.subheadline
                        font.weight: Font.Medium
                        wrapMode: Text.Wrap
                    }
                    PlainText {
                        objectName: "detailDate"
                        visible: text !== ""
                        text: detail.dateText
                        font.pixelSize: TextSize.footnote
                        color: KitPalette.secondary
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: KitPalette.hairline
                }

                PlainText {
                    objectName: "detailProblem"
                    visible: !screen.hasText && screen.hasProblem
                    Layout.fillWidth: true
                    text: screen.hasProblem ? detail.problem : ""
                    color: KitPalette.secondary
                    wrapMode: Text.Wrap
                }

                BusyIndicator {
                    objectName: "detailSpinner"
                    visible: !screen.hasText && !screen.hasProblem
                    running: visible
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 40
                    Layout.bottomMargin: 40
                }
            }
        }

        // One piece, its part of the selection shown.
        delegate: LongTextPiece {
            objectName: "detailRun_" + index
            x: Spacing.inset
            width: list.width - 2 * Spacing.inset
            textFormat: body.textFormat
            readOnly: body.readOnly
        }

        footer: Item { height: Spacing.inset }
    }

    // The text as one: what it holds and its selection, which a mouse drag makes across pieces.
    // A touch goes through to the list, which scrolls.
    Item {
        id: body

        objectName: "detailBody"
        anchors.fill: list
        visible: screen.hasText

        readonly property string text: detail.body.text
        readonly property int length: detail.body.length
        readonly property int selectionStart: detail.body.selectionStart
        readonly property int selectionEnd: detail.body.selectionEnd
        readonly property string selectedText: detail.body.selectedText
        readonly property int textFormat: TextEdit.PlainText
        readonly property bool readOnly: true
        readonly property bool selectByMouse: true

        function selectAll() { detail.body.selectAll() }
        function copy() { detail.body.copy() }

        // The position in the whole text under a point of the list's window on its content; in
        // the margins, the nearest line's.
        function positionAt(x, y) {
            const at = list.contentItem.mapFromItem(body, x, y)
            const index = list.indexAt(Spacing.inset, at.y)
            if (index < 0)
                return list.headerItem && at.y < list.headerItem.y + list.headerItem.height ? 0 : length
            const piece = list.itemAtIndex(index)
            const local = piece.mapFromItem(list.contentItem, at.x, at.y)
            return piece.start + piece.positionAt(local.x, local.y)
        }

        MouseArea {
            anchors.fill: parent
            enabled: body.selectByMouse
            onPressed: mouse => {
                mouse.accepted = mouse.source === Qt.MouseEventNotSynthesized
                if (mouse.accepted)
                    detail.body.startSelection(body.positionAt(mouse.x, mouse.y))
            }
            onPositionChanged: mouse => detail.body.extendSelection(body.positionAt(mouse.x, mouse.y))
            onDoubleClicked: mouse => detail.body.selectWordAt(body.positionAt(mouse.x, mouse.y))
        }

        Shortcut {
            sequences: [StandardKey.Copy]
            enabled: body.visible
            onActivated: body.copy()
        }
        Shortcut {
            sequences: [StandardKey.SelectAll]
            enabled: body.visible
            onActivated: body.selectAll()
        }
    }
}
