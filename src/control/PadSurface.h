#pragma once

#include "control/PadGestures.h"
#include "control/PadSender.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>

// The touch area of the trackpad: every finger on it goes to the gestures, which drive the
// sender. A cancelled touch counts as a lift; the mouse stands in for one finger. Going away in
// the middle of a drag lets go of the button. `fingers` follows how many are down.
class PadSurface : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PadSender *sender READ sender WRITE setSender NOTIFY senderChanged)
    Q_PROPERTY(int fingers READ fingers NOTIFY fingersChanged)

public:
    explicit PadSurface(QQuickItem *parent = nullptr);
    ~PadSurface() override;

    PadSender *sender() const { return m_sender; }
    // Where input goes; nothing is sent while there is none.
    void setSender(PadSender *sender);
    int fingers() const { return m_fingers; }

signals:
    void senderChanged();
    void fingersChanged();

protected:
    void touchEvent(QTouchEvent *event) override;
    void touchUngrabEvent() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;

private:
    struct HoldTimer final : PadGestures::HoldTimer
    {
        void start(PadGestures::Time delay) override { timer.start(delay); }
        void cancel() override { timer.stop(); }
        QTimer timer;
    };

    PadGestures::Time now() const { return PadGestures::Time(m_clock.elapsed()); }
    // The system took the touches away: whatever is down lifts.
    void cancelTouches();
    void setFingers(int fingers);

    QPointer<PadSender> m_sender;
    QElapsedTimer m_clock;
    HoldTimer m_holdTimer;
    PadGestures m_gestures;
    QList<PadTouch> m_down; // fingers on the surface, as last told to the gestures
    int m_fingers = 0;
    static constexpr int mouseId = -1;
};
