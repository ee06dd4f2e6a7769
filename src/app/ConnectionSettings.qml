import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.App
import Kestrel.Kit

// The connection page's list: the computer and its route, the ways to reach it from away,
// another address, and unpairing. Whoever shows it gives the title and the background.
SettingsList {
    id: page

    objectName: "connectionSettings"

    ConnectionSettingsModel {
        id: connection
    }
    OnScreen {
        model: connection
    }

    SettingsSection {
        Layout.fillWidth: true
        header: "Connection"
        SettingsRow {
            objectName: "computerRow"
            label: connection.computerWord
            value: connection.macName
        }
        SettingsRow {
            objectName: "statusRow"
            label: "Status"
            value: connection.statusText
        }
        SettingsRow {
            objectName: "routeRow"
            visible: connection.showsRoute
            label: "Reached through"
            value: connection.routeText
        }
    }

    SettingsSection {
        Layout.fillWidth: true
        header: "From anywhere"
        footer: connection.awayFooter
        SettingsRow {
            label: "Home Wi-Fi"
            value: "Automatic"
        }
        SettingsRow {
            objectName: "tailscaleRow"
            label: "Tailscale"
            value: connection.tailscaleText
        }
        SettingsRow {
            objectName: "relayRow"
            label: "Away relay"
            value: connection.relayText
        }
        SettingsRow {
            objectName: "awayScreenRow"
            label: "Screen while away"
            value: connection.awayScreenText
        }
    }

    SettingsSection {
        Layout.fillWidth: true

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Spacing.inset
            Layout.rightMargin: Spacing.inset
            Layout.minimumHeight: 44
            spacing: Spacing.row

            LineField {
                objectName: "addressField"
                boxed: false
                hint: connection.placeholder
                text: connection.newAddress
                onTextEdited: connection.newAddress = text
                inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                onAccepted: connection.add()
            }
            BusyIndicator {
                objectName: "addingSpinner"
                visible: connection.adding
                running: connection.adding
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
            }
            AbstractButton {
                objectName: "addButton"
                visible: !connection.adding
                enabled: connection.canAdd
                implicitHeight: 44
                onClicked: connection.add()
                contentItem: PlainText {
                    text: "Add"
                    font.weight: Font.DemiBold
                    color: LookStore.accentText
                    opacity: parent.enabled ? (parent.down ? 0.6 : 1) : 0.35
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
        PlainText {
            objectName: "addressNote"
            visible: connection.notice !== ""
            Layout.fillWidth: true
            Layout.leftMargin: Spacing.inset
            Layout.rightMargin: Spacing.inset
            Layout.bottomMargin: Spacing.row
            text: connection.notice
            wrapMode: Text.WordWrap
            font.pixelSize: TextSize.footnote
            color: KitPalette.secondary
        }
        AbstractButton {
            objectName: "unpairButton"
            Layout.fillWidth: true
            implicitHeight: 44
            onClicked: confirm.open()
            contentItem: PlainText {
                leftPadding: Spacing.inset
                text: "Unpair this iPhone"
                color: KitPalette.warn
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    Dialog {
        id: confirm

        objectName: "unpairDialog"
        parent: Overlay.overlay
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? (parent.height - height) / 2 : 0
        width: parent ? Math.min(320, parent.width - 2 * Spacing.inset) : 320
        modal: true
        // The computer's name is in the question, so the dialog has no title: the style would
        // draw one as markup beside this plain question.
        background: Rectangle {
            radius: 14
            color: LookStore.pageColor
        }
        padding: Spacing.inset
        bottomPadding: 0
        // The question and its message in one column: a wrapping header of its own would make
        // the dialog's height follow itself (a binding loop).
        contentItem: Column {
            spacing: Spacing.item

            Label {
                objectName: "unpairQuestion"
                width: parent.width
                text: connection.unpairTitle
                textFormat: Text.PlainText
                // Between words, and inside a name too long for a line.
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: TextSize.headline
                font.weight: Font.DemiBold
            }
            Label {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: connection.unpairMessage
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
            }
        }

        footer: DialogButtonBox {
            background: null
            Button {
                objectName: "confirmUnpair"
                text: "Unpair"
                palette.buttonText: KitPalette.warn
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: {
                    confirm.close();
                    connection.unpair();
                }
            }
            Button {
                objectName: "cancelUnpair"
                text: "Cancel"
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
    }
}
