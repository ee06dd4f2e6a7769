#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace bench {

// The longest gap between turns of the event loop while it is measured, to the millisecond
// (a tick of its own every millisecond: a zero timer would keep the thread busy).
class StallWatch
{
public:
    StallWatch()
    {
        m_tick.setInterval(1);
        m_tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { m_longest = std::max(m_longest, m_since.restart()); });
        m_since.start();
        m_tick.start();
    }
    qint64 longest() const { return std::max(m_longest, m_since.elapsed()); }

private:
    QTimer m_tick;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

} // namespace bench
