import QtQuick
import QtQuick.Dialogs
import Kestrel.Wingman

// The file dialog of a screenshot selection: the chat's, or with `profile` the other person's
// profile.
FileDialog {
    required property WingmanScreenModel page
    property bool profile: false

    objectName: profile ? "profilePicker" : "shotPicker"
    title: profile ? "Profile screenshot" : "Chat screenshot"
    nameFilters: page.imageFilters
    currentFolder: page.picturesFolder
    onAccepted: profile ? page.pickProfileShot(selectedFile) : page.pickShot(selectedFile)
}
