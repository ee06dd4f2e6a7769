/*
 * Asks the computer for camera events later than a stored time and turns what comes back into at
 * most one notice. The loop run in front and the background task both end in checkUnder(), which
 * makes the call, moves the stored time on and passes the newest event to notify(). m_checking
 * keeps two checks from overlapping. The coroutines hold a QPointer to their object, because it
 * may be destroyed while they wait.
 */
#include "camera/CameraAlerts.h"

#include "client/LinkClient.h"
#include "kit/DateText.h"
#include "kit/Format.h"
#include "link/CallOutcome.h"
#include "platform/BackgroundScheduler.h"
#include "platform/Defaults.h"
#include "platform/OwnFiles.h"
#include "platform/SteadyClock.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace {

const QString title = QStringLiteral("Movement on the security camera");

// The moment in the locale's short time, without a date; "–" for one no clock shows.
QString shortTime(double at)
{
    // Rounded down, so 10:05:59.9 still reads as 10:05. A value that gives no whole number leaves
    // the moment invalid, which ends in the dash.
    const std::optional<qint64> seconds = Number::int64(std::floor(at));
    const QDateTime moment = seconds ? QDateTime::fromSecsSinceEpoch(*seconds) : QDateTime();
    if (!moment.isValid())
        return QStringLiteral("–");
    return DateText::shortTime(moment.time(), QLocale());
}

QString body(double at, int count)
{
    // A count of 1 gives the single wording; 3 gives "3 times, most recently at …", where the time
    // is the newest event's.
    if (count < 2)
        return QStringLiteral("Something moved in view at ") + shortTime(at)
            + QStringLiteral(". Open the app to watch or play the clip.");
    return QString::number(count) + QStringLiteral(" times, most recently at ") + shortTime(at)
        + QStringLiteral(". Open the app to watch or play the clips.");
}

// The event's photo as a file named by its id's hash, so no id reaches a path; empty when there
// is none or it cannot be written.
QString photoFile(const CameraEventDTO &event)
{
    const std::optional<QByteArray> bytes = event.thumb.bytes();
    const QString folder = CameraAlerts::pictureFolder();
    if (!bytes || folder.isEmpty())
        return {};
    const QByteArray name = QCryptographicHash::hash(event.id.toUtf8(), QCryptographicHash::Sha256).toHex();
    const QString path = folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".jpg");
    QFile::remove(path); // the same event's photo from an earlier notice
    platform::NewFile file;
    // The steps stop at the first that fails, and the file is then dropped, so a notice is never
    // given the path of a half-written photo.
    if (file.create(path) != platform::Named::Done || !file.write(*bytes) || !file.finish()) {
        file.discard();
        return {};
    }
    return path;
}

} // namespace

// This clock only measures the gap between checks; event times are compared with the stored time
// instead.
CameraAlerts::CameraAlerts(QObject *parent) : QObject(parent), m_clock(platform::steadySeconds)
{
    m_loop.cancel(); // no loop runs yet
}

CameraAlerts::~CameraAlerts()
{
    m_loop.cancel();
}

void CameraAlerts::setUp()
{
    // The scheduler keeps this callback, so it must not rely on the object still being there when
    // the task runs.
    QPointer<CameraAlerts> self(this);
    platform::BackgroundScheduler::shared().registerTask(refreshTask, [self] {
        if (self)
            self->runRefresh();
    });
    refreshPermission();
}

void CameraAlerts::foreground(bool active)
{
    // Cancelled for either value: a second call with true would otherwise leave two loops running.
    m_loop.cancel();
    if (!active) {
        scheduleRefresh();
        return;
    }
    // A cancelled token stays cancelled, so the new loop needs one of its own.
    m_loop = CancelToken();
    loop(&LinkClient::shared(), m_loop);
}

QCoro::Task<void> CameraAlerts::loop(QPointer<LinkClient> client, CancelToken stop)
{
    QPointer<CameraAlerts> self(this);
    // Ends with the connection it began with, should that ever go first.
    while (self && client && !stop.isCancelled()) {
        // Forced, so coming back to the front 5 s after the last check still looks at once instead
        // of being held back by the 20 s rule.
        co_await self->checkUnder(true, stop);
        if (!self || stop.isCancelled())
            co_return;
        // False means the pause was cut short by the token; after a full pause the loop's
        // condition tests the object and the client again.
        const bool slept = co_await pauseWith(self->m_sleeper, checkEvery, stop);
        if (!slept)
            co_return;
    }
}

QCoro::Task<void> CameraAlerts::runRefresh()
{
    // The next refresh is asked for first, whatever this one finds.
    scheduleRefresh();
    co_await check(true);
}

void CameraAlerts::scheduleRefresh()
{
    // Each background run asks for the next one here, so the chain ends once notices are off or
    // the pairing is gone. Leaving the front starts it again.
    if (isOn() && LinkClient::shared().isPaired())
        platform::BackgroundScheduler::shared().submit(refreshTask, refreshAfter);
}

