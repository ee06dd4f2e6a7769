import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit

// A text field on its own line, across the width, its hint in plain text; `boxed` sets it on a
// rounded tinted box of its own (a form without cards around its fields).
TextArea {
    id: field

    property string hint
    property bool boxed: false

    Layout.fillWidth: true
    wrapMode: TextEdit.Wrap
    font.pixelSize: TextSize.body
    color: KitPalette.primary
    background: Rectangle {
        visible: field.boxed
        implicitHeight: field.boxed ? 40 : 0
        radius: 10
        color: KitPalette.withAlpha(KitPalette.primary, 0.06)
    }

    // Boxed, the text stands in from the box's edges; else at the style's own padding.
    Binding on leftPadding {
        when: field.boxed
        value: Spacing.row
        restoreMode: Binding.RestoreBindingOrValue
    }
    Binding on rightPadding {
        when: field.boxed
        value: Spacing.row
        restoreMode: Binding.RestoreBindingOrValue
    }

    Placeholder {
        field: field
        text: field.hint
    }
}
