/*
 * Turns Qt touch and mouse events into lists of PadTouch and feeds them to m_gestures as began,
 * moved and finished, timed by m_clock. m_down keeps the last list, so a cancel or ungrab can be
 * told as a lift and a late mouse event can be ignored. The gestures answer through the
 * touch-state callback, which sets the finger count, and through m_holdTimer, whose timeout comes
 * back as holdFired().
 */
#include "control/PadSurface.h"

#include <QMouseEvent>
#include <QTouchEvent>

// m_gestures takes a reference to m_holdTimer, so the header must keep declaring the timer before
// it.
PadSurface::PadSurface(QQuickItem *parent) : QQuickItem(parent), m_gestures(m_holdTimer)
{
    m_holdTimer.timer.setSingleShot(true);
    connect(&m_holdTimer.timer, &QTimer::timeout, this, [this] { m_gestures.holdFired(); });
    m_clock.start();
    setAcceptTouchEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    m_gestures.setOnTouchState([this](int n) { setFingers(n); });
}

PadSurface::~PadSurface()
{
    // A drag must not leave the computer's button held.
    m_gestures.setOnTouchState({});
    // The callback is cleared first, so nothing abandon() does can emit fingersChanged from an
    // item being destroyed.
    m_gestures.abandon();
}

void PadSurface::setSender(PadSender *sender)
{
    if (m_sender == sender)
        return;
    // Without this, the old sender's later destruction would take the input away from the new one.
    if (m_sender)
        disconnect(m_sender, &QObject::destroyed, this, nullptr);
    m_sender = sender;
    m_gestures.setInput(sender);
    // The QPointer clears itself when the sender dies, but the gestures have to be told.
    if (sender)
        connect(sender, &QObject::destroyed, this, [this] { m_gestures.setInput(nullptr); });
    emit senderChanged();
}

void PadSurface::touchEvent(QTouchEvent *event)
{
    event->accept();
    if (event->type() == QEvent::TouchCancel)
        return cancelTouches();
    // `active` is every finger still down after this event, `moving` those of them that were down
    // before it. If finger 1 moves while finger 2 lands, the gestures get moved({1}), then
    // began({1, 2}). A released finger is in neither list.
    QList<PadTouch> active, moving;
    bool landed = false, lifted = false, moved = false;
    for (const QEventPoint &point : event->points()) {
        PadTouch touch{point.id(), point.position()};
        switch (point.state()) {
        case QEventPoint::Pressed:
            landed = true;
            active.append(touch);
            break;
        case QEventPoint::Released:
            lifted = true;
            break;
        case QEventPoint::Updated:
            moved = true;
            active.append(touch);
            moving.append(touch);
            break;
        default:
            // A finger that did not move is where it was.
            for (const PadTouch &known : std::as_const(m_down))
                if (known.id == touch.id)
                    touch.at = known.at;
            active.append(touch);
            moving.append(touch);
            break;
        }
    }
    // Fingers that were already down move before new ones count.
    if (moved)
        m_gestures.moved(moving);
    // Replaced only after the loop, which looks up the old positions of fingers that did not move.
    m_down = active;
    if (landed)
        m_gestures.began(now(), active);
    if (lifted)
        m_gestures.finished(now(), active);
}

void PadSurface::touchUngrabEvent()
{
    cancelTouches();
}

void PadSurface::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    m_down = {{mouseId, event->position()}};
    m_gestures.began(now(), m_down);
}

void PadSurface::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    // After an ungrab m_down is empty, so the rest of that press is ignored.
    if (m_down.isEmpty())
        return;
    m_down = {{mouseId, event->position()}};
    m_gestures.moved(m_down);
}

void PadSurface::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (m_down.isEmpty())
        return;
    m_down.clear();
    m_gestures.finished(now(), m_down);
}

void PadSurface::mouseUngrabEvent()
{
    cancelTouches();
}

void PadSurface::cancelTouches()
{
    // A cancel and an ungrab can both arrive for the same touches; only the first finds any to
    // finish.
    if (m_down.isEmpty())
        return;
    m_down.clear();
    m_gestures.finished(now(), m_down);
}

void PadSurface::setFingers(int fingers)
{
    if (m_fingers == fingers)
        return;
    m_fingers = fingers;
    emit fingersChanged();
}
