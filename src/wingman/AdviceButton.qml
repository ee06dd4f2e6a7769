import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Wingman

// The advice button of a tab: its title, or the spinner and "Thinking…" while the page's request
// runs.
AbstractButton {
    id: go

    required property AdviceTabModel tab

    objectName: "adviceButton"
    Layout.fillWidth: true
    text: tab.adviceTitle
    enabled: !tab.adviceDisabled
    opacity: enabled || tab.page.busy ? 1 : 0.4
    topPadding: 14
    bottomPadding: 14
    onClicked: tab.advise()

    contentItem: Item {
        implicitHeight: goLabel.implicitHeight

        Row {
            id: goLabel

            anchors.centerIn: parent
            spacing: Spacing.tight

            BusyIndicator {
                objectName: "adviceSpinner"
                visible: go.tab.page.busy
                running: visible
                width: 20
                height: 20
                palette.dark: LookStore.onAccent
                anchors.verticalCenter: parent.verticalCenter
            }
            Symbol {
                name: "sparkles"
                size: TextSize.headline
                color: LookStore.onAccent
                anchors.verticalCenter: parent.verticalCenter
            }
            PlainText {
                objectName: "adviceButtonText"
                text: go.tab.page.busy ? "Thinking…" : go.text
                font.pixelSize: TextSize.headline
                font.weight: Font.DemiBold
                color: LookStore.onAccent
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    background: Rectangle {
        radius: 12
        color: LookStore.accentColor
        opacity: go.down ? 0.75 : 1
    }
}
