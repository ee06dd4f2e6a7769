import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit

// The photo picker: the desktop's own dialog where it offers one, else a sheet of the kit's own,
// readable in every look at a phone's width: the folder's path over its folders and photos, a tap
// to open a folder or pick a photo (to mark photos when several may be picked, then Add). Its
// members are a file dialog's, so a caller uses it as one.
Item {
    id: picker

    property string title
    property var nameFilters: []
    property url currentFolder
    // Several photos at once.
    property bool multiple: false
    property url selectedFile
    property var selectedFiles: []
    signal accepted()

    function open() {
        files.open(picker.title, picker.currentFolder);
    }

    PhotoPickerModel {
        id: files

        nameFilters: picker.nameFilters
        multiple: picker.multiple
        onOwnWanted: {
            list.positionViewAtBeginning();
            sheet.open();
        }
        onPicked: chosen => {
            picker.selectedFiles = chosen;
            picker.selectedFile = chosen[0];
            sheet.close();
            picker.accepted();
        }
    }

    Sheet {
        id: sheet

        objectName: "photoPickerSheet"
        title: picker.title
        cancelText: "Cancel"
        confirmText: picker.multiple ? files.addText : ""
        confirmEnabled: files.markedCount > 0
        onConfirmTapped: files.addMarked()

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            // Where the list is: a way up, and the path, cut in its middle when it is long.
            RowLayout {
                objectName: "pickerPathBar"
                Layout.fillWidth: true
                Layout.leftMargin: Spacing.tight
                Layout.rightMargin: Spacing.inset
                Layout.topMargin: Spacing.tight
                Layout.bottomMargin: Spacing.tight
                spacing: Spacing.tight

                SymbolButton {
                    objectName: "pickerUp"
                    symbol: "chevron.left"
                    padding: Spacing.tight
                    enabled: files.canGoUp
                    opacity: enabled ? 1 : 0.4
                    Accessible.name: "Up"
                    onClicked: files.up()
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    PlainText {
                        objectName: "pickerFolder"
                        Layout.fillWidth: true
                        text: files.folderName
                        elide: Text.ElideRight
                        font.pixelSize: TextSize.headline
                        font.weight: Font.DemiBold
                    }
                    PlainText {
                        objectName: "pickerLocation"
                        Layout.fillWidth: true
                        text: files.location
                        elide: Text.ElideMiddle
                        font.pixelSize: TextSize.footnote
                        color: KitPalette.secondary
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: KitPalette.hairline
            }

            PlainText {
                objectName: "pickerEmpty"
                visible: text !== ""
                Layout.fillWidth: true
                Layout.topMargin: 40
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: files.emptyText
                font.pixelSize: TextSize.subheadline
                color: KitPalette.secondary
            }

            ListView {
                id: list

                objectName: "pickerList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: files
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                delegate: AbstractButton {
                    id: row

                    required property int index
                    required property string name
                    required property bool isFolder
                    required property string detail
                    required property string symbol
                    required property bool marked

                    objectName: "pickerRow"
                    width: ListView.view.width
                    implicitHeight: 56
                    leftPadding: Spacing.inset
                    rightPadding: Spacing.inset
                    onClicked: files.activate(index)
                    background: Rectangle {
                        color: row.down ? KitPalette.track : "transparent"
                        Rectangle {
                            anchors.bottom: parent.bottom
                            x: Spacing.inset + 34
                            width: parent.width - x
                            height: 1
                            color: KitPalette.hairline
                        }
                    }

                    contentItem: RowLayout {
                        spacing: Spacing.item

                        Symbol {
                            Layout.preferredWidth: 22
                            name: row.symbol
                            size: 22
                            color: row.isFolder ? LookStore.accentText : KitPalette.secondary
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 1
                            PlainText {
                                objectName: "pickerName"
                                Layout.fillWidth: true
                                text: row.name
                                elide: Text.ElideMiddle
                                font.pixelSize: TextSize.body
                            }
                            PlainText {
                                objectName: "pickerDetail"
                                visible: text !== ""
                                Layout.fillWidth: true
                                text: row.detail
                                elide: Text.ElideRight
                                font.pixelSize: TextSize.footnote
                                color: KitPalette.secondary
                            }
                        }
                        Symbol {
                            visible: row.isFolder || picker.multiple
                            name: row.isFolder ? "chevron.right" : "checkmark.circle.fill"
                            opacity: row.isFolder || row.marked ? 1 : 0
                            size: row.isFolder ? TextSize.subheadline : 22
                            color: row.isFolder ? KitPalette.secondary : LookStore.accentText
                        }
                    }
                }
            }
        }
    }
}
