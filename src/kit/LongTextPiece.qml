import QtQuick
import Kestrel.Kit

// One piece of a LongText, drawn as the whole text would draw its lines, its share of the text's
// one selection shown; the selection itself is made over all the pieces by the view around them.
TextEdit {
    required property string piece
    required property int start
    required property int selectedFrom
    required property int selectedTo
    required property int index

    text: piece
    textFormat: TextEdit.PlainText
    readOnly: true
    selectByMouse: false
    activeFocusOnPress: false
    persistentSelection: true
    wrapMode: TextEdit.Wrap
    font.pixelSize: TextSize.body
    color: KitPalette.primary
    selectionColor: LookStore.accentColor
    selectedTextColor: LookStore.onAccent

    function showSelection() { select(selectedFrom, selectedTo) }
    onSelectedFromChanged: showSelection()
    onSelectedToChanged: showSelection()
    Component.onCompleted: showSelection()
}
