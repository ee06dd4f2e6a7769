import QtQuick
import Kestrel.Kit
import Kestrel.Translate

// The hub's translate page. A desktop always has the translator, so the page is the translator.
ScreenPage {
    id: screen

    objectName: "translateScreen"

    model: view.model

    PhoneTranslateView {
        id: view

        anchors.fill: parent
    }
}
