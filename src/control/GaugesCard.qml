import QtQuick
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Control

// The status header: three gauges sharing the width, each a ring with its percentage, a title and
// a detail line.
RowLayout {
    id: card

    required property GaugesCardModel model

    objectName: "gauges"
    spacing: Spacing.row

    Repeater {
        model: card.model.rows

        GlassCard {
            id: gauge

            required property string title
            required property double progress
            required property string percent
            required property string detail
            required property color light
            required property color dark

            objectName: "gauge"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            implicitHeight: gaugeColumn.implicitHeight + 28

            ColumnLayout {
                id: gaugeColumn

                anchors.centerIn: parent
                width: parent.width - 8
                spacing: 6

                Item {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 66
                    implicitHeight: 66

                    Ring {
                        anchors.fill: parent
                        progress: gauge.progress
                        lineWidth: 6
                        color: KitPalette.dark ? gauge.dark : gauge.light
                    }
                    PlainText {
                        objectName: "gaugePercent"
                        anchors.centerIn: parent
                        text: gauge.percent
                        font.pixelSize: TextSize.subheadline
                        font.weight: Font.DemiBold
                    }
                }
                PlainText {
                    Layout.alignment: Qt.AlignHCenter
                    text: gauge.title
                    font.pixelSize: TextSize.subheadline
                    font.weight: Font.DemiBold
                }
                PlainText {
                    objectName: "gaugeDetail"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: gauge.detail
                    font.pixelSize: TextSize.caption2
                    color: KitPalette.secondary
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: Math.floor(TextSize.caption2 * 0.8)
                    elide: Text.ElideRight
                }
            }
        }
    }
}
