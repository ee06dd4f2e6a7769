import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Parcels

// The sheet a tracking number is added in, over the lower part of the window: the number and a
// name, the carrier the number looks like (or the one picked), and "Add". It starts empty each
// time it opens, and closes on Cancel, a swipe down, or an add the computer took.
Popup {
    id: sheet

    required property ParcelsScreenModel list
    // The model of the sheet while it is open.
    readonly property AddParcelSheetModel model: content.item ? content.item.model : null

    objectName: "addParcelSheet"
    parent: Overlay.overlay
    x: 0
    width: parent ? parent.width : 0
    height: parent ? Math.min(parent.height - 40, Math.max(parent.height * 0.62, 520)) : 0
    y: parent ? parent.height - height : 0
    modal: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: LookStore.pageColor
        radius: 14
    }

    Loader {
        id: content

        anchors.fill: parent
        active: sheet.visible
        sourceComponent: form
    }

    Component {
        id: form

        Item {
            readonly property AddParcelSheetModel model: adding

            AddParcelSheetModel {
                id: adding

                list: sheet.list
                onAdded: sheet.close()
            }

            // The grabber: a swipe down from it closes the sheet.
            Item {
                id: grabber

                objectName: "addParcelGrabber"
                width: parent.width
                height: 24

                Rectangle {
                    anchors.centerIn: parent
                    width: 36
                    height: 5
                    radius: 2.5
                    color: KitPalette.tertiary
                }
                DragHandler {
                    target: null
                    yAxis.enabled: true
                    xAxis.enabled: false
                    onActiveChanged: if (!active && centroid.position.y - centroid.pressPosition.y > 60) sheet.close()
                }
            }

            SheetBar {
                id: bar

                y: grabber.height
                width: parent.width
                title: "Add Delivery"
                cancelText: "Cancel"
                confirmText: "Add"
                confirmEnabled: adding.canAdd
                busy: adding.busy
                onCancelTapped: sheet.close()
                onConfirmTapped: adding.add()
            }

            Flickable {
                id: flick

                anchors.fill: parent
                anchors.topMargin: grabber.height + bar.height
                contentWidth: width
                contentHeight: fields.implicitHeight + 2 * Spacing.inset
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                ColumnLayout {
                    id: fields

                    x: Spacing.inset
                    y: Spacing.inset
                    width: flick.width - 2 * Spacing.inset
                    spacing: Spacing.item

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Spacing.tight

                        LineField {
                            objectName: "addParcelNumber"
                            hint: "Tracking number"
                            text: adding.number
                            onTextEdited: adding.number = text
                            font.family: "monospace"
                            inputMethodHints: Qt.ImhPreferUppercase | Qt.ImhNoPredictiveText
                            focus: true
                            Component.onCompleted: forceActiveFocus()
                        }
                        SymbolButton {
                            objectName: "addParcelPaste"
                            symbol: "doc.on.clipboard"
                            Accessible.name: "Paste"
                            onClicked: adding.paste()
                        }
                    }

                    LineField {
                        objectName: "addParcelTitle"
                        hint: "Name (optional)"
                        text: adding.title
                        onTextEdited: adding.title = text
                    }

                    GlassCard {
                        objectName: "addParcelCarrier"
                        visible: adding.carrierShown
                        Layout.fillWidth: true
                        implicitHeight: block.implicitHeight + 2 * Spacing.inset

                        ColumnLayout {
                            id: block

                            x: Spacing.inset
                            y: Spacing.inset
                            width: parent.width - 2 * Spacing.inset
                            spacing: Spacing.row

                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 14

                                Rectangle {
                                    implicitWidth: 58
                                    implicitHeight: 58
                                    radius: 29
                                    gradient: Gradient {
                                        GradientStop { position: 0; color: Qt.lighter(adding.carrierColor, 1.25) }
                                        GradientStop { position: 1; color: adding.carrierColor }
                                    }

                                    PlainText {
                                        objectName: "addParcelMark"
                                        anchors.centerIn: parent
                                        text: adding.carrierMark
                                        font.pixelSize: TextSize.title2
                                        font.weight: Font.Black
                                        color: KitPalette.inkOn(adding.carrierColor)
                                    }
                                }

                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: Spacing.line

                                    PlainText {
                                        objectName: "addParcelLabel"
                                        text: adding.carrierLabel
                                        font.pixelSize: TextSize.caption2
                                        font.weight: Font.Bold
                                        color: KitPalette.secondary
                                    }
                                    PlainText {
                                        objectName: "addParcelCarrierName"
                                        Layout.fillWidth: true
                                        text: adding.carrierName
                                        font.pixelSize: TextSize.title2
                                        font.weight: Font.Bold
                                        wrapMode: Text.Wrap
                                    }
                                    PlainText {
                                        objectName: "addParcelOrigin"
                                        visible: text !== ""
                                        Layout.fillWidth: true
                                        text: adding.origin
                                        font.pixelSize: TextSize.caption
                                        color: KitPalette.secondary
                                    }
                                }
                            }

                            Flow {
                                id: choices

                                Layout.fillWidth: true
                                spacing: 6

                                Repeater {
                                    model: adding.others

                                    delegate: SmallButton {
                                        required property var modelData

                                        objectName: "addParcelOther_" + modelData.id
                                        text: modelData.name
                                        onClicked: adding.pick(modelData.id)
                                    }
                                }
                                SmallButton {
                                    objectName: "addParcelOtherMenu"
                                    text: "Other…"
                                    onClicked: carrierMenu.open()

                                    Menu {
                                        id: carrierMenu

                                        objectName: "addParcelCarrierMenu"

                                        Instantiator {
                                            model: adding.carriers
                                            onObjectAdded: (index, object) => carrierMenu.insertItem(index, object)
                                            onObjectRemoved: (index, object) => carrierMenu.removeItem(object)

                                            delegate: MenuItem {
                                                required property var modelData

                                                objectName: "addParcelPick_" + modelData.id
                                                text: modelData.name
                                                onTriggered: adding.pick(modelData.id)
                                                contentItem: PlainText {
                                                    text: modelData.name
                                                    elide: Text.ElideRight
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
