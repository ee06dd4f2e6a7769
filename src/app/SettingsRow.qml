import QtQuick
import QtQuick.Layouts
import Kestrel.Kit

// A labelled row of a settings section: a label, optionally with a symbol, and a value at the
// end (with a chevron when the row opens a page).
Item {
    id: row

    property string label
    property string symbol
    property string value
    property bool opens: false
    signal tapped

    Layout.fillWidth: true
    implicitHeight: Math.max(44, line.implicitHeight + Spacing.row)

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: KitPalette.hairline
        visible: tap.pressed && row.opens
    }

    RowLayout {
        id: line
        anchors.fill: parent
        anchors.leftMargin: Spacing.inset
        anchors.rightMargin: Spacing.inset
        spacing: Spacing.row

        Symbol {
            visible: row.symbol !== ""
            name: row.symbol
            size: 20
            color: LookStore.accentText
        }
        Text {
            objectName: "rowLabel"
            text: row.label
            textFormat: Text.PlainText
            font.pixelSize: TextSize.body
            color: KitPalette.primary
            elide: Text.ElideRight
            Layout.maximumWidth: row.width * 0.5
        }
        Text {
            objectName: "rowValue"
            text: row.value
            textFormat: Text.PlainText
            font.pixelSize: TextSize.body
            color: KitPalette.secondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignRight
            Layout.fillWidth: true
        }
        Symbol {
            visible: row.opens
            name: "chevron.right"
            size: 14
            color: KitPalette.tertiary
        }
    }

    MouseArea {
        id: tap
        anchors.fill: parent
        enabled: row.opens
        onClicked: row.tapped()
    }
}
