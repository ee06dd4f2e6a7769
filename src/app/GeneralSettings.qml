import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.App
import Kestrel.Kit

// The General tab: the user's name, the persona look, the background and the accent.
SettingsList {
    objectName: "generalSettings"

    GeneralSettingsModel {
        id: general
    }

    SettingsSection {
        Layout.fillWidth: true
        header: "You"

        LineField {
            objectName: "nameField"
            Layout.leftMargin: Spacing.inset
            Layout.rightMargin: Spacing.inset
            Layout.minimumHeight: 44
            boxed: false
            hint: "Your name"
            text: general.name
            // Every keystroke is stored, an emptied field too.
            onTextEdited: general.name = text
        }
        PlainText {
            objectName: "nameNote"
            Layout.fillWidth: true
            Layout.leftMargin: Spacing.inset
            Layout.rightMargin: Spacing.inset
            Layout.bottomMargin: Spacing.row
            text: general.nameNote
            wrapMode: Text.WordWrap
            font.pixelSize: TextSize.footnote
            color: KitPalette.secondary
        }
    }

    SettingsSection {
        Layout.fillWidth: true
        footer: general.quillFooter

        SettingsSwitch {
            objectName: "quillLookSwitch"
            label: "Quill look"
            checked: general.quillLook
            onToggled: on => general.quillLook = on
        }
    }

    SettingsSection {
        Layout.fillWidth: true
        header: "Background"

        Swatches {
            objectName: "backgroundSwatches"
            Layout.fillWidth: true
            Layout.margins: Spacing.row
            list: LookColors.backgrounds
            selected: AppLook.background
            onPicked: id => AppLook.background = id
        }
    }

    SettingsSection {
        Layout.fillWidth: true
        header: "Accent colour"

        Swatches {
            objectName: "accentSwatches"
            Layout.fillWidth: true
            Layout.margins: Spacing.row
            list: LookColors.accents
            selected: AppLook.accent
            onPicked: id => AppLook.accent = id
        }
    }
}
