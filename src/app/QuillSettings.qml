import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.App
import Kestrel.Kit

// The assistant's tab: reading replies aloud on the phone, and the assistant's name.
SettingsList {
    objectName: "quillSettings"

    QuillSettingsModel {
        id: quill
    }

    SettingsSection {
        Layout.fillWidth: true
        footer: quill.speakFooter

        Switch {
            objectName: "speakRepliesSwitch"
            Layout.fillWidth: true
            Layout.leftMargin: Spacing.inset
            Layout.rightMargin: Spacing.tight
            Layout.minimumHeight: 44
            LayoutMirroring.enabled: true
            checked: quill.speakReplies
            onToggled: quill.speakReplies = checked
            contentItem: Text {
                text: "Speak replies"
                textFormat: Text.PlainText
                font.pixelSize: TextSize.body
                color: KitPalette.primary
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignLeft
                LayoutMirroring.enabled: false
            }
        }
    }

    SettingsSection {
        Layout.fillWidth: true
        footer: quill.nameFooter

        SettingsRow {
            objectName: "nameRow"
            label: "Name"
            value: quill.name
        }
    }
}
