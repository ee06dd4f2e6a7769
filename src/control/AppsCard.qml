import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Control

// The computer's apps: a dot for running, the name that opens it, and Quit for a running one.
Card {
    id: card

    required property AppsCardModel model
    // While an action runs, the rows wait.
    property bool busy

    objectName: "appsCard"
    title: "Apps"
    trailing: "Tap to open"

    LazyColumn {
        Layout.fillWidth: true
        spacing: Spacing.item
        model: card.model.rows

        delegate: RowLayout {
            id: appRow

            required property string name
            required property bool running

            objectName: "appRow"
            width: ListView.view.width
            spacing: Spacing.item
            enabled: !card.busy
            opacity: enabled ? 1 : 0.45

            Rectangle {
                implicitWidth: 9
                implicitHeight: 9
                radius: 4.5
                color: appRow.running ? KitPalette.good : "transparent"
                border.width: appRow.running ? 0 : 1
                border.color: KitPalette.withAlpha(KitPalette.secondary, 0.4)
            }
            AbstractButton {
                objectName: "appOpen"
                Layout.fillWidth: true
                implicitHeight: appName.implicitHeight + 8
                onClicked: card.model.open(appRow.name)
                contentItem: PlainText {
                    id: appName
                    text: appRow.name
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
            }
            Button {
                objectName: "appQuit"
                topPadding: 4
                bottomPadding: 4
                leftPadding: 12
                rightPadding: 12
                visible: appRow.running
                text: "Quit"
                font.pixelSize: TextSize.subheadline
                onClicked: card.model.quit(appRow.name)
            }
        }
    }
}
