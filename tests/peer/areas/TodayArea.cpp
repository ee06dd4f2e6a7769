/*
 * Keeps one JSON record of the day and answers each action on it with the whole record. Handlers
 * call `current()` first, which brings unread mail, the playing track and the focus timer up to
 * date inside `today`; they then change a copy of one part and put it back, so a refused action
 * alters nothing further. Values last written here are remembered beside `today`, and a difference
 * between the two is how a value set directly by a test is recognised. `install()` has to run
 * before `current()`, since the mail and music are reached through the computer it stores.
 */
#include "TodayArea.h"

#include "TestComputer.h"
#include "areas/PagesArea.h"

#include <QJsonArray>

#include <cmath>

namespace peer {

namespace {

const QString gone = QStringLiteral("That isn't on today's list any more.");

QString idOf(const Call &call)
{
    return call.params.value(QStringLiteral("id")).toString();
}

// The index in the day's `list` of the entry with `id`, or -1.
qsizetype find(const QJsonArray &entries, const QString &id)
{
    // The first match wins, and an index is returned because callers replace or remove the entry
    // in the array.
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries.at(i).toObject().value(QStringLiteral("id")).toString() == id)
            return i;
    return -1;
}

// A phase of `minutes` that waits to be started.
void ready(QJsonObject &focus, const QString &phase, double minutes)
{
    // The timer counts in seconds: 25 minutes become a total and a remaining of 1500.
    // `minutesToday` and `focusMinutes` are left alone.
    focus.insert(QStringLiteral("phase"), phase);
    focus.insert(QStringLiteral("status"), QStringLiteral("idle"));
    focus.insert(QStringLiteral("total"), minutes * 60);
    focus.insert(QStringLiteral("remaining"), minutes * 60);
}

double number(const QJsonObject &object, const char *key)
{
    // A missing or non-numeric member counts as 0.
    return object.value(QLatin1String(key)).toDouble();
}

bool isBreak(const QJsonObject &focus)
{
    return focus.value(QStringLiteral("phase")).toString() == QLatin1String("break");
}

// The focused minutes of a run that has had `seconds` of work.
void credit(QJsonObject &focus, double seconds)
{
    // Only whole minutes count: 1499 seconds add 24. A negative time, possible if a test sets more
    // remaining than total, adds nothing.
    const double minutes = number(focus, "minutesToday") + std::floor(std::max(seconds, 0.0) / 60);
    focus.insert(QStringLiteral("minutesToday"), minutes);
}

void endPhase(QJsonObject &focus)
{
    // A finished break earns no minutes. Either way the next phase is left idle, so it takes a
    // "toggle" to start it.
    if (isBreak(focus)) {
        ready(focus, QStringLiteral("focus"), number(focus, "focusMinutes"));
        return;
    }
    // The phase ran out, so its full length is credited: a total of 1500 adds 25 minutes.
    credit(focus, number(focus, "total"));
    ready(focus, QStringLiteral("break"), TodayArea::breakMinutes);
}

// "focus.do": what each action makes of the timer, or the refusal's text.
std::optional<QString> carryOut(QJsonObject &focus, const QString &action)
{
    // Works on the caller's copy of the timer, which `current()` has just brought up to date;
    // `remaining` is therefore right at the moment of a pause or finish.
    const QString status = focus.value(QStringLiteral("status")).toString();
    if (action == QLatin1String("toggle")) {
        if (status == QLatin1String("running")) {
            focus.insert(QStringLiteral("status"), QStringLiteral("paused"));
            return std::nullopt;
        }
        // A phase with no time left is refilled before it starts. Written as a negation so that a
        // missing `remaining`, read as 0, is refilled too.
        if (!(number(focus, "remaining") > 0))
            ready(focus, focus.value(QStringLiteral("phase")).toString(),
                  isBreak(focus) ? TodayArea::breakMinutes : number(focus, "focusMinutes"));
        // Reached from idle and from paused alike; a paused phase goes on with the time it had
        // left.
        focus.insert(QStringLiteral("status"), QStringLiteral("running"));
        return std::nullopt;
    }
    if (action == QLatin1String("skipBreak")) {
        // Any break can be skipped, whether idle, running or paused, and nothing is credited for
        // it.
        if (!isBreak(focus))
            return QStringLiteral("There's no break to skip.");
        ready(focus, QStringLiteral("focus"), number(focus, "focusMinutes"));
        return std::nullopt;
    }
    if (action == QLatin1String("finish")) {
        if (isBreak(focus) || status == QLatin1String("idle"))
            return QStringLiteral("No focus run to finish.");
        // Credits only the time worked: total 1500 with 900 remaining is 600 seconds, so 10
        // minutes. A paused run can be finished as well as a running one.
        credit(focus, number(focus, "total") - number(focus, "remaining"));
        ready(focus, QStringLiteral("break"), TodayArea::breakMinutes);
        return std::nullopt;
    }
    return QStringLiteral("The timer can't do that.");
}

bool isWhole(const QJsonValue &value)
{
    return value.isDouble() && std::isfinite(value.toDouble()) && value.toDouble() == std::floor(value.toDouble());
}

// "checkin.set" takes one known key at a time; the refusal's text otherwise.
std::optional<QString> setCheckIn(QJsonObject &checkIn, const QJsonObject &params)
{
    // This also guarantees that `params.begin()` below points at a member.
    if (params.size() != 1)
        return QStringLiteral("The check-in takes one value at a time.");
    const QString key = params.begin().key();
    const QJsonValue value = params.begin().value();
    // Three kinds of key: mood and energy take a whole number or null, water and coffee a whole
    // number, sleep any number.
    const bool clearable = key == QLatin1String("mood") || key == QLatin1String("energy");
    const bool counted = clearable || key == QLatin1String("water") || key == QLatin1String("coffee");
    if (!counted && key != QLatin1String("sleep"))
        return QStringLiteral("That isn't part of the check-in.");
    // Null removes the key instead of storing a null. For the other keys null falls through to the
    // check below and is refused, being no number.
    if (clearable && value.isNull()) {
        checkIn.remove(key);
        return std::nullopt;
    }
    if (counted ? !isWhole(value) : !value.isDouble())
        return QStringLiteral("That value doesn't fit the check-in.");
    checkIn.insert(key, value);
    return std::nullopt;
}

} // namespace

