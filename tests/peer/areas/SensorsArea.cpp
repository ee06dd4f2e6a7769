/*
 * Registers three handlers with the test computer that judge a phone's health counts, location
 * reports and signal levels. Each handler first runs a check that gives the text of the first
 * thing wrong, or nothing. A refused call leaves the kept values as they were; one that passes is
 * stored before its answer is made. Two static helpers, independent of the handlers, write NMEA
 * text for a position source to replay.
 */
#include "SensorsArea.h"

#include "TestComputer.h"

#include <QRegularExpression>
#include <QSet>
#include <QTime>

#include <cmath>
#include <optional>

namespace peer {

namespace {

// What is wrong with `params`, which must hold exactly `members`; nothing when it is right.
std::optional<QString> membersWrong(const QJsonObject &params, const QStringList &members)
{
    const QStringList keys = params.keys();
    // Compared as sets, so order is free, but an extra member is refused just as a lacking one is.
    if (QSet<QString>(keys.begin(), keys.end()) != QSet<QString>(members.begin(), members.end()))
        return QStringLiteral("Expected exactly the members ") + members.join(QStringLiteral(", ")) + '.';
    return std::nullopt;
}

bool isDayKey(const QString &key)
{
    // Only the form counts: four, two and two digits. No calendar is consulted.
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return form.match(key).hasMatch();
}

bool isWhole(double number)
{
    // Infinity equals its own rounding, so finiteness has to be tested separately.
    return std::isfinite(number) && number == std::round(number);
}

// At most one decimal, as the text JSON carries it.
bool hasOneDecimal(double number)
{
    // The tolerance absorbs binary rounding: 7.3 passes though it has no exact double, while 7.25
    // gives 72.5, half away from 73, and fails.
    return std::isfinite(number) && std::abs(number * 10 - std::round(number * 10)) < 1e-6;
}

// What is wrong with one map of "health.push": day keys to numbers of the form `numberRight` wants.
std::optional<QString> mapWrong(const QJsonValue &map, const char *name, bool (*numberRight)(double))
{
    if (!map.isObject())
        return QStringLiteral("\"%1\" must be an object.").arg(QLatin1String(name));
    const QJsonObject days = map.toObject();
    // An empty map passes here; healthWrong decides whether that is acceptable.
    for (auto day = days.begin(); day != days.end(); ++day) {
        if (!isDayKey(day.key()))
            return QStringLiteral("\"%1\" has a key that is no day: %2").arg(QLatin1String(name), day.key());
        if (!day.value().isDouble() || !numberRight(day.value().toDouble()))
            return QStringLiteral("\"%1\" has an ill-formed number for %2").arg(QLatin1String(name), day.key());
    }
    return std::nullopt;
}

std::optional<QString> healthWrong(const QJsonObject &params)
{
    if (auto wrong = membersWrong(params, {QStringLiteral("steps"), QStringLiteral("sleep")}))
        return wrong;
    if (auto wrong = mapWrong(params.value(QStringLiteral("steps")), "steps", &isWhole))
        return wrong;
    if (auto wrong = mapWrong(params.value(QStringLiteral("sleep")), "sleep", &hasOneDecimal))
        return wrong;
    // One empty map is fine, as when there are steps but no nights; only both empty leaves nothing
    // to store.
    if (params.value(QStringLiteral("steps")).toObject().isEmpty()
        && params.value(QStringLiteral("sleep")).toObject().isEmpty())
        return QStringLiteral("Nothing to take.");
    return std::nullopt;
}

std::optional<QString> reportWrong(const QJsonObject &params)
{
    // One list serves both the member check and the number check below, so a numeric member added
    // here is covered by both.
    const QStringList numbers{QStringLiteral("latitude"), QStringLiteral("longitude"), QStringLiteral("accuracy"),
                              QStringLiteral("battery"), QStringLiteral("at")};
    if (auto wrong = membersWrong(params, numbers + QStringList{QStringLiteral("charging")}))
        return wrong;
    for (const QString &member : numbers) {
        if (!params.value(member).isDouble())
            return "\"" + member + "\" must be a number.";
    }
    if (!params.value(QStringLiteral("charging")).isBool())
        return QStringLiteral("\"charging\" must be true or false.");
    return std::nullopt;
}

QJsonObject note(const char *message)
{
    return {{QStringLiteral("message"), QLatin1String(message)}};
}

} // namespace

void SensorsArea::install(TestComputer &computer)
{
    computer.handle(QStringLiteral("health.push"), [this](const Call &call) {
        if (auto wrong = healthWrong(call.params))
            return Outcome::refusal(*wrong);
        // Stored whatever `healthReply` says, so a test can read what was sent even when the
        // answer is the "duplicate" refusal.
        steps = call.params.value(QStringLiteral("steps")).toObject();
        sleep = call.params.value(QStringLiteral("sleep")).toObject();
        switch (healthReply) {
        case HealthReply::Counts:
            break;
        case HealthReply::LackingSleep:
            return Outcome::success(QJsonObject{{QStringLiteral("steps"), steps.size()}});
        case HealthReply::Duplicate:
            return Outcome::refusal(QStringLiteral("Already received."), QStringLiteral("duplicate"));
        }
        return Outcome::success(
            QJsonObject{{QStringLiteral("steps"), steps.size()}, {QStringLiteral("sleep"), sleep.size()}});
    });
    computer.handle(QStringLiteral("findmy.report"), [this](const Call &call) {
        if (auto wrong = reportWrong(call.params))
            return Outcome::refusal(*wrong);
        // Appended before the callback runs, so a listener that looks at `reports` already finds
        // this one.
        reports.append(call.params);
        if (reported)
            reported(call.params);
        return Outcome::success(note("Location received."));
    });
    computer.handle(QStringLiteral("room.signal"), [this](const Call &call) {
        if (auto wrong = membersWrong(call.params, {QStringLiteral("level")}))
            return Outcome::refusal(*wrong);
        // A level that is no number reads as 0, which the range below refuses.
        const double level = call.params.value(QStringLiteral("level")).toDouble(0);
        if (!isWhole(level) || level < -126 || level > -1)
            return Outcome::refusal(QStringLiteral("\"level\" must be a whole number from -126 to -1."));
        levels.append(int(level));
        return Outcome::success(note("Signal noted."));
    });
}

QByteArray SensorsArea::nmeaSentence(const QByteArray &body)
{
    // The checksum is the XOR of the body's bytes, without "$" and "*". Body "AB" gives 0x41 ^
    // 0x42 = 3, written "$AB*03".
    char sum = 0;
    for (const char c : body)
        sum = char(sum ^ c);
    // Through uchar, a sum above 127 cannot turn into a negative number and spoil the two hex
    // digits.
    return '$' + body + '*' + QByteArray::number(uchar(sum), 16).toUpper().rightJustified(2, '0') + "\r\n";
}

QByteArray SensorsArea::walkLog(int fixes)
{
    QByteArray log;
    for (int n = 0; n < fixes; ++n) {
        const QByteArray time = QTime(9, 15).addSecs(n).toString(QStringLiteral("hhmmss")).toLatin1() + ".00";
        // Zero-padded to six characters because the degrees "48" stand directly before it: fix 0
        // reads 4807.038, fix 1 reads 4807.044. The minutes stay below 60 for the first 8827
        // fixes.
        const QByteArray minutes = QString::asprintf("%06.3f", 7.038 + 0.006 * n).toLatin1();
        log += nmeaSentence("GPRMC," + time + ",A,48" + minutes + ",N,01131.000,E,000.0,000.0,191226,,,A");
    }
    return log;
}

} // namespace peer
