import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.App
import Kestrel.Kit

// The app while it has no pairing: the three steps, scanning or pasting the code, progress while
// the pairing runs, the camera-blocked panel and the one problem line.
Item {
    id: screen

    objectName: "pairingScreen"

    PairingModel {
        id: pairing
    }

    PageWash {
        anchors.fill: parent
    }

    Flickable {
        id: page

        objectName: "pairingPage"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 36 + 30
        boundsBehavior: Flickable.StopAtBounds
        ScrollIndicator.vertical: ScrollIndicator {}

        ColumnLayout {
            id: column

            x: Spacing.margin
            y: 36
            width: page.width - 2 * Spacing.margin
            spacing: Spacing.section

            ColumnLayout {
                spacing: Spacing.tight
                Layout.fillWidth: true

                PlainText {
                    objectName: "pairingTitle"
                    text: "Kestrel"
                    font.family: "serif"
                    font.pixelSize: TextSize.brand
                    font.weight: Font.DemiBold
                }
                PlainText {
                    text: "Your day, your assistant and your computer, from your phone."
                    font.pixelSize: TextSize.title3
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
                spacing: Spacing.item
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
                spacing: Spacing.row

                BusyIndicator {
                    objectName: "pairingSpinner"
                    running: pairing.isPairing
                    implicitWidth: 28
                    implicitHeight: 28
                    Layout.alignment: Qt.AlignVCenter
                }
                PlainText {
                    text: "Connecting to your computer"
                    color: KitPalette.secondary
                    Layout.alignment: Qt.AlignVCenter
                }
            }

            ColumnLayout {
                objectName: "cameraBlocked"
                visible: pairing.cameraBlocked
                spacing: Spacing.tight
                Layout.fillWidth: true

                PlainText {
                    text: "The camera is switched off for Kestrel, so the code can't be scanned."
                    font.pixelSize: TextSize.subheadline
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                AbstractButton {
                    id: settingsButton

                    objectName: "openSettings"
                    text: "Open Settings"
                    onClicked: pairing.openSettings()

                    contentItem: PlainText {
                        text: settingsButton.text
                        color: LookStore.accentText
                        opacity: settingsButton.down ? 0.6 : 1
                    }
                }
            }

            RowLayout {
                objectName: "pairingProblem"
                visible: pairing.hasProblem
                spacing: Spacing.tight
                Layout.fillWidth: true

                Symbol {
                    name: "exclamationmark.triangle.fill"
                    size: TextSize.body
                    color: KitPalette.warn
                    Layout.alignment: Qt.AlignTop
                }
                PlainText {
                    objectName: "pairingProblemText"
                    text: pairing.problem
                    font.pixelSize: TextSize.subheadline
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                }
            }
        }
    }

    // The scanner sheet over the whole screen; a new one (and a new scanner) each time. Named by
    // its file, so the camera's modules load with the first scan rather than with this screen.
    Loader {
        id: scannerSheet

        objectName: "scannerSheet"
        anchors.fill: parent
        active: pairing.showScanner
        source: "ScannerSheet.qml"
    }

    Connections {
        target: scannerSheet.item

        function onCode(text) {
            pairing.scanned(text);
        }

        function onCancelled() {
            pairing.showScanner = false;
        }
    }
}
