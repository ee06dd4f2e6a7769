import QtQuick
import QtQuick.Controls
import Kestrel.Kit

// A button that is its symbol on a touch target of 44 points: in the accent while `active`, else
// in the page's ink; named after its symbol for the screen reader unless named otherwise.
AbstractButton {
    id: button

    property string symbol
    property bool active: false
    property real symbolSize: TextSize.body

    implicitWidth: 44
    implicitHeight: 44
    opacity: enabled ? 1 : 0.4
    Accessible.name: symbol.replace(".fill", "")
    contentItem: Symbol {
        name: button.symbol
        size: button.symbolSize
        font.weight: Font.DemiBold
        color: button.active ? LookStore.accentText : KitPalette.primary
        opacity: button.down ? 0.5 : 1
    }
}