QCoro::Task<void> CameraAlerts::check(bool force)
{
    // Nothing else holds this token, so leaving the front does not cut such a check short.
    co_await checkUnder(force, CancelToken());
}

QCoro::Task<void> CameraAlerts::checkUnder(bool force, CancelToken cancel)
{
    LinkClient &client = LinkClient::shared();
    if (!isOn() || !client.isPaired() || m_checking)
        co_return;
    const double now = m_clock();
    // With the last check at 100 s, an unforced one at 115 s is dropped and one at 120 s runs. The
    // first always passes, since m_lastCheck starts at minus infinity.
    if (!force && now - m_lastCheck < double(checkEvery.count()))
        co_return;
    // No wait lies between the test of this flag and setting it, so no second check can slip in.
    // Every later exit with the object still alive must clear it, or no check would run again.
    m_checking = true;
    m_lastCheck = now;

    const double lastSeen = platform::storedDouble(*platform::standardDefaults(), lastSeenKey).value_or(0);
    if (lastSeen == 0) {
        // The first check ever: what happened before it is never announced.
        platform::standardDefaults()->setValue(lastSeenKey, double(QDateTime::currentMSecsSinceEpoch()) / 1000);
        m_checking = false;
        co_return;
    }
    QPointer<CameraAlerts> self(this);
    JSONObject params;
    params.emplace(QStringLiteral("since"), lastSeen);
    const CallOutcome<std::optional<CameraEventsDTO>> reply = co_await outcomeOf(
        client.call<std::optional<CameraEventsDTO>>(QStringLiteral("camera.events"), params, 15, cancel));
    if (!self)
        co_return;
    // A failed call, a cancelled one and an empty answer all become "nothing found". The stored
    // time then stays put, and the next check asks for the same span again.
    const std::optional<CameraEventsDTO> found = reply.value.value_or(std::nullopt);
    QList<CameraEventDTO> fresh;
    // Strictly later: with 100 stored and events at 100, 130 and 120, two are fresh, the notice is
    // about 130 with a count of 2, and 130 is stored.
    if (found)
        std::ranges::copy_if(found->events, std::back_inserter(fresh),
                             [lastSeen](const CameraEventDTO &event) { return event.at > lastSeen; });
    if (fresh.isEmpty()) {
        m_checking = false;
        co_return;
    }
    // The first of the latest, in the computer's order.
    const CameraEventDTO newest =
        *std::ranges::max_element(fresh, [](const CameraEventDTO &a, const CameraEventDTO &b) { return a.at < b.at; });
    // Consumed before posting, whether or not notices are allowed.
    platform::standardDefaults()->setValue(lastSeenKey, newest.at);
    co_await notify(newest, int(fresh.size()));
    if (self)
        m_checking = false;
}

QCoro::Task<void> CameraAlerts::notify(CameraEventDTO event, int count)
{
    QPointer<CameraAlerts> self(this);
    // Read again for each notice, since the user can change the permission in the system's
    // settings while the program runs.
    co_await refreshPermission();
    if (!self || m_permission != Permission::Authorised)
        co_return;
    platform::Notifier::shared().post(
        {QStringLiteral("camera-") + event.id, title, body(event.at, count), photoFile(event)});
}

bool CameraAlerts::isOn() const
{
    return platform::storedBool(*platform::standardDefaults(), notifyKey).value_or(true);
}

void CameraAlerts::setOn(bool on)
{
    // Read before the write below, which would otherwise hide the change.
    const bool was = isOn();
    platform::standardDefaults()->setValue(notifyKey, on);
    if (on != was)
        emit isOnChanged();
    // Also reached when the setting was on already; askPermission() goes no further once the user
    // has decided.
    if (on)
        askPermission();
}

QCoro::Task<void> CameraAlerts::askPermission()
{
    QPointer<CameraAlerts> self(this);
    co_await refreshPermission();
    if (!self || m_permission != Permission::NotDetermined)
        co_return;
    co_await platform::Notifier::shared().requestPermission();
    // The answer is taken from a fresh reading, which also updates m_permission and signals the
    // change.
    if (self)
        co_await self->refreshPermission();
}

QCoro::Task<void> CameraAlerts::refreshPermission()
{
    QPointer<CameraAlerts> self(this);
    const Permission now = co_await platform::Notifier::shared().permission();
    if (!self || now == m_permission)
        co_return;
    m_permission = now;
    emit permissionChanged();
}

QString CameraAlerts::pictureFolder()
{
    // The user's own cache, never the shared temporary folder.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
        + QStringLiteral("/CameraNotices");
    // An empty result makes photoFile() give no path, and the notice goes out without a photo.
    return platform::makePrivateFolder(folder) ? folder : QString();
}
