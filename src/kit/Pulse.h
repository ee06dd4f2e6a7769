#pragma once

#include <QAbstractAnimation>
#include <QPointer>
#include <QQmlProperty>
#include <QQmlPropertyValueSource>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// An endless pulse of an item's scale (`Pulse on scale {}`): from 1 down to `low` and back up
// over `period` ms, each half eased in and out, while the item shows. The scale it writes is
// held to steps that move the item's corners by a quarter pixel, so each animation tick that
// would change nothing visible asks for no frame; the motion stays within that of the curve.
class Pulse : public QObject, public QQmlPropertyValueSource
{
    Q_OBJECT
    Q_INTERFACES(QQmlPropertyValueSource)
    QML_ELEMENT
    Q_PROPERTY(qreal low READ low WRITE setLow NOTIFY lowChanged)
    Q_PROPERTY(int period READ period WRITE setPeriod NOTIFY periodChanged)

public:
    explicit Pulse(QObject *parent = nullptr);

    void setTarget(const QQmlProperty &property) override;

    qreal low() const { return m_low; }
    void setLow(qreal low);
    int period() const { return m_clock.period; }
    void setPeriod(int period);

    // The scale `ms` into a pulse, as the curve has it.
    qreal curveAt(int ms) const;

signals:
    void lowChanged();
    void periodChanged();

private:
    // The animation clock's time into the pulse, looped.
    class Clock : public QAbstractAnimation
    {
    public:
        explicit Clock(Pulse &pulse) : m_pulse(pulse) {}
        int duration() const override { return period; }
        int period = 1200;

    protected:
        void updateCurrentTime(int ms) override { m_pulse.show(ms); }

    private:
        Pulse &m_pulse;
    };

    void show(int ms);
    void runWhileShown();

    QQmlProperty m_target;
    QPointer<QQuickItem> m_item;
    Clock m_clock;
    qreal m_low = 0.7;
    qreal m_shown = 1;
};
