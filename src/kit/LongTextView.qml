import QtQuick
import Kestrel.Kit

// A text from outside, of any length, on a page that scrolls as a whole: shown as one text that
// wraps, but laid out in pieces (LongText), each made only while near the page's view, so the
// page opens and scrolls at once whatever the text's length. When selectable, a mouse press and
// drag select across pieces, a double click selects a word, and the usual keys copy and select
// all; a touch goes through to the page, which scrolls.
Item {
    id: view

    property string text
    property bool selectable: false
    property font font: Qt.font({pixelSize: TextSize.body})
    property color color: KitPalette.primary
    property int horizontalAlignment: Text.AlignLeft
    property color selectionColor: LookStore.accentColor
    property color selectedTextColor: LookStore.onAccent
    // The text as pieces: the view's own, cut from `text`; or, given, pieces a model cuts itself
    // (a pasted input of any length, which then never passes through a script string), and
    // `text` is not read.
    property LongText pieces: ownPieces
    readonly property int length: pieces.length
    readonly property int selectionStart: pieces.selectionStart
    readonly property int selectionEnd: pieces.selectionEnd
    readonly property string selectedText: pieces.selectedText

    implicitHeight: column.implicitHeight

    function selectAll() { pieces.selectAll() }
    function copy() { pieces.copy() }

    // The position in the whole text under a point of the view; above its pieces the start,
    // below them the end.
    function positionAt(x, y) {
        const list = column.list
        const at = list.contentItem.mapFromItem(view, x, y)
        const index = list.indexAt(0, at.y)
        if (index < 0)
            return y < view.height / 2 ? 0 : length
        const piece = list.itemAtIndex(index)
        const local = piece.mapFromItem(list.contentItem, at.x, at.y)
        return piece.start + piece.positionAt(local.x, local.y)
    }

    LongText {
        id: ownPieces
        text: view.text
    }

    LazyColumn {
        id: column

        width: parent.width
        model: pieces
        delegate: view.selectable ? selectablePiece : plainPiece
    }

    Component {
        id: selectablePiece

        LongTextPiece {
            objectName: "longTextPiece"
            width: ListView.view.width
            font: view.font
            color: view.color
            horizontalAlignment: view.horizontalAlignment
            selectionColor: view.selectionColor
            selectedTextColor: view.selectedTextColor
        }
    }

    Component {
        id: plainPiece

        PlainText {
            required property string piece
            required property int start

            objectName: "longTextPiece"
            width: ListView.view.width
            text: piece
            wrapMode: Text.Wrap
            font: view.font
            color: view.color
            horizontalAlignment: view.horizontalAlignment
        }
    }

    MouseArea {
        anchors.fill: column
        enabled: view.selectable
        onPressed: mouse => {
            mouse.accepted = mouse.source === Qt.MouseEventNotSynthesized
            if (!mouse.accepted)
                return
            view.forceActiveFocus()
            pieces.startSelection(view.positionAt(mouse.x, mouse.y))
        }
        onPositionChanged: mouse => pieces.extendSelection(view.positionAt(mouse.x, mouse.y))
        onDoubleClicked: mouse => pieces.selectWordAt(view.positionAt(mouse.x, mouse.y))
    }

    Keys.onPressed: event => {
        if (event.matches(StandardKey.Copy))
            view.copy()
        else if (event.matches(StandardKey.SelectAll))
            view.selectAll()
        else
            return
        event.accepted = true
    }
}
