import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Client
import Kestrel.Kit
import Kestrel.Weather

// The weather page: the advice card, the current conditions, rain soon, the hours, the days and
// the detail tiles, all worked out by the model. The icon font draws one colour, so the weather
// symbols are single-coloured (white on the top card).
ScreenPage {
    id: screen

    objectName: "weatherScreen"

    model: weather
    // The sheet of every place is open.
    property bool choosingPlace: false
    readonly property color wayColor: weather.way === "warmer" ? KitPalette.ember
                                    : weather.way === "colder" ? KitPalette.water : KitPalette.secondary

    WeatherScreenModel {
        id: weather
    }

    // The forecast's cards are made after the frame that shows the page, the top of the page
    // first and the rest after the frame that shows it, so a forecast that comes as the page
    // opens is never built inside the frame that shows the page.
    FrameSteps {
        id: steps

        window: screen.Window.window
        count: 2
        held: step === 1 && !weather.hasForecast
    }
    readonly property bool topMade: weather.hasForecast && steps.step >= 1
    readonly property bool restMade: topMade && steps.step >= 2

    // One detail tile on the look's card colour (never glass).
    component Tile: Rectangle {
        id: tile

        required property var row

        objectName: "tile"
        radius: 16
        color: LookStore.cardFill
        implicitHeight: Math.max(96, tileColumn.implicitHeight + 28)

        Column {
            id: tileColumn

            x: 14
            y: 14
            width: tile.width - 28
            spacing: 6

            Row {
                spacing: 4

                Symbol {
                    name: tile.row.symbol
                    size: TextSize.caption2
                    color: KitPalette.secondary
                    anchors.verticalCenter: parent.verticalCenter
                }
                PlainText {
                    objectName: "tileTitle"
                    text: tile.row.title.toUpperCase()
                    font.pixelSize: TextSize.caption2
                    font.weight: Font.DemiBold
                    color: KitPalette.secondary
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            PlainText {
                objectName: "tileValue"
                width: parent.width
                text: tile.row.value
                elide: Text.ElideRight
                font.pixelSize: TextSize.title3
                font.weight: Font.DemiBold
            }
            PlainText {
                objectName: "tileNote"
                width: parent.width
                text: tile.row.note === "" ? " " : tile.row.note
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: TextSize.caption
                color: KitPalette.secondary
            }
        }
    }

    Flickable {
        id: flick

        objectName: "weatherScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.implicitHeight + 2 * Spacing.inset
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: page

            x: Spacing.inset
            y: Spacing.inset
            width: flick.width - 2 * Spacing.inset
            spacing: 16

            PageHead {}

            Loader {
                Layout.fillWidth: true
                active: !weather.hasForecast && weather.problem !== ""
                visible: active
                sourceComponent: ColumnLayout {
                    objectName: "weatherFailed"
                    spacing: Spacing.item

                    PlainText {
                        objectName: "weatherProblem"
                        Layout.fillWidth: true
                        text: weather.problem
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: TextSize.subheadline
                        color: LookStore.readableOnPage(KitPalette.warn)
                    }
                    Button {
                        objectName: "tryAgain"
                        Layout.alignment: Qt.AlignHCenter
                        text: "Try again"
                        onClicked: weather.load()
                    }
                }
            }

            BusyIndicator {
                objectName: "weatherSpinner"
                Layout.alignment: Qt.AlignHCenter
                Layout.margins: 40
                // Also while a forecast that came waits for its cards.
                visible: !screen.topMade && (weather.hasForecast || weather.problem === "")
                running: visible
            }

            // A few places are segments; more would not read as segments, so one button shows the
            // chosen place and opens the list of them all.
            Loader {
                Layout.fillWidth: true
                active: screen.topMade
                visible: active && weather.placeCount >= 2
                sourceComponent: Item {
                    objectName: "placeControl"
                    implicitHeight: 34

                    Segments {
                        objectName: "placeSegments"
                        anchors.fill: parent
                        visible: !weather.manyPlaces
                        entries: weather.segmentPlaces.map(place => ({text: place}))
                        current: weather.placeIndex < weather.placeCount ? weather.placeIndex : -1
                        onChosen: index => weather.placeIndex = index
                    }
                    AbstractButton {
                        id: placePicker

                        objectName: "placePicker"
                        anchors.fill: parent
                        visible: weather.manyPlaces
                        leftPadding: 12
                        rightPadding: 12
                        Accessible.name: "Place"
                        Accessible.description: weather.chosenPlace
                        onClicked: screen.choosingPlace = true
                        background: Rectangle {
                            radius: 9
                            color: KitPalette.track
                            opacity: placePicker.down ? 0.7 : 1
                        }
                        contentItem: RowLayout {
                            spacing: Spacing.tight

                            PlainText {
                                text: "Place"
                                font.pixelSize: TextSize.subheadline
                                color: KitPalette.secondary
                            }
                            PlainText {
                                objectName: "chosenPlace"
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignRight
                                elide: Text.ElideRight
                                text: weather.chosenPlace
                                font.pixelSize: TextSize.subheadline
                                font.weight: Font.DemiBold
                            }
                            Symbol {
                                name: "chevron.down"
                                size: TextSize.caption
                                color: KitPalette.secondary
                            }
                        }
                    }
                }
            }

            // The advice card: a swipe to the left shows tomorrow, to the right today.
            Loader {
                Layout.fillWidth: true
                active: screen.topMade
                visible: active
                sourceComponent: Rectangle {
                    id: advice

                    objectName: "adviceCard"
                    implicitHeight: adviceColumn.implicitHeight + 40
                    radius: 24
                    color: KitPalette.withAlpha(screen.wayColor, 0.12)

                    Behavior on color {
                        ColorAnimation {
                            duration: 500
                            easing.type: Easing.OutCubic
                        }
                    }

                    DragHandler {
                        property real lastDx: 0

                        target: null
                        yAxis.enabled: false
                        dragThreshold: 30
                        onTranslationChanged: lastDx = translation.x
                        onActiveChanged: if (!active) weather.swipe(lastDx)
                    }

                    ColumnLayout {
                        id: adviceColumn

                        x: 20
                        y: 20
                        width: advice.width - 40
                        spacing: 10

                        Symbol {
                            objectName: "waySymbol"
                            Layout.alignment: Qt.AlignHCenter
                            name: weather.waySymbol
                            size: 54
                            color: LookStore.readableOnPage(screen.wayColor)
                        }
                        PlainText {
                            objectName: "headline"
                            Layout.fillWidth: true
                            text: weather.headline
                            horizontalAlignment: Text.AlignHCenter
                            // Shrinks to 0.6 of its size to stay on one line.
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 21
                            font.family: "DejaVu Serif"
                            font.pixelSize: TextSize.largeTitle
                            font.weight: Font.Bold
                        }
                        PlainText {
                            objectName: "difference"
                            Layout.fillWidth: true
                            text: weather.difference
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            font.pixelSize: TextSize.headline
                            font.weight: Font.DemiBold
                            color: KitPalette.secondary
                        }
                        PlainText {
                            objectName: "advice"
                            Layout.fillWidth: true
                            text: weather.sentence
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            font.pixelSize: TextSize.subheadline
                            font.weight: Font.DemiBold
                        }
                        Segments {
                            objectName: "dayControl"
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                            entries: [{text: "Today"}, {text: "Tomorrow"}]
                            current: weather.tomorrow ? 1 : 0
                            onChosen: index => weather.tomorrow = index === 1
                        }
                        RowLayout {
                            Layout.fillWidth: true

                            PlainText {
                                Layout.fillWidth: true
                                text: "Use feels like"
                                font.pixelSize: TextSize.footnote
                            }
                            Toggle {
                                objectName: "feelsSwitch"
                                checked: weather.useFeels
                                onToggled: weather.useFeels = checked
                            }
                        }
                    }
                }
            }

            Loader {
                Layout.fillWidth: true
                active: screen.restMade
                visible: active
                sourceComponent: Rectangle {
                    id: hero

                    objectName: "heroCard"
                    implicitHeight: heroColumn.implicitHeight + 44
                    radius: 24
                    gradient: Gradient {
                        GradientStop {
                            position: 0
                            color: weather.heroTop
                        }
                        GradientStop {
                            position: 1
                            color: weather.heroBottom
                        }
                    }

                    ColumnLayout {
                        id: heroColumn

                        x: 22
                        y: 22
                        width: hero.width - 44
                        spacing: 6

                        PlainText {
                            objectName: "heroPlace"
                            Layout.fillWidth: true
                            text: weather.place
                            horizontalAlignment: Text.AlignHCenter
                            elide: Text.ElideRight
                            font.pixelSize: TextSize.title3
                            font.weight: Font.DemiBold
                            color: "white"
                        }
                        Symbol {
                            objectName: "heroSymbol"
                            Layout.alignment: Qt.AlignHCenter
                            Layout.topMargin: 4
                            name: weather.heroSymbol
                            size: 50
                            color: "white"
                        }
                        PlainText {
                            objectName: "heroTemperature"
                            Layout.alignment: Qt.AlignHCenter
                            text: weather.temperature
                            font.pixelSize: TextSize.hero
                            font.weight: Font.Medium
                            color: "white"
                        }
                        PlainText {
                            objectName: "heroConditions"
                            Layout.fillWidth: true
                            text: weather.conditions
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            font.pixelSize: TextSize.headline
                            font.weight: Font.DemiBold
                            color: "white"
                        }
                        PlainText {
                            objectName: "heroHighLow"
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: weather.highLow
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: TextSize.subheadline
                            color: "white"
                            opacity: 0.85
                        }
                        PlainText {
                            objectName: "heroSummary"
                            Layout.fillWidth: true
                            Layout.topMargin: 6
                            visible: text !== ""
                            text: weather.summary
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            font.pixelSize: TextSize.footnote
                            color: "white"
                            opacity: 0.9
                        }
                    }
                }
            }

            Loader {
                Layout.fillWidth: true
                active: screen.restMade
                visible: active && weather.rainSoon !== undefined
                sourceComponent: GlassCard {
                    objectName: "rainSoon"
                    radius: 16
                    implicitHeight: rainRow.implicitHeight + 28

                    RowLayout {
                        id: rainRow

                        x: 14
                        y: 14
                        width: parent.width - 28
                        spacing: Spacing.tight

                        Symbol {
                            name: "cloud.rain.fill"
                            size: TextSize.subheadline
                            color: LookStore.readableOnPage(KitPalette.water)
                        }
                        PlainText {
                            objectName: "rainSoonText"
                            Layout.fillWidth: true
                            text: weather.rainSoon !== undefined ? weather.rainSoon : ""
                            wrapMode: Text.Wrap
                            font.pixelSize: TextSize.subheadline
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }

            Loader {
                Layout.fillWidth: true
                active: screen.restMade
                visible: active
                sourceComponent: Card {
                    objectName: "hoursCard"
                    title: "Next 48 hours"

                    // The computer sends as many hours as it likes: only the cells near the strip's
                    // view are made. A strip has no height from its cells: it is as tall as a cell.
                    ListView {
                        id: hourStrip

                        objectName: "hourStrip"
                        Layout.fillWidth: true
                        implicitHeight: captionLine.height + 22 + subheadlineLine.height + caption2Line.height + 3 * 6
                        orientation: ListView.Horizontal
                        spacing: 6
                        boundsBehavior: Flickable.StopAtBounds
                        clip: true
                        currentIndex: -1
                        model: weather.hours

                        FontMetrics {
                            id: captionLine

                            font.pixelSize: TextSize.caption
                        }
                        FontMetrics {
                            id: subheadlineLine

                            font.pixelSize: TextSize.subheadline
                            font.weight: Font.DemiBold
                        }
                        FontMetrics {
                            id: caption2Line

                            font.pixelSize: TextSize.caption2
                            font.weight: Font.DemiBold
                        }

                        delegate: Column {
                            id: hour

                            required property string label
                            required property string symbol
                            required property string temp
                            required property string rain

                            objectName: "hourCell"
                            width: 46
                            spacing: 6

                            PlainText {
                                objectName: "hourLabel"
                                width: parent.width
                                text: hour.label
                                horizontalAlignment: Text.AlignHCenter
                                elide: Text.ElideRight
                                font.pixelSize: TextSize.caption
                                color: KitPalette.secondary
                            }
                            Symbol {
                                width: parent.width
                                height: 22
                                name: hour.symbol
                                size: 20
                            }
                            PlainText {
                                objectName: "hourTemp"
                                width: parent.width
                                text: hour.temp
                                horizontalAlignment: Text.AlignHCenter
                                font.pixelSize: TextSize.subheadline
                                font.weight: Font.DemiBold
                            }
                            PlainText {
                                objectName: "hourRain"
                                width: parent.width
                                text: hour.rain
                                horizontalAlignment: Text.AlignHCenter
                                font.pixelSize: TextSize.caption2
                                font.weight: Font.DemiBold
                                color: LookStore.readableOnPage(KitPalette.water)
                            }
                        }
                    }
                }
            }

            Loader {
                Layout.fillWidth: true
                active: screen.restMade
                visible: active
                sourceComponent: Card {
                    objectName: "daysCard"
                    title: "10 days"

                    // The computer sends as many days as it likes: only the rows near the page's
                    // view are made.
                    LazyColumn {
                        id: dayList

                        objectName: "dayList"
                        Layout.fillWidth: true
                        spacing: 10
                        model: weather.days

                        delegate: Row {
                            id: day

                            required property bool today
                            required property string label
                            required property string symbol
                            required property string rain
                            required property string low
                            required property string high
                            required property real from
                            required property real to

                            objectName: "dayRow"
                            width: ListView.view.width
                            spacing: 10

                            PlainText {
                                objectName: "dayLabel"
                                width: 54 // "Today" in semibold needs more than 48
                                text: day.label
                                elide: Text.ElideRight
                                font.pixelSize: TextSize.subheadline
                                font.weight: day.today ? Font.DemiBold : Font.Normal
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Symbol {
                                width: 24
                                name: day.symbol
                                size: 20
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            PlainText {
                                objectName: "dayRain"
                                width: 30
                                text: day.rain
                                font.pixelSize: TextSize.caption2
                                font.weight: Font.DemiBold
                                color: LookStore.readableOnPage(KitPalette.water)
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            PlainText {
                                objectName: "dayLow"
                                width: 32
                                text: day.low
                                horizontalAlignment: Text.AlignRight
                                font.pixelSize: TextSize.figure
                                font.weight: Font.DemiBold
                                color: KitPalette.secondary
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Item {
                                id: track

                                width: day.width - 54 - 24 - 30 - 32 - 32 - 5 * day.spacing
                                height: 5
                                anchors.verticalCenter: parent.verticalCenter

                                Rectangle {
                                    anchors.fill: parent
                                    radius: height / 2
                                    color: KitPalette.track
                                }
                                Rectangle {
                                    objectName: "rangeBar"
                                    x: weather.barOffset(day.from, track.width)
                                    width: weather.barWidth(day.from, day.to, track.width)
                                    height: parent.height
                                    radius: height / 2
                                    gradient: Gradient {
                                        orientation: Gradient.Horizontal
                                        GradientStop {
                                            position: 0
                                            color: KitPalette.pair(0x3BB7CB, 0x1E9AAE, KitPalette.dark)
                                        }
                                        GradientStop {
                                            position: 1
                                            color: KitPalette.ember
                                        }
                                    }
                                }
                            }
                            PlainText {
                                objectName: "dayHigh"
                                width: 32
                                text: day.high
                                font.pixelSize: TextSize.figure
                                font.weight: Font.DemiBold
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                    }
                }
            }

            Loader {
                Layout.fillWidth: true
                active: screen.restMade
                visible: active
                sourceComponent: Grid {
                    id: tileGrid

                    objectName: "tiles"
                    columns: 2
                    spacing: 12

                    Repeater {
                        model: weather.tiles

                        delegate: Tile {
                            required property var model

                            row: model
                            width: (tileGrid.width - tileGrid.spacing) / 2
                        }
                    }
                }
            }
        }
    }

    PullToRefresh {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        flickable: flick
        running: weather.loading && weather.hasForecast
        onRefresh: weather.load()
    }
    // Every place the computer names, made as they scroll into view; a tap chooses one.
    Loader {
        active: screen.choosingPlace
        sourceComponent: Sheet {
            objectName: "placeSheet"
            visible: true
            title: "Place"
            cancelText: "Cancel"
            onClosed: screen.choosingPlace = false
            onOpened: {
                if (weather.placeIndex < placeRows.count)
                    placeRows.positionViewAtIndex(weather.placeIndex, ListView.Center);
            }

            ListView {
                id: placeRows

                objectName: "placeRows"
                anchors.fill: parent
                clip: true
                model: weather.placeList
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                delegate: AbstractButton {
                    id: placeRow

                    required property int index
                    required property string name
                    readonly property bool chosen: index === weather.placeIndex

                    objectName: "placeRow"
                    width: ListView.view.width
                    implicitHeight: 48
                    leftPadding: Spacing.inset
                    rightPadding: Spacing.inset
                    Accessible.name: name
                    Accessible.checked: chosen
                    onClicked: {
                        weather.placeIndex = index;
                        screen.choosingPlace = false;
                    }
                    background: Rectangle {
                        color: placeRow.down ? KitPalette.track : "transparent"
                        Rectangle {
                            anchors.bottom: parent.bottom
                            x: Spacing.inset
                            width: parent.width - x
                            height: 1
                            color: KitPalette.hairline
                        }
                    }
                    contentItem: RowLayout {
                        spacing: Spacing.item

                        PlainText {
                            objectName: "placeName"
                            Layout.fillWidth: true
                            text: placeRow.name
                            elide: Text.ElideRight
                            font.pixelSize: TextSize.body
                            font.weight: placeRow.chosen ? Font.DemiBold : Font.Normal
                        }
                        Symbol {
                            objectName: "placeChosen"
                            visible: placeRow.chosen
                            name: "checkmark"
                            size: TextSize.body
                            color: LookStore.accentText
                        }
                    }
                }
            }
        }
    }
}
