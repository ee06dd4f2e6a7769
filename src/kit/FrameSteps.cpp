#include "kit/FrameSteps.h"

#include <algorithm>

FrameSteps::FrameSteps(QObject *parent) : QObject(parent) {}

void FrameSteps::setWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    disconnect(m_frames);
    m_window = window;
    emit windowChanged();
    settle();
}

void FrameSteps::setCount(int count)
{
    count = std::max(count, 0);
    if (count == m_count)
        return;
    m_count = count;
    emit countChanged();
    settle();
}

void FrameSteps::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    emit heldChanged();
    settle();
}

void FrameSteps::setStep(int step)
{
    if (step == m_step)
        return;
    m_step = step;
    emit stepChanged();
}

// Watches the window's frames only while a step is to be taken.
void FrameSteps::settle()
{
    if (m_window && !m_window->isVisible() && m_step < m_count)
        setStep(m_count);
    QQuickWindow *const quick = window();
    const bool waiting = quick && m_step < m_count && !m_held;
    if (!waiting) {
        disconnect(m_frames);
        return;
    }
    if (!m_frames)
        // Queued: a frame is swapped on the render thread, and the step is taken after it.
        m_frames = connect(quick, &QQuickWindow::frameSwapped, this, &FrameSteps::frameShown, Qt::QueuedConnection);
    quick->update();
}

void FrameSteps::frameShown()
{
    if (!m_window || m_held || m_step >= m_count)
        return;
    setStep(m_step + 1);
    settle();
}
