import QtQuick
import QtQuick.Layouts
import Kestrel.App
import Kestrel.Kit

// The Updates tab: the app's version and build.
SettingsList {
    objectName: "updateSettings"

    UpdateSettingsModel {
        id: update
    }

    SettingsSection {
        Layout.fillWidth: true
        footer: update.footer

        SettingsRow {
            objectName: "versionRow"
            label: "Version"
            value: update.version
        }
        SettingsRow {
            objectName: "buildRow"
            label: "Build"
            value: update.build
        }
    }
}
