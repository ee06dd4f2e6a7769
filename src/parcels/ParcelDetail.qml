import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Parcels

// One parcel: its title, number and carrier, the status line, a problem, each tracking step and
// a map of the steps' places. Its actions go through the list that opened it, and the page reads
// its parcel back from that list after each; a removal closes it when the call ends.
ScreenPage {
    id: screen

    objectName: "parcelDetail"

    property ParcelsScreenModel list
    property string parcelId
    model: detail

    ParcelDetailModel {
        id: detail

        list: screen.list
        parcelId: screen.parcelId
        onClosed: screen.stack.back()
    }

    Connections {
        target: detail
        function onRenamingChanged() {
            if (detail.renaming)
                renameDialog.open()
        }
    }

    // The steps are the list's rows, made only near the screen; what comes before them is its
    // header, the map its footer.
    ListView {
        id: flick

        objectName: "parcelDetailScroller"
        anchors.fill: parent
        model: detail.steps
        boundsBehavior: Flickable.DragOverBounds
        ScrollIndicator.vertical: ScrollIndicator {}

        header: ColumnLayout {
            id: page

            x: Spacing.margin
            width: flick.width - 2 * Spacing.margin
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: 6
                spacing: Spacing.tight

                PlainText {
                    objectName: "parcelDetailTitle"
                    Layout.fillWidth: true
                    text: detail.title
                    font.pixelSize: TextSize.largeTitle
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                }
                SymbolButton {
                    objectName: "parcelDetailLink"
                    visible: detail.linkShown
                    Layout.alignment: Qt.AlignTop
                    symbol: "safari"
                    Accessible.name: detail.linkLabel
                    onClicked: detail.openLink()
                }
                SymbolButton {
                    id: menuButton

                    objectName: "parcelDetailMenuButton"
                    Layout.alignment: Qt.AlignTop
                    symbol: "ellipsis"
                    Accessible.name: "More"
                    onClicked: actions.open()

                    Menu {
                        id: actions

                        objectName: "parcelDetailMenu"
                        y: menuButton.height

                        MenuItem {
                            objectName: "parcelCheckNow"
                            visible: detail.online
                            height: visible ? implicitHeight : 0
                            text: "Check now"
                            onTriggered: detail.refresh()
                        }
                        MenuItem {
                            objectName: "parcelCopyNumber"
                            text: "Copy number"
                            onTriggered: detail.copyNumberQuietly()
                        }
                        MenuItem {
                            objectName: "parcelRename"
                            text: "Rename"
                            onTriggered: detail.startRename()
                        }
                        MenuItem {
                            objectName: "parcelArchive"
                            text: detail.archiveTitle
                            onTriggered: detail.toggleArchive()
                        }
                        MenuItem {
                            objectName: "parcelDelete"
                            text: "Delete"
                            onTriggered: detail.remove()
                            contentItem: PlainText {
                                text: "Delete"
                                color: KitPalette.warn
                            }
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: 14
                spacing: Spacing.tight

                AbstractButton {
                    objectName: "parcelDetailNumber"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    Accessible.name: detail.numberLabel
                    onClicked: detail.copyNumber()

                    contentItem: PlainText {
                        text: detail.numberLabel
                        font.family: "monospace"
                        font.pixelSize: TextSize.body
                        font.weight: Font.Medium
                        color: KitPalette.warn
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: Math.round(TextSize.body * 0.6)
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                PlainText {
                    objectName: "parcelDetailCarrier"
                    Layout.maximumWidth: page.width / 2
                    text: detail.carrier
                    color: KitPalette.secondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: KitPalette.hairline
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: Spacing.item
                Layout.bottomMargin: Spacing.item
                spacing: Spacing.row

                Symbol {
                    objectName: "parcelDetailSymbol"
                    name: detail.symbol
                    size: TextSize.title3
                    color: LookStore.readableOnPage(detail.delivered ? KitPalette.good : KitPalette.ember)
                }
                PlainText {
                    objectName: "parcelDetailLine"
                    Layout.fillWidth: true
                    text: detail.deliveryLine
                    font.pixelSize: TextSize.subheadline
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                BusyIndicator {
                    objectName: "parcelDetailBusy"
                    visible: detail.busy
                    running: visible
                    Layout.preferredWidth: 24
                    Layout.preferredHeight: 24
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: KitPalette.hairline
            }

            RowLayout {
                objectName: "parcelDetailProblem"
                visible: detail.hasParcelProblem
                Layout.fillWidth: true
                Layout.topMargin: Spacing.item
                Layout.bottomMargin: Spacing.item
                spacing: Spacing.tight

                Symbol {
                    name: "exclamationmark.triangle"
                    size: TextSize.footnote
                    color: KitPalette.warn
                }
                PlainText {
                    Layout.fillWidth: true
                    text: detail.parcelProblem
                    font.pixelSize: TextSize.footnote
                    color: KitPalette.warn
                    wrapMode: Text.Wrap
                }
            }

            Rectangle {
                visible: detail.hasParcelProblem
                Layout.fillWidth: true
                implicitHeight: 1
                color: KitPalette.hairline
            }

            PlainText {
                objectName: "parcelDetailNoSteps"
                visible: text !== ""
                Layout.fillWidth: true
                Layout.topMargin: Spacing.inset
                Layout.bottomMargin: Spacing.inset
                text: detail.noStepsText
                font.pixelSize: TextSize.subheadline
                color: KitPalette.secondary
                wrapMode: Text.Wrap
            }
        }

        delegate: Column {
            id: step

            required property string when
            required property string place
            required property string text

            x: Spacing.margin
            width: flick.width - 2 * Spacing.margin

            Column {
                width: parent.width
                topPadding: 14
                bottomPadding: 14
                spacing: 4

                PlainText {
                    objectName: "stepWhen"
                    width: parent.width
                    text: step.when
                    font.pixelSize: TextSize.subheadline
                    wrapMode: Text.Wrap
                }
                PlainText {
                    objectName: "stepPlace"
                    visible: text !== ""
                    width: parent.width
                    text: step.place
                    font.pixelSize: TextSize.title3
                    color: KitPalette.secondary
                    wrapMode: Text.Wrap
                }
                PlainText {
                    objectName: "stepText"
                    width: parent.width
                    text: step.text
                    font.pixelSize: TextSize.title3
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
            }
            Rectangle {
                width: parent.width
                height: 1
                color: KitPalette.hairline
            }
        }

        footer: Item {
            x: Spacing.margin
            width: flick.width - 2 * Spacing.margin
            height: (map.active ? 24 + 300 : 0) + 30

            // Made only while it shows: coming on screen starts its look-ups.
            Loader {
                id: map

                objectName: "parcelDetailMap"
                active: detail.mapShown
                visible: active
                y: 24
                width: parent.width
                height: 300

                sourceComponent: ParcelMap {
                    model: detail.map
                }
            }
        }
    }

    PullToRefresh {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        flickable: flick
        running: detail.busy
        onRefresh: detail.refresh()
    }

    Dialog {
        id: renameDialog

        objectName: "parcelRenameDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(320, parent ? parent.width - 40 : 320)
        modal: true
        onClosed: detail.renaming = false
        header: PlainText {
            padding: Spacing.inset
            text: "Rename"
            font.pixelSize: TextSize.headline
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
        }

        LineField {
            objectName: "parcelRenameField"
            width: parent.width
            hint: "Name"
            text: detail.newName
            onTextEdited: detail.newName = text
        }

        footer: DialogButtonBox {
            Button {
                objectName: "parcelRenameCancel"
                text: "Cancel"
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "parcelRenameSave"
                text: "Save"
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
        onAccepted: detail.saveRename()
    }
}
