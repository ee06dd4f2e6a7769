import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Client
import Kestrel.Kit
import Kestrel.Toss

// The Toss page: the send card with its paper stack, what the computer offers, the library of
// what arrived, and a footnote. Each card draws its own model.
ScreenPage {
    id: screen

    objectName: "tossScreen"

    model: toss

    TossScreenModel {
        id: toss
    }

    Flickable {
        id: scroller

        objectName: "tossScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.implicitHeight + 2 * Spacing.inset
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: page

            x: Spacing.inset
            y: Spacing.inset
            width: scroller.width - 2 * Spacing.inset
            spacing: Spacing.inset

            // The inbox's loading shows in the receive card.
            PageHead {
                loading: false
            }

            TossSendCard {
                Layout.fillWidth: true
                model: toss.sendCard
            }

            TossReceiveCard {
                Layout.fillWidth: true
                model: toss.receiveCard
            }

            TossLibraryCard {
                Layout.fillWidth: true
                model: toss.libraryCard
            }

            PlainText {
                objectName: "footnote"
                Layout.fillWidth: true
                text: toss.footnote
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: TextSize.footnote
                color: KitPalette.secondary
            }
        }
    }
}
