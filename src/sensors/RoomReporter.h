#pragma once

#include "platform/SteadyClock.h"
#include "sensors/BleCentral.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <limits>
#include <optional>

// Tells the computer how strongly the phone hears its Bluetooth signal, with "room.signal": as a
// central it finds the computer's peripheral by `service`, connects, subscribes to `tick`, and
// on each of its notifications reads the link's signal strength and sends it, at most one report
// at a time and one per 5 s. Nothing in the program makes one: no central is ever handed to it.
// It trusts any peripheral that carries the service, so one must be bound to the paired computer
// before anything starts it. Main thread only.
class RoomReporter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)

public:
    using AfterReport = std::function<QCoro::Task<void>()>;

    static inline const QUuid service{QStringLiteral("C6E4F1A2-5B7D-4E3A-9F21-7D0B3A9E5C41")};
    static inline const QUuid tick{QStringLiteral("C6E4F1A3-5B7D-4E3A-9F21-7D0B3A9E5C41")};
    static constexpr double reportEvery = 5; // seconds: a report goes only when more have passed
    static constexpr double reportTimeout = 8;

    explicit RoomReporter(QObject *parent = nullptr);

    QString status() const { return m_status; }
    // The last reading in range, sent or not.
    std::optional<int> lastLevel() const { return m_lastLevel; }

    // The central whose delegate this is; not owned.
    void setCentral(BleCentral *central) { m_central = central; }
    void setClock(platform::SteadyClock clock) { m_clock = std::move(clock); }
    void setAfterReport(AfterReport after) { m_afterReport = std::move(after); }

    // The central's callbacks.
    void stateChanged();
    void willRestore(const QList<BlePeripheral *> &peripherals);
    void discovered(BlePeripheral *peripheral);
    void connected(BlePeripheral *peripheral);
    void failedToConnect(BlePeripheral *peripheral);
    void disconnected(BlePeripheral *peripheral);
    // The peripheral's callbacks.
    void servicesDiscovered(BlePeripheral *peripheral, const QList<QUuid> &services);
    void characteristicsDiscovered(BlePeripheral *peripheral, const QUuid &inService,
                                   const QList<QUuid> &characteristics);
    void valueUpdated(BlePeripheral *peripheral);
    void rssiRead(int rssi, bool failed);

signals:
    void statusChanged();
    void lastLevelChanged();

private:
    void connectOrScan();
    void lostTouch(BlePeripheral *peripheral);
    void send(int level);
    QCoro::Task<void> report(int level);
    void setStatus(const QString &status);

    QString m_status = QStringLiteral("Not started");
    std::optional<int> m_lastLevel;
    BleCentral *m_central = nullptr;
    BlePeripheral *m_mac = nullptr;
    double m_lastSent = -std::numeric_limits<double>::infinity();
    bool m_sending = false;
    platform::SteadyClock m_clock;
    AfterReport m_afterReport = []() -> QCoro::Task<void> { co_return; };
};
