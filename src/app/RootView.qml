import QtQuick
import QtQuick.Controls
import Kestrel.App
import Kestrel.Kit

// The whole window: the pairing screen while there is no pairing, the tabs once there is one,
// in the chosen accent and the colour scheme of the chosen background. A spinner shows while the
// stored pairing is read back, and in the first frame: the pairing screen and the tabs, with the
// modules they import, are compiled and made only once it is out, so the window shows at once.
Control {
    id: root

    property bool firstFrameOut: false

    objectName: "rootView"
    padding: 0

    Connections {
        id: firstFrame

        target: root.Window.window

        // Not while the frame is being handed out: on the event loop's next turn.
        function onFrameSwapped() {
            firstFrame.enabled = false;
            Qt.callLater(() => {
                root.firstFrameOut = true;
                rootModel.firstFrameShown();
            });
        }
    }

    RootModel {
        id: rootModel
    }

    background: PageWash {}

    contentItem: Loader {
        objectName: "rootContent"
        sourceComponent: !root.firstFrameOut ? waitingPage
                       : rootModel.face === RootModel.Tabs ? tabsPage
                       : rootModel.face === RootModel.Pairing ? pairingPage
                       : waitingPage
    }

    Component {
        id: waitingPage
        Item {
            objectName: "restoringPairing"
            // The spinner alone: the kit's `Loading` would make its notice and load the symbol
            // font, whose arrival lays out every text again, all before the first frame.
            Spinner {
                objectName: "loadingSpinner"
                anchors.centerIn: parent
                running: true
            }
        }
    }

    // Both by their files: neither they nor what they import are compiled with this view.
    Component {
        id: pairingPage
        Loader {
            source: "PairingScreen.qml"
        }
    }

    Component {
        id: tabsPage
        // Made afresh after every pairing, so Today is selected.
        Loader {
            source: "MainTabs.qml"
        }
    }

    Component.onCompleted: rootModel.appear()
}
