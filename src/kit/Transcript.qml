import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit

// The conversation: one bubble per line and the end; with a `chat`, the chat's whole page, the
// connection strip and at most one hint above the lines. It stands at the end when shown and
// glides there when the number of lines changes.
ListView {
    id: list

    // A chat's model: its `lines` (rows of role, text and tools), the `hint` it shows before the
    // first line (title, symbol, message) and `toolCaption(tools)` for its replies' captions.
    property QtObject chat: null
    // The rows, the chat's lines unless given: each names its side by its `role` ("user" at the
    // trailing side, "quill" at the leading side, anything else a note) or, with `mineRole`, by
    // that flag (set: the user's); its words are in `textRole`, and in `detailRole` what is shown
    // under them.
    property var lines: chat ? chat.lines : null
    property string mineRole
    property string textRole: "text"
    property string detailRole
    // The look of a conversation between two people (see Bubble).
    property bool tinted: false
    readonly property var hint: chat ? chat.hint : ({})
    property int shownCount: 0

    objectName: "transcript"
    clip: true
    spacing: 10
    topMargin: 12
    bottomMargin: 12
    leftMargin: 14
    rightMargin: 14
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {
        policy: ScrollBar.AsNeeded
    }
    model: lines

    header: ColumnLayout {
        width: list.width - list.leftMargin - list.rightMargin
        spacing: 10

        Loader {
            active: list.chat !== null
            visible: item !== null && item.shown
            Layout.fillWidth: true
            sourceComponent: ConnectionStrip {}
        }
        Hint {
            objectName: "transcriptHint"
            visible: list.hint.title !== undefined
            symbol: list.hint.symbol || ""
            title: list.hint.title || ""
            message: list.hint.message || ""
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? implicitHeight : 0
        }
        Item {
            Layout.preferredHeight: 0
        }
    }

    footer: Item {
        objectName: "transcriptEnd"
        width: list.width
        height: 1
    }

    delegate: Bubble {
        required property var model

        width: list.width - list.leftMargin - list.rightMargin
        chat: list.chat
        role: list.mineRole === "" ? model.role : (model[list.mineRole] ? "user" : "quill")
        text: model[list.textRole]
        detail: list.detailRole === "" ? "" : model[list.detailRole]
        tools: list.chat ? model.tools : []
        tinted: list.tinted
    }

    // Standing at the end. A list view knows its content's height only as far as it has made and
    // laid out the bubbles (the rest is an estimate), so one move to the end computed at once falls
    // short: while pinned, the view follows the end as the bubbles come and settle, and a glide
    // aims at the end as it is at each step. Dragging the list, or a line's text changing in place,
    // lets go of the end.
    property bool pinned: false
    property bool shown: false
    property bool jumpWanted: false
    property real glideFrom: 0
    property real glideStep: 0
    readonly property bool gliding: glide.running

    NumberAnimation {
        id: glide

        target: list
        property: "glideStep"
        from: 0
        to: 1
        duration: 200
        easing.type: Easing.OutQuad
        onFinished: list.holdEnd()
    }

    function endY() {
        return Math.max(originY - topMargin, originY + contentHeight + bottomMargin - height)
    }

    // Asks for the end, gliding unless the transcript is being shown (any ask of the same turn
    // that does not glide wins).
    function askForEnd(animated) {
        if (!animated || !shown)
            jumpWanted = true
        Qt.callLater(goToEnd)
    }

    function goToEnd() {
        if (!visible)
            return
        const animated = !jumpWanted
        jumpWanted = false
        shown = true
        pinned = true
        glide.stop()
        if (!animated) {
            holdEnd()
            return
        }
        glideFrom = contentY
        glide.start()
    }

    function holdEnd() {
        if (pinned && visible && !glide.running)
            contentY = endY()
    }

    onGlideStepChanged: {
        if (glide.running)
            contentY = glideFrom + (endY() - glideFrom) * glideStep
    }
    onContentHeightChanged: Qt.callLater(holdEnd)
    onOriginYChanged: Qt.callLater(holdEnd)
    onHeightChanged: Qt.callLater(holdEnd)
    onMovementStarted: {
        forceActiveFocus()
        pinned = false
        glide.stop()
    }

    Connections {
        target: list.lines

        function onDataChanged() {
            list.pinned = false
        }
    }

    onCountChanged: {
        if (count === shownCount)
            return
        shownCount = count
        askForEnd(true)
    }
    onVisibleChanged: {
        if (visible)
            askForEnd(false)
    }
    Component.onCompleted: askForEnd(false)
}
