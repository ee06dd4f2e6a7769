import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Control

// The focus modes, each with its symbol, name, summary and a button that starts it.
Card {
    id: card

    required property ModesCardModel model
    // While an action runs, no mode starts.
    property bool busy

    objectName: "modesCard"
    title: "Modes"

    LazyColumn {
        Layout.fillWidth: true
        spacing: Spacing.item
        model: card.model.rows

        delegate: RowLayout {
            id: modeRow

            required property string id
            required property string name
            required property string symbol
            required property string summary

            objectName: "modeRow"
            width: ListView.view.width
            spacing: Spacing.item

            Symbol {
                name: modeRow.symbol
                color: LookStore.accentText
                Layout.preferredWidth: 26
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 2
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Spacing.line

                PlainText {
                    Layout.fillWidth: true
                    text: modeRow.name
                    font.weight: Font.DemiBold
                }
                PlainText {
                    Layout.fillWidth: true
                    text: modeRow.summary
                    wrapMode: Text.Wrap
                    font.pixelSize: TextSize.footnote
                    color: KitPalette.secondary
                }
            }
            Button {
                objectName: "modeStart"
                topPadding: 4
                bottomPadding: 4
                leftPadding: 12
                rightPadding: 12
                text: "Start"
                enabled: !card.busy
                font.pixelSize: TextSize.subheadline
                onClicked: card.model.run(modeRow.id, modeRow.name)
            }
        }
    }
}
