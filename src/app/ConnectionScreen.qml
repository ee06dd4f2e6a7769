import QtQuick
import Kestrel.App
import Kestrel.Kit

// The connection page as More opens it, over the page wash.
ScreenPage {
    objectName: "connectionScreen"

    ConnectionSettings {
        anchors.fill: parent
    }
}
