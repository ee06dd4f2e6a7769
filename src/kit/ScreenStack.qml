import QtQuick
import QtQuick.Controls
import Kestrel.Kit

// One navigation stack, a tab's or More's. It starts on the screen `root` and opens further
// screens by their id in the screen table; once one is open over the first, a bar on top shows
// its title and the way back.
Item {
    id: stack

    required property string root
    // False: the first screen is made by start() or prepare() rather than with the stack.
    property bool startsAtOnce: true
    readonly property int depth: views.depth
    readonly property Item current: views.currentItem
    // The first screen while prepare() makes it.
    property var making: null
    // The first screen is made, with every part of it it makes later.
    readonly property bool made: views.depth > 0 && !(views.get(0).partsToMake > 0)

    // Makes the first screen now, unless it is made; one that prepare() is making is finished now.
    function start() {
        if (views.depth > 0)
            return;
        if (stack.making)
            stack.making.forceCompletion();
        else
            views.push(Screens.url(stack.root), stack.initial(stack.root), StackView.Immediate);
    }

    // Makes the first screen in small steps between the window's frames (incubated), unless it is
    // made or being made. Without an incubation controller on the engine it is made at once.
    function prepare() {
        if (views.depth > 0 || stack.making)
            return;
        const component = Qt.createComponent(Screens.url(stack.root));
        if (component.status !== Component.Ready)
            return stack.start(); // says why it cannot be made
        const incubator = component.incubateObject(views, stack.initial(stack.root, { visible: false }));
        const made = function (status) {
            stack.making = null;
            if (status === Component.Ready)
                views.push(incubator.object, {}, StackView.Immediate);
        };
        if (incubator.status !== Component.Loading)
            return made(incubator.status);
        stack.making = incubator;
        incubator.onStatusChanged = made;
    }

    // Opens the screen `id` over the current one and returns it. `properties` are set as it is
    // made; a title among them replaces the table's.
    function open(id, properties) {
        return views.push(Screens.url(id), initial(id, properties));
    }

    // Back to the screen under the current one.
    function back() {
        if (views.depth > 1)
            views.pop();
    }

    function initial(id, properties) {
        return Object.assign({ title: Screens.title(id), stack: stack }, properties || {});
    }

    Item {
        id: bar

        objectName: "stackBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        visible: views.depth > 1
        height: visible ? 44 : 0

        AbstractButton {
            id: backButton

            objectName: "stackBack"
            x: Spacing.tight
            // What the title whole and the action leave free, and at least a third of the bar.
            readonly property real room: Math.max(bar.width / 3,
                                                  bar.width - x - 2 * Spacing.tight - barTitle.implicitWidth
                                                      - (actionButton.visible ? actionButton.width + Spacing.inset
                                                                              : Spacing.inset))

            width: Math.min(implicitWidth, room)
            height: bar.height
            Accessible.name: backTitle.text
            onClicked: stack.back()

            contentItem: Row {
                spacing: Spacing.line
                opacity: backButton.down ? 0.6 : 1

                Symbol {
                    id: chevron

                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.left"
                    size: TextSize.title2
                    color: LookStore.accentText
                }
                PlainText {
                    id: backTitle

                    objectName: "stackBackTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    // From the button's room, not its width: the button is as wide as this.
                    width: Math.min(implicitWidth, backButton.room - chevron.width - Spacing.line)
                    text: views.depth > 1 ? views.get(views.depth - 2).title : ""
                    color: LookStore.accentText
                    elide: Text.ElideRight
                }
            }
        }

        AbstractButton {
            id: actionButton

            readonly property Item page: views.currentItem

            objectName: "stackAction"
            anchors.right: parent.right
            anchors.rightMargin: Spacing.inset
            height: bar.height
            visible: page !== null && page.barAction !== undefined && page.barAction !== ""
            enabled: visible && page.barActionEnabled
            Accessible.name: actionTitle.text
            onClicked: page.barActionTapped()

            contentItem: PlainText {
                id: actionTitle

                objectName: "stackActionTitle"
                text: actionButton.visible ? actionButton.page.barAction : ""
                font.pixelSize: TextSize.body
                font.weight: Font.DemiBold
                color: actionButton.enabled ? LookStore.accentText : KitPalette.tertiary
                opacity: actionButton.down ? 0.6 : 1
                verticalAlignment: Text.AlignVCenter
            }
        }

        // Centred on the bar while it fits there; otherwise as near the centre as the buttons let
        // it be, cut only when the whole room between them is too little.
        PlainText {
            readonly property real start: backButton.x + backButton.width + Spacing.tight
            readonly property real end: (actionButton.visible ? actionButton.x : bar.width - Spacing.inset) - Spacing.tight

            id: barTitle

            objectName: "stackTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, end - start))
            x: Math.max(start, Math.min((bar.width - width) / 2, end - width))
            text: views.currentItem ? views.currentItem.title : ""
            font.pixelSize: TextSize.headline
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: KitPalette.hairline
        }
    }

    StackView {
        id: views

        objectName: "stackViews"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        clip: true

        Component.onCompleted: {
            if (stack.startsAtOnce)
                stack.start();
        }
    }
}
