import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import Kestrel.Client
import Kestrel.Kit
import Kestrel.Pages

// The computer's button deck, one page at a time as a grid of fifteen cells; a tap runs the key on
// the computer. What shows and what a tap sends come from the model.
ScreenPage {
    id: screen

    objectName: "deckScreen"

    model: deck

    DeckScreenModel {
        id: deck
    }

    // A cell without a key: a dashed outline that takes no tap.
    component EmptySlot: Shape {
        id: slot

        readonly property real r: 20
        readonly property real inset: 0.75

        ShapePath {
            strokeColor: KitPalette.track
            strokeWidth: 1.5
            strokeStyle: ShapePath.DashLine
            dashPattern: [5 / 1.5, 4 / 1.5]
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            fillColor: "transparent"
            startX: slot.r
            startY: slot.inset

            PathLine { x: slot.width - slot.r; y: slot.inset }
            PathArc { x: slot.width - slot.inset; y: slot.r; radiusX: slot.r - slot.inset; radiusY: slot.r - slot.inset }
            PathLine { x: slot.width - slot.inset; y: slot.height - slot.r }
            PathArc { x: slot.width - slot.r; y: slot.height - slot.inset; radiusX: slot.r - slot.inset; radiusY: slot.r - slot.inset }
            PathLine { x: slot.r; y: slot.height - slot.inset }
            PathArc { x: slot.inset; y: slot.height - slot.r; radiusX: slot.r - slot.inset; radiusY: slot.r - slot.inset }
            PathLine { x: slot.inset; y: slot.r }
            PathArc { x: slot.r; y: slot.inset; radiusX: slot.r - slot.inset; radiusY: slot.r - slot.inset }
        }
    }

    Flickable {
        id: scroller

        objectName: "deckScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.implicitHeight + 2 * Spacing.inset
        ScrollIndicator.vertical: ScrollIndicator {
            active: true
        }

        ColumnLayout {
            id: page

            x: Spacing.inset
            y: Spacing.inset
            width: scroller.width - 2 * Spacing.inset
            spacing: 16

            PageHead {}

            // A segment per page: they share the width while they fit, else the strip scrolls
            // and only the segments near it are made.
            Rectangle {
                objectName: "pagePicker"
                visible: deck.hasRecord && deck.pages.count > 0
                Layout.fillWidth: true
                implicitHeight: 34
                radius: 9
                color: KitPalette.track
                Accessible.name: "Page"

                ListView {
                    id: strip

                    readonly property real share: (width - (count - 1) * spacing) / Math.max(count, 1)

                    objectName: "pageStrip"
                    anchors.fill: parent
                    anchors.margins: 2
                    orientation: ListView.Horizontal
                    spacing: 2
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: deck.pages

                    delegate: Rectangle {
                        id: segment

                        required property int index
                        required property string text
                        readonly property bool chosen: deck.page === index

                        objectName: "segment"
                        width: Math.max(strip.share, 104)
                        height: strip.height
                        radius: 7
                        color: chosen ? KitPalette.secondaryGroupedBackground : "transparent"
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: text
                        Accessible.checked: chosen

                        PlainText {
                            objectName: "segmentText"
                            anchors.centerIn: parent
                            // The computer's names can be longer than their segment.
                            width: Math.min(implicitWidth, segment.width - 12)
                            elide: Text.ElideRight
                            text: segment.text
                            font.pixelSize: TextSize.subheadline
                            font.weight: segment.chosen ? Font.DemiBold : Font.Normal
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: deck.page = segment.index
                        }
                    }
                }
            }

            // Cells in a positioner of their own: a layout does not take rows that come and go.
            Grid {
                id: grid

                objectName: "deckGrid"
                visible: deck.hasRecord && deck.gridShown
                Layout.preferredWidth: page.width
                columns: 3
                columnSpacing: 12
                rowSpacing: 12

                readonly property real cell: Math.max(10, (page.width - 2 * columnSpacing) / 3)

                Repeater {
                    model: deck.cells

                    delegate: Item {
                        id: cell

                        readonly property var row: model

                        width: grid.cell
                        height: grid.cell

                        PressScale {
                            objectName: "deckKey-" + cell.row.id
                            anchors.fill: parent
                            visible: cell.row.filled
                            enabled: cell.row.filled
                            Accessible.name: cell.row.title
                            onClicked: deck.press(cell.row.slot)

                            contentItem: DeckTile {
                                objectName: "deckTile-" + cell.row.id
                                title: cell.row.title
                                symbol: cell.row.symbol
                                colorIndex: cell.row.color
                                lit: deck.lit !== "" && deck.lit === cell.row.id
                            }
                        }

                        EmptySlot {
                            objectName: "emptySlot"
                            anchors.fill: parent
                            visible: !cell.row.filled
                        }
                    }
                }
            }

            PlainText {
                objectName: "deckMessage"
                visible: deck.message !== ""
                Layout.fillWidth: true
                text: deck.message
                font.pixelSize: TextSize.footnote
                color: KitPalette.secondary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }

            PlainText {
                objectName: "deckHint"
                visible: deck.hasRecord
                Layout.fillWidth: true
                text: deck.hint
                font.pixelSize: TextSize.caption
                color: KitPalette.tertiary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
