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

    // A row that acts when tapped, in the accent colour, or the warning colour when it undoes.
    component ActionRow: Item {
        id: action

        property string label
        property bool destructive: false
        signal tapped

        Layout.fillWidth: true
        implicitHeight: Math.max(44, text.implicitHeight + 2 * Spacing.row)

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: KitPalette.hairline
            visible: tap.pressed
        }
        PlainText {
            id: text
            objectName: "actionLabel"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: Spacing.inset
            anchors.rightMargin: Spacing.inset
            anchors.verticalCenter: parent.verticalCenter
            text: action.label
            wrapMode: Text.WordWrap
            color: action.destructive ? KitPalette.warn : LookStore.accentText
        }
        MouseArea {
            id: tap
            anchors.fill: parent
            onClicked: action.tapped()
        }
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
                label: "Send now"
                onTapped: findMy.sendNow()
            }
            ActionRow {
                objectName: "stopSharing"
                visible: findMy.isOn
                label: "Stop sharing"
                destructive: true
                onTapped: findMy.stopSharing()
            }
            ActionRow {
                objectName: "share"
                visible: !findMy.isOn
                label: findMy.shareLabel
                onTapped: findMy.share()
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
