import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Control

// The computer's volume: mute, the slider, unmute; the level as the trailing text.
Card {
    id: card

    required property VolumeCardModel model

    objectName: "volumeCard"
    title: "Volume"
    trailing: card.model.text

    RowLayout {
        Layout.fillWidth: true
        spacing: Spacing.item

        ToolButton {
            objectName: "muteButton"
            Accessible.name: "Mute"
            implicitWidth: 30
            implicitHeight: 30
            contentItem: Symbol { name: "speaker.slash.fill" }
            onClicked: card.model.mute()
        }
        Fader {
            objectName: "volumeSlider"
            Layout.fillWidth: true
            from: 0
            to: 100
            stepSize: 1
            onMoved: card.model.value = value
            value: card.model.value
            onPressedChanged: pressed ? card.model.beginDrag() : card.model.release()
        }
        ToolButton {
            objectName: "unmuteButton"
            Accessible.name: "Unmute"
            implicitWidth: 30
            implicitHeight: 30
            contentItem: Symbol { name: "speaker.wave.2.fill" }
            onClicked: card.model.unmute()
        }
    }
}
