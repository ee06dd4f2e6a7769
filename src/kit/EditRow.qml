import QtQuick
import QtQuick.Controls
import Kestrel.Kit

// One row of a list the user edits: swiped to the left it offers "Delete"; while `editing` it
// shows a delete control at its start and a handle at its end that drags it to another place.
// The list's owner does the change: `deleteTapped`, and `moveTo(to)` with the place, in rows,
// where the drag ended. A tap on the row while it is closed reports `clicked`.
Item {
    id: row

    property bool editing: false
    property bool deletable: true
    property bool movable: true
    // Where this row stands, and how many rows the list holds.
    property int position: 0
    property int rowCount: 1
    default property alias content: body.data
    signal deleteTapped()
    signal moveTo(int to)
    signal clicked()

    readonly property real deleteWidth: 88

    // A Column lays out no row of zero width, and it takes its own width from its rows: until its
    // layout gives it one, a row keeps a width of its own.
    width: parent && parent.width > 0 ? parent.width : implicitWidth
    implicitWidth: 240
    implicitHeight: Math.max(44, body.implicitHeight + 2 * Spacing.tight)
    clip: face.x < 0
    z: handle.drag ? 2 : 0
    transform: Translate { y: handle.drag ? handle.offset : 0 }
    onEditingChanged: face.x = 0

    // Behind the row's end, shown as the row is swiped away from it.
    Rectangle {
        objectName: "swipeDelete"
        anchors.right: parent.right
        width: row.deleteWidth
        height: row.height
        visible: face.x < 0
        color: KitPalette.warn

        PlainText {
            anchors.centerIn: parent
            text: "Delete"
            color: KitPalette.inkOn(KitPalette.warn)
            font.weight: Font.DemiBold
        }
        TapHandler {
            onTapped: {
                face.x = 0;
                row.deleteTapped();
            }
        }
    }

    Item {
        id: face

        width: row.width
        height: row.height

        Behavior on x {
            enabled: !swipe.active
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: handle.drag ? LookStore.cardFill : "transparent"
        }

        // A horizontal drag opens the row to its "Delete" past half its width, else closes it;
        // a vertical one is the page's scroll.
        DragHandler {
            id: swipe

            enabled: row.deletable && !row.editing
            yAxis.enabled: false
            xAxis.minimum: -row.deleteWidth
            xAxis.maximum: 0
            onActiveChanged: if (!active)
                face.x = face.x < -row.deleteWidth / 2 ? -row.deleteWidth : 0
        }
        TapHandler {
            onTapped: {
                if (face.x < 0)
                    face.x = 0;
                else
                    row.clicked();
            }
        }

        AbstractButton {
            id: remove

            objectName: "editDelete"
            anchors.left: parent.left
            anchors.leftMargin: visible ? Spacing.inset : 0
            anchors.verticalCenter: parent.verticalCenter
            width: visible ? 24 : 0
            height: 24
            visible: row.editing && row.deletable
            Accessible.name: "Delete"
            onClicked: row.deleteTapped()
            contentItem: Symbol {
                name: "minus.circle.fill"
                size: 22
                color: KitPalette.warn
            }
        }
        Item {
            id: body

            anchors.left: remove.right
            anchors.leftMargin: remove.visible ? Spacing.row : 0
            anchors.right: grip.left
            anchors.verticalCenter: parent.verticalCenter
            implicitHeight: childrenRect.height
            height: implicitHeight
        }
        // The handle itself stays put while the row follows the finger: its drag is read in the
        // row's parent, which does not move.
        Item {
            id: grip

            objectName: "editHandle"
            anchors.right: parent.right
            anchors.rightMargin: visible ? Spacing.row : 0
            anchors.verticalCenter: parent.verticalCenter
            width: visible ? 32 : 0
            height: 32
            visible: row.editing && row.movable

            Symbol {
                anchors.centerIn: parent
                name: "line.3.horizontal"
                size: 20
                color: KitPalette.tertiary
            }
            MouseArea {
                id: handle

                property bool drag: false
                property real start: 0
                property real offset: 0

                function along(mouse) {
                    return mapToItem(row.parent, mouse.x, mouse.y).y;
                }

                anchors.fill: parent
                preventStealing: true
                onPressed: mouse => {
                    start = along(mouse);
                    offset = 0;
                    drag = true;
                }
                onPositionChanged: mouse => offset = along(mouse) - start
                onReleased: {
                    drag = false;
                    const to = Math.max(0, Math.min(row.rowCount - 1, row.position + Math.round(offset / row.height)));
                    offset = 0;
                    if (to !== row.position)
                        row.moveTo(to);
                }
                onCanceled: {
                    drag = false;
                    offset = 0;
                }
            }
        }
    }
}
