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
            id: icon
            visible: row.symbol !== ""
            name: row.symbol
            size: 20
            color: LookStore.accentText
        }
        PlainText {
            id: label
            objectName: "rowLabel"
            text: row.label
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        // The value wraps between words before the label gives way, and never breaks inside a word
        // that fits in most of the row: the label elides first.
        PlainText {
            id: value
            objectName: "rowValue"

            // What the label and the value share.
            readonly property real room: line.width - line.spacing
                                         - (icon.visible ? icon.width + line.spacing : 0)
                                         - (chevron.visible ? chevron.width + line.spacing : 0)
            readonly property real widest: room * 0.6
            readonly property real widestWord: {
                metrics.font; // measured again once the value's font is in place
                return Math.ceil(text.split(/\s+/).reduce((most, word) => Math.max(most, metrics.advanceWidth(word)), 0));
            }
            readonly property real besideLabel: Math.floor(room - Math.ceil(label.implicitWidth))
            readonly property real shownWidth: Math.min(room, Math.max(Math.min(widestWord, widest),
                                                                       Math.min(implicitWidth, besideLabel)))

            text: row.value
            color: KitPalette.secondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignRight
            Layout.minimumWidth: shownWidth
            Layout.preferredWidth: shownWidth
            Layout.maximumWidth: shownWidth

            FontMetrics {
                id: metrics
                font: value.font
            }
        }
        Symbol {
            id: chevron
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
