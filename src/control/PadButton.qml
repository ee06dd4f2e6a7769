import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit

// One big button of the motion pad: a symbol over a caption, on a glass card.
AbstractButton {
    id: button

    property string title
    property string symbol

    objectName: "padButton"
    Layout.fillWidth: true
    Layout.preferredWidth: 1 // equal shares
    Layout.fillHeight: true
    Accessible.name: title

    background: GlassCard {
        radius: 16
        opacity: button.down ? 0.7 : 1
    }
    contentItem: ColumnLayout {
        spacing: 4

        Item {
            Layout.fillHeight: true
        }
        Symbol {
            Layout.alignment: Qt.AlignHCenter
            name: button.symbol
            size: 18
            font.weight: Font.DemiBold
        }
        PlainText {
            objectName: "padButtonTitle"
            Layout.alignment: Qt.AlignHCenter
            text: button.title
            font.pixelSize: TextSize.caption
            font.weight: Font.DemiBold
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
