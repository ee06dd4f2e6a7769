import QtQuick
import Kestrel.Kit

// A text the user may select and copy from, never markup.
TextEdit {
    readOnly: true
    selectByMouse: true
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    color: KitPalette.primary
    selectionColor: LookStore.accentColor
    selectedTextColor: LookStore.onAccent
}
