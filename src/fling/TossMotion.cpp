/*
 * Turns motion samples into handler calls: start() connects update() to the source, update()
 * filters each sample by rotation rate and then by elapsed time, and stop() undoes the connection.
 */
#include "fling/TossMotion.h"

TossMotion::TossMotion(platform::MotionSource &source, QObject *parent) : QObject(parent), m_source(source) {}

TossMotion::TossMotion(QObject *parent) : TossMotion(platform::MotionSource::shared(), parent) {}

TossMotion::~TossMotion()
{
    stop();
}

void TossMotion::start(std::function<void()> handler)
{
    if (m_running || !m_source.isAvailable())
        return;
    m_running = true;
    if (m_memory == Memory::PerStart)
        m_last.reset();
    m_handler = std::move(handler);
    connect(&m_source, &platform::MotionSource::sampled, this, &TossMotion::update);
    m_source.start();
}

void TossMotion::stop()
{
    if (!m_running)
        return;
    m_running = false;
    disconnect(&m_source, &platform::MotionSource::sampled, this, &TossMotion::update);
    m_source.stop();
    m_handler = nullptr;
}

void TossMotion::update(const platform::MotionSample &sample)
{
    // The negated comparison also drops a NaN rate; -8.5 is dropped, -8.6 passes.
    if (!(sample.rotationRate.x < threshold))
        return;
    const double now = m_clock();
    // After a call at 10.0, a sample at 12.0 is dropped and one at 12.1 passes.
    if (m_last && !(now - *m_last > pause))
        return;
    m_last = now;
    // The handler may stop this detector: it runs from a copy.
    const std::function<void()> handler = m_handler;
    if (handler)
        handler();
}
