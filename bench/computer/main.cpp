// bench-computer: the test computer in a process of its own for the benchmarks, so that its
// threads, heap and allocator settings are not the measured process's. It prints its pairing on
// one line of JSON, then takes commands on stdin (bench::LineCommands):
//
//   recording on|off         whether requests are kept (off: they do not pile up)
//   last-body <path>         ok <base64 of the body of the last request kept on path>
//   reply <path> <base64>    the route path answers 200 with these bytes from now on
//   reply.pieces <path> <piece bytes> <bytes>   the route answers the requests in turn with the
//                            sealed replies to "toss.fetch" of that many patterned bytes in pieces
//                            of that size, each made once, starting again after the last
//   reply.whole <path> <bytes>   the route answers 200 with that many patterned bytes, made once
//   toss.keep on|off         whether uploaded pieces are kept or only hashed and counted
//   toss.pieces <bytes>      the piece size uploads are asked for and offers are served in
//   toss.offer <id> <bytes>  an offer of that many patterned bytes under that id
//   toss.id <id>             every upload from now on is named so by "toss.begin"
//   answers.forget           the ids of the calls answered so far are forgotten: the same sealed
//                            calls posted again are carried out again, not answered as repeats
//   today.focus running|paused|idle   the focus timer's state from now on
//   music.playing on|off     whether the player plays, from where it stands
//   pointer.latency <ms>     the pointer methods answer after this long
//   pointer.calls            ok <the pointer calls since the last count>, and counts afresh
//   screen.fixed <w> <h>     "screen.get" answers one desktop of that size, drawn and encoded once
//   camera.fixed <w> <h>     "camera.get" answers at once, a new frame number each time, with
//                            one picture of the yard of that size, drawn and encoded once
//   fill <list> <rows>       a record of that many rows, from the first rows of its fixture
//                            (ids, numbers and titles made unique); ok <its JSON size in bytes>.
//                            Lists: parcels, steps (the first parcel's), mail, home (devices, four
//                            a room), rooms (one device a room), shortcuts, deck (keys of the
//                            first page), printer (spools), music (recent tracks), camera (events
//                            with photos), today (tasks), toss (the inbox), habits, events,
//                            reminders (the day's), modes, apps (the computer's), log (the
//                            work computer's sessions), lines (the assistant's), outputs, playing
//                            (Sound's), hours, days, places (the forecast's), pinned (shortcuts),
//                            deck.pages (keys on the first only), advice (the coach's lines),
//                            repeated (the day's tasks, every one under one id; from the second
//                            call on, one task of another id comes first)
//   mail.body <bytes>        the first message's body is that much text
//   mail.line <bytes>        the same, in one line of words with no line break
//   translate.result <bytes> "translate.online" answers each text with that much Japanese (UTF-8)
//
// "bench.echo" answers its parameters and "/plain" its body back, with the headers "/rpc" has;
// "/opened" opens its body as a sealed request and answers its text sealed as a reply.

#include "PeerCrypto.h"
#include "TestComputer.h"
#include "areas/AssistantArea.h"
#include "areas/CameraArea.h"
#include "areas/ComputerArea.h"
#include "areas/PagesArea.h"
#include "areas/ParcelsArea.h"
#include "areas/PointerArea.h"
#include "areas/TodayArea.h"
#include "areas/TossArea.h"
#include "areas/WeatherArea.h"
#include "areas/WingmanArea.h"
#include "support/LineCommands.h"

#include "link/SealingContext.h"
#include "platform/LargeBuffers.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

