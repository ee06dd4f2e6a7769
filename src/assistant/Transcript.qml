import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kestrel.Kit
import Kestrel.Assistant

// The conversation: the connection strip, at most one hint, one bubble per line and the end. It
// stands at the end when shown and glides there when the number of lines changes.
ListView {
    id: list

    required property AssistantModel chat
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
    model: chat.lines
    onMovementStarted: forceActiveFocus()

    header: ColumnLayout {
        width: list.width - list.leftMargin - list.rightMargin
        spacing: 10

        ConnectionStrip {
            Layout.fillWidth: true
        }
        Hint {
            objectName: "transcriptHint"
            visible: list.chat.hint.title !== undefined
            symbol: list.chat.hint.symbol || ""
            title: list.chat.hint.title || ""
            message: list.chat.hint.message || ""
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
        role: model.role
        text: model.text
        tools: model.tools
    }

    // The end: without animation when shown, glided to when the number of lines changes.
    NumberAnimation {
        id: glide

        target: list
        property: "contentY"
        duration: 200
        easing.type: Easing.OutQuad
    }

    function endY() {
        return Math.max(originY - topMargin, originY + contentHeight + bottomMargin - height)
    }

    function toEnd(animated) {
        glide.stop()
        if (!animated) {
            positionViewAtEnd()
            return
        }
        glide.from = contentY
        glide.to = endY()
        glide.start()
    }

    onCountChanged: {
        if (count === shownCount)
            return
        const first = shownCount === 0 && !visible
        shownCount = count
        Qt.callLater(toEnd, !first)
    }
    onVisibleChanged: {
        if (visible)
            Qt.callLater(toEnd, false)
    }
    Component.onCompleted: Qt.callLater(toEnd, false)
}
