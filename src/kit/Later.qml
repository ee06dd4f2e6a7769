import QtQuick
import Kestrel.Kit

// A part of a screen that does not show until something comes (the screen's record): made after
// the screen, in small steps between the window's frames, so a screen chosen at once costs its
// frame only what that frame shows; made at once the moment it is `needed` and not yet there.
// `Later { needed: model.hasRecord; ColumnLayout { ... } }`. The ScreenPage it sits in counts it
// in `partsToMake` until it is made, so the tabs not on view are made one whole screen at a time.
// Without an incubation controller on the engine (a test's) it is made with the screen.
Loader {
    id: later

    default property Component part
    property bool needed: false

    // The ScreenPage this part sits in, however deep.
    readonly property ScreenPage page: pageAbove(parent)
    property bool counted: false

    function pageAbove(item) {
        while (item && !(item instanceof ScreenPage))
            item = item.parent
        return item
    }

    function settle(gone) {
        if (later.counted && (gone || later.status !== Loader.Loading)) {
            later.counted = false
            if (later.page)
                later.page.partsToMake -= 1
        }
    }

    sourceComponent: part
    asynchronous: !needed

    onStatusChanged: settle(false)
    Component.onCompleted: {
        if (later.status === Loader.Loading && later.page) {
            later.counted = true
            later.page.partsToMake += 1
        }
    }
    Component.onDestruction: settle(true)
}