namespace {

const std::map<QString, peer::Role> &roleNames()
{
    static const std::map<QString, peer::Role> names{
        {QStringLiteral("computer"), peer::Role::Computer}, {QStringLiteral("other"), peer::Role::OtherProgram},
        {QStringLiteral("nothing"), peer::Role::Nothing},   {QStringLiteral("blackhole"), peer::Role::BlackHole},
        {QStringLiteral("slow"), peer::Role::Slow},         {QStringLiteral("nothttp"), peer::Role::NotHttp},
    };
    return names;
}

std::optional<QList<peer::Role>> parseRoles(const QString &list)
{
    QList<peer::Role> roles;
    for (const QString &name : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto found = roleNames().find(name);
        if (found == roleNames().end())
            return std::nullopt;
        roles.append(found->second);
    }
    return roles.isEmpty() ? std::nullopt : std::optional(roles);
}

void addEcho(peer::TestComputer &computer)
{
    computer.handle(QStringLiteral("bench.echo"),
                    [](const peer::Call &call) { return peer::Outcome::success(call.params); });
    computer.route("/plain", [&computer](const peer::HttpRequest &request, peer::HttpResponder responder) {
        responder.reply(200, request.body, computer.replyHeaders("application/octet-stream"));
    });
    // The bare side of a sealed call: the request opened and its text sealed back as the reply,
    // the computer's opening and sealing of a call without its reading of the call.
    computer.route("/opened", [&computer](const peer::HttpRequest &request, peer::HttpResponder responder) {
        const QByteArray key = computer.key();
        const std::optional<QByteArray> text = peer::open(request.body, key,
                                                          SealingContext::request(computer.device()));
        if (!text)
            return responder.reply(401, {}, computer.replyHeaders("application/octet-stream"));
        responder.reply(200, peer::seal(*text, key, SealingContext::reply(computer.device())),
                        computer.replyHeaders("application/octet-stream"));
    });
}

std::optional<bool> onOff(const QByteArray &word)
{
    if (word == "on")
        return true;
    if (word == "off")
        return false;
    return std::nullopt;
}

std::optional<qint64> count(const QByteArray &word)
{
    bool ok = false;
    const qint64 value = word.toLongLong(&ok);
    return ok && value > 0 ? std::optional(value) : std::nullopt;
}

// The focus timer, paused where it stands, or set anew to its start or running from its start.
bool setFocus(peer::TestComputer &computer, const QByteArray &status)
{
    auto &today = computer.area<peer::TodayArea>();
    if (status == "paused") {
        today.pauseFocus();
        return true;
    }
    if (status != "running" && status != "idle")
        return false;
    QJsonObject focus = today.current().value(QStringLiteral("focus")).toObject();
    focus.insert(QStringLiteral("status"), QString::fromLatin1(status));
    focus.insert(QStringLiteral("remaining"), focus.value(QStringLiteral("total")));
    today.today.insert(QStringLiteral("focus"), focus);
    return true;
}

void setPlaying(peer::TestComputer &computer, bool playing)
{
    auto &player = computer.area<peer::PagesArea>().music;
    QJsonObject now = player.current();
    QJsonObject track = now.value(QStringLiteral("track")).toObject();
    track.insert(QStringLiteral("playing"), playing);
    now.insert(QStringLiteral("track"), track);
    now.insert(QStringLiteral("status"), playing ? QStringLiteral("playing") : QStringLiteral("paused"));
    player.music = now;
    player.since = player.clock();
}

// `rows` rows made from the first of `seed` in turn, each with its id, number and name or title
// made its own, as a large account would have them.
QJsonArray grown(const QJsonArray &seed, qint64 rows)
{
    QJsonArray made;
    for (qint64 n = 0; n < rows && !seed.isEmpty(); ++n) {
        QJsonObject row = seed.at(n % seed.size()).toObject();
        const QString suffix = QStringLiteral(" %1").arg(n);
        for (const char *key : {"id", "number"}) {
            const QJsonValue value = row.value(QLatin1String(key));
            if (value.isDouble())
                row.insert(QLatin1String(key), n);
            else if (value.isString())
                row.insert(QLatin1String(key), value.toString() + QStringLiteral("-%1").arg(n));
        }
        for (const char *key : {"title", "name", "subject", "label"})
            if (row.value(QLatin1String(key)).isString())
                row.insert(QLatin1String(key), row.value(QLatin1String(key)).toString() + suffix);
        made.append(row);
    }
    return made;
}

// `record` with its list under `key` grown to `rows`.
QJsonObject withRows(QJsonObject record, const QString &key, qint64 rows)
{
    record.insert(key, grown(record.value(key).toArray(), rows));
    return record;
}

qsizetype jsonSize(const QJsonObject &record)
{
    return QJsonDocument(record).toJson(QJsonDocument::Compact).size();
}

// The first parcel alone, with `steps` steps, newest first.
QJsonObject parcelWithSteps(const QJsonObject &parcels, qint64 steps)
{
    QJsonObject parcel = parcels.value(QStringLiteral("parcels")).toArray().first().toObject();
    const QJsonArray seed = parcel.value(QStringLiteral("events")).toArray();
    QJsonArray events;
    for (qint64 n = 0; n < steps; ++n) {
        QJsonObject event = seed.at(n % seed.size()).toObject();
        event.insert(QStringLiteral("text"),
                     event.value(QStringLiteral("text")).toString() + QStringLiteral(" (%1)").arg(n));
        events.append(event);
    }
    parcel.insert(QStringLiteral("events"), events);
    QJsonObject record = parcels;
    record.insert(QStringLiteral("parcels"), QJsonArray{parcel});
    return record;
}

// A home of `devices` devices, `perRoom` to a room.
QJsonObject homeOf(const QJsonObject &board, qint64 devices, qint64 perRoom)
{
    QJsonArray rows = grown(board.value(QStringLiteral("devices")).toArray(), devices);
    for (qint64 n = 0; n < rows.size(); ++n) {
        QJsonObject row = rows.at(n).toObject();
        row.insert(QStringLiteral("room"), QStringLiteral("Room %1").arg(n / perRoom + 1));
        rows.replace(n, row);
    }
    QJsonObject record = board;
    record.insert(QStringLiteral("devices"), rows);
    return record;
}

// `events` camera events, each with a photo of its own moment (one picture, encoded once).
QJsonArray cameraEvents(peer::CameraArea &camera, qint64 events)
{
    camera.frameSize = QSize(320, 240);
    const double now = double(QDateTime::currentSecsSinceEpoch());
    const QJsonObject event = camera.saveEvent(now);
    QJsonArray made;
    for (qint64 n = 0; n < events; ++n) {
        QJsonObject row = event;
        row.insert(QStringLiteral("id"), QStringLiteral("ev-%1").arg(n));
        row.insert(QStringLiteral("at"), now - double(n) * 60);
        made.append(row);
    }
    return made;
}

// `rows` names made from the texts of `seed` in turn, each its own.
QJsonArray named(const QJsonArray &seed, qint64 rows)
{
    QJsonArray made;
    for (qint64 n = 0; n < rows && !seed.isEmpty(); ++n)
        made.append(seed.at(n % seed.size()).toString() + QStringLiteral(" %1").arg(n));
    return made;
}

// `rows` rows made from the first of `seed` in turn, `step` seconds apart from the first's
// "time" on (the hours and days of a forecast are keyed by it).
QJsonArray timed(const QJsonArray &seed, qint64 rows, qint64 step)
{
    QJsonArray made;
    const double first = seed.first().toObject().value(QStringLiteral("time")).toDouble();
    for (qint64 n = 0; n < rows && !seed.isEmpty(); ++n) {
        QJsonObject row = seed.at(n % seed.size()).toObject();
        row.insert(QStringLiteral("time"), first + double(n * step));
        made.append(row);
    }
    return made;
}

// `rows` past sessions of the work computer's log, newest first, an hour apart (the log is keyed
// by when each started).
QJsonArray sessions(const QJsonArray &seed, qint64 rows)
{
    QJsonArray made;
    const QDateTime newest = QDateTime::fromString(seed.first().toObject().value(QStringLiteral("started")).toString(),
                                                   Qt::ISODate);
    for (qint64 n = 0; n < rows && !seed.isEmpty(); ++n) {
        QJsonObject row = seed.at(n % seed.size()).toObject();
        const QDateTime started = newest.addSecs(-3600 * n);
        row.insert(QStringLiteral("started"), started.toString(Qt::ISODate));
        if (row.value(QStringLiteral("ended")).isString())
            row.insert(QStringLiteral("ended"), started.addSecs(1800).toString(Qt::ISODate));
        row.insert(QStringLiteral("note"), row.value(QStringLiteral("note")).toString() + QStringLiteral(" %1").arg(n));
        made.append(row);
    }
    return made;
}

// The day's tasks all under the first task's id, as a computer that repeats an id sends them; the
// first call answers those, every later one a task of its own id ("T-next") before them: the
// list's second reply, which has to tell the repeated rows apart, shows by that row. Both days
// are made here once.
qsizetype fillRepeated(peer::TestComputer &computer, qint64 rows)
{
    auto &today = computer.area<peer::TodayArea>();
    QJsonArray tasks = grown(today.today.value(QStringLiteral("tasks")).toArray(), rows);
    const QJsonValue id =
        today.today.value(QStringLiteral("tasks")).toArray().first().toObject().value(QStringLiteral("id"));
    for (qsizetype n = 0; n < tasks.size(); ++n) {
        QJsonObject task = tasks.at(n).toObject();
        task.insert(QStringLiteral("id"), id);
        tasks.replace(n, task);
    }
    QJsonObject first = today.current();
    first.insert(QStringLiteral("tasks"), tasks);
    QJsonObject next = tasks.first().toObject();
    next.insert(QStringLiteral("id"), QStringLiteral("T-next"));
    next.insert(QStringLiteral("title"), QStringLiteral("Arrived since"));
    tasks.prepend(next);
    QJsonObject later = first;
    later.insert(QStringLiteral("tasks"), tasks);
    computer.handle(QStringLiteral("today.get"), [first, later, calls = 0](const peer::Call &) mutable {
        return peer::Outcome::success(++calls == 1 ? first : later);
    });
    return jsonSize(first);
}

// Fills one list of the computer's state with `rows` rows; the record's JSON size.
std::optional<qsizetype> fill(peer::TestComputer &computer, const QByteArray &list, qint64 rows)
{
    auto &pages = computer.area<peer::PagesArea>();
    auto &parcels = computer.area<peer::ParcelsArea>().parcels;
    if (list == "parcels") {
        parcels = withRows(parcels, QStringLiteral("parcels"), rows);
        return jsonSize(parcels);
    }
    if (list == "steps") {
        parcels = parcelWithSteps(parcels, rows);
        return jsonSize(parcels);
    }
    if (list == "mail") {
        pages.mail.mailbox = withRows(pages.mail.mailbox, QStringLiteral("messages"), rows);
        return jsonSize(pages.mail.mailbox);
    }
    if (list == "home" || list == "rooms") {
        pages.googleHome.board = homeOf(pages.googleHome.board, rows, list == "home" ? 4 : 1);
        return jsonSize(pages.googleHome.board);
    }
    if (list == "shortcuts") {
        QStringList names;
        for (qint64 n = 0; n < rows; ++n)
            names.append(pages.shortcuts.names.value(int(n % pages.shortcuts.names.size()))
                         + QStringLiteral(" %1").arg(n));
        pages.shortcuts.names = names;
        return jsonSize(pages.shortcuts.current());
    }
    if (list == "deck") {
        QJsonArray deckPages = pages.deck.deck.value(QStringLiteral("pages")).toArray();
        QJsonObject first = withRows(deckPages.first().toObject(), QStringLiteral("keys"), rows);
        QJsonArray keys = first.value(QStringLiteral("keys")).toArray();
        for (qint64 n = 0; n < keys.size(); ++n) {
            QJsonObject key = keys.at(n).toObject();
            key.insert(QStringLiteral("slot"), n);
            keys.replace(n, key);
        }
        first.insert(QStringLiteral("keys"), keys);
        deckPages.replace(0, first);
        pages.deck.deck.insert(QStringLiteral("pages"), deckPages);
        return jsonSize(pages.deck.deck);
    }
    if (list == "printer") {
        pages.printer.printer = withRows(pages.printer.printer, QStringLiteral("spools"), rows);
        return jsonSize(pages.printer.printer);
    }
    if (list == "music") {
        pages.music.music = withRows(pages.music.music, QStringLiteral("recent"), rows);
        return jsonSize(pages.music.current());
    }
    if (list == "camera") {
        auto &camera = computer.area<peer::CameraArea>();
        camera.events = cameraEvents(camera, rows);
        return jsonSize(QJsonObject{{QStringLiteral("events"), camera.events}});
    }
    if (list == "today") {
        auto &today = computer.area<peer::TodayArea>();
        today.today = withRows(today.today, QStringLiteral("tasks"), rows);
        return jsonSize(today.current());
    }
    auto &today = computer.area<peer::TodayArea>();
    for (const char *key : {"habits", "events", "reminders"})
        if (list == key) {
            today.today = withRows(today.today, QString::fromLatin1(key), rows);
            return jsonSize(today.current());
        }
    if (list == "repeated")
        return fillRepeated(computer, rows);
    auto &mac = computer.area<peer::ComputerArea>();
    if (list == "modes" || list == "apps") {
        mac.mac = withRows(mac.mac, QString::fromLatin1(list), rows);
        return jsonSize(mac.mac);
    }
    if (list == "log") {
        mac.shareStatus.insert(QStringLiteral("log"),
                               sessions(mac.shareStatus.value(QStringLiteral("log")).toArray(), rows));
        return jsonSize(mac.shareStatus);
    }
    if (list == "lines") {
        auto &assistant = computer.area<peer::AssistantArea>();
        const QJsonObject fixture = computer.fixture(QStringLiteral("assistant.get")).value_or(QJsonValue()).toObject();
        assistant.state.insert(QStringLiteral("lines"), grown(fixture.value(QStringLiteral("lines")).toArray(), rows));
        return jsonSize(assistant.state);
    }
    if (list == "outputs") {
        QJsonArray outputs = grown(pages.sound.sound.value(QStringLiteral("outputs")).toArray(), rows);
        for (qsizetype n = 0; n < outputs.size(); ++n) {
            QJsonObject output = outputs.at(n).toObject();
            output.insert(QStringLiteral("current"), n == 0);
            outputs.replace(n, output);
        }
        pages.sound.sound.insert(QStringLiteral("outputs"), outputs);
        return jsonSize(pages.sound.sound);
    }
    if (list == "playing") {
        pages.sound.sound.insert(QStringLiteral("playing"),
                                 named(pages.sound.sound.value(QStringLiteral("playing")).toArray(), rows));
        return jsonSize(pages.sound.sound);
    }
    auto &weather = computer.area<peer::WeatherArea>();
    if (list == "hours" || list == "days") {
        const bool hours = list == "hours";
        QJsonObject &forecast = weather.forecasts.first();
        forecast.insert(QString::fromLatin1(list),
                        timed(forecast.value(QString::fromLatin1(list)).toArray(), rows, hours ? 3600 : 86400));
        return jsonSize(forecast);
    }
    if (list == "places") {
        const QJsonObject first = weather.forecasts.first();
        weather.forecasts.clear();
        weather.forecasts.reserve(rows);
        for (qint64 n = 0; n < rows; ++n) {
            QJsonObject forecast = first;
            forecast.insert(QStringLiteral("place"),
                            first.value(QStringLiteral("place")).toString() + QStringLiteral(" %1").arg(n));
            weather.forecasts.append(forecast);
        }
        QJsonObject answer = first;
        answer.insert(QStringLiteral("places"), QJsonArray::fromStringList(weather.places()));
        return jsonSize(answer);
    }
    if (list == "pinned") {
        pages.shortcuts.pinned.clear();
        for (qint64 n = 0; n < rows; ++n)
            pages.shortcuts.pinned.append(QStringLiteral("Pinned %1").arg(n));
        return jsonSize(pages.shortcuts.current());
    }
    if (list == "deck.pages") {
        // The pages past the first hold no keys: 100,000 pages of keys are over the link's cap.
        QJsonArray deckPages = grown(pages.deck.deck.value(QStringLiteral("pages")).toArray(), rows);
        for (qsizetype n = 1; n < deckPages.size(); ++n) {
            QJsonObject page = deckPages.at(n).toObject();
            page.insert(QStringLiteral("keys"), QJsonArray());
            deckPages.replace(n, page);
        }
        pages.deck.deck.insert(QStringLiteral("pages"), deckPages);
        return jsonSize(pages.deck.deck);
    }
    if (list == "advice") {
        auto &wingman = computer.area<peer::WingmanArea>();
        QJsonArray lines = wingman.advice.value(QStringLiteral("lines")).toArray();
        QJsonArray made;
        for (qint64 n = 0; n < rows && !lines.isEmpty(); ++n) {
            QJsonObject line = lines.at(n % lines.size()).toObject();
            line.insert(QStringLiteral("text"),
                        line.value(QStringLiteral("text")).toString() + QStringLiteral(" (%1)").arg(n));
            made.append(line);
        }
        wingman.advice.insert(QStringLiteral("lines"), made);
        wingman.adviceFor.clear();
        // Its text made once, as a coach's reply is written once: encoding the whole tree again
        // at every call would time this computer's encoder in the phone's first rows.
        const QByteArray text = QJsonDocument(wingman.advice).toJson(QJsonDocument::Compact);
        computer.handle(QStringLiteral("wingman.reply"),
                        [text](const peer::Call &) { return peer::Outcome::successText(text); });
        return text.size();
    }
    if (list == "toss") {
        auto &toss = computer.area<peer::TossArea>();
        toss.offers = grown(toss.offers, rows);
        return jsonSize(QJsonObject{{QStringLiteral("offers"), toss.offers}});
    }
    return std::nullopt;
}

// The first message's body made `body`; the JSON size of its "mail.body" reply.
qsizetype setFirstBody(peer::MailPart &mail, const QString &body)
{
    const QString id =
        mail.mailbox.value(QStringLiteral("messages")).toArray().first()[QStringLiteral("id")].toString();
    mail.bodies.insert(id, body);
    return jsonSize(QJsonObject{{QStringLiteral("text"), body}});
}

// The first message's body made `bytes` of plain text in lines of ordinary length.
qsizetype setMailBody(peer::MailPart &mail, qint64 bytes)
{
    const QString line = QStringLiteral(
        "The quarterly figures are attached; the second table has the regional split.\n");
    QString body;
    body.reserve(bytes);
    while (body.size() < bytes)
        body += line;
    body.truncate(bytes);
    return setFirstBody(mail, body);
}

// The first message's body made `bytes` of words in one line, with no line break to cut it at.
qsizetype setMailLine(peer::MailPart &mail, qint64 bytes)
{
    QString body = QStringLiteral("The quarterly figures are attached; the second table has the regional split. ")
                       .repeated(int(bytes / 78 + 1));
    body.truncate(bytes);
    return setFirstBody(mail, body);
}

// "translate.online" answers every text with `bytes` of Japanese sentences (three bytes a
// character in UTF-8); the JSON size of one answer.
qsizetype setTranslation(peer::TestComputer &computer, qint64 bytes)
{
    const QString sentence = QStringLiteral("四半期の数字を添付しました。二つ目の表には地域別の内訳があります。");
    QString result = sentence.repeated(int(bytes / (3 * sentence.size()) + 1));
    result.truncate(bytes / 3);
    computer.handle(QStringLiteral("translate.online"), [result](const peer::Call &call) {
        QJsonArray answers;
        for (qsizetype n = call.params.value(QStringLiteral("texts")).toArray().size(); n > 0; --n)
            answers.append(result);
        return peer::Outcome::success(answers);
    });
    return jsonSize(QJsonObject{{QStringLiteral("result"), QJsonArray{result}}});
}

// Carries out one command line.
bench::Answer carryOut(peer::TestComputer &computer, const QByteArray &line)
{
    const QList<QByteArray> words = line.split(' ');
    const QByteArray &verb = words.first();
    const auto word = [&words](int n) { return n < words.size() ? words[n] : QByteArray(); };
    auto &toss = computer.area<peer::TossArea>();
    if (verb == "recording" && onOff(word(1))) {
        computer.setRecording(*onOff(word(1)));
        return QByteArray();
    }
    if (verb == "last-body") {
        const auto kept = computer.requests(word(1));
        if (kept.isEmpty())
            return std::nullopt;
        return kept.last().http.body.toBase64();
    }
    if (verb == "reply" && words.size() == 3) {
        const QByteArray body = QByteArray::fromBase64(word(2));
        computer.route(word(1), [&computer, body](const peer::HttpRequest &, peer::HttpResponder responder) {
            responder.reply(200, body, computer.replyHeaders("application/octet-stream"));
        });
        return QByteArray();
    }
    if (verb == "reply.pieces" && count(word(2)) && count(word(3))) {
        const qint64 piece = *count(word(2));
        const qint64 size = *count(word(3));
        const QByteArray key = computer.key();
        const QByteArray context = SealingContext::reply(computer.device());
        QList<QByteArray> replies;
        for (qint64 at = 0; at < size; at += piece) {
            const qint64 length = std::min(piece, size - at);
            const QByteArray last = at + length >= size ? "true" : "false";
            replies << peer::seal(R"({"id":"x","ok":true,"result":{"data":")"
                                      + peer::TossArea::pattern(at, length).toBase64() + R"(","last":)" + last + "}}",
                                  key, context);
        }
        const auto next = std::make_shared<qsizetype>(0);
        computer.route(word(1), [&computer, replies, next](const peer::HttpRequest &, peer::HttpResponder responder) {
            responder.reply(200, replies[*next], computer.replyHeaders("application/octet-stream"));
            *next = (*next + 1) % replies.size();
        });
        return QByteArray();
    }
    if (verb == "reply.whole" && count(word(2))) {
        const QByteArray body = peer::TossArea::pattern(0, *count(word(2)));
        computer.route(word(1), [&computer, body](const peer::HttpRequest &, peer::HttpResponder responder) {
            responder.reply(200, body, computer.replyHeaders("application/octet-stream"));
        });
        return QByteArray();
    }
    if (verb == "toss.keep" && onOff(word(1))) {
        toss.keepBytes = *onOff(word(1));
        return QByteArray();
    }
    if (verb == "toss.pieces" && count(word(1))) {
        toss.chunk = *count(word(1));
        toss.pieceSizes = {toss.chunk};
        return QByteArray();
    }
    if (verb == "toss.id" && !word(1).isEmpty()) {
        toss.fixedId = QString::fromUtf8(word(1));
        return QByteArray();
    }
    if (verb == "answers.forget") {
        computer.forgetAnswered();
        return QByteArray();
    }
    if (verb == "toss.offer" && !word(1).isEmpty() && count(word(2))) {
        toss.patterned.insert(QString::fromUtf8(word(1)), *count(word(2)));
        return QByteArray();
    }
    auto &pointer = computer.area<peer::PointerArea>();
    if (verb == "pointer.latency" && count(word(1))) {
        pointer.setLatency(int(*count(word(1))));
        return QByteArray();
    }
    if (verb == "pointer.calls") {
        const QByteArray calls = QByteArray::number(pointer.calls().size());
        pointer.clear();
        return calls;
    }
    if (verb == "screen.fixed" && count(word(1)) && count(word(2))) {
        pointer.screenSize = QSize(int(*count(word(1))), int(*count(word(2))));
        const QJsonObject reply{{QStringLiteral("jpeg"), pointer.screenText()}};
        computer.handle(QStringLiteral("screen.get"),
                        [reply](const peer::Call &) { return peer::Outcome::success(reply); });
        return QByteArray();
    }
    if (verb == "camera.fixed" && count(word(1)) && count(word(2))) {
        auto &camera = computer.area<peer::CameraArea>();
        camera.frameSize = QSize(int(*count(word(1))), int(*count(word(2))));
        const QString text = QString::fromLatin1(camera.frameJpeg(QDateTime::currentDateTime()).toBase64());
        computer.handle(QStringLiteral("camera.get"), [text, frame = qint64(0)](const peer::Call &) mutable {
            return peer::Outcome::success(QJsonObject{
                {QStringLiteral("armed"), false}, {QStringLiteral("frame"), ++frame}, {QStringLiteral("jpeg"), text}});
        });
        return QByteArray();
    }
    if (verb == "fill" && count(word(2)))
        if (const auto size = fill(computer, word(1), *count(word(2))))
            return QByteArray::number(*size);
    if (verb == "mail.body" && count(word(1)))
        return QByteArray::number(setMailBody(computer.area<peer::PagesArea>().mail, *count(word(1))));
    if (verb == "mail.line" && count(word(1)))
        return QByteArray::number(setMailLine(computer.area<peer::PagesArea>().mail, *count(word(1))));
    if (verb == "translate.result" && count(word(1)))
        return QByteArray::number(setTranslation(computer, *count(word(1))));
    if (verb == "today.focus" && setFocus(computer, word(1)))
        return QByteArray();
    if (verb == "music.playing" && onOff(word(1))) {
        setPlaying(computer, *onOff(word(1)));
        return QByteArray();
    }
    return std::nullopt;
}

