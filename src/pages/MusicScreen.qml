import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Client
import Kestrel.Kit
import Kestrel.Pages

// The Music tab: the computer's player (artwork, titles, the scrub bar, transport and volume), or
// the card that says why there is none, and the tracks played recently.
ScreenPage {
    id: screen

    objectName: "musicScreen"

    model: music
    readonly property var track: music.track

    MusicScreenModel {
        id: music
    }

    Flickable {
        id: flick

        objectName: "musicFlick"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + pull.height + 24
        boundsBehavior: Flickable.DragOverBounds
        ScrollIndicator.vertical: ScrollIndicator {}

        PullToRefresh {
            id: pull

            flickable: flick
            width: flick.width
            running: music.feed.reloading
            onRefresh: music.feed.reload()
        }

        ColumnLayout {
            id: content

            x: Spacing.inset
            y: pull.height + Spacing.inset
            width: flick.width - 2 * Spacing.inset
            spacing: Spacing.inset

            // The tab's title: the tab is the root of its stack, which shows no bar there.
            PlainText {
                objectName: "musicTitle"
                Layout.fillWidth: true
                text: screen.title
                font.pixelSize: TextSize.largeTitle
                font.weight: Font.Bold
                elide: Text.ElideRight
            }

            PageHead {}

            // The record's cards: made after the screen until the record comes.
            Later {
                needed: music.hasRecord
                visible: music.hasRecord
                Layout.fillWidth: true

                ColumnLayout {
                    spacing: Spacing.inset

                    // Why there is no player, and what to do about it.
                    Card {
                        objectName: "musicHintCard"
                        visible: music.hasRecord && music.state !== "player"
                        Layout.fillWidth: true

                        Hint {
                            Layout.fillWidth: true
                            symbol: music.hintSymbol
                            title: music.hintTitle
                            message: music.hintMessage
                        }
                        WideButton {
                            objectName: "musicHintButton"
                            visible: music.hintButton !== ""
                            prominent: true
                            text: music.hintButton
                            onClicked: music.hintAction()
                        }
                    }

                    Card {
                        objectName: "playerCard"
                        visible: music.hasRecord && music.state === "player"
                        Layout.fillWidth: true

                        Artwork {
                            objectName: "playerArtwork"
                            Layout.fillWidth: true
                            Layout.preferredHeight: width
                            url: music.artwork
                            corner: 14
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Spacing.line

                            PlainText {
                                objectName: "trackName"
                                Layout.fillWidth: true
                                text: screen.track ? screen.track.name : ""
                                font.pixelSize: TextSize.title3
                                font.weight: Font.DemiBold
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }
                            PlainText {
                                objectName: "trackArtist"
                                Layout.fillWidth: true
                                text: screen.track ? screen.track.artist : ""
                                color: KitPalette.secondary
                                elide: Text.ElideRight
                            }
                            PlainText {
                                objectName: "trackAlbum"
                                Layout.fillWidth: true
                                text: screen.track ? screen.track.album : ""
                                font.pixelSize: TextSize.footnote
                                color: KitPalette.secondary
                                elide: Text.ElideRight
                            }
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Spacing.line

                            // A share of the track: a range that changes with the track would clamp a value
                            // bound before it.
                            Fader {
                                objectName: "scrubSlider"
                                Layout.fillWidth: true
                                from: 0
                                to: 1
                                value: music.position / music.scrubRange
                                onPressedChanged: pressed ? music.beginScrub() : music.endScrub()
                                onMoved: music.scrubTo(value * music.scrubRange)
                            }
                            RowLayout {
                                Layout.fillWidth: true

                                PlainText {
                                    objectName: "elapsedText"
                                    text: music.elapsed
                                    font.pixelSize: TextSize.caption
                                    font.weight: Font.Medium
                                    color: KitPalette.secondary
                                }
                                Item {
                                    Layout.fillWidth: true
                                }
                                PlainText {
                                    objectName: "totalText"
                                    text: music.total
                                    font.pixelSize: TextSize.caption
                                    font.weight: Font.Medium
                                    color: KitPalette.secondary
                                }
                            }
                        }

                        RowLayout {
                            Layout.fillWidth: true

                            IconButton {
                                objectName: "shuffleButton"
                                symbol: "shuffle"
                                active: screen.track ? screen.track.shuffling : false
                                onClicked: music.shuffle()
                            }
                            Item { Layout.fillWidth: true }
                            IconButton {
                                objectName: "previousButton"
                                symbol: "backward.fill"
                                symbolSize: 24
                                onClicked: music.previous()
                            }
                            Item { Layout.fillWidth: true }
                            AbstractButton {
                                id: playPause

                                readonly property bool playing: screen.track ? screen.track.playing : false

                                objectName: "playPauseButton"
                                implicitWidth: 66
                                implicitHeight: 66
                                Accessible.name: playing ? "Pause" : "Play"
                                onClicked: music.toggle()

                                background: Rectangle {
                                    radius: width / 2
                                    color: LookStore.accentColor
                                    opacity: playPause.down ? 0.75 : 1
                                }
                                contentItem: Symbol {
                                    objectName: "playPauseSymbol"
                                    name: playPause.playing ? "pause.fill" : "play.fill"
                                    size: 26
                                    font.weight: Font.Bold
                                    color: LookStore.onAccent
                                }
                            }
                            Item { Layout.fillWidth: true }
                            IconButton {
                                objectName: "nextButton"
                                symbol: "forward.fill"
                                symbolSize: 24
                                onClicked: music.next()
                            }
                            Item { Layout.fillWidth: true }
                            IconButton {
                                objectName: "repeatButton"
                                symbol: "repeat"
                                active: screen.track ? screen.track.repeating : false
                                onClicked: music.repeat()
                            }
                        }

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: Spacing.row

                            Symbol {
                                name: "speaker.fill"
                                color: KitPalette.secondary
                            }
                            Fader {
                                objectName: "musicVolumeSlider"
                                Layout.fillWidth: true
                                from: 0
                                to: 100
                                stepSize: 1
                                value: music.volume
                                onPressedChanged: pressed ? music.beginVolume() : music.endVolume()
                                onMoved: music.setVolume(value)
                            }
                            Symbol {
                                name: "speaker.wave.3.fill"
                                color: KitPalette.secondary
                            }
                        }
                    }

                    Card {
                        objectName: "recentCard"
                        visible: music.hasRecord && music.recent.count > 0
                        Layout.fillWidth: true
                        title: "Recently played"

                        Column {
                            Layout.fillWidth: true
                            spacing: Spacing.item

                            Repeater {
                                model: screen.model.recent

                                RowLayout {
                                    id: play

                                    readonly property var row: model

                                    width: parent.width
                                    spacing: Spacing.item

                                    Artwork {
                                        url: play.row.artworkURL
                                        size: 40
                                        corner: 6
                                    }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 1

                                        PlainText {
                                            objectName: "recentName"
                                            Layout.fillWidth: true
                                            text: play.row.name
                                            elide: Text.ElideRight
                                        }
                                        PlainText {
                                            objectName: "recentArtist"
                                            Layout.fillWidth: true
                                            text: play.row.artist
                                            font.pixelSize: TextSize.footnote
                                            color: KitPalette.secondary
                                            elide: Text.ElideRight
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
