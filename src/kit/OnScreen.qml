import QtQuick
import Kestrel.Client

// Tells `model` when the item it sits in comes on screen and when it goes (hidden, covered in a
// stack, a tab not selected, or destroyed). Every ScreenPage holds one for its model; a view
// inside a page with a model of its own (the trackpad's motion mode) places its own.
Item {
    id: onScreen

    property ScreenModel model
    readonly property bool shown: parent ? parent.visible : false

    function tell() {
        if (!model)
            return
        if (shown)
            model.appear()
        else
            model.disappear()
    }

    onShownChanged: tell()
    onModelChanged: tell()
    Component.onCompleted: tell()
    Component.onDestruction: if (model) model.disappear()
}
