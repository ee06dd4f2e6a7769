import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Wingman

// A screenshot selection's label: its symbol and text in subheadline; a tap opens its dialog.
AbstractButton {
    id: label

    required property WingmanScreenModel page
    property bool profile: false
    property string symbol

    Layout.fillWidth: true
    onClicked: dialog.open()

    contentItem: Row {
        spacing: 6

        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: label.symbol
            size: TextSize.subheadline
            color: LookStore.accentText
        }
        PlainText {
            objectName: "pickerText"
            anchors.verticalCenter: parent.verticalCenter
            text: label.text
            font.pixelSize: TextSize.subheadline
            color: LookStore.accentText
        }
    }

    ShotPicker {
        id: dialog

        page: label.page
        profile: label.profile
    }
}
