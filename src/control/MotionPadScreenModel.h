#pragma once

#include "client/ScreenModel.h"
#include "control/MotionPad.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the motion mode of the trackpad page says and does: its status and help texts, the walk
// button, and the surface's touches (a short, still touch clicks; a double tap also double-clicks).
// The motion pointer runs exactly while the view is shown. Main thread only.
class MotionPadScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MotionPad *motion READ motion CONSTANT)
    Q_PROPERTY(QString status READ status NOTIFY textsChanged)
    Q_PROPERTY(QString help READ help NOTIFY textsChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY textsChanged)
    Q_PROPERTY(QString walkTitle READ walkTitle NOTIFY textsChanged)
    Q_PROPERTY(QString walkSymbol READ walkSymbol NOTIFY textsChanged)

public:
    static constexpr double clickTime = 0.25; // seconds
    static constexpr double clickSlop = 12;   // points

    // Over the shared motion pointer; `clock` in seconds, a steady one unless a test gives one.
    explicit MotionPadScreenModel(QObject *parent = nullptr);
    MotionPadScreenModel(MotionPad &motion, platform::SteadyClock clock, QObject *parent = nullptr);
    // Stops the pointer if it still runs for this view.
    ~MotionPadScreenModel() override;

    MotionPad *motion() const { return &m_motion; }
    QString status() const;
    QString help() const;
    QString symbol() const;
    QString walkTitle() const;
    QString walkSymbol() const;

    // The surface's drag: every change, then its end with the whole translation.
    Q_INVOKABLE void touchMoved();
    Q_INVOKABLE void touchEnded(double dx, double dy);
    Q_INVOKABLE void doubleTapped();
    // The pad buttons: each gives a light haptic first.
    Q_INVOKABLE void tapKey(const QString &name);
    Q_INVOKABLE void toggleWalking();
    Q_INVOKABLE void click(const QString &button);
    Q_INVOKABLE void straighten();

signals:
    void textsChanged();

protected:
    void appeared() override;
    void disappeared() override;

private:
    static void lightImpact();

    MotionPad &m_motion;
    double m_touchStart;
};
