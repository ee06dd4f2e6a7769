import QtQuick
import QtQuick.Controls
import Kestrel.Kit

// A button that is only its text in the accent colour.
AbstractButton {
    id: button

    padding: 4
    contentItem: PlainText {
        text: button.text
        font.pixelSize: TextSize.subheadline
        color: LookStore.accentText
        opacity: button.down ? 0.5 : 1
    }
}
