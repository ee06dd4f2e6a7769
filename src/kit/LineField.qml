import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit

// The field of one line (a name, an address, a search, a line to type), across the width, its
// hint in plain text. Boxed (the default), it stands on the app's round tinted box; `boxed: false`
// is for a row that is a box of its own (a settings row, a card's add line). `symbol` leads the
// text (a search's magnifying glass). It takes no line break: Return ends the entry (`accepted`),
// and a pasted one becomes a space before anything reads the text.
TextField {
    id: field

    property string hint
    property bool boxed: true
    property string symbol

    Layout.fillWidth: true
    font.pixelSize: TextSize.body
    color: KitPalette.primary
    selectionColor: LookStore.accentColor
    selectedTextColor: LookStore.onAccent
    background: Rectangle {
        visible: field.boxed
        implicitHeight: field.boxed ? 40 : 0
        radius: 10
        color: KitPalette.withAlpha(KitPalette.primary, 0.06)
        border.width: field.activeFocus ? 1 : 0
        border.color: KitPalette.withAlpha(LookStore.accentColor, 0.6)
    }

    // Boxed, the text stands in from the box's edges (and past the symbol); else at the style's
    // own padding.
    Binding on leftPadding {
        when: field.boxed || field.symbol !== ""
        value: (field.boxed ? Spacing.row : 0) + (field.symbol !== "" ? leading.width + Spacing.tight : 0)
        restoreMode: Binding.RestoreBindingOrValue
    }
    Binding on rightPadding {
        when: field.boxed
        value: Spacing.row
        restoreMode: Binding.RestoreBindingOrValue
    }

    // Runs before the handlers of the field's users: the text they read is already one line. Only
    // the part that changes is replaced, so the binding to `text` stays and no step holds a break.
    onTextEdited: {
        const line = Format.oneLine(text);
        if (line === text)
            return;
        let from = 0;
        while (from < line.length && line[from] === text[from])
            ++from;
        let back = 0;
        while (back < line.length - from && line[line.length - 1 - back] === text[text.length - 1 - back])
            ++back;
        remove(from, text.length - back);
        insert(from, line.substring(from, line.length - back));
    }

    Symbol {
        id: leading

        visible: field.symbol !== ""
        x: field.boxed ? Spacing.row : 0
        anchors.verticalCenter: parent.verticalCenter
        name: field.symbol
        size: TextSize.body
        color: KitPalette.secondary
    }
    Placeholder {
        field: field
        text: field.hint
    }
}
