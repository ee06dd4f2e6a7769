#pragma once

#include "platform/QmlShared.h"
#include "platform/Shared.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Sends the phone's steps and sleep to the computer. A desktop has no health store, so health
// data is never available here: switching on reports that, and there is never anything to sync.
// Main thread only. The program's own is made on first use; tests put another in place.
class HealthSync : public QObject, public platform::Shared<HealthSync, HealthSync>
{
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn NOTIFY isOnChanged)
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
    // The last failure's text; empty when there is none.
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)

public:
    static inline const QString onKey = QStringLiteral("healthOn");
    static inline const QString notAvailable = QStringLiteral("Health isn't available on this device.");

    // Starts from the stored switch.
    explicit HealthSync(QObject *parent = nullptr);

    bool isOn() const { return m_isOn; }
    bool isSyncing() const { return m_isSyncing; }
    QString problem() const { return m_problem; }

    // Whether this device keeps health data at all.
    virtual bool healthDataAvailable() const { return false; }
    // Asks for access and switches syncing on; failures go to `problem`, never to the caller.
    virtual QCoro::Task<void> turnOn();
    // Syncs when switched on and the last sync is old enough.
    virtual QCoro::Task<void> syncIfDue();

signals:
    void isOnChanged();
    void isSyncingChanged();
    void problemChanged();

protected:
    void setProblem(const QString &problem);

private:
    bool m_isOn = false;
    bool m_isSyncing = false;
    QString m_problem;
};

// QML's HealthSync is the shared one.
struct HealthSyncForeign : platform::QmlShared<HealthSync>
{
    Q_GADGET
    QML_FOREIGN(HealthSync)
    QML_SINGLETON
    QML_NAMED_ELEMENT(HealthSync)
};
