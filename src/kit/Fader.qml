import QtQuick
import QtQuick.Controls
import Kestrel.Kit

// The slider every screen shows: Qt's, with a handle that stands out from the page in every look
// (the style's own is the page's colour, unseen on a dark page).
Slider {
    id: control

    handle: Rectangle {
        objectName: "faderHandle"
        x: control.leftPadding + (control.horizontal ? control.visualPosition * (control.availableWidth - width)
                                                     : (control.availableWidth - width) / 2)
        y: control.topPadding + (control.horizontal ? (control.availableHeight - height) / 2
                                                    : control.visualPosition * (control.availableHeight - height))
        implicitWidth: 28
        implicitHeight: 28
        radius: width / 2
        color: !control.enabled ? KitPalette.knobDisabled
             : control.pressed ? KitPalette.knobPressed : KitPalette.knob
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? control.palette.highlight
                    : control.enabled ? KitPalette.knobEdge : control.palette.midlight
    }
}
