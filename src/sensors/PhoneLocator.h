#pragma once

#include "platform/QmlShared.h"
#include "platform/Shared.h"
#include "platform/SteadyClock.h"
#include "sensors/LocationSource.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// Shares the phone's position and battery with the computer's "Find My" tab: while switched on,
// every fix the location source delivers goes out as "findmy.report", at most about once a
// minute unless the phone has moved 25 m. Fixes come one at a time, and as the phone moves far
// once access at all times is granted. Main thread only. The program's own is made on first use;
// tests put another in place.
class PhoneLocator : public QObject, public platform::Shared<PhoneLocator, PhoneLocator>
{
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn NOTIFY isOnChanged)
    // One line about sharing; empty for none.
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    // When the computer last accepted a report in this run; invalid before.
    Q_PROPERTY(QDateTime lastSent READ lastSent NOTIFY lastSentChanged)
    Q_PROPERTY(Authorization authorization READ authorization NOTIFY authorizationChanged)

public:
    using Authorization = LocationSource::Authorization;
    // What runs after each report, accepted or not, before the next may start.
    using AfterReport = std::function<QCoro::Task<void>()>;

    static inline const QString onKey = QStringLiteral("findMy.on");
    static constexpr double reportTimeout = 10;
    static constexpr double throttleSeconds = 60;
    static constexpr double throttleMetres = 25;
    // The rule on its own: a fix this many seconds after the last accepted report and this many
    // metres from it is skipped only when both limits are unmet.
    static bool skips(double seconds, double metres) { return seconds < throttleSeconds && metres < throttleMetres; }

    // Starts from the stored switch. It works on the location source and battery in place when
    // each is used, and hears the source that was in place when it was made.
    explicit PhoneLocator(QObject *parent = nullptr);

    bool isOn() const { return m_isOn; }
    QString status() const { return m_status; }
    QDateTime lastSent() const { return m_lastSent; }
    // Read from the source when asked, so a locator that is off never opens it.
    virtual Authorization authorization() const { return LocationSource::shared().authorization(); }
    // Asks for one fix, which is reported when it comes.
    virtual void requestLocation();
    // Whether a fix may be asked for: access while in use or at all times.
    bool mayLocate() const;

    // Switches sharing on and asks for the access still missing.
    void turnOn();
    // Switches sharing off; what was last sent stays known.
    void turnOff();

    void setClock(platform::WallClock clock) { m_clock = std::move(clock); }
    void setAfterReport(AfterReport after) { m_afterReport = std::move(after); }

signals:
    void isOnChanged();
    void statusChanged();
    void lastSentChanged();
    void authorizationChanged();

private:
    // Acts on the access as the source now has it.
    void begin();
    void locationsCame(const QList<LocationFix> &fixes);
    void send(const LocationFix &fix);
    bool throttled(const LocationFix &fix) const;
    QCoro::Task<void> report(LocationFix fix);
    void setOn(bool on);
    void setStatus(const QString &status);

    bool m_isOn = false;
    QString m_status;
    QDateTime m_lastSent;
    std::optional<LocationFix> m_lastSentFix;
    bool m_sending = false;
    platform::WallClock m_clock = &QDateTime::currentDateTimeUtc;
    AfterReport m_afterReport = []() -> QCoro::Task<void> { co_return; };
};

// QML's PhoneLocator is the shared one.
struct PhoneLocatorForeign : platform::QmlShared<PhoneLocator>
{
    Q_GADGET
    QML_FOREIGN(PhoneLocator)
    QML_SINGLETON
    QML_NAMED_ELEMENT(PhoneLocator)
};
