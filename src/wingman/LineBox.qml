import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit

// A one-line entry of the coach: the kit's line field in the rounded border its growing fields
// have, one line high.
Rectangle {
    id: box

    property alias text: field.text
    property alias hint: field.hint
    signal edited(string text)

    Layout.fillWidth: true
    implicitHeight: bodyMetrics.lineSpacing + 16
    radius: 8
    color: LookStore.cardFill
    border.color: KitPalette.track
    border.width: 1

    FontMetrics {
        id: bodyMetrics
        font.pixelSize: TextSize.body
    }

    LineField {
        id: field

        x: 10
        width: box.width - 20
        anchors.verticalCenter: parent.verticalCenter
        boxed: false
        padding: 0
        leftPadding: 0
        rightPadding: 0
        onTextEdited: box.edited(text)
    }
}
