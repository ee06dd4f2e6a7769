import QtQuick
import QtQuick.Layouts
import Kestrel.Kit

// One numbered step of a list of instructions: the number in a small disc, then the text,
// wrapping onto as many lines as it needs.
RowLayout {
    id: stepRow

    property int number
    property string text

    spacing: Spacing.item
    Layout.fillWidth: true

    Rectangle {
        width: 24
        height: 24
        radius: 12
        color: KitPalette.track
        Layout.alignment: Qt.AlignTop

        PlainText {
            anchors.centerIn: parent
            text: stepRow.number
            font.pixelSize: TextSize.footnote
            font.weight: Font.DemiBold
            color: KitPalette.secondary
        }
    }
    PlainText {
        objectName: "stepText"
        text: stepRow.text
        wrapMode: Text.Wrap
        topPadding: 1
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
    }
}
