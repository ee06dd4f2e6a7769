import QtQuick
import QtQuick.Layouts
import Kestrel.Kit

// A row of a card that shows a value under a label: the label at its start, the value at the
// end in the secondary colour, cut in the middle when it is longer than the room the label leaves.
RowLayout {
    id: row

    property string label
    property string value

    Layout.fillWidth: true
    spacing: Spacing.item

    PlainText {
        objectName: "rowLabel"
        Layout.minimumWidth: implicitWidth
        text: row.label
    }
    PlainText {
        objectName: "rowValue"
        Layout.fillWidth: true
        text: row.value
        color: KitPalette.secondary
        horizontalAlignment: Text.AlignRight
        elide: Text.ElideMiddle
    }
}
