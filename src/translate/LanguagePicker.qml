import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit

// A language picker of the language bar: its title over the chosen language; a tap opens the list.
AbstractButton {
    id: picker

    property string title
    // The language chosen, as its entry names it.
    property string choice
    // The object whose property `optionsName` lists the entries, each {code, name}: read only
    // when the menu is made, as naming every language takes long.
    property QtObject languages: null
    property string optionsName
    // The list of every language, made at the first tap: the bar's two lists made with the screen
    // would cost its opening more than the rest of the bar.
    property Menu menu: null
    signal picked(string code)

    // The two pickers share the bar's width equally.
    Layout.fillWidth: true
    Layout.preferredWidth: 1
    padding: 6
    onClicked: {
        if (!menu)
            menu = menuComponent.createObject(picker, { parent: picker })
        menu.open()
    }

    contentItem: Column {
        spacing: 2

        PlainText {
            width: parent.width
            text: picker.title
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: TextSize.caption
            color: KitPalette.secondary
        }
        PlainText {
            objectName: "languageChoice"
            width: parent.width
            text: picker.choice
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            font.pixelSize: TextSize.headline
            font.weight: Font.DemiBold
            color: LookStore.accentText
        }
    }

    Component {
        id: menuComponent

        Menu {
            id: list

            objectName: picker.objectName + "Menu"

            Instantiator {
                model: picker.languages ? picker.languages[picker.optionsName] : []
                onObjectAdded: (index, object) => list.insertItem(index, object)
                onObjectRemoved: (index, object) => list.removeItem(object)

                delegate: MenuItem {
                    required property var modelData

                    objectName: "language_" + modelData.code
                    text: modelData.name
                    onTriggered: picker.picked(modelData.code)
                    contentItem: PlainText {
                        text: modelData.name
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
