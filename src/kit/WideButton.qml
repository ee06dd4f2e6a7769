import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit

// A button across the whole width: filled with the accent when `prominent`, else tinted with
// it; an optional symbol before the text. Dimmed while disabled.
AbstractButton {
    id: wide

    property bool prominent: false
    property string symbol
    readonly property color labelColor: prominent ? LookStore.onAccent : LookStore.accentText

    Layout.fillWidth: true
    opacity: enabled ? 1 : 0.4
    topPadding: prominent ? 14 : 11
    bottomPadding: prominent ? 14 : 11
    leftPadding: 14
    rightPadding: 14

    contentItem: Item {
        implicitWidth: label.implicitWidth
        implicitHeight: label.implicitHeight

        Row {
            id: label

            anchors.centerIn: parent
            spacing: Spacing.tight

            Symbol {
                id: icon

                visible: wide.symbol !== ""
                name: wide.symbol
                size: TextSize.title3
                color: wide.labelColor
                anchors.verticalCenter: parent.verticalCenter
            }
            // A text longer than the button goes on to a second line rather than past its ends.
            PlainText {
                objectName: "wideButtonText"
                width: Math.min(implicitWidth, wide.availableWidth - (icon.visible ? icon.width + label.spacing : 0))
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                text: wide.text
                font.pixelSize: TextSize.headline
                font.weight: wide.prominent ? Font.DemiBold : Font.Normal
                color: wide.labelColor
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    background: Rectangle {
        radius: 12
        color: wide.prominent ? LookStore.accentColor
                              : KitPalette.withAlpha(LookStore.accentColor, 0.16)
        opacity: wide.down ? 0.75 : 1
    }
}
