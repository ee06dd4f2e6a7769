import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Pages

// One home device: its kind's symbol, its name and a spinner while busy, the kind's buttons,
// slider and colours, and the device's last answer. The slider's level is the card's own.
GlassCard {
    id: card

    // The device's row of the board (its fields by their wire names).
    required property var device
    readonly property DeviceCardModel model: look

    // The level an earlier card of the device held, if one did: the card goes on from it.
    property var heldLevel
    signal levelHeld(real level)
    signal pressed(string action)
    signal levelSet(real level)
    signal colourChosen(string colour)

    objectName: "deviceCard_" + device.id
    radius: 18
    implicitHeight: column.implicitHeight + 28

    DeviceCardModel {
        id: look
        kind: card.device.kind
        deviceLevel: card.device.level
        onLevelChanged: if (level >= 0) card.levelHeld(level)
    }

    onVisibleChanged: visible ? look.appear() : look.disappear()
    Component.onCompleted: {
        if (typeof heldLevel === "number")
            look.level = heldLevel
        if (visible)
            look.appear()
    }

    ColumnLayout {
        id: column

        x: 14
        y: 14
        width: card.width - 28
        spacing: Spacing.item

        RowLayout {
            Layout.fillWidth: true
            spacing: Spacing.row

            Rectangle {
                implicitWidth: 34
                implicitHeight: 34
                radius: 17
                color: KitPalette.withAlpha(LookStore.accentColor, 0.15)

                Symbol {
                    objectName: "deviceSymbol"
                    anchors.centerIn: parent
                    name: look.symbol
                    size: 17
                    color: LookStore.accentText
                }
            }
            PlainText {
                objectName: "deviceName"
                Layout.fillWidth: true
                text: card.device.name
                font.pixelSize: TextSize.headline
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            BusyIndicator {
                objectName: "deviceBusy"
                visible: card.device.busy
                running: visible
                implicitWidth: 24
                implicitHeight: 24
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Spacing.tight

            Repeater {
                model: look.buttons

                delegate: PressScale {
                    id: button

                    required property var modelData

                    objectName: "deviceButton_" + modelData.action
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: title.implicitHeight + 18
                    onClicked: card.pressed(modelData.action)

                    background: Rectangle {
                        radius: height / 2
                        color: KitPalette.withAlpha(LookStore.accentColor, 0.14)
                    }
                    contentItem: PlainText {
                        id: title
                        text: button.modelData.title
                        font.pixelSize: TextSize.subheadline
                        font.weight: Font.DemiBold
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                }
            }
        }

        RowLayout {
            visible: look.hasSlider
            Layout.fillWidth: true
            spacing: Spacing.row

            PlainText {
                objectName: "sliderLabel"
                Layout.preferredWidth: 74
                text: look.sliderLabel
                font.pixelSize: TextSize.caption
                color: KitPalette.secondary
                elide: Text.ElideRight
            }
            Fader {
                id: slider

                objectName: "deviceSlider"
                Layout.fillWidth: true
                from: look.from
                to: look.to
                stepSize: 1
                snapMode: Slider.SnapAlways
                value: look.sliderValue
                onMoved: look.level = value
                onPressedChanged: if (!pressed) card.levelSet(look.level)
            }
            PlainText {
                objectName: "sliderValue"
                Layout.preferredWidth: 42
                horizontalAlignment: Text.AlignRight
                text: look.valueText
                font.pixelSize: TextSize.caption
            }
        }

        Row {
            visible: look.swatches.length > 0
            spacing: Spacing.row

            Repeater {
                model: look.swatches

                delegate: PressScale {
                    required property var modelData

                    objectName: "swatch_" + modelData.name
                    width: 26
                    height: 26
                    onClicked: card.colourChosen(modelData.name)

                    background: Rectangle {
                        radius: 13
                        color: modelData.color
                        border.width: 1
                        border.color: KitPalette.withAlpha(KitPalette.primary, 0.2)
                    }
                }
            }
        }

        PlainText {
            objectName: "deviceReply"
            readonly property string reply: card.device.reply === undefined || card.device.reply === null
                                            ? "" : card.device.reply
            visible: reply !== ""
            Layout.fillWidth: true
            text: reply
            font.pixelSize: TextSize.footnote
            color: KitPalette.secondary
            wrapMode: Text.Wrap
        }
    }
}
