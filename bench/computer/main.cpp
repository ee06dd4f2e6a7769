// bench-computer: the test computer in a process of its own for the benchmarks, so that its
// threads, heap and allocator settings are not the measured process's. It prints its pairing on
// one line of JSON, then takes commands on stdin (bench::LineCommands):
//
//   recording on|off         whether requests are kept (off: they do not pile up)
//   last-body <path>         ok <base64 of the body of the last request kept on path>
//   reply <path> <base64>    the route path answers 200 with these bytes from now on
//   toss.keep on|off         whether uploaded pieces are kept or only hashed and counted
//   toss.pieces <bytes>      the piece size uploads are asked for and offers are served in
//   toss.offer <id> <bytes>  an offer of that many patterned bytes under that id
//   today.focus running|paused|idle   the focus timer's state from now on
//   music.playing on|off     whether the player plays, from where it stands
//   pointer.latency <ms>     the pointer methods answer after this long
//   pointer.calls            ok <the pointer calls since the last count>, and counts afresh
//   screen.fixed <w> <h>     "screen.get" answers one desktop of that size, drawn and encoded once
//   camera.fixed <w> <h>     "camera.get" answers at once, a new frame number each time, with
//                            one picture of the yard of that size, drawn and encoded once
//
// "bench.echo" answers its parameters and "/plain" its body back, with the headers "/rpc" has;
// "/opened" opens its body as a sealed request and answers its text sealed as a reply.

#include "PeerCrypto.h"
#include "TestComputer.h"
#include "areas/CameraArea.h"
#include "areas/PagesArea.h"
#include "areas/PointerArea.h"
#include "areas/TodayArea.h"
#include "areas/TossArea.h"
#include "support/LineCommands.h"

#include "link/SealingContext.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <map>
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
    if (verb == "toss.keep" && onOff(word(1))) {
        toss.keepBytes = *onOff(word(1));
        return QByteArray();
    }
    if (verb == "toss.pieces" && count(word(1))) {
        toss.chunk = *count(word(1));
        toss.pieceSizes = {toss.chunk};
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
