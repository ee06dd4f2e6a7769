import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Assistant

// One row under the transcript: listening, busy with its "Stop", a dictation problem, or speaking
// with its "Stop"; the first that applies, or nothing.
Item {
    id: line

    required property AssistantModel chat
    readonly property int row: chat.statusRow

    objectName: "statusLine"
    visible: row !== AssistantModel.NoRow
    implicitHeight: visible ? layout.implicitHeight + 12 : 0

    RowLayout {
        id: layout

        x: 16
        y: 6
        width: line.width - 32
        spacing: 8

        BusyIndicator {
            visible: line.row === AssistantModel.BusyRow
            running: visible
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
        }
        Symbol {
            visible: line.row !== AssistantModel.BusyRow
            name: line.row === AssistantModel.ListeningRow ? "waveform"
                : line.row === AssistantModel.ProblemRow ? "mic.slash.fill" : "speaker.wave.2.fill"
            size: TextSize.footnote + 2
            color: KitPalette.secondary
        }
        PlainText {
            objectName: "statusText"
            text: line.chat.statusText
            font.pixelSize: TextSize.footnote
            color: KitPalette.secondary
            wrapMode: Text.Wrap
            maximumLineCount: line.row === AssistantModel.BusyRow || line.row === AssistantModel.SpeakingRow ? 1 : 2
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Button {
            objectName: "statusStop"
            visible: line.row === AssistantModel.BusyRow || line.row === AssistantModel.SpeakingRow
            flat: true
            text: "Stop"
            font.pixelSize: TextSize.footnote
            font.weight: Font.DemiBold
            onClicked: line.row === AssistantModel.BusyRow ? line.chat.stop() : line.chat.stopSpeaking()
        }
    }
}
