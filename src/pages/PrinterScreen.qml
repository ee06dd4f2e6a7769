import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Client
import Kestrel.Kit
import Kestrel.Pages

// The printer page: the hero with the ring and the job, the three temperatures, the spools and
// the big buttons. Everything is drawn from the model; the title is the printer's name.
ScreenPage {
    id: screen

    objectName: "printerScreen"

    model: printer
    readonly property color accent: KitPalette[printer.accent]

    // The printer's name once a record has come, set rather than bound: until then the page keeps
    // the title it was opened with.
    PrinterScreenModel {
        id: printer

        onChanged: if (hasRecord) screen.title = title
    }

    // One temperature: its title, the reading and the target line, on a glass card.
    component Gauge: GlassCard {
        id: gauge

        property string title
        property string symbol
        property color tint
        property string reading
        property string target

        radius: 16
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: lines.implicitHeight + 24

        ColumnLayout {
            id: lines

            x: 12
            y: 12
            width: gauge.width - 24
            spacing: 6

            Row {
                spacing: 4
                Layout.fillWidth: true

                Symbol {
                    name: gauge.symbol
                    size: TextSize.caption
                    color: LookStore.readableOnPage(gauge.tint)
                    anchors.verticalCenter: parent.verticalCenter
                }
                PlainText {
                    text: gauge.title
                    font.pixelSize: TextSize.caption
                    font.weight: Font.DemiBold
                    color: LookStore.readableOnPage(gauge.tint)
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            PlainText {
                objectName: "gaugeReading"
                Layout.fillWidth: true
                text: gauge.reading
                elide: Text.ElideRight
                font.pixelSize: TextSize.reading
                font.weight: Font.DemiBold
            }
            PlainText {
                objectName: "gaugeTarget"
                Layout.fillWidth: true
                text: gauge.target
                elide: Text.ElideRight
                font.pixelSize: TextSize.caption
                color: KitPalette.secondary
            }
        }
    }

    Flickable {
        id: scroller

        objectName: "printerScroller"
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

            Card {
                objectName: "noPrinter"
                Layout.fillWidth: true
                visible: printer.hasRecord && !printer.setUp

                Hint {
                    Layout.fillWidth: true
                    symbol: "cube"
                    title: "No printer yet"
                    message: printer.noPrinterMessage
                }
            }

            Rectangle {
                id: hero

                objectName: "printerHero"
                Layout.fillWidth: true
                visible: printer.setUp
                implicitHeight: heroColumn.implicitHeight + 40
                radius: 24
                gradient: Gradient {
                    GradientStop {
                        position: 0
                        color: KitPalette.withAlpha(screen.accent, 0.18)
                    }
                    GradientStop {
                        position: 1
                        color: LookStore.cardFill
                    }
                }

                ColumnLayout {
                    id: heroColumn

                    x: 20
                    y: 20
                    width: hero.width - 40
                    spacing: 14

                    Ring {
                        objectName: "printerRing"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 6
                        implicitWidth: 190
                        implicitHeight: 190
                        lineWidth: 14
                        color: screen.accent
                        progress: printer.ringProgress

                        ColumnLayout {
                            anchors.centerIn: parent
                            width: parent.width - 40
                            spacing: 2

                            PlainText {
                                objectName: "ringText"
                                Layout.fillWidth: true
                                text: printer.ringText
                                horizontalAlignment: Text.AlignHCenter
                                elide: Text.ElideRight
                                font.pixelSize: printer.showsPercent ? 44 : 26
                                font.weight: Font.DemiBold
                            }
                            PlainText {
                                objectName: "timeLeft"
                                Layout.fillWidth: true
                                visible: text !== ""
                                text: printer.timeLeft
                                horizontalAlignment: Text.AlignHCenter
                                elide: Text.ElideRight
                                font.pixelSize: TextSize.subheadline
                                color: KitPalette.secondary
                            }
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4

                        PlainText {
                            objectName: "heroTitle"
                            Layout.fillWidth: true
                            text: printer.heroTitle
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.family: "DejaVu Serif"
                            font.pixelSize: TextSize.title2
                            font.weight: Font.DemiBold
                        }

                        Row {
                            Layout.alignment: Qt.AlignHCenter
                            spacing: Spacing.tight

                            Row {
                                id: statusLabel

                                spacing: 4

                                Symbol {
                                    name: "circle.fill"
                                    size: TextSize.caption2
                                    color: LookStore.readableOnPage(screen.accent)
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                                PlainText {
                                    objectName: "statusText"
                                    width: Math.min(implicitWidth, heroColumn.width / 3)
                                    text: printer.statusText
                                    elide: Text.ElideRight
                                    font.pixelSize: TextSize.caption
                                    font.weight: Font.DemiBold
                                    color: LookStore.readableOnPage(screen.accent)
                                }
                            }
                            PlainText {
                                id: stageLabel

                                objectName: "stageText"
                                width: Math.min(implicitWidth, heroColumn.width / 2)
                                visible: text !== ""
                                text: printer.stageText
                                elide: Text.ElideRight
                                font.pixelSize: TextSize.caption
                                color: KitPalette.secondary
                            }
                            PlainText {
                                objectName: "layerText"
                                width: Math.min(implicitWidth, heroColumn.width - statusLabel.width - Spacing.tight
                                                - (stageLabel.visible ? stageLabel.width + Spacing.tight : 0))
                                visible: text !== ""
                                text: printer.layerText
                                elide: Text.ElideRight
                                font.pixelSize: TextSize.caption
                                color: KitPalette.secondary
                            }
                        }

                        PlainText {
                            objectName: "doneAt"
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: printer.doneAtText
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: TextSize.caption
                            color: KitPalette.secondary
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                visible: printer.setUp
                spacing: Spacing.row

                Gauge {
                    objectName: "nozzleGauge"
                    title: "Nozzle"
                    symbol: "flame.fill"
                    tint: KitPalette.ember
                    reading: printer.nozzleText
                    target: printer.nozzleTargetText
                }
                Gauge {
                    objectName: "bedGauge"
                    title: "Bed"
                    symbol: "square.3.layers.3d.down.right"
                    tint: KitPalette.warn
                    reading: printer.bedText
                    target: printer.bedTargetText
                }
                Gauge {
                    objectName: "chamberGauge"
                    title: "Chamber"
                    symbol: "thermometer.medium"
                    tint: KitPalette.water
                    reading: printer.chamberText
                    target: " "
                }
            }

            Card {
                objectName: "filament"
                Layout.fillWidth: true
                visible: printer.setUp && printer.hasSpools
                title: "Filament"

                // The computer may list any number of spools: only those near the screen are
                // made. The strip is as tall as a spool with its remaining share.
                ListView {
                    objectName: "spoolStrip"
                    Layout.fillWidth: true
                    implicitHeight: 46 + 3 * 6 + captionLine.height + 2 * caption2Line.height
                    orientation: ListView.Horizontal
                    boundsBehavior: Flickable.StopAtBounds
                    spacing: 14
                    clip: true
                    currentIndex: -1
                    highlightFollowsCurrentItem: false
                    model: printer.spools

                    FontMetrics {
                        id: captionLine

                        font.pixelSize: TextSize.caption
                        font.weight: Font.Bold
                    }
                    FontMetrics {
                        id: caption2Line

                        font.pixelSize: TextSize.caption2
                    }

                    delegate: Column {
                        id: spool

                        readonly property var row: model

                        objectName: "spool_" + row.id
                        // Centred across the strip, whether it shows a remaining share or not.
                        y: (ListView.view.height - height) / 2
                        spacing: 6
                        width: Math.max(46, Math.min(96, implicitWidth))

                        Item {
                            width: 46
                            height: 46
                            anchors.horizontalCenter: parent.horizontalCenter

                            Rectangle {
                                objectName: "spoolSwatch"
                                anchors.fill: parent
                                radius: 23
                                color: printer.color(spool.row.color)
                                border.width: 1
                                border.color: KitPalette.withAlpha(KitPalette.primary, 0.15)
                            }
                            Rectangle {
                                anchors.centerIn: parent
                                width: 14
                                height: 14
                                radius: 7
                                color: LookStore.pageColor

                                Rectangle {
                                    anchors.fill: parent
                                    radius: 7
                                    color: LookStore.cardFill
                                }
                            }
                        }
                        PlainText {
                            objectName: "spoolLabel"
                            width: Math.min(implicitWidth, 96)
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: spool.row.label
                            elide: Text.ElideRight
                            font.pixelSize: TextSize.caption
                            font.weight: Font.Bold
                        }
                        PlainText {
                            width: Math.min(implicitWidth, 96)
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: spool.row.material
                            elide: Text.ElideRight
                            font.pixelSize: TextSize.caption2
                            color: KitPalette.secondary
                        }
                        PlainText {
                            objectName: "spoolRemain"
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: text !== ""
                            text: printer.remainText(spool.row.remain)
                            font.pixelSize: TextSize.caption2
                            color: KitPalette.secondary
                        }
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                visible: printer.setUp
                spacing: Spacing.row

                FillButton {
                    objectName: "plateClearButton"
                    visible: printer.showsPlateClear
                    text: "Plate is clear"
                    symbol: "checkmark.circle.fill"
                    fill: KitPalette.good
                    onClicked: printer.act("plateClear")
                }

                RowLayout {
                    Layout.fillWidth: true
                    visible: printer.pauseAction !== "" || printer.showsNext || printer.lightAction !== ""
                    spacing: Spacing.row

                    FillButton {
                        objectName: "pauseButton"
                        visible: printer.pauseAction !== ""
                        text: printer.pauseAction === "resume" ? "Resume" : "Pause"
                        symbol: printer.pauseAction === "resume" ? "play.fill" : "pause.fill"
                        fill: printer.pauseAction === "resume" ? KitPalette.good : KitPalette.ember
                        onClicked: printer.act(printer.pauseAction)
                    }
                    FillButton {
                        objectName: "nextButton"
                        visible: printer.showsNext
                        text: printer.nextText
                        symbol: "printer.fill"
                        fill: KitPalette.water
                        onClicked: printer.act("next")
                    }
                    FillButton {
                        objectName: "lightButton"
                        visible: printer.lightAction !== ""
                        text: printer.lightAction === "lightOff" ? "Light off" : "Light on"
                        symbol: printer.lightAction === "lightOff" ? "lightbulb.slash.fill" : "lightbulb.fill"
                        fill: KitPalette.pair(0xC9A100, 0xF2C94C, KitPalette.dark)
                        onClicked: printer.act(printer.lightAction)
                    }
                }

                PlainText {
                    objectName: "stopNote"
                    Layout.fillWidth: true
                    visible: printer.showsStopNote
                    text: printer.stopNote
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: TextSize.caption
                    color: KitPalette.tertiary
                }
            }
        }
    }
}
