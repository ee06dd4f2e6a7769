import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Translate

// The translator: the language bar, the tab strip, the tab on show (each tab a view of its own on
// its own model), the error line and the footnote. Everything is worked out by the models; every
// text that was typed, heard, read off a picture or kept in the history is plain.
Item {
    id: view

    readonly property TranslateScreenModel model: translate

    TranslateScreenModel {
        id: translate
    }

    // A tab is made when it first shows, and kept from then on. The one the page opens on is made
    // after the frame that shows the bar and the tab strip (between frames, and at the latest on
    // the turn after that frame); one chosen with a tap is made at once, so that tap's frame shows it.
    component TabPlace: Later {
        property bool shows
        property bool made

        needed: shows && (page === null || page.drawn)
        visible: shows
        active: shows || made
        onLoaded: made = true
        Layout.fillWidth: true
    }

    Flickable {
        id: scroller

        objectName: "translateScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * Spacing.inset
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: content

            x: Spacing.inset
            y: Spacing.inset
            width: scroller.width - 2 * Spacing.inset
            spacing: 14

            // The language bar.
            GlassCard {
                objectName: "languageBar"
                Layout.fillWidth: true
                radius: 16
                implicitHeight: bar.implicitHeight + 20

                RowLayout {
                    id: bar

                    x: 10
                    y: 10
                    width: parent.width - 20
                    spacing: Spacing.tight

                    LanguagePicker {
                        objectName: "fromPicker"
                        title: "From"
                        choice: translate.fromName
                        languages: translate
                        optionsName: "fromOptions"
                        onPicked: code => translate.from = code
                    }
                    SymbolButton {
                        objectName: "swapButton"
                        symbol: "arrow.left.arrow.right"
                        enabled: translate.canSwap
                        opacity: enabled ? 1 : 0.4
                        onClicked: translate.swap()
                    }
                    LanguagePicker {
                        objectName: "toPicker"
                        title: "To"
                        choice: translate.toName
                        languages: translate
                        optionsName: "toOptions"
                        onPicked: code => translate.to = code
                    }
                }
            }

            Segments {
                objectName: "tabPicker"
                Layout.fillWidth: true
                entries: translate.tabSegments
                current: translate.tab
                onChosen: index => translate.tab = index
            }

            TabPlace {
                shows: translate.tab === TranslateScreenModel.Text
                sourceComponent: TextTab {
                    model: translate.textTab
                }
            }
            TabPlace {
                shows: translate.tab === TranslateScreenModel.Talk
                sourceComponent: TalkTab {
                    model: translate.talkTab
                }
            }
            TabPlace {
                shows: translate.tab === TranslateScreenModel.Photo
                sourceComponent: PhotoTab {
                    model: translate.photoTab
                }
            }
            TabPlace {
                shows: translate.tab === TranslateScreenModel.Phrasebook
                sourceComponent: SavedTab {
                    model: translate.savedTab
                }
            }

            // The lines under the tab: made with the tab, after the page's first frame.
            Later {
                needed: page === null || page.drawn
                Layout.fillWidth: true

                ColumnLayout {
                    spacing: content.spacing

                    PlainText {
                        objectName: "translateProblem"
                        visible: translate.hasProblem
                        Layout.fillWidth: true
                        text: translate.problem
                        wrapMode: Text.Wrap
                        font.pixelSize: TextSize.footnote
                        color: KitPalette.warn
                    }

                    PlainText {
                        objectName: "footnote"
                        Layout.fillWidth: true
                        text: "Translated on this iPhone. Once a language is downloaded it works with no signal at all."
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: TextSize.footnote
                        color: KitPalette.secondary
                    }
                }
            }
        }
    }
}
