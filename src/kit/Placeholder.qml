import QtQuick
import Kestrel.Kit

// The hint a text field shows while it is empty, as plain text: a field's own placeholderText is
// read as markup. Put it inside the field (a TextField or a TextArea) and name the field.
PlainText {
    required property Item field

    x: field.leftPadding
    y: field.topPadding
    width: field.width - field.leftPadding - field.rightPadding
    height: field.height - field.topPadding - field.bottomPadding
    visible: field.length === 0 && field.preeditText === ""
    font: field.font
    color: KitPalette.tertiary
    verticalAlignment: field.verticalAlignment
    elide: Text.ElideRight
}
