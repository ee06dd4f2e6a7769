import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Today

// The focus timer: the dial with the time left, what the timer is doing, and its buttons.
Card {
    id: card

    required property FocusCardModel model

    objectName: "focusCard"

    RowLayout {
        Layout.fillWidth: true
        spacing: Spacing.inset

        Item {
            objectName: "focusDial"
            Layout.preferredWidth: 92
            Layout.preferredHeight: 92

            Ring {
                anchors.fill: parent
                progress: card.model.progress
                lineWidth: 7
                color: card.model.onBreak ? KitPalette.good : LookStore.accentColor
            }
            PlainText {
                objectName: "focusClock"
                anchors.centerIn: parent
                text: card.model.clock
                font.pixelSize: TextSize.clock
                font.weight: Font.DemiBold
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Spacing.tight

            PlainText {
                objectName: "focusTitle"
                Layout.fillWidth: true
                text: card.model.title
                font.pixelSize: TextSize.headline
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            PlainText {
                objectName: "focusMinutes"
                Layout.fillWidth: true
                text: card.model.minutesText
                font.pixelSize: TextSize.subheadline
                color: KitPalette.secondary
                wrapMode: Text.Wrap
            }
            // On under each other where the card is too narrow for both.
            Flow {
                Layout.fillWidth: true
                spacing: Spacing.tight

                SmallButton {
                    objectName: "focusPrimary"
                    text: card.model.primaryLabel
                    prominent: true
                    onClicked: card.model.primary()
                }
                SmallButton {
                    objectName: "focusSecondary"
                    visible: card.model.secondaryLabel !== ""
                    text: card.model.secondaryLabel
                    onClicked: card.model.secondary()
                }
            }
        }
    }
}
