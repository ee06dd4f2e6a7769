import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.MyPages

// One of the user's pages: its buttons and links as tiles in two columns, its notes as cards
// below them, the last failure under them, and the "Sent" banner at the bottom. "Edit" opens the
// editor over the page.
ScreenPage {
    id: screen

    property alias pageID: page.pageID
    model: page

    objectName: "myPageScreen"
    barAction: "Edit"
    onBarActionTapped: page.editing = true

    MyPageScreenModel {
        id: page
    }

    // The stack sets the table's title as the screen is made; a page found shows its own.
    Binding {
        target: screen
        property: "title"
        value: page.title
        when: page.found
    }

    // A button or a link: the symbol on the page's colour, the title, and what a press does.
    component Tile: PressScale {
        id: tile

        property var row
        property int position

        objectName: "tile-" + position
        Accessible.name: row.title
        onClicked: page.press(position)

        contentItem: Rectangle {
            implicitHeight: face.implicitHeight + 28
            radius: 18
            color: LookStore.cardFill

            ColumnLayout {
                id: face

                x: 14
                y: 14
                width: parent.width - 28
                spacing: Spacing.row

                SymbolTile {
                    implicitWidth: 42
                    implicitHeight: 42
                    radius: 12
                    color: page.color
                    symbol: tile.row.symbol
                    symbolSize: 22
                }
                PlainText {
                    objectName: "tileTitle"
                    Layout.fillWidth: true
                    text: tile.row.title
                    font.pixelSize: TextSize.headline
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                PlainText {
                    objectName: "tileCaption"
                    Layout.fillWidth: true
                    text: tile.row.kind === "link" ? page.linkCaption : page.commandCaption
                    font.pixelSize: TextSize.caption
                    color: KitPalette.secondary
                    elide: Text.ElideRight
                }
            }
        }
    }

    Flickable {
        id: scroller

        objectName: "myPageScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * Spacing.inset
        ScrollIndicator.vertical: ScrollIndicator {}

        ColumnLayout {
            id: content

            x: Spacing.inset
            y: Spacing.inset
            width: scroller.width - 2 * Spacing.inset
            spacing: 14

            PageHead {}

            // Tiles two to a row, then the notes: a page holds as many entries as the user adds,
            // and only the rows near the page's view are made.
            LazyColumn {
                id: tiles

                objectName: "tileGrid"
                visible: page.found
                Layout.fillWidth: true
                spacing: 12
                model: page.tileRows

                delegate: Row {
                    required property int first
                    required property var leftTile
                    required property var rightTile

                    width: ListView.view.width
                    spacing: 12

                    Tile {
                        width: (parent.width - parent.spacing) / 2
                        row: parent.leftTile
                        position: parent.first
                    }
                    Tile {
                        visible: parent.rightTile.id !== ""
                        width: (parent.width - parent.spacing) / 2
                        row: parent.rightTile
                        position: parent.first + 1
                    }
                }
            }

            LazyColumn {
                objectName: "noteCards"
                visible: page.found
                Layout.fillWidth: true
                spacing: 14
                model: page.notes

                delegate: Rectangle {
                    readonly property var row: model

                    objectName: "noteCard"
                    width: ListView.view.width
                    implicitHeight: note.implicitHeight + 28
                    radius: 18
                    color: LookStore.cardFill

                    PlainText {
                        id: note

                        objectName: "noteText"
                        x: 14
                        y: 14
                        width: parent.width - 28
                        text: parent.row.value
                        wrapMode: Text.Wrap
                    }
                }
            }

            PlainText {
                objectName: "emptyPage"
                visible: page.empty
                Layout.fillWidth: true
                Layout.topMargin: 30
                text: "This page is empty. Tap Edit to add buttons."
                color: KitPalette.secondary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }

            PlainText {
                objectName: "pageProblem"
                visible: page.found && page.problem !== ""
                Layout.fillWidth: true
                text: page.problem
                font.pixelSize: TextSize.subheadline
                color: LookStore.readableOnPage(KitPalette.warn)
                wrapMode: Text.Wrap
            }
        }
    }

    GlassCard {
        id: banner

        objectName: "sentBanner"
        readonly property bool shown: page.notice !== ""
        property string text

        anchors.horizontalCenter: parent.horizontalCenter
        y: shown ? parent.height - height - 20 : parent.height
        width: Math.min(implicitWidth, parent.width - 2 * Spacing.inset)
        implicitWidth: sentText.implicitWidth + 32
        implicitHeight: sentText.implicitHeight + 20
        radius: 22
        opacity: shown ? 1 : 0
        visible: opacity > 0
        // The text stays while the banner leaves.
        onShownChanged: if (shown)
            text = page.notice
        Behavior on y { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: 250 } }

        PlainText {
            id: sentText

            objectName: "sentText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, banner.width - 32)
            text: banner.shown ? page.notice : banner.text
            font.pixelSize: TextSize.subheadline
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
    }

    // A new editor each time the sheet opens: its copy is the page as it stands then, and a page
    // deleted meanwhile opens an empty form, never the copy an earlier editor held.
    Sheet {
        id: editorSheet

        objectName: "editorSheet"
        title: "Edit page"
        cancelText: "Cancel"
        confirmText: "Done"
        visible: page.editing
        onConfirmTapped: if (editor.item)
            editor.item.model.done()
        onClosed: page.editing = false

        Loader {
            id: editor

            anchors.fill: parent
            active: page.editing

            sourceComponent: MyPageEditor {
                pageID: page.pageID
                onFinished: editorSheet.close()
            }
        }
    }
}
