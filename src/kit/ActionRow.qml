import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit

// A row of a card that acts when tapped: its words across the row in the accent, or in the
// warning colour when it undoes (`destructive`); lit while pressed.
AbstractButton {
    id: action

    property bool destructive: false

    Layout.fillWidth: true
    implicitHeight: Math.max(44, label.implicitHeight + 2 * Spacing.row)
    leftPadding: Spacing.inset
    rightPadding: Spacing.inset

    contentItem: PlainText {
        id: label

        objectName: "actionLabel"
        text: action.text
        wrapMode: Text.WordWrap
        verticalAlignment: Text.AlignVCenter
        color: action.destructive ? KitPalette.warn : LookStore.accentText
    }
    background: Rectangle {
        radius: 12
        color: KitPalette.hairline
        visible: action.down
    }
}
