import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Pages

// One message: its header as the list had it, and its plain text, asked for each time the page
// comes on view. The text can be selected and copied, never edited.
ScreenPage {
    id: screen

    objectName: "mailDetail"

    // The list's row of the message (its fields by their wire names).
    property var message: ({})
    readonly property MailDetailModel model: detail
    readonly property bool hasText: detail.text !== undefined && detail.text !== null
    readonly property bool hasProblem: detail.problem !== undefined && detail.problem !== null

    MailDetailModel {
        id: detail
        message: screen.message
    }

    onVisibleChanged: visible ? detail.load() : detail.cancel()
    Component.onCompleted: if (visible) detail.load()

    Flickable {
        id: flick

        objectName: "mailDetailScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.implicitHeight + 2 * Spacing.inset
        boundsBehavior: Flickable.DragOverBounds
        ScrollIndicator.vertical: ScrollIndicator {}

        ColumnLayout {
            id: page

            x: Spacing.inset
            y: Spacing.inset
            width: flick.width - 2 * Spacing.inset
            spacing: Spacing.item

            PlainText {
                objectName: "detailSubject"
                Layout.fillWidth: true
                text: detail.subject
                font.pixelSize: TextSize.title3
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Spacing.tight

                PlainText {
                    objectName: "detailFrom"
                    Layout.fillWidth: true
                    text: detail.from
                    font.pixelSize: TextSize.subheadline
                    font.weight: Font.Medium
                    wrapMode: Text.Wrap
                }
                PlainText {
                    objectName: "detailDate"
                    visible: text !== ""
                    text: detail.dateText
                    font.pixelSize: TextSize.footnote
                    color: KitPalette.secondary
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: KitPalette.hairline
            }

            TextEdit {
                objectName: "detailBody"
                visible: screen.hasText
                Layout.fillWidth: true
                text: screen.hasText ? detail.text : ""
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                persistentSelection: true
                wrapMode: TextEdit.Wrap
                font.pixelSize: TextSize.body
                color: KitPalette.primary
                selectionColor: LookStore.accentColor
                selectedTextColor: LookStore.onAccent
            }

            PlainText {
                objectName: "detailProblem"
                visible: !screen.hasText && screen.hasProblem
                Layout.fillWidth: true
                text: screen.hasProblem ? detail.problem : ""
                color: KitPalette.secondary
                wrapMode: Text.Wrap
            }

            BusyIndicator {
                objectName: "detailSpinner"
                visible: !screen.hasText && !screen.hasProblem
                running: visible
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 40
                Layout.bottomMargin: 40
            }
        }
    }
}
