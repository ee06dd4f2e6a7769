import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.App
import Kestrel.Kit
import Kestrel.MyPages

// The Pages tab: the hub pages switched on and off and put in order, and the user's own pages,
// each opening its editor, swiped away or made from a description.
SettingsList {
    id: tab

    // The settings' stack, which the editor is pushed on.
    property ScreenStack stack

    objectName: "pagesSettings"

    PagesSettingsModel {
        id: pages
    }

    SettingsSection {
        objectName: "hubSection"
        Layout.fillWidth: true
        header: "Pages on More"
        action: pages.editing ? "Done" : "Edit"
        onActionTapped: pages.editing = !pages.editing
        footer: "Switch pages off to hide them from their folders. Tap Edit to change the order inside each folder."

        // Rows in a column of their own: a layout does not take rows that come and go.
        Column {
            id: hubRows

            Layout.fillWidth: true

            Repeater {
                model: pages.hubPages

                delegate: EditRow {
                    id: hubRow

                    readonly property var row: model

                    objectName: "hubRow-" + row.page
                    editing: pages.editing
                    deletable: false
                    position: index
                    rowCount: pages.hubPages.count
                    onMoveTo: to => pages.moveHubPage(index, to)

                    RowLayout {
                        width: parent.width
                        spacing: 12

                        SymbolTile {
                            Layout.leftMargin: Spacing.inset
                            color: hubRow.row.color
                            symbol: hubRow.row.symbol
                        }
                        PlainText {
                            objectName: "hubTitle"
                            Layout.fillWidth: true
                            text: hubRow.row.title
                            elide: Text.ElideRight
                        }
                        Toggle {
                            objectName: "hubSwitch"
                            Layout.rightMargin: Spacing.tight
                            visible: !pages.editing
                            checked: hubRow.row.shown
                            onToggled: pages.setShown(hubRow.position, checked)
                            Accessible.name: hubRow.row.title
                        }
                    }
                }
            }
        }
    }

    SettingsSection {
        Layout.fillWidth: true
        header: "Your own pages"
        footer: "Describe a page (\u201CYouTube, Netflix, lock my Mac, volume 30\u201D) and it's built straight away from buttons, links and notes. Swipe to delete."

        // The user makes as many pages as they like: only the rows near the page's view are made.
        LazyColumn {
            objectName: "myPageRows"
            Layout.fillWidth: true
            model: MyPages.pages

            delegate: EditRow {
                id: mine

                readonly property var row: model

                objectName: "myPageRow-" + index
                width: ListView.view.width
                editing: pages.editing
                movable: false
                position: index
                onDeleteTapped: pages.removeMyPage(index)
                onClicked: if (!pages.editing && tab.stack)
                    tab.stack.open("pageEditor", { pageID: row.id })

                RowLayout {
                    width: parent.width
                    spacing: 12

                    Symbol {
                        Layout.leftMargin: Spacing.inset
                        name: mine.row.symbol
                        size: 20
                        color: LookStore.accentText
                    }
                    PlainText {
                        objectName: "myPageTitle"
                        Layout.fillWidth: true
                        text: mine.row.title
                        elide: Text.ElideRight
                    }
                    Symbol {
                        Layout.rightMargin: Spacing.inset
                        name: "chevron.right"
                        size: 14
                        color: KitPalette.tertiary
                    }
                }
            }
        }

        PlainText {
            objectName: "pagesSaveProblem"
            visible: text !== ""
            Layout.fillWidth: true
            Layout.leftMargin: Spacing.inset
            Layout.rightMargin: Spacing.inset
            text: MyPages.saveProblem
            font.pixelSize: TextSize.subheadline
            color: LookStore.readableOnPage(KitPalette.warn)
            wrapMode: Text.Wrap
        }

        SettingsRow {
            objectName: "makePage"
            label: "Make a page"
            symbol: "plus.circle.fill"
            opens: true
            onTapped: pages.making = true
        }
    }

    Loader {
        active: pages.making
        sourceComponent: MakePageSheet {
            visible: true
            onClosed: pages.making = false
        }
    }
}
