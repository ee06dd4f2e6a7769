import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit

// A row of colour circles, five to a line. The circle whose id is `selected` carries the check
// mark; tapping one plays a light impact and reports its id through `picked`.
Item {
    id: swatches

    property alias list: cells.list
    property alias selected: cells.selected
    signal picked(string id)

    implicitWidth: grid.implicitWidth
    implicitHeight: grid.implicitHeight + 12

    SwatchModel {
        id: cells
        onPicked: id => swatches.picked(id)
    }

    GridLayout {
        id: grid
        y: 6
        width: swatches.width
        columns: 5
        columnSpacing: Spacing.row
        rowSpacing: 14

        Repeater {
            model: cells
            onItemAdded: (index, item) => item.clicked.connect(() => cells.pick(index))

            delegate: AbstractButton {
                id: cell

                required property int index
                required property string swatchId
                required property string name
                required property color swatchColor
                required property bool isSystem
                required property bool isQuill
                required property bool marked
                required property color checkColor

                objectName: "swatch-" + swatchId
                // Five equal flexible columns, 10 apart.
                Layout.preferredWidth: Math.max(10, (cell.parent.width - 40) / 5)
                Layout.minimumWidth: 10
                Accessible.name: name

                contentItem: Column {
                    spacing: 6

                    Item {
                        width: 42
                        height: 42
                        anchors.horizontalCenter: parent.horizontalCenter

                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            visible: cell.isSystem
                            gradient: Gradient {
                                orientation: Gradient.Horizontal
                                GradientStop { position: 0; color: "white" }
                                GradientStop { position: 1; color: "black" }
                            }
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            visible: !cell.isSystem
                            color: cell.swatchColor
                        }
                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: 6
                            radius: width / 2
                            visible: cell.isQuill
                            color: "transparent"
                            border.width: 2
                            border.color: QuillLook.cyan
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: "transparent"
                            border.width: 1
                            border.color: KitPalette.withAlpha(KitPalette.primary, 0.2)
                        }
                        Symbol {
                            objectName: "check"
                            anchors.centerIn: parent
                            visible: cell.marked
                            name: "checkmark"
                            size: 15
                            font.bold: true
                            color: cell.checkColor
                        }
                    }

                    PlainText {
                        width: cell.width
                        text: cell.name
                        font.pixelSize: TextSize.caption2
                        color: KitPalette.secondary
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
        }
    }
}
