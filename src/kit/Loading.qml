import QtQuick
import Kestrel.Kit

// A spinner while there is nothing to show yet; once a problem is known (even an empty text),
// the "Not connected" notice with it.
Item {
    id: loading

    property var problem
    readonly property bool hasProblem: problem !== undefined && problem !== null

    implicitWidth: hasProblem ? notice.implicitWidth : spinner.implicitWidth
    implicitHeight: hasProblem ? notice.implicitHeight : spinner.implicitHeight + 120

    Spinner {
        id: spinner
        objectName: "loadingSpinner"
        anchors.centerIn: parent
        visible: !loading.hasProblem
        running: visible
    }

    Hint {
        id: notice
        objectName: "loadingHint"
        width: loading.width
        visible: loading.hasProblem
        symbol: "wifi.exclamationmark"
        title: "Not connected"
        message: loading.hasProblem ? String(loading.problem) : ""
    }
}
