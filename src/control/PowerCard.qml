import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Control

// Sleep, restart, shut down and empty the trash, each only asking for its confirmation, and a
// footnote on waking the computer again.
Card {
    id: card

    required property PowerCardModel model

    objectName: "powerCard"
    title: "Power"

    RowLayout {
        Layout.fillWidth: true
        spacing: Spacing.row

        Repeater {
            model: [
                { symbol: "powersleep", title: "Sleep", action: "sleep" },
                { symbol: "restart", title: "Restart", action: "restart" },
                { symbol: "power", title: "Shut down", action: "shutDown" }
            ]

            AbstractButton {
                id: powerButton

                required property var modelData

                objectName: "power_" + modelData.action
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: powerColumn.implicitHeight + 24
                onClicked: card.model.ask(modelData.action)

                background: Rectangle {
                    radius: 12
                    color: KitPalette.track
                    opacity: powerButton.down ? 0.4 : 0.7
                }
                contentItem: Item {
                    ColumnLayout {
                        id: powerColumn

                        anchors.centerIn: parent
                        spacing: 6

                        Symbol {
                            Layout.alignment: Qt.AlignHCenter
                            name: powerButton.modelData.symbol
                            size: TextSize.title3
                        }
                        PlainText {
                            Layout.alignment: Qt.AlignHCenter
                            text: powerButton.modelData.title
                            font.pixelSize: TextSize.caption
                            font.weight: Font.Medium
                        }
                    }
                }
            }
        }
    }

    AbstractButton {
        id: trashButton

        objectName: "emptyTrash"
        Layout.topMargin: 2
        implicitHeight: trashRow.implicitHeight + 4
        implicitWidth: trashRow.implicitWidth
        onClicked: card.model.ask("emptyTrash")

        contentItem: Row {
            id: trashRow

            spacing: Spacing.tight
            opacity: trashButton.down ? 0.6 : 1

            Symbol {
                name: "trash"
                size: TextSize.subheadline
                color: KitPalette.warn
            }
            PlainText {
                text: card.model.emptyTrashText
                font.pixelSize: TextSize.subheadline
                color: KitPalette.warn
            }
        }
    }

    PlainText {
        objectName: "powerFootnote"
        visible: text.length > 0
        Layout.fillWidth: true
        text: card.model.footnote
        wrapMode: Text.Wrap
        font.pixelSize: TextSize.footnote
        color: KitPalette.secondary
    }
}
