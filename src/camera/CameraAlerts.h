#pragma once

#include "cancel/CancelToken.h"
#include "platform/Notifier.h"
#include "platform/QmlShared.h"
#include "platform/Shared.h"
#include "platform/SteadyClock.h"
#include "wire/CameraRecords.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <limits>

class LinkClient;

// The security camera's movement notices: asks the computer for the events newer than the last
// one reported and posts at most one notice per check, about the newest, with its photo. It
// checks every 20 s while the program is in front, and from a background task no earlier than
// 900 s after it left the front. Main thread only; tests put a stand-in in place.
class CameraAlerts : public QObject, public platform::Shared<CameraAlerts, CameraAlerts>
{
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn WRITE setOn NOTIFY isOnChanged)

public:
    using Permission = platform::Notifier::Permission;

    static inline const QString notifyKey = QStringLiteral("camera.notify");
    static inline const QString lastSeenKey = QStringLiteral("camera.lastSeen");
    static inline const QString refreshTask = QStringLiteral("com.tallowmere.KestrelPhone.camera");
    static constexpr std::chrono::seconds checkEvery{20};
    static constexpr std::chrono::seconds refreshAfter{900};

    explicit CameraAlerts(QObject *parent = nullptr);
    ~CameraAlerts() override;

    // Once, at start-up, before any window exists: registers the background task.
    virtual void setUp();
    // True runs the checks while the program is in front; false leaves them to the background.
    virtual void foreground(bool active);
    // One check for new movement; unforced, none within 20 s of the last. Never fails.
    QCoro::Task<void> check(bool force);

    // The "camera.notify" setting; true unless stored as false.
    bool isOn() const;
    void setOn(bool on);
    // Whether notices may be posted, as last read.
    Permission permission() const { return m_permission; }
    QCoro::Task<void> refreshPermission();
    // Reads the permission again and, where it was never decided, asks the user.
    QCoro::Task<void> askPermission();

    // The folder the notices' photos are written to, private to the user.
    static QString pictureFolder();

    void setSleeper(Sleeper sleeper) { m_sleeper = std::move(sleeper); }
    void setClock(platform::SteadyClock clock) { m_clock = std::move(clock); }

signals:
    void isOnChanged();
    void permissionChanged();

private:
    QCoro::Task<void> checkUnder(bool force, CancelToken cancel);
    QCoro::Task<void> loop(QPointer<LinkClient> client, CancelToken stop);
    QCoro::Task<void> runRefresh();
    QCoro::Task<void> notify(CameraEventDTO event, int count);
    void scheduleRefresh();

    Permission m_permission = Permission::NotDetermined;
    bool m_checking = false;
    double m_lastCheck = -std::numeric_limits<double>::infinity();
    CancelToken m_loop;
    Sleeper m_sleeper = sleepFor;
    platform::SteadyClock m_clock;
};

// QML's CameraAlerts is the shared one.
struct CameraAlertsForeign : platform::QmlShared<CameraAlerts>
{
    Q_GADGET
    QML_FOREIGN(CameraAlerts)
    QML_SINGLETON
    QML_NAMED_ELEMENT(CameraAlerts)
};
