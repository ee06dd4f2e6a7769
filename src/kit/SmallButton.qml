import QtQuick
import QtQuick.Controls
import Kestrel.Kit

// A small button of a card: filled with the accent when `prominent`, else tinted with it.
// Dimmed while disabled.
AbstractButton {
    id: button

    property bool prominent: false

    opacity: enabled ? 1 : 0.4
    topPadding: 7
    bottomPadding: 7
    leftPadding: 12
    rightPadding: 12
    font.pixelSize: TextSize.subheadline
    font.weight: Font.DemiBold

    contentItem: PlainText {
        text: button.text
        font: button.font
        color: button.prominent ? LookStore.onAccent : LookStore.accentText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        implicitWidth: 36
        radius: 8
        color: button.prominent ? LookStore.accentColor
                                : KitPalette.withAlpha(LookStore.accentColor, button.down ? 0.25 : 0.15)
        opacity: button.prominent && button.down ? 0.8 : 1
    }
}
