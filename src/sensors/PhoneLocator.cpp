/*
 * Turns position fixes into reports to the paired computer and keeps a status line about access
 * and failed reports. begin() acts on the current access and asks the source for fixes, which come
 * back by signal through locationsCame() to send(). That drops what must not go and hands the rest
 * to report(), which makes the call. m_sending stays set from send() to the end of report(), so
 * fixes that come meanwhile are dropped, not queued.
 */
#include "sensors/PhoneLocator.h"

#include "client/LinkClient.h"
#include "link/CallOutcome.h"
#include "link/Words.h"
#include "platform/Battery.h"
#include "platform/Defaults.h"
#include "wire/PairingRecords.h"

#include <QPointer>

#include <cmath>

namespace {

JSONObject reportOf(const LocationFix &fix, const platform::BatteryReading &battery)
{
    // An unusable accuracy or battery level goes as -1, and the time as seconds with a fraction:
    // 1500 ms after the epoch is 1.5.
    return {{QStringLiteral("latitude"), fix.latitude},
            {QStringLiteral("longitude"), fix.longitude},
            {QStringLiteral("accuracy"), std::isfinite(fix.accuracy) && fix.accuracy >= 0 ? fix.accuracy : -1},
            {QStringLiteral("battery"), battery.level >= 0 ? battery.level : -1.0},
            {QStringLiteral("charging"), battery.charging},
            {QStringLiteral("at"), double(fix.at.toMSecsSinceEpoch()) / 1000}};
}

} // namespace

// With no stored switch, sharing starts off.
PhoneLocator::PhoneLocator(QObject *parent)
    : QObject(parent), m_isOn(platform::storedBool(*platform::standardDefaults(), onKey).value_or(false))
{
    LocationSource *source = &LocationSource::shared();
    connect(source, &LocationSource::authorizationChanged, this, [this] {
        // Runs begin() again, so an access change takes effect without the user switching sharing
        // off and on.
        emit authorizationChanged();
        begin();
    });
    connect(source, &LocationSource::located, this, &PhoneLocator::locationsCame);
    connect(source, &LocationSource::failed, this,
            [this] { setStatus(QStringLiteral("Couldn't get a location just now.")); });
    // Comes after the connections, so a signal that these first requests cause is heard.
    begin();
}

void PhoneLocator::requestLocation()
{
    LocationSource::shared().requestLocation();
}

bool PhoneLocator::mayLocate() const
{
    const Authorization access = authorization();
    return access == Authorization::AuthorizedAlways || access == Authorization::AuthorizedWhenInUse;
}

void PhoneLocator::turnOn()
{
    // Comes before the access requests, so that an access change they cause finds m_isOn set and
    // begin() does not return early.
    setOn(true);
    const Authorization access = LocationSource::shared().authorization();
    if (access == Authorization::NotDetermined)
        LocationSource::shared().requestWhenInUse();
    else if (access == Authorization::AuthorizedWhenInUse)
        LocationSource::shared().requestAlways();
    begin();
}

void PhoneLocator::turnOff()
{
    setOn(false);
    // A single fix asked for earlier may still arrive; send() drops it because m_isOn is already
    // false.
    LocationSource::shared().stopSignificantChanges();
    setStatus(QStringLiteral("Not sharing"));
}

void PhoneLocator::begin()
{
    if (!m_isOn)
        return;
    switch (LocationSource::shared().authorization()) {
    case Authorization::Restricted:
    case Authorization::Denied:
        setStatus(QStringLiteral("Location is off for Kestrel. Turn it on in Settings, Kestrel, Location."));
        return;
    case Authorization::AuthorizedWhenInUse:
        LocationSource::shared().requestLocation();
        LocationSource::shared().requestAlways();
        setStatus(QStringLiteral(
            "Sharing while the app is open. Allow Always in Settings, Kestrel, Location, for the background."));
        return;
    case Authorization::AuthorizedAlways:
        LocationSource::shared().startSignificantChanges();
        LocationSource::shared().requestLocation();
        setStatus("Sharing with your " + Words::computerAsStored() + ", also in the background");
        return;
    case Authorization::NotDetermined:
        break;
    }
    setStatus(QStringLiteral("Waiting for location permission"));
}

void PhoneLocator::locationsCame(const QList<LocationFix> &fixes)
{
    if (!fixes.isEmpty())
        send(fixes.last());
}

void PhoneLocator::send(const LocationFix &fix)
{
    if (!m_isOn || !LinkClient::shared().isPaired() || m_sending)
        return;
    // A fix without a place or a time says nothing the tab could show.
    if (!fix.isPlaced() || !fix.at.isValid() || throttled(fix))
        return;
    // Set before the coroutine starts, so a fix that arrives while it is suspended is turned away
    // above.
    m_sending = true;
    report(fix);
}

// Only when both limits are unmet: under 60 s since the last accepted report and under 25 m from it.
bool PhoneLocator::throttled(const LocationFix &fix) const
{
    // Until a report has been accepted in this run there is nothing to measure from, so the fix
    // goes.
    if (!m_lastSentFix || !m_lastSent.isValid())
        return false;
    // Time is measured to the clock's now, not to the fix's own time. After 30 s and 10 m a fix is
    // skipped; after 30 s and 40 m, or 90 s and 10 m, it goes.
    const double elapsed = double(m_lastSent.msecsTo(m_clock())) / 1000;
    return skips(elapsed, m_lastSentFix->metresTo(fix));
}

QCoro::Task<void> PhoneLocator::report(LocationFix fix)
{
    // The locator can be destroyed during a wait, so self is checked after each one before a
    // member is touched. The fix is held by value because the caller's reference may not outlive
    // the first wait.
    QPointer<PhoneLocator> self(this);
    const platform::BatteryReading battery = co_await platform::Battery::shared().read();
    if (!self)
        co_return;
    const CallOutcome<NoteDTO> outcome = co_await outcomeOf(
        LinkClient::shared().call<NoteDTO>(QStringLiteral("findmy.report"), reportOf(fix, battery), reportTimeout));
    if (!self)
        co_return;
    if (outcome.value) {
        // Only an accepted report moves the point the throttle measures from, so a failed one does
        // not hold back the next fix.
        m_lastSent = m_clock();
        m_lastSentFix = fix;
        emit lastSentChanged();
    } else if (!outcome.cancelled) {
        setStatus("Couldn't reach your " + Words::computerAsStored()
                  + ". It'll try again next time you move or open the app.");
    }
    // m_sending is still set here, so no other report starts until this has finished.
    co_await m_afterReport();
    if (self)
        m_sending = false;
}

void PhoneLocator::setOn(bool on)
{
    // Written even when the switch already stands this way; the signal goes out only on a change.
    platform::standardDefaults()->setValue(onKey, on);
    if (m_isOn == on)
        return;
    m_isOn = on;
    emit isOnChanged();
}

void PhoneLocator::setStatus(const QString &status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}
