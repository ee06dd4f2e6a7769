import QtQuick
import QtQuick.Layouts
import Kestrel.App
import Kestrel.Kit

// The Data tab: whether steps and sleep reach the computer, when they last did and what went,
// and the last failure.
SettingsList {
    objectName: "dataSettings"

    DataSettingsModel {
        id: data
    }

    SettingsSection {
        Layout.fillWidth: true
        footer: data.footer

        SettingsRow {
            objectName: "healthRow"
            label: "Apple Health"
            value: data.health
        }
        SettingsRow {
            objectName: "lastSyncRow"
            label: "Last sent"
            value: data.lastSync
        }
        PlainText {
            objectName: "healthSummary"
            visible: data.summary !== ""
            Layout.fillWidth: true
            Layout.leftMargin: Spacing.inset
            Layout.rightMargin: Spacing.inset
            Layout.bottomMargin: Spacing.row
            text: data.summary
            wrapMode: Text.WordWrap
            font.pixelSize: TextSize.footnote
            color: KitPalette.secondary
        }
        PlainText {
            objectName: "healthProblem"
            visible: data.problem !== ""
            Layout.fillWidth: true
            Layout.leftMargin: Spacing.inset
            Layout.rightMargin: Spacing.inset
            Layout.bottomMargin: Spacing.row
            text: data.problem
            wrapMode: Text.WordWrap
            font.pixelSize: TextSize.footnote
            color: KitPalette.warn
        }
    }
}
