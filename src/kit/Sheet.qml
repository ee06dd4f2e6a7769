import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit

// A sheet over the whole window: a bar with its title, an optional cancelling button at the start
// and a confirming one at the end, over the content. It is modal: every click stops here, and
// Escape closes it as its cancelling button would. Whatever closes it reports `closed`.
Popup {
    id: sheet

    property string title
    property string cancelText
    property string confirmText
    property bool confirmEnabled: true
    default property alias content: body.data
    signal cancelTapped()
    signal confirmTapped()

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    background: Rectangle { color: LookStore.pageColor }

    contentItem: ColumnLayout {
        spacing: 0

        Item {
            objectName: "sheetBar"
            Layout.fillWidth: true
            implicitHeight: 52

            AbstractButton {
                id: cancel

                objectName: "sheetCancel"
                anchors.left: parent.left
                anchors.leftMargin: Spacing.inset
                anchors.verticalCenter: parent.verticalCenter
                visible: sheet.cancelText !== ""
                padding: Spacing.tight
                Accessible.name: sheet.cancelText
                onClicked: {
                    sheet.cancelTapped();
                    sheet.close();
                }
                contentItem: PlainText {
                    text: sheet.cancelText
                    font.pixelSize: TextSize.body
                    color: LookStore.accentText
                    opacity: cancel.down ? 0.6 : 1
                }
            }
            PlainText {
                objectName: "sheetTitle"
                anchors.centerIn: parent
                width: parent.width - 2 * (Math.max(cancel.width, confirm.width) + Spacing.inset + Spacing.tight)
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                text: sheet.title
                font.pixelSize: TextSize.headline
                font.weight: Font.DemiBold
            }
            AbstractButton {
                id: confirm

                objectName: "sheetConfirm"
                anchors.right: parent.right
                anchors.rightMargin: Spacing.inset
                anchors.verticalCenter: parent.verticalCenter
                visible: sheet.confirmText !== ""
                enabled: sheet.confirmEnabled
                padding: Spacing.tight
                Accessible.name: sheet.confirmText
                onClicked: sheet.confirmTapped()
                contentItem: PlainText {
                    text: sheet.confirmText
                    font.pixelSize: TextSize.body
                    font.weight: Font.DemiBold
                    color: confirm.enabled ? LookStore.accentText : KitPalette.tertiary
                    opacity: confirm.down ? 0.6 : 1
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: KitPalette.hairline
            }
        }

        Item {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
