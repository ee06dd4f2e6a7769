import QtQuick
import QtQuick.Layouts
import Kestrel.App
import Kestrel.Kit
import Kestrel.Sensors

// The More tab: Settings, the hub's folders, Mail, location sharing for the computer's "Find My",
// and the connection to the computer with its status.
ScreenPage {
    id: screen

    objectName: "moreScreen"

    MoreModel {
        id: more
    }

    SettingsList {
        anchors.fill: parent

        PlainText {
            objectName: "screenTitle"
            Layout.fillWidth: true
            text: screen.title
            font.pixelSize: TextSize.largeTitle
            font.weight: Font.Bold
            elide: Text.ElideRight
        }

        SettingsSection {
            Layout.fillWidth: true
            SettingsRow {
                objectName: "settingsRow"
                label: Screens.title("settings")
                symbol: Screens.symbol("settings")
                opens: true
                onTapped: screen.stack.open("settings")
            }
        }

        // The rest of the list: made after the screen, and at the latest on the turn after the
        // frame that first shows it, so a tab chosen while its screen is still being made shows
        // at once.
        Later {
            needed: screen.drawn
            Layout.fillWidth: true

            ColumnLayout {
                spacing: Spacing.section

                HubGrid {
                    stack: screen.stack
                    Layout.fillWidth: true
                }

                SettingsSection {
                    Layout.fillWidth: true
                    SettingsRow {
                        objectName: "mailRow"
                        label: Screens.title("mail")
                        symbol: Screens.symbol("mail")
                        opens: true
                        onTapped: screen.stack.open("mail")
                    }
                }

                FindMySection {
                    Layout.fillWidth: true
                }

                SettingsSection {
                    Layout.fillWidth: true
                    footer: more.footer
                    SettingsRow {
                        objectName: "connectionRow"
                        label: more.macName
                        symbol: more.symbol
                        value: more.statusText
                        opens: true
                        onTapped: screen.stack.open("connection")
                    }
                }
            }
        }
    }
}
