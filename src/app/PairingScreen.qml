import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.App

// The app while it has no pairing: the three steps, scanning or pasting the code, progress while
// the pairing runs, the camera-blocked panel and the one problem line.
Item {
    id: screen

    objectName: "pairingScreen"

    PairingModel {
        id: pairing
    }

    component StepRow: RowLayout {
        id: stepRow

        property int number
        property string text

        spacing: 12
        Layout.fillWidth: true

        Rectangle {
            width: 24
            height: 24
            radius: 12
            color: KitPalette.track
            Layout.alignment: Qt.AlignTop

            Text {
                anchors.centerIn: parent
                text: stepRow.number
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: KitPalette.secondary
            }
        }
        Text {
            text: stepRow.text
            textFormat: Text.PlainText
            font.pixelSize: 17
            color: KitPalette.primary
            wrapMode: Text.Wrap
            topPadding: 1
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
        }
    }

    component WideButton: AbstractButton {
        id: wide

        property bool prominent: false
        property string symbol
        // Text on the accent: white, unless the accent is too light to carry it.
        readonly property color onAccent: {
            const c = LookStore.accentColor;
            return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b > 0.62 ? "#0b1a24" : "white";
        }
        readonly property color labelColor: prominent ? onAccent : LookStore.accentColor

        Layout.fillWidth: true
        opacity: enabled ? 1 : 0.4
        topPadding: prominent ? 14 : 11
        bottomPadding: prominent ? 14 : 11
        leftPadding: 14
        rightPadding: 14

        contentItem: Item {
            implicitWidth: children[0].implicitWidth
            implicitHeight: children[0].implicitHeight

            Row {
                anchors.centerIn: parent
                spacing: 8

                Symbol {
                    visible: wide.symbol !== ""
                    name: wide.symbol
                    size: 20
                    color: wide.labelColor
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: wide.text
                    textFormat: Text.PlainText
                    font.pixelSize: 17
                    font.weight: wide.prominent ? Font.DemiBold : Font.Normal
                    color: wide.labelColor
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }

        background: Rectangle {
            radius: 12
            color: wide.prominent ? LookStore.accentColor
                                  : Qt.rgba(LookStore.accentColor.r, LookStore.accentColor.g,
                                            LookStore.accentColor.b, 0.16)
            opacity: wide.down ? 0.75 : 1
        }
    }

    PageWash {
        anchors.fill: parent
    }

    Flickable {
        id: page

        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 36 + 30
        boundsBehavior: Flickable.StopAtBounds
        ScrollIndicator.vertical: ScrollIndicator {}

        ColumnLayout {
            id: column

            x: 20
            y: 36
            width: page.width - 40
            spacing: 22

            ColumnLayout {
                spacing: 8
                Layout.fillWidth: true

                Text {
                    objectName: "pairingTitle"
                    text: "Kestrel"
                    textFormat: Text.PlainText
                    font.family: "serif"
                    font.pixelSize: 38
                    font.weight: Font.DemiBold
                    color: KitPalette.primary
                }
                Text {
                    text: "Your day, your assistant and your computer, from your phone."
                    textFormat: Text.PlainText
                    font.pixelSize: 20
                    color: KitPalette.secondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }

            Card {
                objectName: "pairingSteps"
                title: "Pair with your Mac or PC"
                Layout.fillWidth: true

                StepRow {
                    number: 1
                    text: "On your Mac or Windows PC, open Kestrel."
                }
                StepRow {
                    number: 2
                    text: "Choose Pair an iPhone. On a Mac it's on the Home screen; on a PC it's under iPhone and web."
                }
                StepRow {
                    number: 3
                    text: "Scan the code it shows with this phone. Both need to be on the same Wi-Fi."
                }
            }

            ColumnLayout {
                spacing: 12
                Layout.fillWidth: true

                WideButton {
                    objectName: "scanButton"
                    prominent: true
                    symbol: "qrcode.viewfinder"
                    text: "Scan the code"
                    enabled: !pairing.isPairing
                    onClicked: pairing.startScanning()
                }
                WideButton {
                    objectName: "pasteButton"
                    text: "Paste a code instead"
                    enabled: !pairing.isPairing
                    onClicked: pairing.pasteCode()
                }
            }

            RowLayout {
                objectName: "pairingProgress"
                visible: pairing.isPairing
                spacing: 10

                BusyIndicator {
                    running: pairing.isPairing
                    implicitWidth: 28
                    implicitHeight: 28
                    Layout.alignment: Qt.AlignVCenter
                }
                Text {
                    text: "Connecting to your computer"
                    textFormat: Text.PlainText
                    font.pixelSize: 17
                    color: KitPalette.secondary
                    Layout.alignment: Qt.AlignVCenter
                }
            }

            ColumnLayout {
                objectName: "cameraBlocked"
                visible: pairing.cameraBlocked
                spacing: 8
                Layout.fillWidth: true

                Text {
                    text: "The camera is switched off for Kestrel, so the code can't be scanned."
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    color: KitPalette.primary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                AbstractButton {
                    id: settingsButton

                    objectName: "openSettings"
                    text: "Open Settings"
                    onClicked: pairing.openSettings()

                    contentItem: Text {
                        text: settingsButton.text
                        textFormat: Text.PlainText
                        font.pixelSize: 17
                        color: LookStore.accentColor
                        opacity: settingsButton.down ? 0.6 : 1
                    }
                }
            }

            RowLayout {
                objectName: "pairingProblem"
                visible: pairing.hasProblem
                spacing: 8
                Layout.fillWidth: true

                Symbol {
                    name: "exclamationmark.triangle.fill"
                    size: 17
                    color: KitPalette.warn
                    Layout.alignment: Qt.AlignTop
                }
                Text {
                    objectName: "pairingProblemText"
                    text: pairing.problem
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    color: KitPalette.primary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                }
            }
        }
    }

    // The scanner sheet over the whole screen; a new one (and a new scanner) each time.
    Loader {
        objectName: "scannerSheet"
        anchors.fill: parent
        active: pairing.showScanner
        sourceComponent: ScannerSheet {
            onCode: function (text) {
                pairing.scanned(text);
            }
            onCancelled: function () {
                pairing.showScanner = false;
            }
        }
    }
}
