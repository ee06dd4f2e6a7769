import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit

// A kit field in a rounded border that grows with its text from `minLines` to `maxLines` lines
// and scrolls beyond them. A one-line entry is a `LineBox`.
Rectangle {
    id: box

    property alias text: field.text
    property alias hint: field.hint
    property int minLines: 1
    property int maxLines: 1
    signal edited(string text)

    Layout.fillWidth: true
    implicitHeight: Math.min(Math.max(field.implicitHeight, minLines * bodyMetrics.lineSpacing),
                             maxLines * bodyMetrics.lineSpacing) + 16
    radius: 8
    color: LookStore.cardFill
    border.color: KitPalette.track
    border.width: 1

    FontMetrics {
        id: bodyMetrics
        font.pixelSize: TextSize.body
    }

    Flickable {
        x: 10
        y: 8
        width: box.width - 20
        height: box.height - 16
        contentWidth: width
        contentHeight: field.implicitHeight
        clip: true
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        TextArea.flickable: Field {
            id: field

            padding: 0
            background: null
            textFormat: TextEdit.PlainText
            selectionColor: LookStore.accentColor
            selectedTextColor: LookStore.onAccent
            onTextChanged: box.edited(text)
        }
    }
}
