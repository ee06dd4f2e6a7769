import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.App
import Kestrel.Kit

// The paired app: its tabs with a bar at the bottom, each tab a navigation stack of its own that
// starts on the tab's screen.
Item {
    id: tabs

    objectName: "mainTabs"

    MainTabsModel {
        id: tabsModel
    }

    StackLayout {
        objectName: "tabPages"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: bar.top
        currentIndex: tabsModel.tab

        Repeater {
            id: stacks

            model: tabsModel.screens
            delegate: ScreenStack {
                required property int index
                required property string modelData
                objectName: "tabPage" + index
                root: modelData
                // The chosen tab's screen comes with the first frame; the others follow it.
                startsAtOnce: index === tabsModel.tab
                onMadeChanged: tabs.prepareNext()
            }
        }
    }

    // Every tab's screen is made with the tabs, the one on view first: the others in small steps
    // between frames, beginning once the first frame is out, so the tabs show without waiting for
    // screens unseen and no frame waits for one. They are made one after another in the bar's
    // order, each with the parts it makes later, each given all the time between frames, so the
    // next tab along is ready soonest. A tab chosen before its screen is ready has the screen
    // finished at once; its later parts go on being made between frames.
    function prepareNext() {
        if (making.enabled)
            return;
        for (let index = 0; index < stacks.count; ++index) {
            const stack = stacks.itemAt(index);
            if (stack && (stack.making || (stack.depth > 0 && !stack.made)))
                return;
        }
        for (let index = 0; index < stacks.count; ++index) {
            const stack = stacks.itemAt(index);
            if (stack && stack.depth === 0)
                return stack.prepare();
        }
        tabsModel.made();
    }

    Connections {
        target: tabsModel

        function onTabChanged() {
            stacks.itemAt(tabsModel.tab).start();
        }
    }

    Connections {
        id: making

        target: tabs.Window.window

        function onFrameSwapped() {
            making.enabled = false;
            tabs.prepareNext();
        }
    }

    Rectangle {
        id: bar

        objectName: "tabBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 58
        color: LookStore.pageColor

        // The bar's own shade over the page colour, with a hairline on top.
        Rectangle {
            anchors.fill: parent
            color: LookStore.cardFill
        }
        Rectangle {
            width: parent.width
            height: 1
            color: KitPalette.hairline
        }

        RowLayout {
            anchors.fill: parent
            anchors.topMargin: 6
            anchors.bottomMargin: 4
            spacing: 0

            Repeater {
                model: tabsModel.tabs
                delegate: AbstractButton {
                    id: tabButton

                    required property int index
                    required property var modelData
                    readonly property color tone: checked ? LookStore.accentText : KitPalette.secondary

                    objectName: "tab" + tabButton.index
                    checked: tabsModel.tab === tabButton.index
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    Accessible.name: tabButton.modelData.title
                    onClicked: tabsModel.tab = tabButton.index

                    contentItem: Column {
                        spacing: Spacing.line

                        Symbol {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: tabButton.modelData.symbol
                            size: 25
                            color: tabButton.tone
                        }
                        PlainText {
                            objectName: "tabTitle"
                            width: parent.width
                            text: tabButton.modelData.title
                            font.pixelSize: TextSize.tabBar
                            font.weight: Font.Medium
                            color: tabButton.tone
                            horizontalAlignment: Text.AlignHCenter
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }
            }
        }
    }
}
