import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Assistant

// What the assistant asks leave for, with "Don't allow" and "Allow". Nothing changes on the phone
// before the computer answers.
Item {
    id: card

    required property AssistantModel chat

    objectName: "approvalCard"
    implicitHeight: visible ? column.implicitHeight + 28 : 0

    GlassCard {
        anchors.fill: parent
        radius: 16
        border.width: 1
        border.color: KitPalette.withAlpha(KitPalette.ember, 0.6)
    }

    ColumnLayout {
        id: column

        x: 14
        y: 14
        width: card.width - 28
        spacing: 10

        RowLayout {
            spacing: Spacing.tight
            Symbol {
                name: "hand.raised.fill"
                size: TextSize.headline
                color: LookStore.readableOnPage(KitPalette.ember)
            }
            PlainText {
                objectName: "approvalTitle"
                text: card.chat.approvalTitle
                font.pixelSize: TextSize.headline
                font.weight: Font.DemiBold
                Layout.fillWidth: true
                wrapMode: Text.Wrap
            }
        }
        PlainText {
            objectName: "approvalMessage"
            text: card.chat.approvalMessage
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 10
            Button {
                objectName: "denyButton"
                text: "Don't allow"
                onClicked: card.chat.approve(false)
            }
            Button {
                objectName: "allowButton"
                text: "Allow"
                palette.button: LookStore.accentColor
                palette.buttonText: LookStore.onAccent
                onClicked: card.chat.approve(true)
            }
        }
    }
}
