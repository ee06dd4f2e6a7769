import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Control

// Wakes the sleeping computer: the wake button and, under it, what the phone knows about waking it.
ColumnLayout {
    id: card

    required property WakeCardModel model

    spacing: Spacing.row

    Button {
        id: wakeButton

        objectName: "wakeButton"
        Layout.fillWidth: true
        enabled: card.model.canWake
        topPadding: 8 + Spacing.tight
        bottomPadding: 8 + Spacing.tight
        onClicked: card.model.wake()

        background: Rectangle {
            radius: 10
            color: KitPalette.good
            opacity: wakeButton.enabled ? (wakeButton.down ? 0.8 : 1) : 0.4
        }
        contentItem: Row {
            spacing: Spacing.tight
            anchors.centerIn: parent

            Symbol {
                name: "power"
                size: TextSize.headline
                color: "white"
                anchors.verticalCenter: parent.verticalCenter
            }
            PlainText {
                objectName: "wakeLabel"
                text: card.model.button
                font.pixelSize: TextSize.headline
                font.weight: Font.DemiBold
                color: "white"
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    PlainText {
        objectName: "wakeHint"
        Layout.fillWidth: true
        text: card.model.hint
        wrapMode: Text.Wrap
        font.pixelSize: TextSize.footnote
        color: KitPalette.secondary
    }
}
