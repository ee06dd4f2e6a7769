import QtQuick
import QtQuick.Layouts
import Kestrel.Kit

// A scrolling list of settings sections over whatever background lies behind it.
Flickable {
    id: list

    default property alias sections: column.data

    contentWidth: width
    contentHeight: column.implicitHeight + 2 * Spacing.inset
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    ColumnLayout {
        id: column
        x: Spacing.inset
        y: Spacing.inset
        width: list.width - 2 * Spacing.inset
        spacing: Spacing.section
    }
}
