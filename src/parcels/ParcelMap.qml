import QtQuick
import QtQuick.Controls
import Kestrel.Kit
import Kestrel.Parcels

// Where a parcel has been: the map tiles with a dashed line through the places found and a round
// marker on the last, green with a check once delivered, red with a truck before. It can be
// panned and zoomed, nothing more; the tiles' attribution stays in the corner.
Item {
    id: map

    required property ParcelMapModel model
    readonly property alias tiles: tiles

    objectName: "parcelMap"

    Component.onCompleted: map.model.start()

    TileMap {
        id: tiles

        objectName: "parcelMapTiles"
        anchors.fill: parent
        radius: 28
        points: map.model.points
        waiting: map.model.locating
        lineColor: KitPalette.warn
        background: KitPalette.pair(0xDDE3E8, 0x2B3036, KitPalette.dark)
    }

    Connections {
        target: map.model
        function onCameraChanged() {
            tiles.fit(map.model.centerLatitude, map.model.centerLongitude, map.model.latitudeSpan,
                      map.model.longitudeSpan)
        }
    }

    DragHandler {
        id: drag

        property point last

        target: null
        onActiveChanged: last = centroid.position
        onCentroidChanged: {
            if (!active)
                return
            tiles.panBy(centroid.position.x - last.x, centroid.position.y - last.y)
            last = centroid.position
        }
    }
    PinchHandler {
        target: null
        onActiveChanged: if (!active && activeScale > 1.4) tiles.zoomBy(1); else if (!active && activeScale < 0.7) tiles.zoomBy(-1)
    }
    WheelHandler {
        onWheel: event => tiles.zoomBy(event.angleDelta.y > 0 ? 1 : -1)
    }

    // The marker goes out of sight with its place when the map is panned.
    Item {
        anchors.fill: parent
        clip: true

        Rectangle {
            objectName: "parcelMapMarker"
            visible: tiles.hasMarker
            x: tiles.marker.x - width / 2
            y: tiles.marker.y - height / 2
            width: 44
            height: 44
            radius: 22
            color: map.model.delivered ? KitPalette.good : KitPalette.warn
            border.width: 1
            border.color: KitPalette.withAlpha("black", 0.33)

            Symbol {
                anchors.centerIn: parent
                name: map.model.delivered ? "checkmark" : "box.truck.fill"
                size: 18
                color: KitPalette.inkOn(parent.color)
            }
        }
    }

    Column {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 14
        spacing: 6

        Repeater {
            model: [{ symbol: "plus", steps: 1, name: "Zoom in" }, { symbol: "minus", steps: -1, name: "Zoom out" }]

            delegate: RoundButton {
                required property var modelData

                objectName: "parcelMapZoom" + modelData.steps
                width: 36
                height: 36
                Accessible.name: modelData.name
                onClicked: tiles.zoomBy(modelData.steps)
                background: Rectangle {
                    radius: 18
                    color: KitPalette.withAlpha(LookStore.pageColor, 0.85)
                }
                contentItem: Symbol {
                    name: modelData.symbol
                    size: TextSize.body
                    color: KitPalette.primary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    Rectangle {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 18
        anchors.bottomMargin: 10
        width: attribution.implicitWidth + 10
        height: attribution.implicitHeight + 4
        radius: 4
        color: KitPalette.withAlpha("white", 0.8)

        PlainText {
            id: attribution

            objectName: "parcelMapAttribution"
            anchors.centerIn: parent
            text: "© OpenStreetMap contributors"
            font.pixelSize: TextSize.caption2
            color: KitPalette.withAlpha("black", 0.8)
        }
    }
}
