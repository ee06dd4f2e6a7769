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

    readonly property alias model: model

    SoundScreenModel {
        id: model
    }

    Polling {
        feed: model.feed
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

            ConnectionStrip {
                Layout.fillWidth: true
            }

            Loading {
                objectName: "soundLoading"
                visible: !model.hasRecord
                Layout.fillWidth: true
                problem: model.feed.problem
            }

            // The volume card, whatever the record says of the volume.
            GlassCard {
                objectName: "volumeCard"
                visible: model.hasRecord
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
                            progress: model.muted ? 0 : model.volume
                            color: model.muted ? KitPalette.secondary : LookStore.accentColor
                        }
                        Column {
                            anchors.centerIn: parent

                            PlainText {
                                objectName: "volumeFigure"
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: model.muted ? "Muted" : model.percent
                                font.pixelSize: model.muted ? 26 : 48
                                font.weight: Font.DemiBold
                            }
                            PlainText {
                                objectName: "volumeCaption"
                                anchors.horizontalCenter: parent.horizontalCenter
                                visible: !model.muted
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
                            onClicked: model.mute()

                            background: Rectangle {
                                radius: width / 2
                                color: KitPalette.track
                            }
                            contentItem: Symbol {
                                name: model.muted ? "speaker.slash.fill" : "speaker.fill"
                                size: TextSize.title3
                            }
                        }
                        Slider {
                            objectName: "soundSlider"
                            Layout.fillWidth: true
                            from: 0
                            to: 1
                            enabled: model.hasVolume
                            value: model.volume
                            onMoved: model.drag(value)
                            onPressedChanged: if (!pressed) model.release()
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
                visible: model.hasRecord
                Layout.fillWidth: true
                title: "Play through"

                Column {
                    Layout.fillWidth: true
                    spacing: Spacing.tight

                    Repeater {
                        model: screen.model.outputs

                        AbstractButton {
                            id: output

                            readonly property var row: model

                            objectName: "output_" + row.id
                            width: parent.width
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
            }

            Card {
                objectName: "playingCard"
                visible: model.hasRecord && model.playing.count > 0
                Layout.fillWidth: true
                title: "Playing now"

                Column {
                    Layout.fillWidth: true
                    spacing: Spacing.tight

                    Repeater {
                        model: screen.model.playing

                        Row {
                            id: app

                            required property string name

                            spacing: Spacing.tight

                            // The bars light up in turn while the card shows.
                            Symbol {
                                name: "waveform"
                                color: LookStore.accentText
                                SequentialAnimation on opacity {
                                    loops: Animation.Infinite
                                    NumberAnimation { from: 1; to: 0.35; duration: 600 }
                                    NumberAnimation { from: 0.35; to: 1; duration: 600 }
                                }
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
}
