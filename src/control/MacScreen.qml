import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Client
import Kestrel.Control

// The computer tab: the status, the links further in, modes, volume, quick actions, apps and
// power; while the computer has not answered, a notice and the wake card.
ScreenPage {
    id: screen

    objectName: "macScreen"

    readonly property alias model: model

    MacScreenModel {
        id: model
        shown: screen.visible
    }

    Polling {
        feed: model.feed
    }

    Flickable {
        id: flick

        objectName: "macFlick"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 24
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: content

            x: Spacing.inset
            width: flick.width - 2 * Spacing.inset
            spacing: Spacing.inset

            Text {
                objectName: "macTitle"
                Layout.fillWidth: true
                Layout.topMargin: Spacing.inset
                text: model.title
                textFormat: Text.PlainText
                font.pixelSize: TextSize.largeTitle
                font.weight: Font.Bold
                color: KitPalette.primary
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: TextSize.title2
                elide: Text.ElideRight
            }

            ConnectionStrip {
                Layout.fillWidth: true
            }

            // Nothing yet: the spinner, then the failure and the wake card.
            Loading {
                objectName: "macLoading"
                visible: !model.hasRecord
                Layout.fillWidth: true
                problem: model.feed.hasLoaded ? model.feed.problem : undefined
            }

            Card {
                objectName: "wakePowerCard"
                visible: model.showsWakeCard
                Layout.fillWidth: true
                title: "Power"

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Spacing.row

                    Button {
                        id: wakeButton

                        objectName: "wakeButton"
                        Layout.fillWidth: true
                        enabled: model.canWake
                        topPadding: 8 + Spacing.tight
                        bottomPadding: 8 + Spacing.tight
                        onClicked: model.wake()

                        background: Rectangle {
                            radius: 10
                            color: KitPalette.good
                            opacity: wakeButton.enabled ? (wakeButton.down ? 0.8 : 1) : 0.4
                        }
                        contentItem: Row {
                            spacing: Spacing.tight
                            anchors.centerIn: parent

                            Symbol {
                                name: "power"
                                size: TextSize.headline
                                color: "white"
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Text {
                                objectName: "wakeLabel"
                                text: model.wakeButton
                                textFormat: Text.PlainText
                                font.pixelSize: TextSize.headline
                                font.weight: Font.DemiBold
                                color: "white"
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                    }

                    Text {
                        objectName: "wakeHint"
                        Layout.fillWidth: true
                        text: model.wakeHint
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: TextSize.footnote
                        color: KitPalette.secondary
                    }
                }
            }

            // The status header.
            RowLayout {
                objectName: "gauges"
                visible: model.hasRecord
                Layout.fillWidth: true
                spacing: Spacing.row

                Repeater {
                    model: screen.model.gauges

                    GlassCard {
                        required property var modelData

                        objectName: "gauge"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        implicitHeight: gaugeColumn.implicitHeight + 28

                        ColumnLayout {
                            id: gaugeColumn

                            anchors.centerIn: parent
                            width: parent.width - 8
                            spacing: 6

                            Item {
                                Layout.alignment: Qt.AlignHCenter
                                implicitWidth: 66
                                implicitHeight: 66

                                Ring {
                                    anchors.fill: parent
                                    progress: modelData.progress
                                    lineWidth: 6
                                    color: KitPalette.dark ? modelData.dark : modelData.light
                                }
                                Text {
                                    objectName: "gaugePercent"
                                    anchors.centerIn: parent
                                    text: modelData.percent
                                    textFormat: Text.PlainText
                                    font.pixelSize: 15
                                    font.weight: Font.DemiBold
                                    color: KitPalette.primary
                                }
                            }
                            Text {
                                Layout.alignment: Qt.AlignHCenter
                                text: modelData.title
                                textFormat: Text.PlainText
                                font.pixelSize: TextSize.subheadline
                                font.weight: Font.DemiBold
                                color: KitPalette.primary
                            }
                            Text {
                                objectName: "gaugeDetail"
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignHCenter
                                text: modelData.detail
                                textFormat: Text.PlainText
                                font.pixelSize: TextSize.caption2
                                color: KitPalette.secondary
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: Math.floor(TextSize.caption2 * 0.8)
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }

            // The links further in.
            Repeater {
                model: screen.model.hasRecord ? [
                    { id: "remoteScreen", symbol: "rectangle.on.rectangle", title: "See and control the screen",
                      subtitle: screen.model.screenSubtitle },
                    { id: "trackpad", symbol: "rectangle.and.hand.point.up.left.filled", title: "Trackpad",
                      subtitle: screen.model.trackpadSubtitle },
                    { id: "camera", symbol: "video.fill", title: "Security camera",
                      subtitle: screen.model.cameraSubtitle },
                    { id: "workComputer", symbol: "desktopcomputer", title: "Work computer",
                      subtitle: screen.model.workComputerSubtitle }
                ] : []

                AbstractButton {
                    id: link

                    required property var modelData

                    objectName: "link_" + modelData.id
                    Layout.fillWidth: true
                    implicitHeight: linkRow.implicitHeight + 2 * Spacing.inset
                    onClicked: if (screen.stack) screen.stack.open(modelData.id)

                    background: GlassCard {
                        opacity: link.down ? 0.7 : 1
                    }
                    contentItem: Item {
                        RowLayout {
                            id: linkRow

                            anchors.fill: parent
                            anchors.margins: Spacing.inset
                            spacing: Spacing.item

                            Symbol {
                                name: link.modelData.symbol
                                size: TextSize.title3
                                color: LookStore.accentText
                                Layout.preferredWidth: 34
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Spacing.line

                                Text {
                                    Layout.fillWidth: true
                                    text: link.modelData.title
                                    textFormat: Text.PlainText
                                    font.pixelSize: TextSize.headline
                                    font.weight: Font.DemiBold
                                    color: KitPalette.primary
                                }
                                Text {
                                    objectName: "linkSubtitle"
                                    Layout.fillWidth: true
                                    text: link.modelData.subtitle
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font.pixelSize: TextSize.subheadline
                                    color: KitPalette.secondary
                                }
                            }
                            Symbol {
                                name: "chevron.right"
                                size: TextSize.footnote
                                color: KitPalette.tertiary
                            }
                        }
                    }
                }
            }

            Card {
                objectName: "modesCard"
                visible: model.hasRecord && model.modes.count > 0
                Layout.fillWidth: true
                title: "Modes"

                Repeater {
                    model: screen.model.modes

                    RowLayout {
                        id: modeRow

                        required property string id
                        required property string name
                        required property string symbol
                        required property string summary

                        Layout.fillWidth: true
                        spacing: Spacing.item

                        Symbol {
                            name: modeRow.symbol
                            color: LookStore.accentText
                            Layout.preferredWidth: 26
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: 2
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Spacing.line

                            Text {
                                Layout.fillWidth: true
                                text: modeRow.name
                                textFormat: Text.PlainText
                                font.pixelSize: TextSize.body
                                font.weight: Font.DemiBold
                                color: KitPalette.primary
                            }
                            Text {
                                Layout.fillWidth: true
                                text: modeRow.summary
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: TextSize.footnote
                                color: KitPalette.secondary
                            }
                        }
                        Button {
                            objectName: "modeStart"
                            topPadding: 4
                            bottomPadding: 4
                            leftPadding: 12
                            rightPadding: 12
                            text: "Start"
                            enabled: !screen.model.busy
                            font.pixelSize: TextSize.subheadline
                            onClicked: screen.model.runMode(modeRow.id, modeRow.name)
                        }
                    }
                }
            }

            Card {
                objectName: "volumeCard"
                visible: model.hasRecord
                Layout.fillWidth: true
                title: "Volume"
                trailing: model.volumeText

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Spacing.item

                    ToolButton {
                        objectName: "muteButton"
                        Accessible.name: "Mute"
                        implicitWidth: 30
                        implicitHeight: 30
                        contentItem: Symbol { name: "speaker.slash.fill" }
                        onClicked: screen.model.mute()
                    }
                    Slider {
                        id: slider

                        objectName: "volumeSlider"
                        Layout.fillWidth: true
                        from: 0
                        to: 100
                        stepSize: 1
                        onMoved: screen.model.volume = value
                        value: screen.model.volume
                        onPressedChanged: pressed ? screen.model.beginVolumeDrag() : screen.model.releaseVolume()
                    }
                    ToolButton {
                        objectName: "unmuteButton"
                        Accessible.name: "Unmute"
                        implicitWidth: 30
                        implicitHeight: 30
                        contentItem: Symbol { name: "speaker.wave.2.fill" }
                        onClicked: screen.model.unmute()
                    }
                }
            }

            GridLayout {
                objectName: "tiles"
                visible: model.hasRecord
                Layout.fillWidth: true
                columns: 2
                rowSpacing: Spacing.row
                columnSpacing: Spacing.row

                Repeater {
                    model: screen.model.tiles

                    AbstractButton {
                        id: tile

                        required property var modelData

                        objectName: "tile_" + modelData.action
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        implicitHeight: tileRow.implicitHeight + 28
                        enabled: !screen.model.busy
                        opacity: enabled ? 1 : 0.45
                        onClicked: screen.model.perform(modelData.action, {}, modelData.label)

                        background: GlassCard {
                            radius: 14
                            opacity: tile.down ? 0.7 : 1
                        }
                        contentItem: Item {
                            RowLayout {
                                id: tileRow

                                anchors.fill: parent
                                anchors.margins: 14
                                spacing: Spacing.row

                                Symbol {
                                    name: tile.modelData.symbol
                                    color: LookStore.accentText
                                    Layout.preferredWidth: 24
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: tile.modelData.title
                                    textFormat: Text.PlainText
                                    font.pixelSize: TextSize.subheadline
                                    font.weight: Font.Medium
                                    color: KitPalette.primary
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    }
                }
            }

            Card {
                objectName: "appsCard"
                visible: model.hasRecord && model.apps.count > 0
                Layout.fillWidth: true
                title: "Apps"
                trailing: "Tap to open"

                Repeater {
                    model: screen.model.apps

                    RowLayout {
                        id: appRow

                        required property string name
                        required property bool running

                        Layout.fillWidth: true
                        spacing: Spacing.item
                        enabled: !screen.model.busy
                        opacity: enabled ? 1 : 0.45

                        Rectangle {
                            implicitWidth: 9
                            implicitHeight: 9
                            radius: 4.5
                            color: appRow.running ? KitPalette.good : "transparent"
                            border.width: appRow.running ? 0 : 1
                            border.color: Qt.rgba(KitPalette.secondary.r, KitPalette.secondary.g,
                                                  KitPalette.secondary.b, 0.4)
                        }
                        AbstractButton {
                            objectName: "appOpen"
                            Layout.fillWidth: true
                            implicitHeight: appName.implicitHeight + 8
                            onClicked: screen.model.openApp(appRow.name)
                            contentItem: Text {
                                id: appName
                                text: appRow.name
                                textFormat: Text.PlainText
                                font.pixelSize: TextSize.body
                                color: KitPalette.primary
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                            }
                        }
                        Button {
                            objectName: "appQuit"
                            topPadding: 4
                            bottomPadding: 4
                            leftPadding: 12
                            rightPadding: 12
                            visible: appRow.running
                            text: "Quit"
                            font.pixelSize: TextSize.subheadline
                            onClicked: screen.model.quitApp(appRow.name)
                        }
                    }
                }
            }

            Card {
                objectName: "powerCard"
                visible: model.hasRecord
                Layout.fillWidth: true
                title: "Power"

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Spacing.row

                    Repeater {
                        model: [
                            { symbol: "powersleep", title: "Sleep", action: "sleep" },
                            { symbol: "restart", title: "Restart", action: "restart" },
                            { symbol: "power", title: "Shut down", action: "shutDown" }
                        ]

                        AbstractButton {
                            id: powerButton

                            required property var modelData

                            objectName: "power_" + modelData.action
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            implicitHeight: powerColumn.implicitHeight + 24
                            onClicked: screen.model.askPower(modelData.action)

                            background: Rectangle {
                                radius: 12
                                color: KitPalette.track
                                opacity: powerButton.down ? 0.4 : 0.7
                            }
                            contentItem: Item {
                                ColumnLayout {
                                    id: powerColumn

                                    anchors.centerIn: parent
                                    spacing: 6

                                    Symbol {
                                        Layout.alignment: Qt.AlignHCenter
                                        name: powerButton.modelData.symbol
                                        size: TextSize.title3
                                    }
                                    Text {
                                        Layout.alignment: Qt.AlignHCenter
                                        text: powerButton.modelData.title
                                        textFormat: Text.PlainText
                                        font.pixelSize: TextSize.caption
                                        font.weight: Font.Medium
                                        color: KitPalette.primary
                                    }
                                }
                            }
                        }
                    }
                }

                AbstractButton {
                    id: trashButton

                    objectName: "emptyTrash"
                    Layout.topMargin: 2
                    implicitHeight: trashRow.implicitHeight + 4
                    implicitWidth: trashRow.implicitWidth
                    onClicked: screen.model.askPower("emptyTrash")

                    contentItem: Row {
                        id: trashRow

                        spacing: Spacing.tight
                        opacity: trashButton.down ? 0.6 : 1

                        Symbol {
                            name: "trash"
                            size: TextSize.subheadline
                            color: KitPalette.warn
                        }
                        Text {
                            text: screen.model.emptyTrashText
                            textFormat: Text.PlainText
                            font.pixelSize: TextSize.subheadline
                            color: KitPalette.warn
                        }
                    }
                }

                Text {
                    objectName: "powerFootnote"
                    visible: text.length > 0
                    Layout.fillWidth: true
                    text: screen.model.powerFootnote
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: TextSize.footnote
                    color: KitPalette.secondary
                }
            }
        }
    }

    PullToRefresh {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        flickable: flick
        running: model.feed.reloading
        onRefresh: model.feed.reload()
    }

    // The computer's answer to the last action.
    Rectangle {
        id: notice

        objectName: "resultNotice"
        readonly property bool shown: model.result !== undefined && model.result !== null
        anchors.horizontalCenter: parent.horizontalCenter
        y: shown ? parent.height - height - 12 : parent.height
        opacity: shown ? 1 : 0
        width: Math.min(noticeText.implicitWidth + 32, parent.width - 32)
        height: noticeText.implicitHeight + 20
        radius: height / 2
        color: Qt.rgba(KitPalette.secondaryGroupedBackground.r, KitPalette.secondaryGroupedBackground.g,
                       KitPalette.secondaryGroupedBackground.b, 0.92)
        border.color: KitPalette.hairline

        Behavior on y {
            NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
        }
        Behavior on opacity {
            NumberAnimation { duration: 250 }
        }

        Text {
            id: noticeText

            objectName: "resultText"
            anchors.centerIn: parent
            width: parent.width - 32
            horizontalAlignment: Text.AlignHCenter
            text: notice.shown ? String(model.result) : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: TextSize.subheadline
            font.weight: Font.Medium
            color: KitPalette.primary
        }
    }

    Connections {
        target: model

        function onProblemChanged() {
            const has = model.problem !== undefined && model.problem !== null
            if (has && !problemAlert.visible)
                problemAlert.open()
            else if (!has && problemAlert.visible)
                problemAlert.close()
        }
        function onPendingPowerChanged() {
            if (model.pendingPower.length > 0 && !powerDialog.visible)
                powerDialog.open()
            else if (model.pendingPower.length === 0 && powerDialog.visible)
                powerDialog.close()
        }
    }

    Dialog {
        id: problemAlert

        objectName: "problemAlert"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(320, parent ? parent.width - 40 : 320)
        modal: true
        title: "That didn't work"
        standardButtons: Dialog.Ok
        onClosed: model.dismissProblem()

        Label {
            width: parent.width
            text: model.problem !== undefined && model.problem !== null ? String(model.problem) : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
    }

    Dialog {
        id: powerDialog

        objectName: "powerDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(320, parent ? parent.width - 40 : 320)
        modal: true
        title: model.powerTitle
        onClosed: model.closePower()

        Label {
            objectName: "powerDetail"
            width: parent.width
            text: model.powerDetail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }

        footer: DialogButtonBox {
            Button {
                objectName: "powerCancel"
                text: "Cancel"
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "powerConfirm"
                text: model.powerConfirmation
                palette.buttonText: KitPalette.warn
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: {
                    model.confirmPower()
                    powerDialog.close()
                }
            }
        }
    }
}
