import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Kestrel.Client
import Kestrel.Kit
import Kestrel.Toss

// The Toss page: the send card with its paper stack, what the computer offers, the library of
// what arrived, and a footnote. What every part says and does comes from the model.
ScreenPage {
    id: screen

    objectName: "tossScreen"

    readonly property TossScreenModel model: toss

    TossScreenModel {
        id: toss
    }

    Polling {
        feed: toss.inbox
    }

    Component.onCompleted: if (visible) toss.appear()
    onVisibleChanged: visible ? toss.appear() : toss.disappear()
    Component.onDestruction: toss.disappear()

    FileDialog {
        id: photoPicker

        objectName: "photoPicker"
        title: "Photos"
        fileMode: FileDialog.OpenFiles
        nameFilters: toss.photoFilters
        currentFolder: toss.picturesFolder
        onAccepted: toss.addPhotos(selectedFiles)
    }

    FileDialog {
        id: fileImporter

        objectName: "fileImporter"
        title: "Files"
        fileMode: FileDialog.OpenFiles
        onAccepted: toss.addFiles(selectedFiles)
    }

    // A plain text of the page.
    component Line: Text {
        textFormat: Text.PlainText
        font.pixelSize: TextSize.subheadline
        color: KitPalette.secondary
        wrapMode: Text.Wrap
    }

    // A thin bar of `value` out of 1.
    component Bar: Item {
        property real value
        property color tint: LookStore.accentColor

        implicitHeight: 4
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Qt.rgba(parent.tint.r, parent.tint.g, parent.tint.b, 0.3)
        }
        Rectangle {
            width: parent.width * Math.max(0, Math.min(parent.value, 1))
            height: parent.height
            radius: height / 2
            color: parent.tint
        }
    }

    // One of the three ways to pick something.
    component Source: AbstractButton {
        id: source

        property string symbol

        Layout.fillWidth: true
        Layout.preferredWidth: 1
        topPadding: 12
        bottomPadding: 12
        opacity: enabled ? 1 : 0.4

        contentItem: Column {
            spacing: 6
            Symbol {
                anchors.horizontalCenter: parent.horizontalCenter
                name: source.symbol
                size: 20
                color: LookStore.accentText
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: source.text
                textFormat: Text.PlainText
                font.pixelSize: TextSize.caption
                font.weight: Font.DemiBold
                color: LookStore.accentText
            }
        }
        background: Rectangle {
            radius: 14
            color: Qt.rgba(KitPalette.primary.r, KitPalette.primary.g, KitPalette.primary.b, source.down ? 0.12 : 0.06)
        }
    }

    // A button that is only its text in the accent colour.
    component Plain: AbstractButton {
        id: plain

        padding: 4
        contentItem: Text {
            text: plain.text
            textFormat: Text.PlainText
            font.pixelSize: TextSize.subheadline
            color: LookStore.accentText
            opacity: plain.down ? 0.5 : 1
        }
    }

    // A button that is only its symbol.
    component SymbolButton: AbstractButton {
        id: symbolButton

        property string symbol
        property color tint: LookStore.accentText

        padding: 4
        contentItem: Symbol {
            name: symbolButton.symbol
            size: TextSize.body
            color: symbolButton.tint
            opacity: symbolButton.down ? 0.5 : 1
        }
    }

    Flickable {
        id: scroller

        objectName: "tossScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.implicitHeight + 2 * Spacing.inset
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: page

            x: Spacing.inset
            y: Spacing.inset
            width: scroller.width - 2 * Spacing.inset
            spacing: Spacing.inset

            ConnectionStrip {
                Layout.fillWidth: true
            }

            // The send card.
            GlassCard {
                objectName: "sendCard"
                Layout.fillWidth: true
                radius: 22
                implicitHeight: send.implicitHeight + 2 * Spacing.inset

                ColumnLayout {
                    id: send

                    x: Spacing.inset
                    y: Spacing.inset
                    width: parent.width - 2 * Spacing.inset
                    spacing: 14

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 6

                        Symbol {
                            name: "desktopcomputer"
                            size: TextSize.subheadline
                            color: KitPalette.primary
                        }
                        Text {
                            objectName: "toTitle"
                            Layout.fillWidth: true
                            text: toss.toTitle
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: TextSize.subheadline
                            font.weight: Font.DemiBold
                            color: KitPalette.primary
                        }
                        Plain {
                            objectName: "clearButton"
                            visible: toss.clearShown
                            text: "Clear"
                            onClicked: toss.clear()
                        }
                    }

                    // The paper stack, dragged up to toss.
                    Item {
                        id: stackArea

                        objectName: "stackArea"
                        visible: toss.pickCount > 0
                        Layout.fillWidth: true
                        Layout.preferredHeight: 260 + 26

                        Item {
                            id: papers

                            objectName: "paperStack"
                            width: parent.width
                            height: 260
                            y: toss.lift
                            opacity: toss.flying ? 0 : 1
                            scale: toss.stackScale

                            Behavior on y {
                                enabled: toss.motion !== TossScreenModel.Follow
                                NumberAnimation {
                                    // The spring back: a response of 0.35 s, a little overshoot.
                                    duration: toss.motion === TossScreenModel.Fly ? 280 : 350
                                    easing.type: toss.motion === TossScreenModel.Fly ? Easing.InQuad : Easing.OutBack
                                    easing.overshoot: 1
                                }
                            }
                            Behavior on scale {
                                enabled: toss.motion !== TossScreenModel.Follow
                                NumberAnimation {
                                    duration: toss.motion === TossScreenModel.Fly ? 280 : 350
                                    easing.type: toss.motion === TossScreenModel.Fly ? Easing.InQuad : Easing.OutQuad
                                }
                            }
                            Behavior on opacity {
                                enabled: toss.motion === TossScreenModel.Fly
                                NumberAnimation {
                                    duration: 280
                                    easing.type: Easing.InQuad
                                }
                            }

                            Repeater {
                                model: toss.papers
                                delegate: Item {
                                    id: paper

                                    required property int index
                                    required property string key
                                    required property string label
                                    required property bool isLink
                                    required property bool isVideo
                                    required property real progress
                                    required property int paperWidth
                                    required property int paperHeight
                                    required property var thumb
                                    required property bool hasThumb

                                    objectName: "paper"
                                    width: paperWidth
                                    height: paperHeight
                                    x: (papers.width - width) / 2 + 4 * index
                                    y: (papers.height - height) / 2 + 6 * index
                                    z: 10 - index
                                    rotation: 3.5 * index - 4

                                    // A soft shadow below and a little under the paper.
                                    Rectangle {
                                        x: -2
                                        y: 3
                                        width: parent.width + 4
                                        height: parent.height + 4
                                        radius: 20
                                        color: Qt.rgba(0, 0, 0, 0.07)
                                    }
                                    Rectangle {
                                        y: 5
                                        width: parent.width
                                        height: parent.height
                                        radius: 18
                                        color: Qt.rgba(0, 0, 0, 0.11)
                                    }

                                    TossPaperFace {
                                        anchors.fill: parent
                                        image: paper.thumb
                                        radius: 18
                                        from: Qt.rgba(KitPalette.water.r, KitPalette.water.g, KitPalette.water.b, 0.75)
                                        to: Qt.rgba(KitPalette.ember.r, KitPalette.ember.g, KitPalette.ember.b, 0.7)
                                        outline: 3
                                        outlineColor: Qt.rgba(1, 1, 1, 0.85)
                                    }

                                    Column {
                                        visible: !paper.hasThumb
                                        anchors.centerIn: parent
                                        width: parent.width - 28
                                        spacing: 6
                                        Symbol {
                                            anchors.horizontalCenter: parent.horizontalCenter
                                            name: paper.isLink ? "link" : "doc.fill"
                                            size: 34
                                            color: "white"
                                        }
                                        Text {
                                            objectName: "paperLabel"
                                            width: parent.width
                                            text: paper.label
                                            textFormat: Text.PlainText
                                            font.pixelSize: TextSize.caption
                                            color: "white"
                                            wrapMode: Text.Wrap
                                            maximumLineCount: 2
                                            elide: Text.ElideRight
                                            horizontalAlignment: Text.AlignHCenter
                                        }
                                    }

                                    Rectangle {
                                        visible: paper.isVideo
                                        x: 8
                                        y: parent.height - height - 8
                                        width: videoMark.implicitWidth + 16
                                        height: width
                                        radius: width / 2
                                        color: Qt.rgba(0, 0, 0, 0.35)
                                        Symbol {
                                            id: videoMark
                                            anchors.centerIn: parent
                                            name: "video.fill"
                                            size: TextSize.caption
                                            color: "white"
                                        }
                                    }

                                    Bar {
                                        objectName: "paperProgress"
                                        visible: paper.progress > 0
                                        x: 10
                                        y: parent.height - height - 10
                                        width: parent.width - 20
                                        value: paper.progress
                                        tint: "white"
                                    }
                                }
                            }

                            Rectangle {
                                objectName: "countBadge"
                                visible: toss.pickCount >= 2
                                z: 20
                                x: papers.width / 2 + 104 - width / 2
                                y: papers.height / 2 - 100 - height / 2
                                width: count.implicitWidth + 20
                                height: count.implicitHeight + 8
                                radius: height / 2
                                color: LookStore.accentColor
                                Text {
                                    id: count
                                    objectName: "countText"
                                    anchors.centerIn: parent
                                    text: String(toss.pickCount)
                                    textFormat: Text.PlainText
                                    font.pixelSize: 15
                                    font.weight: Font.Bold
                                    color: "white"
                                }
                            }
                        }

                        Text {
                            objectName: "stackHint"
                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.bottom: parent.bottom
                            text: toss.hint
                            textFormat: Text.PlainText
                            font.pixelSize: TextSize.caption
                            font.weight: Font.DemiBold
                            color: KitPalette.secondary
                        }

                        // The finger's way from where it went down; the page does not scroll
                        // from here.
                        MouseArea {
                            id: dragArea

                            property point start

                            objectName: "stackDrag"
                            anchors.fill: parent
                            preventStealing: true
                            onPressed: mouse => start = Qt.point(mouse.x, mouse.y)
                            onPositionChanged: mouse => toss.dragMoved(mouse.x - start.x, mouse.y - start.y)
                            onReleased: mouse => toss.dragEnded(mouse.x - start.x, mouse.y - start.y)
                            onCanceled: toss.dragCancelled()
                        }
                    }

                    Item {
                        objectName: "emptyStack"
                        visible: toss.pickCount === 0
                        Layout.fillWidth: true
                        Layout.preferredHeight: 220

                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width
                            spacing: Spacing.tight

                            Symbol {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: "hand.point.up.left.and.text"
                                size: 34
                                color: LookStore.readableOnPage(KitPalette.ember)
                            }
                            Text {
                                width: parent.width
                                text: "Pick something to send"
                                textFormat: Text.PlainText
                                font.pixelSize: TextSize.headline
                                font.weight: Font.DemiBold
                                color: KitPalette.primary
                                horizontalAlignment: Text.AlignHCenter
                            }
                            Line {
                                width: parent.width
                                text: "Then toss the paper up, or give your wrist a quick toss."
                                horizontalAlignment: Text.AlignHCenter
                            }
                        }
                    }

                    RowLayout {
                        objectName: "loadingRow"
                        visible: toss.loading
                        Layout.alignment: Qt.AlignHCenter
                        spacing: Spacing.tight
                        BusyIndicator {
                            Layout.preferredWidth: 20
                            Layout.preferredHeight: 20
                            running: parent.visible
                        }
                        Text {
                            text: "Getting the originals…"
                            textFormat: Text.PlainText
                            font.pixelSize: TextSize.caption
                            color: KitPalette.secondary
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Spacing.row

                        Source {
                            objectName: "photosSource"
                            text: "Photos"
                            symbol: "photo.on.rectangle.angled"
                            enabled: !toss.sending
                            onClicked: photoPicker.open()
                        }
                        Source {
                            objectName: "filesSource"
                            text: "Files"
                            symbol: "folder"
                            enabled: !toss.sending
                            onClicked: fileImporter.open()
                        }
                        Source {
                            objectName: "linkSource"
                            text: "Link"
                            symbol: "link"
                            enabled: !toss.sending
                            onClicked: toss.pasteLink()
                        }
                    }

                    WideButton {
                        objectName: "sendButton"
                        visible: toss.pickCount > 0
                        prominent: true
                        symbol: "paperplane.fill"
                        text: toss.sendLabel
                        enabled: !toss.sending
                        onClicked: toss.toss()
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        Text {
                            Layout.fillWidth: true
                            text: "Wrist toss sends"
                            textFormat: Text.PlainText
                            font.pixelSize: TextSize.subheadline
                            color: KitPalette.primary
                        }
                        Switch {
                            objectName: "wristSwitch"
                            checked: toss.wristToss
                            onToggled: toss.wristToss = checked
                        }
                    }

                    Line {
                        objectName: "sendStatus"
                        visible: toss.status !== ""
                        Layout.fillWidth: true
                        text: toss.status
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
            }

            Card {
                objectName: "receiveCard"
                Layout.fillWidth: true
                title: toss.fromTitle

                Loading {
                    objectName: "inboxLoading"
                    visible: toss.inbox.value === undefined
                    Layout.fillWidth: true
                    problem: toss.inbox.hasLoaded ? toss.inbox.problem : undefined
                }

                Line {
                    objectName: "nothingWaiting"
                    visible: toss.inbox.value !== undefined && toss.offers.count === 0
                    Layout.fillWidth: true
                    text: toss.nothingWaiting
                }

                // Rows in a column of their own: a layout does not take rows that come and go.
                Column {
                    visible: offerRows.count > 0
                    Layout.fillWidth: true
                    spacing: Spacing.row

                    Repeater {
                        id: offerRows

                        model: toss.offers
                        delegate: Item {
                            id: offer

                            // The offer's fields by their wire names ("id" cannot be a property's name).
                            readonly property var row: model
                            readonly property var share: toss.taking[row.id]
                            readonly property bool downloading: share !== undefined

                            objectName: "offer-" + row.id
                            width: parent ? parent.width : 0
                            implicitHeight: offerLine.implicitHeight

                            RowLayout {
                                id: offerLine

                                width: parent.width
                                spacing: Spacing.item

                                Symbol {
                                    objectName: "offerSymbol"
                                    Layout.preferredWidth: 30
                                    name: toss.symbolOf(offer.row.kind)
                                    size: TextSize.title3
                                    color: KitPalette.water
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: Spacing.line
                                    Text {
                                        objectName: "offerName"
                                        Layout.fillWidth: true
                                        text: offer.row.name
                                        textFormat: Text.PlainText
                                        elide: Text.ElideMiddle
                                        font.pixelSize: TextSize.body
                                        color: KitPalette.primary
                                    }
                                    Bar {
                                        objectName: "offerProgress"
                                        visible: offer.downloading
                                        Layout.fillWidth: true
                                        value: offer.downloading ? offer.share : 0
                                    }
                                    Text {
                                        objectName: "offerSize"
                                        readonly property string size: toss.sizeText(offer.row.size)
                                        visible: !offer.downloading && size !== ""
                                        text: size
                                        textFormat: Text.PlainText
                                        font.pixelSize: TextSize.caption
                                        color: KitPalette.secondary
                                    }
                                }
                                Plain {
                                    objectName: "declineButton"
                                    visible: !offer.downloading
                                    text: "Decline"
                                    onClicked: toss.declineOffer(offer.row.id)
                                }
                                AbstractButton {
                                    id: acceptButton

                                    objectName: "acceptButton"
                                    visible: !offer.downloading
                                    text: "Accept"
                                    leftPadding: 12
                                    rightPadding: 12
                                    topPadding: 6
                                    bottomPadding: 6
                                    onClicked: toss.acceptOffer(offer.row.id)
                                    contentItem: Text {
                                        text: acceptButton.text
                                        textFormat: Text.PlainText
                                        font.pixelSize: TextSize.subheadline
                                        font.weight: Font.DemiBold
                                        color: LookStore.onAccent
                                    }
                                    background: Rectangle {
                                        radius: height / 2
                                        color: LookStore.accentColor
                                        opacity: acceptButton.down ? 0.75 : 1
                                    }
                                }
                            }
                        }
                    }
                }

                Text {
                    objectName: "receiveNotice"
                    visible: toss.notice !== ""
                    Layout.fillWidth: true
                    text: toss.notice
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: TextSize.footnote
                    color: KitPalette.secondary
                }
            }

            Card {
                objectName: "libraryCard"
                visible: toss.libraryCount > 0
                Layout.fillWidth: true
                title: "Toss library"
                trailing: String(toss.libraryCount)

                Column {
                    Layout.fillWidth: true
                    spacing: Spacing.row

                    Repeater {
                        model: toss.libraryFiles
                        delegate: Item {
                            id: file

                            required property string modelData

                            objectName: "libraryRow"
                            width: parent ? parent.width : 0
                            implicitHeight: fileLine.implicitHeight

                            RowLayout {
                                id: fileLine

                                width: parent.width
                                spacing: Spacing.row

                                Symbol {
                                    name: "doc"
                                    size: TextSize.subheadline
                                    color: KitPalette.secondary
                                }
                                Text {
                                    objectName: "libraryName"
                                    Layout.fillWidth: true
                                    text: toss.fileName(file.modelData)
                                    textFormat: Text.PlainText
                                    elide: Text.ElideMiddle
                                    font.pixelSize: TextSize.subheadline
                                    color: KitPalette.primary
                                }
                                SymbolButton {
                                    objectName: "shareButton"
                                    symbol: "square.and.arrow.up"
                                    onClicked: toss.share(file.modelData)
                                }
                                SymbolButton {
                                    objectName: "trashButton"
                                    symbol: "trash"
                                    tint: KitPalette.warn
                                    onClicked: toss.deleteFile(file.modelData)
                                }
                            }
                        }
                    }
                }

                Text {
                    objectName: "libraryNotice"
                    visible: toss.libraryNotice !== ""
                    Layout.fillWidth: true
                    text: toss.libraryNotice
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: TextSize.footnote
                    color: KitPalette.secondary
                }
            }

            Text {
                objectName: "footnote"
                Layout.fillWidth: true
                text: toss.footnote
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: TextSize.footnote
                color: KitPalette.secondary
            }
        }
    }
}
