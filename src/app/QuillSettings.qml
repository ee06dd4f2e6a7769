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

        SettingsSwitch {
            objectName: "speakRepliesSwitch"
            label: "Speak replies"
            checked: quill.speakReplies
            onToggled: on => quill.speakReplies = on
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
