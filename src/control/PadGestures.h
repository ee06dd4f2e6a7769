#pragma once

#include "control/PadInput.h"

#include <QHash>
#include <QList>
#include <QPointF>

#include <chrono>
#include <functional>
#include <optional>

// A finger on the pad: its identity within the touch sequence and where it is, in the
// surface's own points.
struct PadTouch
{
    int id = 0;
    QPointF at;
};

// The trackpad's gestures, without a window: one finger moves the pointer, a quick tap clicks
// (a second quick tap double-clicks), a quick tap of two or more fingers right-clicks, two
// fingers scroll, and a finger held still for half a second before moving drags. It is fed the
// fingers that are on the pad after each change, with the time; the hold timer is its owner's.
class PadGestures
{
public:
    using Time = std::chrono::milliseconds; // since any fixed moment
    static constexpr Time holdDelay{500};
    static constexpr Time tapTime{300};
    static constexpr Time doubleTapWindow{350};
    static constexpr double slop = 10; // points

    // The one-shot hold timer; its owner calls holdFired() when it runs out.
    class HoldTimer
    {
    public:
        virtual ~HoldTimer() = default;
        virtual void start(Time delay) = 0;
        virtual void cancel() = 0;
    };

    explicit PadGestures(HoldTimer &timer) : m_timer(timer) {}

    // Where input goes; nothing is sent while there is none.
    void setInput(PadInput *input) { m_input = input; }
    // Told the number of fingers on the pad after every landing and lift.
    void setOnTouchState(std::function<void(int)> report) { m_report = std::move(report); }
    bool isDragging() const { return m_dragging; }

    // Fingers landed; `active` are all fingers now on the pad.
    void began(Time now, const QList<PadTouch> &active);
    // Fingers moved.
    void moved(const QList<PadTouch> &active);
    // Fingers lifted or were cancelled; `active` are those still on the pad.
    void finished(Time now, const QList<PadTouch> &active);
    void holdFired();
    // The pad goes away: a drag lets go of the button.
    void abandon();

private:
    void remember(const QList<PadTouch> &active);

    HoldTimer &m_timer;
    PadInput *m_input = nullptr;
    std::function<void(int)> m_report;
    Time m_startTime{0};
    double m_travelled = 0;
    int m_maxFingers = 0;
    bool m_dragging = false;
    std::optional<Time> m_lastTap; // the end of the last one-finger tap
    QHash<int, QPointF> m_last;    // each finger's position at the previous event
};
