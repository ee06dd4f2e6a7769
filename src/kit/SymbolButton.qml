import QtQuick
import QtQuick.Controls
import Kestrel.Kit

// A button that is only its symbol, in the accent unless tinted otherwise.
AbstractButton {
    id: button

    property string symbol
    property color tint: LookStore.accentText

    padding: 4
    contentItem: Symbol {
        name: button.symbol
        size: TextSize.body
        color: button.tint
        opacity: button.down ? 0.5 : 1
    }
}
