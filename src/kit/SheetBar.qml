import QtQuick
import QtQuick.Controls
import Kestrel.Kit

// The header of every sheet: the title centred on the sheet, an optional cancelling button at the
// start and a confirming one at the end, each with its text at the page's inset from the edge.
// It lies above the sheet's content, which scrolls under it, and takes its own taps.
Item {
    id: bar

    property string title
    property string cancelText
    property string confirmText
    property bool confirmEnabled: true
    // While the confirmed work runs, a spinner stands where the confirming button was.
    property bool busy: false
    property color color: LookStore.pageColor
    signal cancelTapped()
    signal confirmTapped()

    // Both sides keep the widest button's room, so the title stays on the sheet's centre line.
    readonly property real sideRoom: Math.max(cancel.visible ? cancel.implicitWidth : 0,
                                              confirmText !== "" ? confirm.implicitWidth : 0)

    objectName: "sheetBar"
    implicitHeight: 52
    z: 1

    // Taps on the bar stop here, never reaching what scrolls beneath it.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }
    Rectangle {
        anchors.fill: parent
        color: bar.color
    }

    AbstractButton {
        id: cancel

        objectName: "sheetCancel"
        anchors.left: parent.left
        anchors.leftMargin: Spacing.inset - Spacing.tight
        anchors.verticalCenter: parent.verticalCenter
        visible: bar.cancelText !== ""
        padding: Spacing.tight
        Accessible.name: bar.cancelText
        onClicked: bar.cancelTapped()
        contentItem: PlainText {
            text: bar.cancelText
            font.pixelSize: TextSize.body
            color: LookStore.accentText
            opacity: cancel.down ? 0.6 : 1
        }
    }
    PlainText {
        objectName: "sheetTitle"
        anchors.centerIn: parent
        width: Math.max(0, parent.width - 2 * (bar.sideRoom + Spacing.inset))
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: bar.title
        font.pixelSize: TextSize.headline
        font.weight: Font.DemiBold
    }
    AbstractButton {
        id: confirm

        objectName: "sheetConfirm"
        anchors.right: parent.right
        anchors.rightMargin: Spacing.inset - Spacing.tight
        anchors.verticalCenter: parent.verticalCenter
        visible: bar.confirmText !== "" && !bar.busy
        enabled: bar.confirmEnabled
        padding: Spacing.tight
        Accessible.name: bar.confirmText
        onClicked: bar.confirmTapped()
        contentItem: PlainText {
            text: bar.confirmText
            font.pixelSize: TextSize.body
            font.weight: Font.DemiBold
            color: confirm.enabled ? LookStore.accentText : KitPalette.tertiary
            opacity: confirm.down ? 0.6 : 1
        }
    }
    BusyIndicator {
        objectName: "sheetSpinner"
        anchors.right: parent.right
        anchors.rightMargin: Spacing.inset - Spacing.tight
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        visible: bar.busy
        running: visible
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: KitPalette.hairline
    }
}
