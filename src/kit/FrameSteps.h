#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// Steps taken one per frame the window shows: `step` goes from 0 to `count`, one step after each
// frame swapped, and waits where it is while `held`. A screen makes at each step what the step
// shows, so what it makes later never costs the frame that first shows the screen. The frame
// waited for is asked for, so one comes even when nothing else changed; a window that does not
// draw when it is given, or when the steps are let go, takes every step at once.
// `FrameSteps { id: steps; window: screen.Window.window; count: 2; held: step === 1 && !ready }`
class FrameSteps : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(bool held READ held WRITE setHeld NOTIFY heldChanged)
    Q_PROPERTY(int step READ step NOTIFY stepChanged)

public:
    explicit FrameSteps(QObject *parent = nullptr);

    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(m_window); }
    void setWindow(QQuickWindow *window);
    int count() const { return m_count; }
    void setCount(int count);
    bool held() const { return m_held; }
    void setHeld(bool held);
    int step() const { return m_step; }

signals:
    void windowChanged();
    void countChanged();
    void heldChanged();
    void stepChanged();

private:
    void settle();
    void frameShown();
    void setStep(int step);

    // A QWindow's: a window being destroyed is one no longer a QQuickWindow.
    QPointer<QWindow> m_window;
    QMetaObject::Connection m_frames;
    int m_count = 1;
    int m_step = 0;
    bool m_held = false;
};
