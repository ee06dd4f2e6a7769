import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Today

// The day's check-in: mood, energy, water, coffee, sleep and, when known, steps.
Card {
    id: card

    required property CheckInCardModel model

    objectName: "checkInCard"
    title: "Check-in"

    // A labelled row: the title in a column 62 points wide, then the row's controls in the rest of
    // the card's width, which they fit themselves to.
    component CheckInRow: RowLayout {
        property alias label: rowTitle.text
        property alias controlSpacing: inner.spacing
        default property alias controls: inner.data

        Layout.fillWidth: true
        spacing: Spacing.item

        PlainText {
            id: rowTitle
            Layout.preferredWidth: 62
            font.pixelSize: TextSize.subheadline
            color: KitPalette.secondary
        }
        // A positioner, not a layout: the dots come and go with the count.
        Row {
            id: inner
            spacing: 6
            Layout.fillWidth: true
        }
    }

    // Dots for a count: coloured up to the count, one more to tap, the number past ten. Where the
    // row is too narrow for them all, they go on under.
    component Dots: Flow {
        id: dots

        property string count
        property int dotCount
        property int filled
        property string number
        property string symbol
        property color tone
        signal tapped(int dot)

        width: parent ? parent.width : 0
        spacing: 3
        Accessible.role: Accessible.StaticText
        Accessible.name: count

        Repeater {
            model: dots.dotCount
            delegate: AbstractButton {
                required property int index
                implicitWidth: 22
                implicitHeight: 32
                Accessible.ignored: true
                contentItem: Symbol {
                    name: dots.symbol
                    size: 15
                    color: index < dots.filled
                           ? dots.tone
                           : KitPalette.withAlpha(KitPalette.primary, 0.2)
                }
                onClicked: dots.tapped(index + 1)
            }
        }
        PlainText {
            objectName: "countNumber"
            visible: dots.number !== ""
            width: Math.min(implicitWidth, dots.width)
            height: 32
            verticalAlignment: Text.AlignVCenter
            text: dots.number
            elide: Text.ElideRight
            font.pixelSize: TextSize.footnote
            font.weight: Font.DemiBold
            color: KitPalette.secondary
        }
    }

    CheckInRow {
        objectName: "moodRow"
        label: "Mood"

        Repeater {
            model: 5
            delegate: AbstractButton {
                id: face

                required property int index
                readonly property bool chosen: card.model.mood === index + 1

                objectName: "mood" + (index + 1)
                implicitWidth: Math.min(40, (parent.width - 4 * parent.spacing) / 5)
                implicitHeight: 36
                Accessible.name: card.model.moodNames[index]
                background: Rectangle {
                    radius: 9
                    color: face.chosen ? KitPalette.withAlpha(LookStore.accentColor, 0.18)
                                       : KitPalette.withAlpha(KitPalette.track, KitPalette.track.a * 0.6)
                }
                contentItem: Symbol {
                    name: card.model.moodSymbols[face.index]
                    size: 20
                    // An unchosen face is dimmed no further than its frame lets it read.
                    color: face.chosen ? KitPalette.primary : KitPalette.secondary
                }
                onClicked: card.model.tapMood(index + 1)
            }
        }
    }

    CheckInRow {
        objectName: "energyRow"
        label: "Energy"
        controlSpacing: 5

        Repeater {
            model: 5
            delegate: AbstractButton {
                required property int index

                objectName: "energy" + (index + 1)
                implicitWidth: Math.min(30, (parent.width - 4 * parent.spacing) / 5)
                implicitHeight: 36
                Accessible.name: card.model.energyName(index + 1)
                background: Item {
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: card.model.barHeight(index + 1)
                        radius: 4
                        color: card.model.barFilled(index + 1, card.model.energy) ? KitPalette.ember : KitPalette.track
                    }
                }
                onClicked: card.model.tapEnergy(index + 1)
            }
        }
    }

    CheckInRow {
        objectName: "waterRow"
        label: "Water"

        Dots {
            count: card.model.waterCount
            dotCount: card.model.waterDots
            filled: card.model.waterFilled
            number: card.model.waterNumber
            symbol: "drop.fill"
            tone: KitPalette.water
            onTapped: dot => card.model.tapWater(dot)
        }
    }

    CheckInRow {
        objectName: "coffeeRow"
        label: "Coffee"

        Dots {
            count: card.model.coffeeCount
            dotCount: card.model.coffeeDots
            filled: card.model.coffeeFilled
            number: card.model.coffeeNumber
            symbol: "cup.and.saucer.fill"
            tone: KitPalette.coffee
            onTapped: dot => card.model.tapCoffee(dot)
        }
    }

    CheckInRow {
        objectName: "sleepRow"
        label: "Sleep"
        controlSpacing: Spacing.row

        PlainText {
            objectName: "sleepHours"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width - sleepLess.width - sleepMore.width - 2 * parent.spacing)
            elide: Text.ElideRight
            visible: card.model.sleepShown
            text: card.model.sleepText
            font.pixelSize: TextSize.headline
            font.weight: Font.DemiBold
            rightPadding: 4
        }
        SmallButton {
            id: sleepLess
            objectName: "sleepLess"
            anchors.verticalCenter: parent.verticalCenter
            visible: card.model.sleepShown
            enabled: card.model.canSleepLess
            text: "−"
            Accessible.name: "Sleep less"
            font.pixelSize: TextSize.headline
            onClicked: card.model.stepSleep(false)
        }
        SmallButton {
            id: sleepMore
            objectName: "sleepMore"
            anchors.verticalCenter: parent.verticalCenter
            visible: card.model.sleepShown
            enabled: card.model.canSleepMore
            text: "+"
            Accessible.name: "Sleep more"
            font.pixelSize: TextSize.headline
            onClicked: card.model.stepSleep(true)
        }
        SmallButton {
            objectName: "logLastNight"
            anchors.verticalCenter: parent.verticalCenter
            visible: !card.model.sleepShown
            text: "Log last night"
            onClicked: card.model.logLastNight()
        }
    }

    CheckInRow {
        objectName: "stepsRow"
        visible: card.model.stepsShown
        label: "Steps"

        Symbol {
            id: walking
            anchors.verticalCenter: parent.verticalCenter
            name: "figure.walk"
            color: KitPalette.secondary
        }
        PlainText {
            objectName: "stepsCount"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width - walking.width - parent.spacing)
            elide: Text.ElideRight
            text: card.model.stepsText
            font.pixelSize: TextSize.headline
            font.weight: Font.DemiBold
        }
    }
}
