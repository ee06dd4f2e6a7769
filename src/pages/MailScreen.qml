import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Client
import Kestrel.Kit
import Kestrel.Pages

// The inbox the computer reads for the phone: one notice when the list is empty or stale, and a
// row per message that opens it.
ScreenPage {
    id: screen

    objectName: "mailScreen"

    model: mail

    MailScreenModel {
        id: mail
    }

    // The unread count in the title, once there is a mailbox.
    Binding {
        target: screen
        property: "title"
        value: mail.title
        when: mail.hasRecord
    }

    // Only the rows near the screen are made; together they draw one card.
    ListView {
        id: flick

        objectName: "mailScroller"
        anchors.fill: parent
        boundsBehavior: Flickable.DragOverBounds
        ScrollIndicator.vertical: ScrollIndicator {}
        model: mail.messages

        header: Item {
            width: flick.width
            implicitHeight: Spacing.inset + top.implicitHeight
                            + (top.implicitHeight > 0 && mail.messages.count > 0 ? Spacing.item : 0)

            ColumnLayout {
                id: top

                x: Spacing.inset
                y: Spacing.inset
                width: parent.width - 2 * Spacing.inset
                spacing: Spacing.item

                PageHead {
                    strip: false
                }

                Hint {
                    objectName: "mailNotice"
                    visible: mail.noticeShown
                    Layout.fillWidth: true
                    symbol: mail.noticeSymbol
                    title: mail.noticeTitle
                    message: mail.noticeMessage
                }
            }
        }

        delegate: Item {
            id: slot

            readonly property bool first: index === 0
            readonly property bool last: index === mail.messages.count - 1

            width: flick.width
            implicitHeight: message.implicitHeight + (first ? Spacing.tight : 0) + (last ? Spacing.tight : 0)

            CardSlice {
                x: Spacing.inset
                width: parent.width - 2 * Spacing.inset
                height: parent.height
                first: slot.first
                last: slot.last
            }

            AbstractButton {
                id: message

                readonly property var row: model

                objectName: "mailRow_" + row.id
                x: 2 * Spacing.inset
                y: slot.first ? Spacing.tight : 0
                width: slot.width - 4 * Spacing.inset
                padding: 0
                topPadding: Spacing.row
                bottomPadding: Spacing.row
                onClicked: screen.stack.open("mailDetail", { message: mail.messages.get(index) })

                background: Rectangle {
                    color: message.down ? KitPalette.track : "transparent"
                    radius: 8
                }

                Rectangle {
                    visible: !slot.first
                    width: parent.width
                    height: 1
                    color: KitPalette.hairline
                }

                contentItem: RowLayout {
                    id: line

                    spacing: Spacing.row

                    // Read or not, the dot keeps its place, so senders line up.
                    Rectangle {
                        objectName: "unreadDot"
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 6
                        implicitWidth: 8
                        implicitHeight: 8
                        radius: 4
                        color: message.row.unread ? LookStore.accentColor : "transparent"
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Spacing.line

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 6

                            PlainText {
                                objectName: "mailFrom"
                                Layout.fillWidth: true
                                text: message.row.from
                                font.weight: message.row.unread ? Font.DemiBold : Font.Normal
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            PlainText {
                                objectName: "mailDate"
                                visible: text !== ""
                                text: mail.rowDate(message.row.date)
                                font.pixelSize: TextSize.caption
                                color: KitPalette.secondary
                            }
                        }
                        PlainText {
                            objectName: "mailSubject"
                            Layout.fillWidth: true
                            text: message.row.subject
                            font.pixelSize: TextSize.subheadline
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        PlainText {
                            objectName: "mailSnippet"
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: message.row.snippet
                            font.pixelSize: TextSize.footnote
                            color: KitPalette.secondary
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            maximumLineCount: 2
                        }
                    }
                }
            }
        }

        footer: Item {
            width: flick.width
            implicitHeight: Spacing.inset
        }
    }

    PullToRefresh {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        flickable: flick
        running: mail.feed.reloading
        onRefresh: mail.feed.reload()
    }
}
