import QtQuick
import QtQuick.Controls
import Kestrel.Kit

// The switch every screen shows: Qt's, with a knob that stands out from the page in every look
// (the style's own is the page's colour, black on the Black look's dark track).
//
// The knob eases to its end only after the user's own tap or drag. A change of `checked` from
// the model (a record that arrives, a stored value read back) puts it there at once, so the
// control never shows a knob half-way because its value came a moment after it was made.
Switch {
    id: control

    indicator: Item {
        implicitWidth: 56
        implicitHeight: 28

        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2

        Rectangle {
            objectName: "toggleTrack"
            y: (parent.height - height) / 2
            width: parent.width
            height: 16
            radius: 8
            color: control.checked ? control.palette.dark : control.palette.midlight
        }

        Rectangle {
            id: knob

            // Set as a press ends, so the move that ends the user's tap or drag eases; cleared
            // once nothing eases any more.
            property bool eases: false

            objectName: "toggleKnob"
            x: Math.max(0, Math.min(parent.width - width, control.visualPosition * parent.width - (width / 2)))
            y: (parent.height - height) / 2
            width: 28
            height: 28
            radius: 16
            color: !control.enabled ? KitPalette.knobDisabled
                 : control.down ? KitPalette.knobPressed : KitPalette.knob
            border.width: control.visualFocus ? 2 : 1
            border.color: control.visualFocus ? control.palette.highlight
                        : control.enabled ? KitPalette.knobEdge : control.palette.midlight

            Behavior on x {
                enabled: knob.eases && !control.down
                SmoothedAnimation {
                    id: easing
                    velocity: 200
                    onRunningChanged: if (!running) knob.eases = false
                }
            }
        }
    }

    onPressedChanged: {
        if (pressed)
            return
        knob.eases = true
        // A release that moved nothing leaves nothing to ease.
        Qt.callLater(() => {
            if (!easing.running)
                knob.eases = false
        })
    }
}
