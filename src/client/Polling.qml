import QtQuick
import QtQuick.Controls
import Kestrel.Client

// Runs `feed` while the screen it sits in is on view and the scene is active, and shows the
// alert of a failed action. Place it once inside the screen: `Polling { feed: model.feed }`.
Item {
    id: polling

    property Feed feed
    // The screen's own visibility: a page covered in a stack or a tab not selected is not shown.
    property bool shown: parent ? parent.visible : false

    PollingControl {
        id: control
        feed: polling.feed
        shown: polling.shown
        drawn: polling.Window.window !== null && polling.Window.window.visible
        // The frame that shows the page is asked for, so that one comes even when nothing else
        // on the window changed.
        onHoldingChanged: if (holding && polling.Window.window) polling.Window.window.update()
        onAlertChanged: {
            const open = alert.made && alert.made.visible;
            if (alertShown && !open)
                alert.make().open()
            else if (!alertShown && open)
                alert.made.close()
        }
    }

    // Not while the frame is being handed out: on the event loop's next turn.
    Connections {
        target: control.holding ? polling.Window.window : null

        function onFrameSwapped() {
            Qt.callLater(control.frameShown);
        }
    }

    OnDemand {
        id: alert

        Dialog {
            id: dialog
            objectName: "noticeAlert"
            parent: Overlay.overlay
            anchors.centerIn: parent
            width: Math.min(320, parent ? parent.width - 40 : 320)
            modal: true
            title: control.alertTitle
            standardButtons: Dialog.Ok
            // The title inset from the dialog's edges, so what lies behind the dialog never meets it.
            header: Item {
                implicitHeight: alertTitle.implicitHeight + 12

                Label {
                    id: alertTitle

                    x: 12
                    y: 12
                    width: parent.width - 24
                    text: dialog.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.bold: true
                }
            }
            // However the alert goes away, the notice goes with it.
            onClosed: control.dismissAlert()

            Label {
                width: parent.width
                text: control.alertMessage
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
        }
    }
}
