#pragma once

#include "platform/QmlShared.h"
#include "platform/Shared.h"
#include "platform/SteadyClock.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

struct HealthAckDTO;

// Sends the phone's daily steps and nightly sleep from the health store to the computer with
// "health.push": once switched on, the last two weeks whenever the program comes to the front and
// the last accepted push is 15 minutes old; the first sync, and any while no push is known, the
// last 400 days. On a desktop the store is never available, so switching on only says so.
// Main thread only. The program's own is made on first use; tests put another in place.
class HealthSync : public QObject, public platform::Shared<HealthSync, HealthSync>
{
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn NOTIFY isOnChanged)
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
    // The last failure's text; empty when there is none.
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    // When the computer last accepted a push; invalid while none is known.
    Q_PROPERTY(QDateTime lastSync READ lastSync NOTIFY lastSyncChanged)
    // The outcome line of the last accepted push.
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)

public:
    static inline const QString onKey = QStringLiteral("healthOn");
    static inline const QString lastSyncKey = QStringLiteral("healthLastSync");
    static inline const QString summaryKey = QStringLiteral("healthSummary");
    static inline const QString notAvailable = QStringLiteral("Health isn't available on this device.");
    static inline const QString nothingToShare = QStringLiteral(
        "Health had no steps or sleep to share. If access was declined, switch it on in Settings, Health, Data "
        "Access & Devices, Kestrel.");
    static constexpr int dueAfter = 900; // seconds since the last accepted push
    static constexpr int fullDays = 400;
    static constexpr int recentDays = 14;
    static constexpr double pushTimeout = 30;

    // Starts from the stored settings.
    explicit HealthSync(QObject *parent = nullptr);

    bool isOn() const { return m_isOn; }
    bool isSyncing() const { return m_isSyncing; }
    QString problem() const { return m_problem; }
    QDateTime lastSync() const { return m_lastSync; }
    QString summary() const { return m_summary; }

    // Whether this device keeps health data at all.
    virtual bool healthDataAvailable() const;
    // Asks for access and switches syncing on, then syncs the last 400 days; failures go to
    // `problem`, never to the caller.
    virtual QCoro::Task<void> turnOn();
    // Syncs when switched on, idle and the last accepted push is old enough.
    virtual QCoro::Task<void> syncIfDue();
    // Reads the last 400 days (`full`) or 14, pushes them and keeps the outcome. Never throws.
    QCoro::Task<void> sync(bool full);

    // The wall clock and the time zone whose days are counted.
    void setClock(platform::WallClock clock) { m_clock = std::move(clock); }
    void setTimeZone(const QTimeZone &zone) { m_zone = zone; }

signals:
    void isOnChanged();
    void isSyncingChanged();
    void problemChanged();
    void lastSyncChanged();
    void summaryChanged();

protected:
    void setProblem(const QString &problem);

private:
    // Reads the window from `start` and pushes it; nothing when there was nothing to send.
    QCoro::Task<std::optional<HealthAckDTO>> push(QDateTime start);
    void setSyncing(bool syncing);
    void setLastSync(const QDateTime &when);
    void accepted(const HealthAckDTO &ack);

    bool m_isOn = false;
    bool m_isSyncing = false;
    QString m_problem;
    QDateTime m_lastSync;
    QString m_summary;
    platform::WallClock m_clock = &QDateTime::currentDateTimeUtc;
    QTimeZone m_zone = QTimeZone::systemTimeZone();
};

// QML's HealthSync is the shared one.
struct HealthSyncForeign : platform::QmlShared<HealthSync>
{
    Q_GADGET
    QML_FOREIGN(HealthSync)
    QML_SINGLETON
    QML_NAMED_ELEMENT(HealthSync)
};
