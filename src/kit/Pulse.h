#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QQmlProperty>
#include <QQmlPropertyValueSource>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// An endless pulse of an item's scale (`Pulse on scale {}`): from 1 down to `low` and back up
// over `period` ms, each half eased in and out, while the item shows. The scale is held to even
// steps that move the item's corners by a quarter of a screen pixel at most, and the pulse wakes
// only when the next step is due: a frame per step that shows, no animation ticks in between.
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
    int period() const { return m_period; }
    void setPeriod(int period);

    // The scale shown `ms` into the pulse, and the first time after `ms` that it differs.
    qreal scaleAt(qint64 ms) const;
    qint64 nextChange(qint64 ms) const;

signals:
    void lowChanged();
    void periodChanged();

private:
    qreal curveAt(qint64 ms) const;
    void runWhileShown();
    void reschedule();
    void show();

    QQmlProperty m_target;
    QPointer<QQuickItem> m_item;
    QElapsedTimer m_started;
    QTimer m_wake;
    qreal m_low = 0.7;
    int m_period = 1200;
};
