import QtQuick
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Wingman

// A screenshot selection's label, a kit labelled button across the card; a tap opens its dialog.
LabelButton {
    id: label

    required property WingmanScreenModel page
    property bool profile: false

    Layout.fillWidth: true
    onClicked: dialog.open()

    ShotPicker {
        id: dialog

        page: label.page
        profile: label.profile
    }
}
