import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Wingman

// The conversation coach: the tab and mode pickers, the card of the tab on show (each tab a view
// of its own on its own model, over the page's model), the advice it brought back and, over the
// page, the banner of a copied line. Everything is drawn from the models; every text the computer
// sent is plain.
ScreenPage {
    id: screen

    objectName: "wingmanScreen"

    model: wingman
    readonly property bool asking: wingman.tab === WingmanScreenModel.Ask

    WingmanScreenModel {
        id: wingman
    }

    Flickable {
        id: scroller

        objectName: "wingmanScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.implicitHeight + 2 * Spacing.inset
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: page

            x: Spacing.inset
            y: Spacing.inset
            width: scroller.width - 2 * Spacing.inset
            spacing: Spacing.inset

            PageHead {}

            Segments {
                objectName: "tabPicker"
                Layout.fillWidth: true
                entries: wingman.tabSegments
                current: wingman.tab
                onChosen: index => wingman.tab = index
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Spacing.row

                PlainText {
                    text: "For"
                    font.pixelSize: TextSize.subheadline
                    color: KitPalette.secondary
                }
                Segments {
                    objectName: "modePicker"
                    Layout.fillWidth: true
                    entries: wingman.modeSegments
                    current: wingman.modeIndex
                    onChosen: index => wingman.chooseMode(index)
                }
            }

            ReplyTab {
                visible: wingman.tab === WingmanScreenModel.Reply
                Layout.fillWidth: true
                model: ReplyTabModel {
                    page: wingman
                }
            }
            OpenersTab {
                visible: wingman.tab === WingmanScreenModel.Openers
                Layout.fillWidth: true
                model: OpenersTabModel {
                    page: wingman
                }
            }
            PolishTab {
                visible: wingman.tab === WingmanScreenModel.Polish
                Layout.fillWidth: true
                model: PolishTabModel {
                    page: wingman
                }
            }
            BioTab {
                visible: wingman.tab === WingmanScreenModel.Bio
                Layout.fillWidth: true
                model: BioTabModel {
                    page: wingman
                }
            }
            AskTab {
                visible: screen.asking
                Layout.fillWidth: true
                model: AskTabModel {
                    page: wingman
                }
            }

            PlainText {
                objectName: "problemText"
                visible: !screen.asking && wingman.hasProblem
                Layout.fillWidth: true
                text: wingman.problem
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: TextSize.subheadline
                color: KitPalette.warn
            }

            AdviceCards {
                visible: !screen.asking && wingman.hasResult
                Layout.fillWidth: true
                page: wingman
            }
        }
    }

    // The copied banner: in from the bottom edge and out again, fading.
    GlassCard {
        id: banner

        property string shown

        objectName: "copiedBanner"
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height - (wingman.copied !== "" ? height + 20 : 0)
        width: bannerText.implicitWidth + 32
        height: bannerText.implicitHeight + 20
        radius: 22
        opacity: wingman.copied !== "" ? 1 : 0
        visible: opacity > 0

        Connections {
            target: wingman
            function onCopiedChanged() {
                if (wingman.copied !== "")
                    banner.shown = wingman.copied
            }
        }
        Behavior on y {
            NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
        }
        Behavior on opacity {
            NumberAnimation { duration: 250 }
        }

        PlainText {
            id: bannerText

            objectName: "copiedText"
            anchors.centerIn: parent
            text: banner.shown
            font.pixelSize: TextSize.subheadline
            font.weight: Font.DemiBold
        }
    }
}
