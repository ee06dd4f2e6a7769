import QtQuick
import Kestrel.Kit

// Text that is shown as it stands, never read as markup: every text that comes from outside (the
// computer's names and records, offers, codes) and every label built from one is a PlainText.
// Give it a style from TextSize and a colour from KitPalette or LookStore.
Text {
    textFormat: Text.PlainText
    font.pixelSize: TextSize.body
    color: KitPalette.primary
}
