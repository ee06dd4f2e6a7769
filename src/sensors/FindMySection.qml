import QtQuick
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Sensors

// The More screen's "Find My" section: sharing the phone's place with the computer, when it last
// went, and a report at once.
ColumnLayout {
    id: section

    objectName: "findMySection"
    spacing: Spacing.tight

    FindMySectionModel {
        id: findMy
    }

    PlainText {
        Layout.fillWidth: true
        Layout.leftMargin: Spacing.inset
        text: "FIND MY"
        font.pixelSize: TextSize.footnote
        color: KitPalette.secondary
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: rows.implicitHeight
        radius: 12
        color: LookStore.cardFill

        ColumnLayout {
            id: rows
            width: parent.width
            spacing: 0

            RowLayout {
                visible: findMy.isOn
                Layout.fillWidth: true
                Layout.leftMargin: Spacing.inset
                Layout.rightMargin: Spacing.inset
                Layout.minimumHeight: 44
                spacing: Spacing.row

                PlainText {
                    text: "Last sent"
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                }
                PlainText {
                    objectName: "lastSent"
                    text: findMy.lastSent
                    color: KitPalette.secondary
                }
            }
            PlainText {
                objectName: "findMyStatus"
                visible: findMy.isOn && findMy.status !== ""
                Layout.fillWidth: true
                Layout.leftMargin: Spacing.inset
                Layout.rightMargin: Spacing.inset
                Layout.bottomMargin: Spacing.tight
                text: findMy.status
                wrapMode: Text.WordWrap
                font.pixelSize: TextSize.footnote
                color: KitPalette.secondary
            }
            ActionRow {
                objectName: "sendNow"
                visible: findMy.isOn
                text: "Send now"
                onClicked: findMy.sendNow()
            }
            ActionRow {
                objectName: "stopSharing"
                visible: findMy.isOn
                text: "Stop sharing"
                destructive: true
                onClicked: findMy.stopSharing()
            }
            ActionRow {
                objectName: "share"
                visible: !findMy.isOn
                text: findMy.shareLabel
                onClicked: findMy.share()
            }
        }
    }

    PlainText {
        objectName: "findMyFooter"
        Layout.fillWidth: true
        Layout.leftMargin: Spacing.inset
        Layout.rightMargin: Spacing.inset
        text: findMy.footer
        wrapMode: Text.WordWrap
        font.pixelSize: TextSize.footnote
        color: KitPalette.secondary
    }
}
