#pragma once

// The animation clock of the whole program, stepped by hand while it is installed: every
// running animation moves by exactly the steps a test takes, as on a display ticking at that
// rate, without waiting for the wall clock.

#include <QAnimationDriver>

class SteppedAnimationClock : public QAnimationDriver
{
public:
    SteppedAnimationClock() { install(); }
    ~SteppedAnimationClock() override { uninstall(); }
    SteppedAnimationClock(const SteppedAnimationClock &) = delete;
    SteppedAnimationClock &operator=(const SteppedAnimationClock &) = delete;

    // One display frame `ms` after the last.
    void step(int ms)
    {
        m_elapsed += ms;
        advance();
    }

    qint64 elapsed() const override { return m_elapsed; }

private:
    qint64 m_elapsed = 0;
};
