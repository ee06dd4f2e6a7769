import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit

// A settings row with a title and a switch at its end. `toggled` reports the user's flips only.
Item {
    id: row

    property string label
    property bool checked
    signal toggled(bool on)

    Layout.fillWidth: true
    implicitHeight: 44

    PlainText {
        anchors.left: parent.left
        anchors.leftMargin: Spacing.inset
        anchors.right: control.left
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        elide: Text.ElideRight
    }

    Toggle {
        id: control
        objectName: row.objectName + "Control"
        anchors.right: parent.right
        anchors.rightMargin: Spacing.tight
        anchors.verticalCenter: parent.verticalCenter
        checked: row.checked
        onToggled: row.toggled(checked)
    }
}
