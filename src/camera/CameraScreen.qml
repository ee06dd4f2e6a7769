import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Client
import Kestrel.Kit
import Kestrel.Camera

// The security camera: the live picture with its badges and frame rate, the listen, talk, siren
// and record controls, arming with the movement notices' switch, and the movement events. What each part says comes from the model.
ScreenPage {
    id: screen

    objectName: "cameraScreen"

    model: camera

    CameraScreenModel {
        id: camera
    }

    // The next frame is asked for once the window has drawn the picture before it.
    Connections {
        target: screen.Window.window
        enabled: screen.visible

        function onFrameSwapped() {
            camera.frameDrawn();
        }
    }

    Flickable {
        id: scroller

        objectName: "cameraScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.implicitHeight + pull.height + 24
        boundsBehavior: Flickable.DragOverBounds
        ScrollIndicator.vertical: ScrollIndicator {}

        PullToRefresh {
            id: pull

            flickable: scroller
            width: scroller.width
            onRefresh: camera.loadEvents()
        }

        ColumnLayout {
            id: page

            x: Spacing.inset
            y: pull.height
            width: scroller.width - 2 * Spacing.inset
            spacing: Spacing.inset

            PageHead {}

            // The live picture.
            Item {
                objectName: "live"
                Layout.fillWidth: true
                Layout.preferredHeight: width * 3 / 4

                Rectangle {
                    anchors.fill: parent
                    radius: 18
                    color: KitPalette.withAlpha("black", 0.9)
                }
                FittedPicture {
                    objectName: "livePicture"
                    visible: camera.hasPicture
                    anchors.fill: parent
                    image: camera.picture
                    radius: 18
                }
                // The failure while no picture has come, light on the dark picture area.
                ColumnLayout {
                    objectName: "liveHint"
                    visible: !camera.hasPicture && camera.problem !== ""
                    anchors.centerIn: parent
                    width: parent.width - 40
                    spacing: Spacing.tight

                    Symbol {
                        name: "video.slash"
                        size: 30
                        color: KitPalette.withAlpha("white", 0.6)
                        Layout.alignment: Qt.AlignHCenter
                    }
                    PlainText {
                        objectName: "liveHintTitle"
                        Layout.fillWidth: true
                        text: "Can't show the camera"
                        font.pixelSize: TextSize.headline
                        font.weight: Font.DemiBold
                        color: "white"
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                    PlainText {
                        objectName: "liveHintMessage"
                        Layout.fillWidth: true
                        text: camera.problem
                        font.pixelSize: TextSize.subheadline
                        color: KitPalette.withAlpha("white", 0.75)
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        maximumLineCount: 6
                        elide: Text.ElideRight
                    }
                }
                BusyIndicator {
                    objectName: "liveSpinner"
                    visible: !camera.hasPicture && camera.problem === ""
                    running: visible
                    anchors.centerIn: parent
                    palette.dark: "white"
                }
                // At the bottom leading corner: a camera stamps its time at the top of its picture.
                Flow {
                    objectName: "badges"
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    anchors.margins: 10
                    width: parent.width - 20 - (rateLabel.visible ? rateLabel.width + 10 : 0)
                    spacing: 6

                    Badge {
                        objectName: "armedBadge"
                        visible: camera.armed
                        text: "Armed"
                        symbol: "record.circle"
                        color: KitPalette.warn
                    }
                    Badge {
                        objectName: "recordingBadge"
                        visible: camera.recording
                        text: "Recording"
                        symbol: "video.fill"
                        color: KitPalette.warn
                    }
                    Badge {
                        objectName: "alarmBadge"
                        visible: camera.alarm
                        text: "Alarm"
                        symbol: "bell.fill"
                        color: KitPalette.ember
                    }
                }
                Rectangle {
                    id: rateLabel

                    visible: camera.rateText !== ""
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 10
                    width: rate.implicitWidth + 14
                    height: rate.implicitHeight + 6
                    radius: height / 2
                    color: KitPalette.withAlpha("black", 0.55)

                    PlainText {
                        id: rate

                        objectName: "rateText"
                        anchors.centerIn: parent
                        text: camera.rateText
                        font.pixelSize: TextSize.caption2
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                }
            }

            // The controls.
            Card {
                Layout.fillWidth: true

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Spacing.row

                    TileButton {
                        objectName: "listenButton"
                        text: CameraSound.listening ? "Stop" : "Listen"
                        symbol: CameraSound.listening ? "ear.fill" : "ear"
                        on: CameraSound.listening
                        tint: KitPalette.good
                        enabled: !camera.busy
                        onClicked: camera.toggleListening()
                    }
                    // Held, not tapped: sound goes out while the finger stays down.
                    TileButton {
                        objectName: "talkButton"
                        text: CameraSound.talking ? "Talking" : "Talk"
                        symbol: CameraSound.talking ? "mic.fill" : "mic"
                        on: CameraSound.talking
                        tint: KitPalette.good
                        Accessible.name: "Hold to talk"

                        MouseArea {
                            objectName: "talkArea"
                            anchors.fill: parent
                            preventStealing: true
                            onPressed: camera.touchTalk()
                            onPositionChanged: camera.touchTalk()
                            onReleased: camera.endTalk()
                            onCanceled: camera.endTalk()
                        }
                    }
                    TileButton {
                        objectName: "sirenButton"
                        text: camera.alarm ? "Stop alarm" : "Alarm"
                        symbol: camera.alarm ? "bell.slash.fill" : "bell.fill"
                        on: camera.alarm
                        tint: KitPalette.ember
                        enabled: !camera.busy
                        onClicked: camera.alarm ? camera.act("alarm.off") : alarmDialog.open()
                    }
                    TileButton {
                        objectName: "recordButton"
                        text: camera.recording ? "Recording" : "Record"
                        symbol: "record.circle"
                        on: camera.recording
                        tint: KitPalette.good
                        enabled: !camera.busy
                        onClicked: camera.act("record")
                    }
                }
                PlainText {
                    objectName: "soundProblem"
                    visible: CameraSound.problem !== ""
                    Layout.fillWidth: true
                    text: CameraSound.problem
                    font.pixelSize: TextSize.footnote
                    color: KitPalette.warn
                    wrapMode: Text.Wrap
                }
                PlainText {
                    objectName: "controlsNote"
                    Layout.fillWidth: true
                    text: camera.controlsNote
                    font.pixelSize: TextSize.footnote
                    color: KitPalette.secondary
                    wrapMode: Text.Wrap
                }
            }

            // Arming.
            Card {
                Layout.fillWidth: true

                PlainText {
                    objectName: "armProblem"
                    visible: camera.hasPicture && camera.problem !== ""
                    Layout.fillWidth: true
                    text: camera.problem
                    font.pixelSize: TextSize.footnote
                    color: KitPalette.warn
                    wrapMode: Text.Wrap
                }
                AbstractButton {
                    id: armButton

                    objectName: "armButton"
                    readonly property color tint: camera.armed ? KitPalette.good : KitPalette.warn

                    Layout.fillWidth: true
                    enabled: !camera.busy
                    opacity: enabled ? 1 : 0.4
                    topPadding: 8 + 11
                    bottomPadding: 8 + 11
                    text: camera.armed ? "Disarm" : "Arm"
                    onClicked: camera.act(camera.armed ? "disarm" : "arm")

                    contentItem: Item {
                        implicitWidth: armLabel.implicitWidth
                        implicitHeight: armLabel.implicitHeight

                        Row {
                            id: armLabel

                            anchors.centerIn: parent
                            spacing: Spacing.tight

                            Symbol {
                                name: camera.armed ? "shield.slash" : "shield.lefthalf.filled"
                                size: TextSize.headline
                                color: KitPalette.inkOn(armButton.tint)
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            PlainText {
                                objectName: "armButtonText"
                                text: armButton.text
                                font.pixelSize: TextSize.headline
                                font.weight: Font.DemiBold
                                color: KitPalette.inkOn(armButton.tint)
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                    }
                    background: Rectangle {
                        radius: 12
                        color: armButton.tint
                        opacity: armButton.down ? 0.75 : 1
                    }
                }
                PlainText {
                    objectName: "armNote"
                    Layout.fillWidth: true
                    text: camera.armNote
                    font.pixelSize: TextSize.footnote
                    color: KitPalette.secondary
                    wrapMode: Text.Wrap
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: KitPalette.hairline
                }
                RowLayout {
                    Layout.fillWidth: true

                    PlainText {
                        Layout.fillWidth: true
                        text: "Notify me on this iPhone"
                        font.pixelSize: TextSize.body
                        color: KitPalette.primary
                        wrapMode: Text.Wrap
                    }
                    Toggle {
                        objectName: "notifySwitch"
                        checked: CameraAlerts.isOn
                        onToggled: CameraAlerts.isOn = checked
                    }
                }
                PlainText {
                    objectName: "alertsNote"
                    visible: camera.alertsNote !== ""
                    Layout.fillWidth: true
                    text: camera.alertsNote
                    font.pixelSize: TextSize.footnote
                    color: camera.alertsNoteWarns ? KitPalette.warn : KitPalette.secondary
                    wrapMode: Text.Wrap
                }
            }

            // The movement events.
            Card {
                id: movementCard

                objectName: "movementCard"
                Layout.fillWidth: true
                title: "Movement"
                trailing: camera.eventsTrailing !== "" ? camera.eventsTrailing : undefined

                PlainText {
                    objectName: "noEvents"
                    visible: camera.events.count === 0
                    Layout.fillWidth: true
                    text: "Photos and clips taken while armed show up here."
                    font.pixelSize: TextSize.subheadline
                    color: KitPalette.secondary
                    wrapMode: Text.Wrap
                }
                // The events, two to a row, every cell of one height. Only the cells near the
                // part of the page on screen are made: the view inside covers just that part of
                // the grid, its content scrolled with the page.
                Item {
                    id: grid

                    objectName: "eventsGrid"
                    visible: camera.events.count > 0
                    Layout.fillWidth: true
                    Layout.preferredHeight: visible ? rows * cellHeight - spacing : 0

                    readonly property real spacing: 8
                    readonly property int rows: Math.ceil(camera.events.count / 2)
                    readonly property real cellWidth: (width - spacing) / 2
                    readonly property real photoHeight: cellWidth * 3 / 4
                    // The time takes two lines where one is too narrow for it.
                    readonly property real cellHeight: photoHeight + 4 + 2 * captionLine.height + spacing
                    // Where the grid lies in the page, and the part of it on screen.
                    readonly property real pageTop: page.y + movementCard.y + parent.y + y
                    readonly property real shownTop: Math.max(0, Math.min(height, scroller.contentY - pageTop))
                    readonly property real shownBottom: Math.max(0, Math.min(height, scroller.contentY + scroller.height - pageTop))

                    FontMetrics {
                        id: captionLine

                        font.pixelSize: TextSize.caption
                    }

                    GridView {
                        id: cells

                        objectName: "eventCells"
                        interactive: false
                        y: grid.shownTop
                        // Two cells across, the width following the cells': were the cells' width
                        // to follow the view's, for a moment the view would hold a wider row of the
                        // narrow cells of before and make a few hundred of them.
                        width: 2 * cellWidth
                        height: grid.shownBottom - grid.shownTop
                        contentY: grid.shownTop
                        cellWidth: grid.cellWidth + grid.spacing
                        cellHeight: grid.cellHeight
                        cacheBuffer: grid.cellHeight * 2
                        // No current cell: a view keeps its current one made wherever it is.
                        currentIndex: -1
                        model: camera.events

                        delegate: ColumnLayout {
                            id: cell

                            readonly property int rowIndex: index
                            readonly property var row: model
                            readonly property string length: camera.clipLength(row.clipSeconds)
                            // Asked for again whenever a photo is decoded and when the row's own changes.
                            readonly property var photo: {
                                camera.photosRevision;
                                return camera.photo(cell.rowIndex, Qt.size(Math.ceil(grid.cellWidth * Screen.devicePixelRatio),
                                                                        Math.ceil(grid.photoHeight * Screen.devicePixelRatio)));
                            }
                            readonly property bool hasPhoto: picture.hasImage

                            objectName: "event_" + row.id
                            width: grid.cellWidth
                            spacing: 4

                            TapHandler {
                                onTapped: if (camera.openEvent(cell.rowIndex)) eventSheet.item.open()
                            }

                            Item {
                                Layout.fillWidth: true
                                Layout.preferredHeight: grid.photoHeight

                                FittedPicture {
                                    id: picture

                                    objectName: "eventPhoto"
                                    anchors.fill: parent
                                    image: cell.photo
                                    radius: 10
                                    covers: true
                                }
                                Symbol {
                                    objectName: "playSymbol"
                                    visible: cell.hasPhoto && cell.length !== ""
                                    anchors.centerIn: parent
                                    name: "play.circle.fill"
                                    size: 30
                                    color: KitPalette.withAlpha("white", 0.92)
                                }
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignTop
                                spacing: 4

                                PlainText {
                                    objectName: "eventTime"
                                    Layout.fillWidth: true
                                    text: camera.eventTime(cell.row.at)
                                    font.pixelSize: TextSize.caption
                                    color: KitPalette.secondary
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                }
                                PlainText {
                                    objectName: "clipLength"
                                    Layout.alignment: Qt.AlignTop
                                    visible: cell.length !== ""
                                    text: cell.length
                                    font.pixelSize: TextSize.caption
                                    color: KitPalette.secondary
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Dialog {
        id: alarmDialog

        objectName: "alarmDialog"
        parent: Overlay.overlay
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? (parent.height - height) / 2 : 0
        width: parent ? Math.min(320, parent.width - 2 * Spacing.inset) : 320
        modal: true
        background: Rectangle {
            radius: 14
            color: LookStore.pageColor
        }
        padding: Spacing.inset
        bottomPadding: 0
        // The question and its note in one column: a wrapping header of its own would make the
        // dialog's height follow itself (a binding loop).
        contentItem: Column {
            spacing: Spacing.item

            Label {
                objectName: "alarmQuestion"
                width: parent.width
                text: camera.alarmQuestion
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: TextSize.headline
                font.weight: Font.DemiBold
            }
            Label {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "A loud siren plays through its speakers until you stop it here (or for 3 minutes)."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
            }
        }
        footer: DialogButtonBox {
            background: null
            Button {
                objectName: "soundTheAlarm"
                text: "Sound the Alarm"
                palette.buttonText: KitPalette.warn
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: {
                    alarmDialog.close();
                    camera.act("alarm.on");
                }
            }
            Button {
                text: "Cancel"
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
    }

    // Made with the first event opened; every opening after gives it the new event's model.
    Loader {
        id: eventSheet

        active: camera.sheet !== null
        sourceComponent: CameraEventSheet {
            model: camera.sheet
        }
    }
}
