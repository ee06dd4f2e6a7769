import QtQuick

// Rows of a list model stacked as a Column stacks them, on a page that scrolls as a whole (a
// Flickable among its parents), but made only while they are near the part of the page on
// screen: a list of any length costs a screenful of rows. Inside is a list view that does not
// scroll by itself; it stands over the part of the column the page shows and shows the same
// part of its content, so each row is drawn where the column would have it. The column's height
// is the view's content height, an estimate until the rows have been seen.
//
// A delegate takes its width from the view: `width: ListView.view.width`.
Item {
    id: lazy

    property alias model: rows.model
    property alias delegate: rows.delegate
    property alias spacing: rows.spacing
    readonly property alias count: rows.count
    // The list view inside, to find the row under a point.
    readonly property alias list: rows
    // The page that scrolls; the nearest Flickable among the parents unless given.
    property Flickable page: null

    implicitHeight: rows.count > 0 ? rows.contentHeight : 0

    // Where the page's view begins, in the column's own coordinates, and where the list view
    // stands in the column: over the page's view, within the column. Worked out by follow(), not
    // by bindings: putting the view in place makes rows, which changes the column's height, which
    // moves the view again, and a binding would be asked for its value while it is being set.
    property real viewTop: 0
    property real viewPlace: 0
    // Whether the column's place waits on its layout. A layout leaves what it hides where it was:
    // a column hidden on a page on view (a card that shows with its first rows) stands where its
    // card was last put until the layout moves it, while the rows a list inserts are made at once.
    // Until it shows and has moved (or a frame has passed, for a card that stays put), the view
    // makes only its first row. A tab not on view is laid out as it will show.
    property bool awaitingLayout: false
    // Whether the page showed when last looked at.
    property bool pageShowed: false
    property bool following: false
    property bool followAgain: false

    // What moves the column within the page, or the page's view over it.
    Connections {
        target: lazy.page

        function onContentYChanged() { lazy.follow() }
        function onContentHeightChanged() { lazy.follow() }
        function onHeightChanged() { lazy.follow() }
        function onVisibleChanged() {
            lazy.pageShowed = lazy.page.visible
            lazy.moved()
        }
    }
    onYChanged: moved()
    // Told before the page's own change, when both change at once: a column that comes to show
    // with its page stands where it will.
    onVisibleChanged: {
        awaitingLayout = pageShowed
        follow()
    }
    // The column's own height changes as rows are made, inside its binding: looked at once that is done.
    onHeightChanged: Qt.callLater(follow)
    onPageChanged: {
        pageShowed = page ? page.visible : false
        watchCarriers()
        moved()
    }
    onParentChanged: watchCarriers()

    // The items between the column and the page's content, which carry it down the page: one of
    // them that moves (a card placed lower while the page's height stays) moves the column too.
    property var carriers: []

    function watchCarriers() {
        const found = []
        const content = page ? page.contentItem : null
        for (let above = parent; content && above && above !== content; above = above.parent)
            found.push(above)
        carriers = found
    }

    Instantiator {
        model: lazy.carriers

        delegate: Connections {
            required property var modelData

            target: modelData
            function onYChanged() { lazy.moved() }
        }
    }

    function moved() {
        awaitingLayout = pageShowed && !visible
        follow()
    }

    // Works the view's place out again until it stands still, a few passes at most; a change that
    // comes meanwhile is taken by the pass under way.
    function follow() {
        if (following) {
            followAgain = true
            return
        }
        following = true
        let passes = 0
        do {
            followAgain = false
            viewTop = page ? page.contentY - lazy.mapToItem(page.contentItem, 0, 0).y : 0
            viewPlace = Math.max(0, Math.min(lowestPlace, viewTop))
            place()
        } while (followAgain && ++passes < 4)
        following = false
        if (followAgain)
            Qt.callLater(follow)
    }

    ListView {
        id: rows

        objectName: "lazyRows"
        width: parent.width
        // As tall as the part of the page's view from the column's start down, also while the
        // column is shorter (it makes its first screenful in one pass; past the column's end it
        // holds nothing and takes no input): a column that starts low on the page makes only the
        // rows above the page's bottom edge, and one that starts below it only its first row,
        // which its height is estimated from.
        height: !lazy.page ? lazy.height
            : lazy.awaitingLayout ? 1
            : Math.max(1, lazy.page.height - Math.max(0, -lazy.viewTop))
        y: lazy.viewPlace
        interactive: false
        // No current row: it would pull the view to itself.
        currentIndex: -1
        highlightFollowsCurrentItem: false
        // The rows on view come with the first frame that has any; those past its edge, which the
        // view keeps ready for a scroll, are made after it, between frames.
        cacheBuffer: 0
        // The view shows the part of the column under it. Its content's height is an estimate
        // until the rows are made, and it shifts its origin as they come: so the view is put
        // exactly at its start or its end when the column's start or end is on screen, and in
        // between it moves by as much as the page moves, as a list view that one drags would.
        onOriginYChanged: Qt.callLater(lazy.place)
        onContentHeightChanged: Qt.callLater(lazy.place)
        onHeightChanged: Qt.callLater(lazy.place)
        onCountChanged: Qt.callLater(lazy.place)
    }

    Connections {
        target: rows.Window.window
        enabled: (rows.cacheBuffer === 0 && rows.count > 0) || (lazy.awaitingLayout && lazy.visible)

        function onFrameSwapped() {
            if (lazy.awaitingLayout && lazy.visible)
                lazy.moved()
            else if (rows.count > 0)
                rows.cacheBuffer = lazy.keptReady
        }
    }
    // How far past the view's edges rows are kept made, once the first rows have shown.
    readonly property int keptReady: 320

    readonly property real lowestPlace: Math.max(0, height - rows.height)
    // The view's place in the column when it was last put in place.
    property real placedAt: 0

    onLowestPlaceChanged: Qt.callLater(follow)

    function place() {
        const top = viewPlace
        const lowest = lowestPlace
        let wanted = rows.contentY + top - placedAt
        if (top <= 0)
            wanted = rows.originY
        else if (top >= lowest)
            wanted = rows.originY + Math.max(0, rows.contentHeight - rows.height)
        placedAt = top
        if (Math.abs(rows.contentY - wanted) > 0.5)
            rows.contentY = wanted
    }

    Component.onCompleted: {
        if (page) {
            watchCarriers()
            return
        }
        for (let above = parent; above; above = above.parent) {
            if (above instanceof Flickable) {
                page = above
                return
            }
        }
    }
}
