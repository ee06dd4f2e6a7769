#pragma once

#include "platform/SteadyClock.h"

#include <QList>

#include <functional>
#include <optional>

namespace fling {

// One move of the drag that throws a paper stack: when (seconds on a steady clock) and its
// vertical translation.
struct DragSample
{
    double at;
    double dy;
};

// The vertical speed of a drag as it is let go, per second: the translation covered over the
// last `window` seconds of `samples` (in the order they came, the release last); 0 when they
// span no time.
double releaseSpeed(const QList<DragSample> &samples, double window);

// The drag that throws a paper stack up and away (Toss's and the share program's): it begins
// once the finger has moved `startDistance` points, the stack follows the finger up and at most
// `lowest` points down, and a release throws when the finger is above `throwDistance`, or where
// it would be `predictionTime` on at its release speed is above `throwPredicted` (up is
// negative). The owner moves the stack and decides whether a throw may go.
class ThrowDrag
{
public:
    struct Rules
    {
        double startDistance;
        double lowest;
        double throwDistance;
        double throwPredicted;

        // Qt tells no end of a flick: it is predicted as where the finger would be this many
        // seconds on at its speed on release, about where the stack would come to rest if thrown.
        static constexpr double predictionTime = 0.25;

        // Whether a release at `translation` points, moving at `velocity` points a second, throws.
        constexpr bool throws(double translation, double velocity) const
        {
            return translation < throwDistance || translation + velocity * predictionTime < throwPredicted;
        }
    };

    // A finger's speed on release is measured over its moves of this many seconds before.
    static constexpr double speedWindow = 0.1;

    explicit ThrowDrag(Rules rules) : m_rules(rules) {}

    void setClock(platform::SteadyClock clock) { m_clock = std::move(clock); }
    bool isDragging() const { return m_dragging; }

    // The finger is (dx, dy) from where it went down: the lift the stack follows it to, or
    // nothing while the drag has not begun.
    std::optional<double> moved(double dx, double dy);
    // The finger let go at (dx, dy): whether the drag throws, or nothing when it never began.
    std::optional<bool> released(double dx, double dy);
    // The drag was taken away: it ends without a release.
    void cancel();

private:
    bool begins(double dx, double dy);

    Rules m_rules;
    platform::SteadyClock m_clock = platform::steadySeconds;
    bool m_dragging = false;
    QList<DragSample> m_samples; // the drag's moves of the last `speedWindow`
};

} // namespace fling
