import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit

// A sheet over the whole window: its header (SheetBar) over the content. It is modal: every click
// stops here, and Escape closes it as its cancelling button would. Whatever closes it reports `closed`.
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

        SheetBar {
            Layout.fillWidth: true
            title: sheet.title
            cancelText: sheet.cancelText
            confirmText: sheet.confirmText
            confirmEnabled: sheet.confirmEnabled
            onCancelTapped: {
                sheet.cancelTapped();
                sheet.close();
            }
            onConfirmTapped: sheet.confirmTapped()
        }

        // What the sheet holds scrolls within its own area, under the bar.
        Item {
            id: body
            clip: true
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
