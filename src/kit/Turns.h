#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QQmlProperty>
#include <QQmlPropertyValueSource>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// An endless round of turns on an int property (`Turns on lit { count: 4; period: 1200 }`): it
// goes 0, 1, ... `count` - 1 and round again, each turn `period` / `count` ms, while the item
// holding the property shows. It wakes only when a turn is due, so a round costs `count` frames;
// a hidden item's turns cost nothing, and it starts again from the first turn when it shows.
class Turns : public QObject, public QQmlPropertyValueSource
{
    Q_OBJECT
    Q_INTERFACES(QQmlPropertyValueSource)
    QML_ELEMENT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(int period READ period WRITE setPeriod NOTIFY periodChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    explicit Turns(QObject *parent = nullptr);

    void setTarget(const QQmlProperty &property) override;

    int count() const { return m_count; }
    void setCount(int count);
    int period() const { return m_period; }
    void setPeriod(int period);
    bool running() const { return m_wake.isActive(); }

    // The turn shown `ms` into a round, and how long one turn lasts.
    int turnAt(qint64 ms) const;
    int turnLength() const;

signals:
    void countChanged();
    void periodChanged();
    void runningChanged();

private:
    void runWhileShown();
    void show();

    QQmlProperty m_target;
    QPointer<QQuickItem> m_item;
    QElapsedTimer m_started;
    QTimer m_wake;
    int m_count = 3;
    int m_period = 1200;
};
