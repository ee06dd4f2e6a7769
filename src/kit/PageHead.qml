import QtQuick
import QtQuick.Layouts
import Kestrel.Client
import Kestrel.Kit

// The head of a screen's content, first in the column of its ScreenPage: the connection strip and,
// while the feed of the page's model has no record, the loading state (a spinner until the first
// poll has ended, then "Not connected" with its problem). A page whose model has no feed is headed
// by the strip alone. It fills the column's width, keeps the column's spacing between its two
// parts, and takes no room while neither shows.
ColumnLayout {
    id: head

    // Off where the page shows no strip (the mail and shortcuts lists), or shows its feed's
    // loading elsewhere (the Toss page's inbox, in its receive card).
    property bool strip: true
    property bool loading: true

    // The ScreenPage this head sits in, however deep (a list's header included).
    readonly property ScreenPage page: pageAbove(parent)
    readonly property Feed feed: page && page.model ? page.model.feed : null
    readonly property bool loadingShown: loading && feed !== null && !feed.hasRecord

    function pageAbove(item) {
        while (item && !(item instanceof ScreenPage))
            item = item.parent
        return item
    }

    visible: (strip && connection.shown) || loadingShown
    spacing: parent && parent.spacing !== undefined ? parent.spacing : 0
    Layout.fillWidth: true

    ConnectionStrip {
        id: connection

        visible: head.strip && shown
        Layout.fillWidth: true
    }

    Loading {
        objectName: "pageLoading"
        visible: head.loadingShown
        Layout.fillWidth: true
        problem: head.feed && head.feed.hasLoaded ? head.feed.problem : undefined
    }
}
