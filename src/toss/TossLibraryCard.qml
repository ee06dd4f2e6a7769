import QtQuick
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Toss

// The library card, shown once a file arrived: the newest files, each to share or delete.
Card {
    id: card

    required property TossLibraryCardModel model

    objectName: "libraryCard"
    visible: card.model.libraryCount > 0
    title: "Toss library"
    trailing: String(card.model.libraryCount)

    Column {
        Layout.fillWidth: true
        spacing: Spacing.row

        Repeater {
            model: card.model.files
            delegate: Item {
                id: file

                required property string path
                required property string name

                objectName: "libraryRow"
                width: parent ? parent.width : 0
                implicitHeight: fileLine.implicitHeight

                RowLayout {
                    id: fileLine

                    width: parent.width
                    spacing: Spacing.row

                    Symbol {
                        name: "doc"
                        size: TextSize.subheadline
                        color: KitPalette.secondary
                    }
                    PlainText {
                        objectName: "libraryName"
                        Layout.fillWidth: true
                        text: file.name
                        elide: Text.ElideMiddle
                        font.pixelSize: TextSize.subheadline
                        color: KitPalette.primary
                    }
                    SymbolButton {
                        objectName: "shareButton"
                        symbol: "square.and.arrow.up"
                        onClicked: card.model.share(file.path)
                    }
                    SymbolButton {
                        objectName: "trashButton"
                        symbol: "trash"
                        tint: KitPalette.warn
                        onClicked: card.model.deleteFile(file.path)
                    }
                }
            }
        }
    }

    PlainText {
        objectName: "libraryNotice"
        visible: card.model.notice !== ""
        Layout.fillWidth: true
        text: card.model.notice
        wrapMode: Text.Wrap
        font.pixelSize: TextSize.footnote
        color: KitPalette.secondary
    }
}
