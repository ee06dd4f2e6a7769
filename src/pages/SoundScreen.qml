import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Client
import Kestrel.Kit
import Kestrel.Pages

// The computer's sound: the volume dial with mute and the slider, the outputs to play through
// and the applications playing now.
ScreenPage {
    id: screen

    objectName: "soundScreen"

    model: sound

    SoundScreenModel {
        id: sound
    }

    Flickable {
        id: flick

        objectName: "soundFlick"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * Spacing.inset
        boundsBehavior: Flickable.DragOverBounds
        ScrollIndicator.vertical: ScrollIndicator {}

        ColumnLayout {
            id: content

            x: Spacing.inset
            y: Spacing.inset
            width: flick.width - 2 * Spacing.inset
            spacing: Spacing.inset

            PageHead {}

            // The volume card, whatever the record says of the volume.
            GlassCard {
                objectName: "volumeCard"
                visible: sound.hasRecord
                radius: 24
                Layout.fillWidth: true
                implicitHeight: volumeColumn.implicitHeight + 2 * Spacing.margin

                ColumnLayout {
                    id: volumeColumn

                    x: Spacing.margin
                    y: Spacing.margin
                    width: parent.width - 2 * Spacing.margin
                    spacing: Spacing.inset

                    Item {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 170
                        implicitHeight: 170

                        Ring {
                            objectName: "volumeRing"
                            anchors.fill: parent
                            lineWidth: 14
                            progress: sound.muted ? 0 : sound.volume
                            color: sound.muted ? KitPalette.secondary : LookStore.accentColor
                        }
                        Column {
                            anchors.centerIn: parent

                            PlainText {
                                objectName: "volumeFigure"
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: sound.muted ? "Muted" : sound.percent
                                font.pixelSize: sound.muted ? 26 : 48
                                font.weight: Font.DemiBold
                            }
                            PlainText {
                                objectName: "volumeCaption"
                                anchors.horizontalCenter: parent.horizontalCenter
                                visible: !sound.muted
                                text: "volume"
                                font.pixelSize: TextSize.caption
                                color: KitPalette.secondary
                            }
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 14

                        AbstractButton {
                            objectName: "muteButton"
                            Accessible.name: "Mute"
                            implicitWidth: 44
                            implicitHeight: 44
                            onClicked: sound.mute()

                            background: Rectangle {
                                radius: width / 2
                                color: KitPalette.track
                            }
                            contentItem: Symbol {
                                name: sound.muted ? "speaker.slash.fill" : "speaker.fill"
                                size: TextSize.title3
                            }
                        }
                        Fader {
                            objectName: "soundSlider"
                            Layout.fillWidth: true
                            from: 0
                            to: 1
                            enabled: sound.hasVolume
                            value: sound.volume
                            onMoved: sound.drag(value)
                            onPressedChanged: if (!pressed) sound.release()
                        }
                        Symbol {
                            name: "speaker.wave.3.fill"
                            color: KitPalette.secondary
                        }
                    }
                }
            }

            Card {
                objectName: "outputsCard"
                visible: sound.hasRecord
                Layout.fillWidth: true
                title: "Play through"

                // The computer may list any number: only the rows near the screen are made.
                LazyColumn {
                    Layout.fillWidth: true
                    spacing: Spacing.tight
                    model: screen.model.outputs

                    delegate: AbstractButton {
                        id: output

                        readonly property var row: model

                        objectName: "output_" + row.id
                        width: ListView.view.width
                        implicitHeight: outputRow.implicitHeight
                        onClicked: screen.model.chooseOutput(row.id)

                        contentItem: RowLayout {
                            id: outputRow

                            spacing: Spacing.item

                            Rectangle {
                                implicitWidth: 36
                                implicitHeight: 36
                                radius: 18
                                color: output.row.current ? LookStore.accentColor : KitPalette.track

                                Symbol {
                                    anchors.centerIn: parent
                                    name: output.row.symbol
                                    size: 17
                                    color: output.row.current ? LookStore.onAccent : KitPalette.primary
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 1

                                PlainText {
                                    objectName: "outputName"
                                    Layout.fillWidth: true
                                    text: output.row.name
                                    elide: Text.ElideRight
                                }
                                PlainText {
                                    objectName: "outputKind"
                                    Layout.fillWidth: true
                                    text: output.row.kind
                                    font.pixelSize: TextSize.caption
                                    color: KitPalette.secondary
                                    elide: Text.ElideRight
                                }
                            }
                            Symbol {
                                objectName: "outputCheck"
                                visible: output.row.current
                                name: "checkmark"
                                color: LookStore.accentText
                            }
                        }
                    }
                }
            }

            Card {
                objectName: "playingCard"
                visible: sound.hasRecord && sound.playing.count > 0
                Layout.fillWidth: true
                title: "Playing now"

                LazyColumn {
                    Layout.fillWidth: true
                    spacing: Spacing.tight
                    model: screen.model.playing

                    delegate: Row {
                        id: app

                        required property string name

                        spacing: Spacing.tight

                        // The bars light up in turn for as long as the card shows; their
                        // colours stay the look's, so they read on every card.
                        IterativeSymbol {
                            objectName: "playingBars"
                            name: "waveform"
                        }
                        PlainText {
                            objectName: "playingName"
                            text: app.name
                        }
                    }
                }
            }
        }
    }
}
