pragma Singleton
import QtQuick

// The spacings screens are laid out with, in points.
QtObject {
    // Between the lines of a label, or a symbol and the title under it.
    readonly property int line: 2
    // Between the lines of a block, or a symbol and its text.
    readonly property int tight: 8
    // Between the parts of a banner or a status row.
    readonly property int row: 10
    // Between the items of a card, a group of buttons or a step row.
    readonly property int item: 12
    // Around a card's content.
    readonly property int inset: 16
    // The left and right margin of a page of text.
    readonly property int margin: 20
    // Between the sections of a page.
    readonly property int section: 22
}
