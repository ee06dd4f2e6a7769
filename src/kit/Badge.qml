import QtQuick
import Kestrel.Kit

// A small flag on its `color`: a symbol before a word, in the ink on that colour, in a pill.
Rectangle {
    id: badge

    property string text
    property string symbol

    implicitWidth: badgeRow.implicitWidth + 16
    implicitHeight: badgeRow.implicitHeight + 8
    radius: height / 2

    Row {
        id: badgeRow

        anchors.centerIn: parent
        spacing: 4

        Symbol {
            name: badge.symbol
            size: TextSize.caption
            color: KitPalette.inkOn(badge.color)
            anchors.verticalCenter: parent.verticalCenter
        }
        PlainText {
            text: badge.text
            font.pixelSize: TextSize.caption
            font.weight: Font.DemiBold
            color: KitPalette.inkOn(badge.color)
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
