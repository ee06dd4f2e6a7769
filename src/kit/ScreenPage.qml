import QtQuick
import Kestrel.Client
import Kestrel.Kit

// What every screen of a ScreenStack is built on: its title, the stack that shows it (to open
// further screens with `stack.open(id)`), and the page background behind it. A screen with a
// `barAction` has it as a button at the end of the stack's bar ("Edit", "Done"), which reports
// `barActionTapped`.
// Its `model` is told when the page comes on screen and when it goes (hidden, covered in a stack,
// a tab not selected, or destroyed); while it is on screen and the scene is active, the model's
// feed, if it has one, is polled, and the alert of a failed action shows. The first item of the
// screen's content is a `PageHead`: the connection strip and, while that feed has no record, the
// loading state.
Item {
    id: page

    property string title
    property ScreenStack stack
    property string barAction
    property bool barActionEnabled: true
    property ScreenModel model
    // The screen's `Later` parts still being made between frames.
    property int partsToMake: 0
    // The page has been on view: true from the turn after the first frame that showed it, at once
    // in a window that does not draw. A part that only waits for room (`Later { needed:
    // page.drawn }`) then costs the frame after the page's first, not that one.
    readonly property bool drawn: firstFrame.step === 1
    signal barActionTapped()

    // Only the frames of a window the page is on view in count.
    FrameSteps {
        id: firstFrame

        window: page.visible ? page.Window.window : null
    }

    OnScreen {
        model: page.model
    }

    PageWash {
        anchors.fill: parent
        z: -1
    }

    // Only a page whose model has a feed polls, and has the alert of a failed action.
    Loader {
        active: page.model !== null && page.model.feed !== null
        sourceComponent: Polling {
            feed: page.model ? page.model.feed : null
            shown: page.model ? page.model.onScreen : false
        }
    }
}