QByteArray pairing(const peer::TestComputer &computer)
{
    const QJsonObject info{{QStringLiteral("port"), computer.port()},
                           {QStringLiteral("hosts"), QJsonArray::fromStringList(computer.hosts())},
                           {QStringLiteral("key"), QString::fromLatin1(computer.key().toBase64())},
                           {QStringLiteral("device"), computer.device()},
                           {QStringLiteral("code"), computer.pairingCode()}};
    return QJsonDocument(info).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char **argv)
{
    // A piece of a megabyte or more is received, opened and decoded into fresh buffers; a real
    // computer's allocator keeps them for the next piece, where glibc's defaults hand them back to
    // the kernel and fault them in again, which cost more than the piece's own work.
    platform::keepLargeBuffers();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption rolesOption(QStringLiteral("roles"),
                                         QStringLiteral("The addresses' roles in order: computer, other, nothing, "
                                                        "blackhole, slow, nothttp."),
                                         QStringLiteral("list"), QStringLiteral("computer"));
    parser.addOption(rolesOption);
    parser.process(app);
    const auto roles = parseRoles(parser.value(rolesOption));
    if (!roles) {
        std::fprintf(stderr, "bench-computer: unknown role in --roles\n");
        return 2;
    }

    peer::TestComputer computer;
    addEcho(computer);
    if (!computer.start(*roles)) {
        std::fprintf(stderr, "bench-computer: no loopback port\n");
        return 1;
    }
    std::printf("%s\n", pairing(computer).constData());
    std::fflush(stdout);
    const bench::LineCommands commands([&computer](const QByteArray &line) { return carryOut(computer, line); });
    return app.exec();
}
