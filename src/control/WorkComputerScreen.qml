import QtQuick
import Kestrel.Kit

ScreenPage {
}
