import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import Kestrel.Kit
import Kestrel.Wingman

// The chat screenshot well: the picture when one is prepared, else a dashed prompt; a tap picks
// the chat's screenshot.
AbstractButton {
    id: well

    required property WingmanScreenModel page
    property string prompt

    objectName: "shotWell"
    Layout.fillWidth: true
    implicitHeight: page.hasShot ? picture.fittedHeight : Math.max(110, placeholder.implicitHeight + 24)
    onClicked: dialog.open()

    ShotPicker {
        id: dialog

        page: well.page
    }

    contentItem: Item {
        FittedPicture {
            id: picture

            objectName: "shotPicture"
            anchors.fill: parent
            visible: well.page.hasShot
            image: well.page.shotImage
            radius: 12
            maxHeight: 220
        }

        Shape {
            id: dashes

            readonly property real r: 14
            readonly property real inset: 0.75

            objectName: "shotPlaceholder"
            anchors.fill: parent
            visible: !well.page.hasShot

            ShapePath {
                strokeColor: KitPalette.track
                strokeWidth: 1.5
                strokeStyle: ShapePath.DashLine
                dashPattern: [6 / 1.5, 4 / 1.5]
                capStyle: ShapePath.FlatCap
                fillColor: "transparent"
                startX: dashes.r
                startY: dashes.inset

                PathLine { x: dashes.width - dashes.r; y: dashes.inset }
                PathArc { x: dashes.width - dashes.inset; y: dashes.r; radiusX: dashes.r - dashes.inset; radiusY: dashes.r - dashes.inset }
                PathLine { x: dashes.width - dashes.inset; y: dashes.height - dashes.r }
                PathArc { x: dashes.width - dashes.r; y: dashes.height - dashes.inset; radiusX: dashes.r - dashes.inset; radiusY: dashes.r - dashes.inset }
                PathLine { x: dashes.r; y: dashes.height - dashes.inset }
                PathArc { x: dashes.inset; y: dashes.height - dashes.r; radiusX: dashes.r - dashes.inset; radiusY: dashes.r - dashes.inset }
                PathLine { x: dashes.inset; y: dashes.r }
                PathArc { x: dashes.r; y: dashes.inset; radiusX: dashes.r - dashes.inset; radiusY: dashes.r - dashes.inset }
            }
        }

        Column {
            id: placeholder

            anchors.centerIn: parent
            visible: !well.page.hasShot
            spacing: 6

            Symbol {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "photo.badge.plus"
                size: 26
                color: KitPalette.secondary
            }
            PlainText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: well.prompt
                font.pixelSize: TextSize.subheadline
                color: KitPalette.secondary
            }
        }
    }
}
