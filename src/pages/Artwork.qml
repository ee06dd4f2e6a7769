import QtQuick
import Kestrel.Kit
import Kestrel.Pages

// A track's artwork from its address, or the placeholder before it loads, when it fails and for
// an address that is not a web link. Without a size it takes the frame its parent gives it.
Item {
    id: artwork

    property string url
    property var size
    property real corner: 0
    readonly property bool loaded: picture.status === ArtworkPicture.Ready
    readonly property bool sized: size !== undefined && size !== null
    // Decoded at twice a given size (a dense screen), else at the size it is shown (0).
    readonly property int decodeSide: sized ? Math.min(1024, Math.ceil(size * 2)) : 0

    objectName: "artwork"
    implicitWidth: sized ? size : 0
    implicitHeight: implicitWidth

    Rectangle {
        objectName: "artworkPlaceholder"
        anchors.fill: parent
        visible: !artwork.loaded
        radius: artwork.corner
        color: KitPalette.track

        Symbol {
            anchors.centerIn: parent
            name: "music.note"
            size: Math.max(12, Math.min(parent.width, parent.height) * 0.3)
            color: KitPalette.tertiary
        }
    }

    ArtworkPicture {
        id: picture

        objectName: "artworkPicture"
        anchors.fill: parent
        visible: artwork.loaded
        source: ArtworkAddress.source(artwork.url)
        corner: artwork.corner
        decodeSide: artwork.decodeSide
    }
}
