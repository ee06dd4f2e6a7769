import QtQuick
import QtQuick.Layouts
import Kestrel.Kit

// A segmented control: one segment per entry ({text, symbol}), `current` the chosen one (-1 for
// none). Choosing a segment only reports it; the owner sets `current`.
Rectangle {
    id: segments

    property var entries: []
    property int current: -1
    signal chosen(int index)

    implicitHeight: 34
    radius: 9
    color: KitPalette.track

    RowLayout {
        anchors.fill: parent
        anchors.margins: 2
        spacing: 2

        Repeater {
            model: segments.entries

            delegate: Rectangle {
                id: segment

                required property var modelData
                required property int index

                objectName: "segment"
                // Each segment asks for its own label's room and shares what is left: a long
                // label is cut only when the control is too narrow for every label whole.
                // The label's room as the chosen one draws it, so choosing moves no segment.
                implicitWidth: Math.ceil(chosenLabel.advanceWidth) + 12
                               + (segmentSymbol.visible ? segmentSymbol.width + 5 : 0)
                Layout.minimumWidth: 0
                Layout.fillWidth: true
                Layout.fillHeight: true
                radius: 7
                color: segments.current === index ? KitPalette.secondaryGroupedBackground : "transparent"
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData.text
                Accessible.checked: segments.current === index

                TextMetrics {
                    id: chosenLabel

                    text: segment.modelData.text
                    font.pixelSize: TextSize.subheadline
                    font.weight: Font.DemiBold
                }
                Row {
                    anchors.centerIn: parent
                    spacing: 5

                    // Made only for a segment with a symbol: an empty one would still load the
                    // icon font at this size.
                    Loader {
                        id: segmentSymbol

                        active: !!segment.modelData.symbol
                        visible: active
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: Symbol {
                            name: segment.modelData.symbol
                            size: TextSize.subheadline
                        }
                    }
                    PlainText {
                        objectName: "segmentText"
                        anchors.verticalCenter: parent.verticalCenter
                        // Outside names (the computer's places) can be longer than their segment.
                        width: Math.min(implicitWidth, segment.width - 12 - (segmentSymbol.visible ? segmentSymbol.width + 5 : 0))
                        elide: Text.ElideRight
                        text: segment.modelData.text
                        font.pixelSize: TextSize.subheadline
                        font.weight: segments.current === segment.index ? Font.DemiBold : Font.Normal
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: segments.chosen(segment.index)
                }
            }
        }
    }
}