void TodayArea::install(TestComputer &computer)
{
    m_computer = &computer;
    // Without a fixture the day starts as an empty object.
    today = computer.fixture(QStringLiteral("today.get")).value_or(QJsonValue()).toObject();
    // Remembering the fixture's own values makes the first `follow()` see them as untouched, so
    // they give way to what the inbox and player say.
    lastUnread = today.value(QStringLiteral("unread"));
    lastNowPlaying = today.value(QStringLiteral("nowPlaying"));
    computer.handle(QStringLiteral("today.get"), [this](const Call &) { return Outcome::success(current()); });

    // Builds a handler for one list. The key is captured by value, since the handler outlives this
    // call's locals.
    const auto toggle = [this](const char *list) {
        const QString key = QString::fromLatin1(list);
        return [this, key](const Call &call) {
            QJsonObject day = current();
            QJsonArray entries = day.value(key).toArray();
            const qsizetype at = find(entries, idOf(call));
            if (at < 0)
                return Outcome::refusal(gone);
            QJsonObject entry = entries.at(at).toObject();
            // An entry without "done" counts as not done, so its first toggle sets it.
            entry.insert(QStringLiteral("done"), !entry.value(QStringLiteral("done")).toBool());
            entries.replace(at, entry);
            // Written to `today`, which `current()` has refreshed, so the answer carries the new
            // timer, mail and music along with the changed list.
            today.insert(key, entries);
            return Outcome::success(today);
        };
    };
    computer.handle(QStringLiteral("task.toggle"), toggle("tasks"));
    computer.handle(QStringLiteral("habit.toggle"), toggle("habits"));

    const auto remove = [this](const char *list) {
        const QString key = QString::fromLatin1(list);
        return [this, key](const Call &call) {
            QJsonArray entries = current().value(key).toArray();
            const qsizetype at = find(entries, idOf(call));
            if (at < 0)
                return Outcome::refusal(gone);
            entries.removeAt(at);
            today.insert(key, entries);
            return Outcome::success(today);
        };
    };
    computer.handle(QStringLiteral("task.delete"), remove("tasks"));
    computer.handle(QStringLiteral("reminder.complete"), remove("reminders"));

    computer.handle(QStringLiteral("task.add"), [this](const Call &call) {
        // Trimmed before the test, so a title of spaces is refused and uses up no task number.
        const QString title = call.params.value(QStringLiteral("title")).toString().trimmed();
        if (title.isEmpty())
            return Outcome::refusal(QStringLiteral("A task needs a title."));
        QJsonArray tasks = current().value(QStringLiteral("tasks")).toArray();
        // The counter only rises, so deleting "T-new-1" does not free its id for the next task.
        tasks.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("T-new-%1").arg(nextTaskNumber++)},
                                 {QStringLiteral("title"), title},
                                 {QStringLiteral("done"), false},
                                 {QStringLiteral("priority"), false},
                                 {QStringLiteral("overdue"), false},
                                 {QStringLiteral("due"), QString()}});
        today.insert(QStringLiteral("tasks"), tasks);
        return Outcome::success(today);
    });

    computer.handle(QStringLiteral("focus.do"), [this](const Call &call) {
        QJsonObject focus = current().value(QStringLiteral("focus")).toObject();
        if (const auto refused = carryOut(focus, call.params.value(QStringLiteral("action")).toString()))
            return Outcome::refusal(*refused);
        // Goes through `setFocus()` rather than straight into `today`: otherwise the next
        // `current()` would take the change for one made by a test.
        setFocus(focus);
        return Outcome::success(today);
    });

    computer.handle(QStringLiteral("checkin.set"), [this](const Call &call) {
        QJsonObject checkIn = current().value(QStringLiteral("checkIn")).toObject();
        if (const auto refused = setCheckIn(checkIn, call.params))
            return Outcome::refusal(*refused);
        today.insert(QStringLiteral("checkIn"), checkIn);
        return Outcome::success(today);
    });
}

