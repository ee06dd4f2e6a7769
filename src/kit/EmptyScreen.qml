import QtQuick
import Kestrel.Kit

// The page of a screen that is not built yet: only its title.
ScreenPage {
    id: screen

    objectName: "emptyScreen"

    PlainText {
        objectName: "screenTitle"
        x: Spacing.margin
        y: Spacing.inset
        width: screen.width - 2 * Spacing.margin
        text: screen.title
        font.pixelSize: TextSize.largeTitle
        font.weight: Font.Bold
        elide: Text.ElideRight
    }
}
