import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Wingman

// The tone chips, in a row that scrolls sideways when it is wider than the card.
Flickable {
    id: picker

    required property WingmanScreenModel page

    objectName: "tonePicker"
    Layout.fillWidth: true
    implicitHeight: chips.implicitHeight
    contentWidth: Math.max(width, chips.implicitWidth)
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Row {
        id: chips

        x: Math.max(0, (picker.width - implicitWidth) / 2)
        spacing: 8

        Repeater {
            model: picker.page.toneChips

            delegate: AbstractButton {
                id: chip

                required property var modelData

                objectName: "toneChip"
                leftPadding: 12
                rightPadding: 12
                topPadding: 7
                bottomPadding: 7
                onClicked: picker.page.toggleTone(modelData.tone)
                Accessible.checked: modelData.chosen

                contentItem: PlainText {
                    objectName: "toneChipText"
                    text: chip.modelData.label
                    font.pixelSize: TextSize.subheadline
                    font.weight: chip.modelData.chosen ? Font.DemiBold : Font.Normal
                    color: chip.modelData.chosen ? LookStore.accentText : KitPalette.primary
                }
                background: Rectangle {
                    objectName: "toneChipFill"
                    radius: height / 2
                    color: chip.modelData.chosen ? KitPalette.withAlpha(LookStore.accentColor, 0.22)
                                                 : KitPalette.withAlpha(KitPalette.primary, 0.07)
                }
            }
        }
    }
}
