#pragma once

#include <QString>

// Pointer, scroll, button and key input for the computer, as the trackpad surface and the motion
// pointer give it. Every call returns at once; what it sends and when is the receiver's business.
class PadInput
{
public:
    virtual ~PadInput() = default;

    // A step of the finger in points of the touch surface: sped up and accelerated.
    virtual void move(double dx, double dy) = 0;
    // A pointer offset sent as it stands.
    virtual void moveRaw(double dx, double dy) = 0;
    // A two-finger step in points of the touch surface, in the chosen scroll direction.
    virtual void scroll(double dx, double dy) = 0;
    // A scroll offset sent as it stands.
    virtual void scrollRaw(double dx, double dy) = 0;
    // A click of "left" or "right"; count 2 is a double click.
    virtual void click(const QString &button, int count) = 0;
    // The left button pressed (the start of a drag) or let go.
    virtual void hold(bool down) = 0;
    // A key ("w", "space", ...) pressed or let go.
    virtual void key(const QString &name, bool down) = 0;
};
