import QtQuick
import QtQuick.Controls
import Kestrel.App
import Kestrel.Kit

// The whole window: the pairing screen while there is no pairing, the tabs once there is one,
// in the chosen accent and the colour scheme of the chosen background. A spinner shows while the
// stored pairing is read back.
Control {
    id: root

    objectName: "rootView"
    padding: 0

    RootModel {
        id: rootModel
    }

    background: PageWash {}

    contentItem: Loader {
        objectName: "rootContent"
        sourceComponent: rootModel.face === RootModel.Tabs ? tabsPage
                       : rootModel.face === RootModel.Pairing ? pairingPage
                       : waitingPage
    }

    Component {
        id: waitingPage
        Item {
            objectName: "restoringPairing"
            Loading {
                anchors.centerIn: parent
            }
        }
    }

    Component {
        id: pairingPage
        PairingScreen {}
    }

    Component {
        id: tabsPage
        // Made afresh after every pairing, so Today is selected.
        MainTabs {}
    }

    Component.onCompleted: rootModel.appear()
}
