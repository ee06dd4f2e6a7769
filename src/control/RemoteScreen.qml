import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Control

// A live picture of the computer's screen: a tap clicks there, the strip below presses keys and
// types.
ScreenPage {
    id: screen

    objectName: "remoteScreen"

    model: remote

    RemoteScreenModel {
        id: remote
    }

    ToolButton {
        id: menuButton

        objectName: "remoteMenuButton"
        anchors.right: parent.right
        anchors.top: parent.top
        height: 40
        z: 2
        Accessible.name: "Options"
        contentItem: Symbol {
            name: "ellipsis.circle"
            size: TextSize.title3
            color: LookStore.accentText
        }
        onClicked: menu.open()

        Menu {
            id: menu

            y: menuButton.height
            MenuItem {
                objectName: "keepRefreshing"
                text: "Keep refreshing"
                checkable: true
                checked: remote.live
                onToggled: remote.live = checked
            }
            MenuSeparator {}
            Repeater {
                model: [{ text: "Fit", zoom: 1 }, { text: "2×", zoom: 2 }, { text: "3×", zoom: 3 }]
                delegate: MenuItem {
                    required property var modelData
                    text: modelData.text
                    checkable: true
                    checked: remote.zoom === modelData.zoom
                    onTriggered: remote.zoom = modelData.zoom
                }
            }
            MenuSeparator {}
            MenuItem {
                objectName: "refreshNow"
                text: "Refresh now"
                onTriggered: remote.refresh()
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: menuButton.height
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: remote.hasPicture ? KitPalette.withAlpha("black", 0.9) : LookStore.pageColor
            clip: true

            Flickable {
                id: pictureView

                objectName: "pictureView"
                visible: remote.hasPicture
                anchors.fill: parent
                contentWidth: frame.width
                contentHeight: frame.height
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                ScrollBar.horizontal: ScrollBar {}

                Item {
                    id: frame

                    width: Math.max(pictureView.width * remote.zoom, 1)
                    height: width * remote.pictureSize.height / Math.max(remote.pictureSize.width, 1)

                    FittedPicture {
                        objectName: "remotePicture"
                        anchors.fill: parent
                        image: remote.picture
                        radius: 0
                    }
                    Rectangle {
                        objectName: "tapMarker"
                        visible: remote.hasMarker
                        x: remote.marker.x - 14
                        y: remote.marker.y - 14
                        width: 28
                        height: 28
                        radius: 14
                        color: KitPalette.withAlpha(LookStore.accentColor, 0.25)
                        border.width: 2
                        border.color: LookStore.accentColor
                    }
                    TapHandler {
                        onTapped: point => remote.tapped(point.position.x, point.position.y, frame.width, frame.height)
                    }
                }
            }

            ScrollView {
                visible: !remote.hasPicture && remote.problem !== ""
                anchors.fill: parent

                ColumnLayout {
                    width: screen.width
                    spacing: Spacing.item

                    Hint {
                        objectName: "remoteHint"
                        Layout.fillWidth: true
                        Layout.margins: 20
                        symbol: "rectangle.slash"
                        title: "Can't show the screen"
                        message: remote.problem
                    }
                    Button {
                        objectName: "tryAgain"
                        Layout.alignment: Qt.AlignHCenter
                        text: "Try again"
                        onClicked: remote.refresh()
                    }
                }
            }

            BusyIndicator {
                visible: !remote.hasPicture && remote.problem === ""
                anchors.centerIn: parent
            }
        }

        Item {
            objectName: "remoteControls"
            Layout.fillWidth: true
            implicitHeight: controls.implicitHeight + 20

            PageWash {
                anchors.fill: parent
            }
            ColumnLayout {
                id: controls

                x: 12
                y: 10
                width: parent.width - 24
                spacing: 8

                PlainText {
                    objectName: "remoteProblem"
                    visible: remote.hasPicture && remote.problem !== ""
                    Layout.fillWidth: true
                    text: remote.problem
                    font.pixelSize: TextSize.footnote
                    color: KitPalette.warn
                    wrapMode: Text.Wrap
                }
                Segments {
                    objectName: "tapMode"
                    Layout.fillWidth: true
                    Accessible.name: "A tap does"
                    entries: [{ text: "Click" }, { text: "Double" }, { text: "Right" }]
                    current: remote.mode
                    onChosen: index => remote.mode = index
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    LineField {
                        objectName: "remoteTyping"
                        hint: remote.placeholder
                        text: remote.typed
                        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                        EnterKey.type: Qt.EnterKeySend
                        onTextEdited: remote.typed = text
                        onAccepted: remote.sendText()
                    }
                    Button {
                        objectName: "sendButton"
                        text: "Send"
                        highlighted: true
                        enabled: remote.typed !== ""
                        onClicked: remote.sendText()
                    }
                }
                Flickable {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 36
                    contentWidth: keys.implicitWidth
                    flickableDirection: Flickable.HorizontalFlick
                    clip: true

                    Row {
                        id: keys

                        spacing: 6

                        Repeater {
                            model: [["return", "Return"], ["delete.left", "BackSpace"], ["escape", "Escape"],
                                ["arrow.right.to.line", "Tab"], ["space", "space"], ["arrow.left", "Left"],
                                ["arrow.up", "Up"], ["arrow.down", "Down"], ["arrow.right", "Right"]]
                            delegate: KeyButton {
                                required property var modelData
                                symbol: modelData[0]
                                Accessible.name: modelData[1]
                                onClicked: remote.pressKey(modelData[1])
                            }
                        }
                        Repeater {
                            model: [["chevron.up.2", "up"], ["chevron.down.2", "down"]]
                            delegate: KeyButton {
                                required property var modelData
                                symbol: modelData[0]
                                Accessible.name: "Scroll " + modelData[1]
                                onClicked: remote.scroll(modelData[1])
                            }
                        }
                        Repeater {
                            model: remote.chords
                            delegate: KeyButton {
                                required property var modelData
                                objectName: "chordButton"
                                label: modelData.label
                                onClicked: remote.pressKey(modelData.combination)
                            }
                        }
                    }
                }
            }
        }
    }
}
