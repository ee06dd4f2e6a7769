pragma Singleton
import QtQuick

// The sizes of the platform's text styles, in points: screens name a style, never a number.
QtObject {
    readonly property int largeTitle: 34
    readonly property int title: 28
    readonly property int title2: 22
    readonly property int title3: 20
    // Drawn semibold.
    readonly property int headline: 17
    readonly property int body: 17
    readonly property int callout: 16
    readonly property int subheadline: 15
    readonly property int footnote: 13
    readonly property int caption: 12
    readonly property int caption2: 11
    // The titles under the tab bar's symbols.
    readonly property int tabBar: 10

    // The program's own sizes beside the styles: the pairing screen's name, the Today tab's
    // greeting, the focus timer's clock, and the small figures of a row (a streak, a time).
    readonly property int brand: 38
    readonly property int greeting: 30
    readonly property int clock: 19
    readonly property int figure: 14
    // A screen's one big figure (the temperature now), a word that tells a state at a glance (the
    // tap-in's), and a gauge's reading.
    readonly property int hero: 64
    readonly property int stateWord: 32
    readonly property int reading: 26
}
