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

    // The text grows outside the window while its runs come: Qt 6.4 draws every line of a text
    // again at the first frame after it grew.
    property real laidOut
    readonly property TextEdit body: TextEdit {
        objectName: "detailBody"
        parent: detail.filling ? null : holder
        // The page's width, also while the holder is hidden: laid out at another width, the
        // whole text would be laid out again.
        width: page.width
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

    // The text comes in runs, so the page answers while a long one grows.
    Connections {
        target: detail

        function onTextRun(run, first) {
            if (first)
                screen.body.clear()
            screen.body.insert(screen.body.length, run)
            // Laid out now, run by run, not all at once when it is shown.
            screen.laidOut = screen.body.implicitHeight
        }
    }

    onVisibleChanged: visible ? detail.load() : detail.cancel()
    Component.onCompleted: if (visible) detail.load()

    Flickable {
        id: flick

        objectName: "mailDetailScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.implicitHeight + 2 * Spacing.inset
        // A clipping view lets a long text draw only the lines it shows.
        clip: true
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

            // The first lines while the whole text is still being taken in.
            PlainText {
                objectName: "detailPreview"
                visible: screen.hasText && detail.filling
                Layout.fillWidth: true
                text: visible ? detail.preview : ""
                wrapMode: Text.Wrap
                font.pixelSize: TextSize.body
            }

            // Holds the text once it is whole. Not a layout's item itself: a layout reads a text's
            // natural width, and a TextEdit asked for it lays its whole text out twice at every
            // change from then on.
            Item {
                id: holder

                visible: screen.hasText && !detail.filling
                Layout.fillWidth: true
                implicitHeight: body.parent === holder ? body.implicitHeight : 0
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
                visible: (!screen.hasText && !screen.hasProblem) || detail.filling
                running: visible
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 40
                Layout.bottomMargin: 40
            }
        }
    }
}
