import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Translate

// The Photo tab: the pick button, the picture being read and each translated line over the line
// as read, with Copy all.
ColumnLayout {
    id: tab

    required property PhotoTabModel model

    objectName: "photoTab"
    spacing: Spacing.item

    WideButton {
        objectName: "pickPhoto"
        prominent: true
        symbol: "text.viewfinder"
        text: tab.model.hasPicture ? "Pick another photo" : "Pick a photo of a sign, menu or page"
        onClicked: photoPicker.open()

        PhotoPicker {
            id: photoPicker

            objectName: "photoPicker"
            title: "Photo"
            nameFilters: tab.model.imageFilters
            currentFolder: tab.model.picturesFolder
            onAccepted: tab.model.pick(selectedFile)
        }
    }
    Row {
        objectName: "photoBusy"
        visible: tab.model.busy
        Layout.alignment: Qt.AlignHCenter
        spacing: Spacing.tight

        BusyIndicator {
            running: parent.visible
            width: 24
            height: 24
            anchors.verticalCenter: parent.verticalCenter
        }
        PlainText {
            text: "Reading and translating…"
            anchors.verticalCenter: parent.verticalCenter
            color: KitPalette.secondary
        }
    }
    FittedPicture {
        objectName: "photoPicture"
        visible: tab.model.hasPicture
        Layout.fillWidth: true
        Layout.preferredHeight: fittedHeight
        image: tab.model.picture
        radius: 14
        maxHeight: 260
    }
    Card {
        objectName: "photoLines"
        visible: tab.model.lineCount > 0
        Layout.fillWidth: true
        title: "Translated"

        // A photo of small print has many lines: only those near the page's view are made.
        LazyColumn {
            objectName: "photoLineRows"
            Layout.fillWidth: true
            spacing: 8
            model: tab.model.lines

            delegate: Column {
                id: lineRow

                required property string read
                required property string translated

                objectName: "photoLine"
                width: ListView.view.width
                spacing: 2

                SelectableText {
                    objectName: "lineTranslated"
                    width: parent.width
                    text: lineRow.translated
                    font.pixelSize: TextSize.body
                    font.weight: Font.Medium
                }
                PlainText {
                    objectName: "lineRead"
                    width: parent.width
                    text: lineRow.read
                    wrapMode: Text.Wrap
                    font.pixelSize: TextSize.footnote
                    color: KitPalette.secondary
                }
            }
        }
        LabelButton {
            objectName: "copyAll"
            symbol: "doc.on.doc"
            text: "Copy all"
            onClicked: tab.model.copyAll()
        }
    }
}
