import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Client
import Kestrel.Kit
import Kestrel.Today

// The Today tab: the greeting header, the focus timer, today's tasks and habits, the check-in
// and the agenda, all from one polled record. What each row says comes from the model.
ScreenPage {
    id: screen

    objectName: "todayScreen"

    model: today

    TodayModel {
        id: today
    }

    Flickable {
        id: scroller

        objectName: "todayScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.implicitHeight + 24
        boundsBehavior: Flickable.DragOverBounds
        ScrollIndicator.vertical: ScrollIndicator {}

        // Pulled down far enough and let go: one refresh, its indicator held until it ends.
        readonly property bool pulledFar: contentY < -70
        onDragEnded: if (pulledFar) today.feed.reload()
        // Dragging the page puts the keyboard away.
        onMovementStarted: scroller.forceActiveFocus()

        BusyIndicator {
            objectName: "pullIndicator"
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(8, -scroller.contentY - height - 8)
            width: 32
            height: 32
            running: today.feed.reloading || scroller.pulledFar
            visible: running
        }

        ColumnLayout {
            id: page

            x: Spacing.inset
            width: scroller.width - 2 * Spacing.inset
            spacing: Spacing.inset

            PageHead {}

            // The header.
            ColumnLayout {
                objectName: "todayHeader"
                visible: today.hasRecord
                Layout.fillWidth: true
                Layout.topMargin: 12
                spacing: 6

                PlainText {
                    objectName: "dateLine"
                    font.pixelSize: TextSize.subheadline
                    color: KitPalette.secondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    text: today.dateLine
                }
                PlainText {
                    objectName: "greeting"
                    Layout.fillWidth: true
                    text: today.greeting
                    wrapMode: Text.Wrap
                    font.family: "DejaVu Serif"
                    font.pixelSize: TextSize.greeting
                    font.weight: Font.DemiBold
                }
                // Within the page's width: the weather gives way first, the count only past half
                // the page.
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 14
                    visible: today.weatherShown || today.unreadText !== ""

                    RowLayout {
                        visible: today.weatherShown
                        spacing: 5
                        Layout.fillWidth: true
                        Layout.maximumWidth: implicitWidth
                        Symbol {
                            name: today.weatherSymbol
                            size: 16
                            color: KitPalette.water
                        }
                        PlainText {
                            objectName: "weatherLabel"
                            font.pixelSize: TextSize.subheadline
                            color: KitPalette.secondary
                            text: today.weatherText
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                    }
                    RowLayout {
                        visible: today.unreadText !== ""
                        spacing: 5
                        Layout.minimumWidth: Math.min(implicitWidth, page.width / 2)
                        Symbol {
                            name: "envelope.fill"
                            size: 15
                            color: KitPalette.secondary
                        }
                        PlainText {
                            objectName: "unreadLabel"
                            font.pixelSize: TextSize.subheadline
                            color: KitPalette.secondary
                            text: today.unreadText
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }
                RowLayout {
                    visible: today.nowPlayingShown
                    Layout.fillWidth: true
                    spacing: 5
                    Symbol {
                        name: "music.note"
                        size: 15
                        color: KitPalette.secondary
                    }
                    PlainText {
                        objectName: "nowPlaying"
                        font.pixelSize: TextSize.subheadline
                        color: KitPalette.secondary
                        Layout.fillWidth: true
                        text: today.nowPlaying
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }

            FocusCard {
                visible: today.hasRecord
                Layout.fillWidth: true
                model: today.focus
            }

            Card {
                objectName: "tasksCard"
                visible: today.hasRecord
                Layout.fillWidth: true
                title: "Today's list"
                trailing: today.tasksTrailing !== "" ? today.tasksTrailing : undefined

                PlainText {
                    objectName: "noTasks"
                    font.pixelSize: TextSize.subheadline
                    color: KitPalette.secondary
                    wrapMode: Text.Wrap
                    visible: today.tasks.count === 0
                    Layout.fillWidth: true
                    text: "Nothing due. Add what matters most today."
                }

                // Made only while near the page's view.
                LazyColumn {
                    id: taskRows
                    Layout.fillWidth: true
                    visible: taskRows.count > 0
                    spacing: Spacing.item
                    model: today.tasks
                    delegate: AbstractButton {
                        id: taskRow

                        // The row's fields by their wire names ("id" cannot be a property's name).
                        readonly property var row: model

                        objectName: "task-" + taskRow.row.id
                        width: ListView.view.width
                        implicitHeight: taskLine.implicitHeight
                        onClicked: today.toggleTask(taskRow.row.id)
                        onPressAndHold: taskMenu.make().popup()
                        Accessible.name: taskRow.row.title

                        contentItem: RowLayout {
                            id: taskLine
                            spacing: Spacing.item

                            CheckMark {
                                Layout.alignment: Qt.AlignTop
                                isOn: taskRow.row.done
                                size: 26
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Spacing.line
                                PlainText {
                                    objectName: "taskTitle"
                                    Layout.fillWidth: true
                                    text: taskRow.row.title
                                    wrapMode: Text.Wrap
                                    font.strikeout: taskRow.row.done
                                    color: taskRow.row.done ? KitPalette.secondary : KitPalette.primary
                                }
                                PlainText {
                                    objectName: "taskDue"
                                    readonly property string line: today.dueLine(taskRow.row.overdue, taskRow.row.due)
                                    visible: line !== ""
                                    text: line
                                    font.pixelSize: TextSize.caption
                                    color: KitPalette.warn
                                }
                            }
                            Symbol {
                                objectName: "taskStar"
                                Layout.alignment: Qt.AlignTop
                                visible: today.showsStar(taskRow.row.priority, taskRow.row.done)
                                name: "star.fill"
                                size: 13
                                color: LookStore.readableOnPage(KitPalette.ember)
                            }
                        }

                        // Made at the first press and hold.
                        OnDemand {
                            id: taskMenu

                            Menu {
                                MenuItem {
                                    id: deleteItem

                                    objectName: "deleteTask"
                                    text: "Delete"
                                    onTriggered: today.deleteTask(taskRow.row.id)

                                    // Destructive: in the warning colour, with the bin.
                                    contentItem: Row {
                                        spacing: Spacing.tight
                                        Symbol {
                                            anchors.verticalCenter: parent.verticalCenter
                                            name: "trash"
                                            color: KitPalette.warn
                                        }
                                        PlainText {
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: deleteItem.text
                                            color: KitPalette.warn
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Spacing.row

                    Symbol {
                        Layout.preferredWidth: 26
                        name: "plus"
                        color: KitPalette.secondary
                    }
                    LineField {
                        id: addField

                        objectName: "addTaskField"
                        boxed: false
                        hint: "Add something for today"
                        text: today.newTask
                        EnterKey.type: Qt.EnterKeyDone
                        onTextEdited: today.newTask = text
                        onAccepted: today.addTask()
                    }
                }
            }

            Card {
                objectName: "habitsCard"
                visible: today.hasRecord
                Layout.fillWidth: true
                title: "Habits"
                trailing: today.habitsTrailing !== "" ? today.habitsTrailing : undefined

                PlainText {
                    objectName: "noHabits"
                    font.pixelSize: TextSize.subheadline
                    color: KitPalette.secondary
                    wrapMode: Text.Wrap
                    visible: today.habits.count === 0
                    Layout.fillWidth: true
                    text: "No habits are scheduled for today."
                }

                // Made only while near the page's view.
                LazyColumn {
                    id: habitRows
                    Layout.fillWidth: true
                    visible: habitRows.count > 0
                    spacing: Spacing.item
                    model: today.habits
                    delegate: AbstractButton {
                        id: habitRow

                        // The row's fields by their wire names ("id" cannot be a property's name).
                        readonly property var row: model

                        objectName: "habit-" + habitRow.row.id
                        width: ListView.view.width
                        implicitHeight: habitLine.implicitHeight
                        Accessible.name: habitRow.row.name
                        onClicked: today.toggleHabit(habitRow.row.id)

                        contentItem: RowLayout {
                            id: habitLine
                            spacing: Spacing.item

                            CheckMark {
                                isOn: habitRow.row.done
                                color: KitPalette.good
                                size: 26
                            }
                            Symbol {
                                Layout.preferredWidth: 22
                                name: habitRow.row.symbol
                                color: KitPalette.secondary
                            }
                            PlainText {
                                Layout.fillWidth: true
                                text: habitRow.row.name
                                elide: Text.ElideRight
                            }
                            RowLayout {
                                objectName: "habitStreak"
                                visible: today.showsStreak(habitRow.row.streak)
                                spacing: 3
                                Symbol {
                                    name: "flame.fill"
                                    size: 13
                                    color: LookStore.readableOnPage(KitPalette.ember)
                                }
                                PlainText {
                                    text: String(habitRow.row.streak)
                                    font.pixelSize: TextSize.figure
                                    font.weight: Font.DemiBold
                                }
                            }
                        }
                    }
                }
            }

            CheckInCard {
                visible: today.hasRecord
                Layout.fillWidth: true
                model: today.checkIn
            }

            Card {
                objectName: "agendaCard"
                visible: today.agendaShown
                Layout.fillWidth: true
                title: "Agenda"

                PlainText {
                    objectName: "agendaEmpty"
                    font.pixelSize: TextSize.subheadline
                    color: KitPalette.secondary
                    wrapMode: Text.Wrap
                    visible: today.events.count === 0 && today.reminders.count === 0
                    Layout.fillWidth: true
                    text: "Nothing on the calendar today."
                }

                // Made only while near the page's view.
                LazyColumn {
                    id: eventRows
                    Layout.fillWidth: true
                    visible: eventRows.count > 0
                    spacing: Spacing.item
                    model: today.events
                    delegate: RowLayout {
                        id: eventRow

                        // The row's fields by their wire names ("id" cannot be a property's name).
                        readonly property var row: model

                        objectName: "event-" + eventRow.row.id
                        width: ListView.view.width
                        spacing: Spacing.item

                        PlainText {
                            objectName: "eventTime"
                            Layout.preferredWidth: 70
                            Layout.alignment: Qt.AlignTop
                            text: today.eventTime(eventRow.row.start, eventRow.row.allDay)
                            font.pixelSize: TextSize.figure
                            font.weight: Font.Medium
                            color: KitPalette.secondary
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Spacing.line
                            PlainText {
                                Layout.fillWidth: true
                                text: eventRow.row.title
                                wrapMode: Text.Wrap
                            }
                            PlainText {
                                Layout.fillWidth: true
                                visible: eventRow.row.location !== ""
                                text: eventRow.row.location
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: TextSize.caption
                                color: KitPalette.secondary
                            }
                        }
                    }
                }

                // Made only while near the page's view.
                LazyColumn {
                    id: reminderRows
                    Layout.fillWidth: true
                    visible: reminderRows.count > 0
                    spacing: Spacing.item
                    model: today.reminders
                    delegate: AbstractButton {
                        id: reminderRow

                        // The row's fields by their wire names ("id" cannot be a property's name).
                        readonly property var row: model

                        objectName: "reminder-" + reminderRow.row.id
                        width: ListView.view.width
                        implicitHeight: reminderLine.implicitHeight
                        Accessible.name: reminderRow.row.title
                        onClicked: today.completeReminder(reminderRow.row.id)

                        contentItem: RowLayout {
                            id: reminderLine
                            spacing: Spacing.item

                            CheckMark {
                                isOn: false
                                size: 22
                            }
                            PlainText {
                                Layout.fillWidth: true
                                text: reminderRow.row.title
                                wrapMode: Text.Wrap
                            }
                            PlainText {
                                text: reminderRow.row.list
                                font.pixelSize: TextSize.caption
                                color: KitPalette.secondary
                            }
                        }
                    }
                }
            }
        }
    }
}
