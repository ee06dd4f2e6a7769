import QtQuick
import QtQuick.Controls

// A button without a look of its own: what it shows shrinks to 0.96 about its centre while it is
// pressed and springs back (a response of 0.25 s, damping fraction 0.7).
AbstractButton {
    id: button

    // SpringAnimation steps every 16 ms and adds its spring and damping terms to the velocity
    // once a step: the stiffness and damping of that spring, per step.
    readonly property real omega: 2 * Math.PI / 0.25

    padding: 0
    scale: button.down ? 0.96 : 1

    Behavior on scale {
        SpringAnimation {
            spring: button.omega * button.omega * 0.016
            damping: 2 * 0.7 * button.omega * 0.016
            epsilon: 0.001
        }
    }
}
