#include "kit/Turns.h"

#include <algorithm>

Turns::Turns(QObject *parent) : QObject(parent)
{
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
    connect(&m_wake, &QTimer::timeout, this, &Turns::show);
}

void Turns::setTarget(const QQmlProperty &property)
{
    m_target = property;
    if (m_item)
        disconnect(m_item, nullptr, this, nullptr);
    m_item = qobject_cast<QQuickItem *>(property.object());
    if (m_item)
        connect(m_item, &QQuickItem::visibleChanged, this, &Turns::runWhileShown);
    m_target.write(0);
    runWhileShown();
}

void Turns::setCount(int count)
{
    count = std::max(count, 1);
    if (count == m_count)
        return;
    m_count = count;
    emit countChanged();
}

void Turns::setPeriod(int period)
{
    period = std::max(period, 1);
    if (period == m_period)
        return;
    m_period = period;
    emit periodChanged();
}

int Turns::turnLength() const
{
    return std::max(1, m_period / m_count);
}

int Turns::turnAt(qint64 ms) const
{
    return int((ms / turnLength()) % m_count);
}

void Turns::runWhileShown()
{
    const bool shown = m_item && m_item->isVisible();
    if (shown == running())
        return;
    if (shown) {
        m_started.start();
        show();
    } else {
        m_wake.stop();
    }
    emit runningChanged();
}

// Written at each turn, and woken again when the next one is due: a late wake-up shows the turn
// of its moment, never a backlog of those it missed.
void Turns::show()
{
    const qint64 ms = m_started.elapsed();
    m_target.write(turnAt(ms));
    m_wake.start(int(turnLength() - ms % turnLength()));
}
