import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.App
import Kestrel.Kit

// Settings: a strip of six capsule tabs and, below it, the chosen tab's view alone, made afresh
// on every switch.
ScreenPage {
    id: screen

    objectName: "settingsScreen"

    SettingsModel {
        id: settings
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "tabStrip"
            Layout.fillWidth: true
            Layout.leftMargin: Spacing.inset
            Layout.rightMargin: Spacing.inset
            Layout.topMargin: Spacing.tight
            Layout.bottomMargin: Spacing.tight
            implicitHeight: strip.contentHeight + 8
            radius: height / 2
            color: LookStore.cardFill

            Flickable {
                id: strip
                objectName: "tabStripScroll"
                anchors.fill: parent
                anchors.margins: 4
                contentWidth: buttons.implicitWidth
                contentHeight: buttons.implicitHeight
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                // The chosen tab scrolls into view.
                function reveal(item) {
                    if (item.x < contentX || item.x + item.width > contentX + width)
                        contentX = Math.max(0, Math.min(item.x - 12, contentWidth - width));
                }

                Row {
                    id: buttons
                    spacing: 6

                    Repeater {
                        model: settings.entries
                        delegate: AbstractButton {
                            id: tab

                            required property var modelData
                            readonly property bool chosen: settings.tab === modelData.id
                            readonly property color tone: chosen ? LookStore.accentText : KitPalette.primary

                            objectName: "tab-" + modelData.id
                            leftPadding: 12
                            rightPadding: 12
                            topPadding: 8
                            bottomPadding: 8
                            Accessible.name: modelData.title
                            onClicked: settings.choose(modelData.id)
                            onChosenChanged: if (chosen)
                                strip.reveal(tab)

                            background: Rectangle {
                                radius: height / 2
                                color: tab.chosen ? KitPalette.withAlpha(LookStore.accentColor, 0.22) : "transparent"
                            }
                            contentItem: Row {
                                spacing: 6
                                Symbol {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: tab.modelData.symbol
                                    size: TextSize.subheadline
                                    color: tab.tone
                                }
                                PlainText {
                                    objectName: "tabTitle"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: tab.modelData.title
                                    font.pixelSize: TextSize.subheadline
                                    font.weight: tab.chosen ? Font.DemiBold : Font.Normal
                                    color: tab.tone
                                }
                            }
                        }
                    }
                }
            }
        }

        Loader {
            id: view
            objectName: "tabView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            source: settings.view
            // A tab that opens screens opens them on the settings' own stack.
            onLoaded: if (item.hasOwnProperty("stack"))
                item.stack = screen.stack
        }
    }
}