QJsonValue TodayArea::unreadNow() const
{
    const QJsonObject &mailbox = m_computer->area<PagesArea>().mail.mailbox;
    // Undefined makes `follow()` leave "unread" out of the day altogether, which differs from a
    // count of 0.
    if (!mailbox.value(QStringLiteral("connected")).toBool() || mailbox.value(QStringLiteral("needsSignIn")).toBool())
        return QJsonValue::Undefined;
    return mailbox.value(QStringLiteral("unread"));
}

QJsonValue TodayArea::nowPlayingNow() const
{
    const QJsonObject music = m_computer->area<PagesArea>().music.current();
    const QString status = music.value(QStringLiteral("status")).toString();
    const QJsonObject track = music.value(QStringLiteral("track")).toObject();
    const bool reachable = status != QLatin1String("notConnected") && status != QLatin1String("denied")
        && status != QLatin1String("notRunning");
    // A paused track is left out as well: both a reachable player and a track marked as playing
    // are needed.
    if (!reachable || !track.value(QStringLiteral("playing")).toBool())
        return QJsonValue::Undefined;
    return track.value(QStringLiteral("artist")).toString() + QStringLiteral(" – ")
        + track.value(QStringLiteral("name")).toString();
}

void TodayArea::follow(const QString &key, QJsonValue &last, const QJsonValue &now)
{
    // With 3 remembered and 3 in the day, a new count of 5 replaces both. If a test then writes 9,
    // it differs from the remembered 5 and stays, because `last` is not updated either.
    if (today.value(key) != last)
        return;
    // A removed key reads back as Undefined, equal to the `last` stored below, so the value can
    // return on a later call.
    if (now.isUndefined())
        today.remove(key);
    else
        today.insert(key, now);
    last = now;
}

QJsonObject TodayArea::current()
{
    follow(QStringLiteral("unread"), lastUnread, unreadNow());
    follow(QStringLiteral("nowPlaying"), lastNowPlaying, nowPlayingNow());
    QJsonObject focus = today.value(QStringLiteral("focus")).toObject();
    // The clock restarts without subtracting anything, so a test's timer begins with exactly the
    // `remaining` it was given. The fixture's timer meets this on the first call too, as
    // `lastFocus` starts empty.
    if (focus != lastFocus) { // set from outside: it runs from now on
        setFocus(focus);
        return today;
    }
    if (focus.value(QStringLiteral("status")).toString() == QLatin1String("running")) {
        // Measures only the time since the last `setFocus()`, because each call stores the reduced
        // `remaining` and restarts the clock: 1500 read after 2 seconds gives 1498, and 3 seconds
        // later 1495.
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - focusSince).count();
        const double remaining = number(focus, "remaining") - elapsed;
        if (remaining > 0)
            focus.insert(QStringLiteral("remaining"), remaining);
        else
            endPhase(focus);
    }
    // Done for an idle or paused timer too: restarting the clock keeps the time spent waiting from
    // being charged once it runs.
    setFocus(focus);
    return today;
}

void TodayArea::pauseFocus()
{
    // Reading through `current()` first charges the time run so far; if that ends the phase, the
    // next one is idle and needs no pause.
    QJsonObject focus = current().value(QStringLiteral("focus")).toObject();
    if (focus.value(QStringLiteral("status")).toString() == QLatin1String("running"))
        focus.insert(QStringLiteral("status"), QStringLiteral("paused"));
    setFocus(focus);
}

void TodayArea::setFocus(QJsonObject focus)
{
    // Clock, remembered copy and record must change together. A stale `lastFocus` would make the
    // timer look set from outside, and a stale clock would charge the same seconds twice.
    focusSince = std::chrono::steady_clock::now();
    lastFocus = focus;
    today.insert(QStringLiteral("focus"), std::move(focus));
}

} // namespace peer
