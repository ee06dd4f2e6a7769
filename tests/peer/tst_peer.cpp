// The test computer checked against the phone's own codec and records, so that both sides of
// the link agree on the box, the context and the pairing code.

#include "TestComputer.h"
#include "areas/CameraArea.h"
#include "areas/PagesArea.h"
#include "areas/PairingArea.h"
#include "areas/PointerArea.h"
#include "areas/TodayArea.h"
#include "areas/TossArea.h"
#include "areas/WeatherArea.h"

#include "link/LinkCodec.h"
#include "link/SealingContext.h"
#include "wire/PairingRecords.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

using peer::CodeStyle;
using CameraSetUp = std::function<void(peer::CameraArea &)>;

// The columns of a test table carry their values through Qt's metatype system. The macro has to
// stand outside any namespace, so the function type and the enum are declared here, ahead of the
// tables that use them.
Q_DECLARE_METATYPE(CameraSetUp)
Q_DECLARE_METATYPE(peer::CameraArea::Total)

namespace {

// The text of a call with a fixed time stamp. 1700000000.25 is exact in a double, so
// recordsTheCallsThatOpened() can compare the recorded stamp with the same literal; change the two
// together.
QByteArray requestJson(const QString &id, const QString &method, const QJsonObject &params = {})
{
    const QJsonObject request{{QStringLiteral("id"), id},
                              {QStringLiteral("ts"), 1700000000.25},
                              {QStringLiteral("method"), method},
                              {QStringLiteral("params"), params}};
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

// A request to `computer` sealed as the paired phone seals it.
QByteArray sealedFor(const peer::TestComputer &computer, const QString &id, const QString &method,
                     const QJsonObject &params = {})
{
    // The request context marks the direction as well as the device. The same bytes sealed under
    // the reply context are refused, which refusesWhatItCannotOpen() checks.
    return LinkCodec::seal(requestJson(id, method, params), computer.key(), SealingContext::request(computer.device()));
}

QJsonObject idOf(const char *id)
{
    return {{QStringLiteral("id"), QString::fromLatin1(id)}};
}

// The entry of the day's `list` with `id`.
QJsonObject entryOf(const QJsonObject &today, const char *list, const char *id)
{
    for (const QJsonValue &entry : today.value(QLatin1String(list)).toArray())
        if (entry.toObject().value(u"id").toString() == QLatin1String(id))
            return entry.toObject();
    // An empty object when the list or the id is absent. Its members then read as defaults, so
    // "done" comes out false just as it does for an entry that isn't done yet.
    return {};
}

// The fixture's camera event `index`, as "camera.events" starts.
QJsonObject fixtureEvent(int index)
{
    // Reads from a computer of its own, so the expected event doesn't depend on what a test did to
    // the one it checks. The fixture has to exist, because the optional is dereferenced without a
    // check.
    return peer::TestComputer().fixture(QStringLiteral("camera.events"))->toObject().value(u"events")[index].toObject();
}

// How the box of a request is made in the table of requests the computer cannot open.
enum class Box {
    Paired,        // as the paired phone seals it
    OtherKey,      // under a key the computer does not hold
    ReplyContext,  // in the reply's direction
    OtherDevice,   // for another device's context
    Short,         // 27 bytes, too short to be a box
    NotARequest,   // opens, but holds no request
};

} // namespace

// Each private slot is a test; a slot ending in _data fills the table that the slot of the same
// name is run through, once per row. A test that needs a computer makes its own, so no state of
// one leaks into the next. The helpers reach it in two ways: ask() and answerOf() call answerRpc()
// directly and need no start(), while post() and rpcRequest() go over HTTP and need a started
// computer.
class PeerTest : public QObject
{
    Q_OBJECT

    // Seals a request as the phone does and opens the computer's sealed answer the same way.
    static QJsonObject ask(peer::TestComputer &computer, const QString &id, const QString &method,
                           int *status = nullptr, const QJsonObject &params = {})
    {
        // Calls straight into the computer, without a socket. A delay or a hold in the answer is
        // therefore not acted on here; only the status and the body are looked at.
        const peer::RpcAnswer answer = computer.answerRpc(computer.device().toUtf8(),
                                                          sealedFor(computer, id, method, params));
        if (status)
            *status = answer.status;
        // Any other status gives an empty object and the body isn't opened. Members of it read as
        // false or empty, so a test that cares why a call failed should pass `status`.
        if (answer.status != 200)
            return {};
        return QJsonDocument::fromJson(
                   LinkCodec::open(answer.body, computer.key(), SealingContext::reply(computer.device())))
            .object();
    }

    // The result of a call, and whether it was held: a held answer is opened as its release
    // would make it.
    static QJsonValue answerOf(peer::TestComputer &computer, const QString &method, const QJsonObject &params,
                               bool *held = nullptr)
    {
        // Shared by all the tests of a run, so the ids go CAM-1, CAM-2 and on without repeating. A
        // repeated id within one computer would be answered as a duplicate instead of being
        // carried out.
        static int calls = 0;
        const QString id = QStringLiteral("CAM-") + QString::number(++calls);
        peer::RpcAnswer answer = computer.answerRpc(computer.device().toUtf8(),
                                                    sealedFor(computer, id, method, params));
        // Read before the next step, which replaces `answer` with the one made on release.
        if (held)
            *held = !answer.heldFor.isEmpty();
        // Making the late answer here takes the place of a real release, so a table row can check
        // a held call without HTTP, timers or waiting.
        if (answer.madeOnRelease)
            answer = answer.madeOnRelease();
        const QJsonObject reply = QJsonDocument::fromJson(LinkCodec::open(answer.body, computer.key(),
                                                                          SealingContext::reply(computer.device())))
                                      .object();
        // A success gives its result and a refusal gives its error text as a string, so callers
        // tell the two apart with isObject(). A null result stays null.
        return reply.value(u"ok").toBool() ? reply.value(u"result") : QJsonValue(reply.value(u"error").toString());
    }

    // A "/rpc" request to the computer's first address as the paired phone makes it.
    static QNetworkRequest rpcRequest(const peer::TestComputer &computer)
    {
        // host(0) is the address of the first role given to start(), so the callers here list a
        // Computer first. The device header has to name the same device as the context the box was
        // sealed for.
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        url.setHost(computer.host(0));
        url.setPort(computer.port());
        url.setPath(QStringLiteral("/rpc"));
        QNetworkRequest request(url);
        request.setRawHeader("X-KX-Device", computer.device().toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
        return request;
    }

    // Posts `box` over HTTP to the computer's first address as the paired phone; the status, or 0.
    static int post(const peer::TestComputer &computer, const QByteArray &box)
    {
        // Declared before the reply so that it is destroyed after it. The manager is the parent of
        // its replies: destroyed first, it would delete the reply and the unique_ptr would delete
        // it a second time.
        QNetworkAccessManager network;
        const std::unique_ptr<QNetworkReply> reply(network.post(rpcRequest(computer), box));
        // The wait runs the event loop, so the exchange can go on meanwhile. An error status such
        // as 503 also finishes the reply and is returned as it is; only five seconds without an
        // end give 0.
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        if (!finished.wait(5000))
            return 0;
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

private slots:
    void pairingCodesDecode_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("absent"); // characters the style never writes
        QTest::addColumn<bool>("padded");
        // Url-safe base64 writes "-" and "_" where the standard alphabet has "+" and "/", so the
        // absent characters tell the two apart. "=" is ruled out only in the style without
        // padding.
        QTest::newRow("url-safe") << int(CodeStyle::UrlSafe) << "+/=" << false;
        QTest::newRow("url-safe padded") << int(CodeStyle::UrlSafePadded) << "+/" << true;
        QTest::newRow("standard") << int(CodeStyle::Standard) << "-_" << true;
    }

    void pairingCodesDecode()
    {
        QFETCH(int, style);
        QFETCH(QString, absent);
        QFETCH(bool, padded);
        peer::TestComputer computer;
        computer.setName(QStringLiteral("Studio"));
        // The middle address plays another role on purpose: the offer decoded below has to list
        // host(0) and host(2) and leave out host(1).
        QVERIFY(computer.start({peer::Role::Computer, peer::Role::BlackHole, peer::Role::Computer}));

        const QString code = computer.pairingCode(CodeStyle(style));
        // The first four characters stand ahead of the encoded text and are skipped, both here and
        // in the length check.
        for (const QChar c : absent)
            QVERIFY2(!code.mid(4).contains(c), qPrintable(code));
        // Padded base64 comes in whole groups of four characters, whatever the length of the name
        // or the addresses inside.
        if (padded)
            QCOMPARE(code.mid(4).size() % 4, 0);
        // Decoded by the phone's own record, so what is compared from here on is what the app
        // would read from this code, not what the computer meant to write.
        const std::optional<PairingOffer> offer = PairingOffer::decode(code);
        QVERIFY(offer);
        QCOMPARE(offer->name, QStringLiteral("Studio"));
        QCOMPARE(offer->hosts, QList<QString>({computer.host(0), computer.host(2)}));
        QCOMPARE(offer->port, qint64(computer.port()));
        QCOMPARE(offer->device, computer.device());
        QCOMPARE(offer->keyData(), std::optional(computer.key()));
        QCOMPARE(offer->key.endsWith(u'='), padded); // 32 bytes always need one "="
    }

    void boxesCrossBetweenTheTwoSides()
    {
        const QByteArray key = peer::randomBytes(32);
        const QByteArray context = SealingContext::reply(QStringLiteral("phone-7"));
        // One side seals and the other opens, in both directions. Sealing and opening with the
        // same side would also pass if that side were wrong in the same way twice.
        QCOMPARE(LinkCodec::open(peer::seal("from the computer", key, context), key, context),
                 QByteArray("from the computer"));
        QCOMPARE(peer::open(LinkCodec::seal("from the phone", key, context), key, context),
                 std::optional(QByteArray("from the phone")));
        // The key is right and only the context differs, so this fails unless the context is bound
        // into the box.
        QCOMPARE(peer::open(LinkCodec::seal("x", key, context), key, SealingContext::request("phone-7")), std::nullopt);
        QCOMPARE(peer::open(QByteArray(27, 'x'), key, context), std::nullopt);
    }

    void answersOnceAndRefusesARepeat()
    {
        peer::TestComputer computer;
        int calls = 0;
        // The handler sends back the method name it was given, which shows that the call reached
        // it with its own method and that its result came through to the reply.
        computer.handle(QStringLiteral("deck.press"), [&calls](const peer::Call &call) {
            ++calls;
            return peer::Outcome::success(QJsonObject{{QStringLiteral("method"), call.method}});
        });
        const QJsonObject first = ask(computer, QStringLiteral("ID-1"), QStringLiteral("deck.press"));
        QCOMPARE(first.value(u"id").toString(), QStringLiteral("ID-1"));
        QCOMPARE(first.value(u"ok").toBool(), true);
        QCOMPARE(first.value(u"result").toObject().value(u"method").toString(), QStringLiteral("deck.press"));

        // The same id again. The refusal is an ordinary sealed reply with status 200, for ask()
        // would give an empty object for any other status, and the count below shows that the
        // handler didn't run a second time.
        const QJsonObject again = ask(computer, QStringLiteral("ID-1"), QStringLiteral("deck.press"));
        QCOMPARE(again.value(u"ok").toBool(), false);
        QCOMPARE(again.value(u"code").toString(), QStringLiteral("duplicate"));
        QCOMPARE(calls, 1);
    }

    void unknownMethodsFallBackToFixtures()
    {
        QTemporaryDir fixtures;
        QVERIFY(fixtures.isValid());
        // The file is named after the method with "-full.json" added, which is how "demo.get"
        // finds it below.
        QFile file(fixtures.filePath(QStringLiteral("demo.get-full.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"answer\":42}");
        // Closed before the first call so that the text is flushed to disk and not still in the
        // file's buffer when the computer reads it.
        file.close();
        // The variable is set only around the constructor. The calls below still find the file
        // after it is unset, so the folder is taken at construction, and the computers of later
        // tests don't inherit this one's folder.
        qputenv("KX_FIXTURES", QFile::encodeName(fixtures.path()));
        peer::TestComputer computer;
        qunsetenv("KX_FIXTURES");

        const QJsonObject known = ask(computer, QStringLiteral("ID-1"), QStringLiteral("demo.get"));
        QCOMPARE(known.value(u"result").toObject().value(u"answer").toInt(), 42);
        const QJsonObject unknown = ask(computer, QStringLiteral("ID-2"), QStringLiteral("demo.other"));
        QCOMPARE(unknown.value(u"ok").toBool(), false);
        QCOMPARE(unknown.value(u"code").toString(), QStringLiteral("unknown"));
        // A name that would walk out of the folder is never looked up.
        const QJsonObject escaping = ask(computer, QStringLiteral("ID-3"), QStringLiteral("../demo.get"));
        QCOMPARE(escaping.value(u"code").toString(), QStringLiteral("unknown"));
    }

    // The real computer answers 401 to a request it cannot open: the phone's pairing is gone.
    void refusesWhatItCannotOpen_data()
    {
        QTest::addColumn<QByteArray>("device"); // the device header; empty for the paired one
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("status");
        // Each row after this one differs from it in a single thing: the header, the key, the
        // context, the length or the content. A failing row therefore points at the check
        // concerned.
        QTest::newRow("the paired phone") << QByteArray() << int(Box::Paired) << 200;
        QTest::newRow("another device") << QByteArray("phone-other") << int(Box::Paired) << 401;
        QTest::newRow("another key") << QByteArray() << int(Box::OtherKey) << 401;
        QTest::newRow("the reply's direction") << QByteArray() << int(Box::ReplyContext) << 401;
        QTest::newRow("another device's context") << QByteArray() << int(Box::OtherDevice) << 401;
        QTest::newRow("too short for a box") << QByteArray() << int(Box::Short) << 401;
        // The key and the context are right here, so the box opens. What is wrong is the text
        // inside, and that is a 400 and not a 401.
        QTest::newRow("opens, but no request") << QByteArray() << int(Box::NotARequest) << 400;
    }

    void refusesWhatItCannotOpen()
    {
        QFETCH(QByteArray, device);
        QFETCH(int, box);
        QFETCH(int, status);
        peer::TestComputer computer;
        int calls = 0;
        computer.handle(QStringLiteral("deck.press"), [&calls](const peer::Call &) {
            ++calls;
            return peer::Outcome::noResult();
        });
        const QByteArray request = requestJson(QStringLiteral("ID-1"), QStringLiteral("deck.press"));
        const QByteArray context = SealingContext::request(computer.device());
        QByteArray body;
        switch (Box(box)) {
        case Box::Paired:
            body = LinkCodec::seal(request, computer.key(), context);
            break;
        case Box::OtherKey:
            // Random on every run; 32 bytes is the length of a right key, so it is refused for its
            // value and not for its size.
            body = LinkCodec::seal(request, peer::randomBytes(32), context);
            break;
        case Box::ReplyContext:
            body = LinkCodec::seal(request, computer.key(), SealingContext::reply(computer.device()));
            break;
        case Box::OtherDevice:
            body = LinkCodec::seal(request, computer.key(), SealingContext::request(QStringLiteral("phone-other")));
            break;
        case Box::Short:
            // Cut from a box that would have opened, so its start is genuine and only the missing
            // bytes are wrong.
            body = LinkCodec::seal(request, computer.key(), context).left(27);
            break;
        case Box::NotARequest:
            // Valid JSON, but an array, so there is no id, method or parameters to read from it.
            body = LinkCodec::seal("[\"deck.press\"]", computer.key(), context);
            break;
        }
        const QByteArray header = device.isEmpty() ? computer.device().toUtf8() : device;
        QCOMPARE(computer.answerRpc(header, body).status, status);
        // The status alone would not show a call that was carried out and then refused, so the
        // handler's count is checked too: 1 for the row with 200, 0 for the others.
        QCOMPARE(calls, status == 200 ? 1 : 0);
    }

    // Over HTTP the calls that opened are on record, in order, repeats and faulted ones included;
    // a request that did not open is not among them.
    void recordsTheCallsThatOpened()
    {
        peer::TestComputer computer;
        QVERIFY(computer.start({peer::Role::Computer}));
        // Given no count, the fault is used up by one call, as the 503 and then the 200 below
        // show.
        computer.fault(QStringLiteral("task.toggle"), peer::Fault::withStatus(503));
        // Sealed once and posted twice, so both posts carry the same id and even the same bytes.
        const QByteArray toggle = sealedFor(computer, QStringLiteral("ID-2"), QStringLiteral("task.toggle"),
                                            idOf("T-101"));
        QCOMPARE(post(computer, sealedFor(computer, QStringLiteral("ID-1"), QStringLiteral("today.get"))), 200);
        QCOMPARE(post(computer, toggle), 503);
        QCOMPARE(post(computer, toggle), 200);
        QCOMPARE(post(computer,
                      LinkCodec::seal(requestJson(QStringLiteral("ID-3"), QStringLiteral("task.toggle")),
                                      peer::randomBytes(32), SealingContext::request(computer.device()))),
                 401);
        // Counted as HTTP requests, so the one under the random key is among them: four posts here
        // against three calls below.
        QCOMPARE(computer.requests("/rpc").size(), 4);

        const QList<peer::Call> all = computer.calls();
        QCOMPARE(all.size(), 3);
        QCOMPARE(all[0].method, QStringLiteral("today.get"));
        QCOMPARE(all[0].id, QStringLiteral("ID-1"));
        // With a method name, calls() gives only that method's calls: the faulted one and its
        // repeat, and not "today.get".
        const QList<peer::Call> toggles = computer.calls(QStringLiteral("task.toggle"));
        QCOMPARE(toggles.size(), 2);
        for (const peer::Call &call : toggles) {
            QCOMPARE(call.id, QStringLiteral("ID-2"));
            QCOMPARE(call.params, idOf("T-101"));
            QCOMPARE(call.ts, 1700000000.25);
        }
        QVERIFY(computer.calls(QStringLiteral("habit.toggle")).isEmpty());
    }

    // What a test sets in an area is what its methods answer, and what they change the test reads.
    // Requests are read front to back, pieces of a file from their own bytes: what a piece holds and
    // what the computer answers do not depend on the piece's length.
    void readsUploadedPiecesAtAnyLength_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<int>("spoilAt"); // the base64 character replaced by "*"; -1 for none
        QTest::addColumn<bool>("dropLast"); // one character short of whole groups of four
        QTest::addColumn<bool>("taken");
        // 31 and 32 bytes end in "==" and "=".
        for (const qsizetype size : {qsizetype(30), qsizetype(31), qsizetype(32), qsizetype(300 * 1024)}) {
            const QByteArray name = QByteArray::number(size) + " bytes";
            // The index of the first character of the last group of four. For 31 bytes there are
            // (31 + 2) / 3 = 11 groups, or 44 characters, and the last group starts at 40. The row
            // below spoils 40 + 1, which is still a data character when the group ends in "==".
            const int lastGroup = int((size + 2) / 3 * 4 - 4);
            QTest::newRow(name + ", whole") << size << -1 << false << true;
            QTest::newRow(name + ", a character outside base64") << size << int(size / 2) << false << false;
            QTest::newRow(name + ", outside base64 in the last group") << size << lastGroup + 1 << false << false;
            QTest::newRow(name + ", not whole groups") << size << -1 << true << false;
        }
    }
    void readsUploadedPiecesAtAnyLength()
    {
        QFETCH(qsizetype, size);
        QFETCH(int, spoilAt);
        QFETCH(bool, dropLast);
        QFETCH(bool, taken);
        peer::TestComputer computer;
        // The computer picks the upload's id, and the piece and the end have to name it. The size
        // is given as the raw length, not the length in base64.
        const QJsonObject begin = ask(computer, QStringLiteral("B-1"), QStringLiteral("toss.begin"), nullptr,
                                      {{"name", "a.bin"}, {"kind", "file"}, {"size", double(size)}})
                                      .value(u"result")
                                      .toObject();
        const QByteArray bytes = peer::TossArea::pattern(7, size);
        QByteArray data = bytes.toBase64();
        // Replaced in place, so the length stays a multiple of four and only the alphabet is
        // wrong. The rows use this and the chop below one at a time.
        if (spoilAt >= 0)
            data[spoilAt] = '*';
        if (dropLast)
            data.chop(1);
        const QString id = begin.value(u"id").toString();
        const QJsonObject piece = ask(computer, QStringLiteral("C-1"), QStringLiteral("toss.chunk"), nullptr,
                                      {{"id", id}, {"index", 0}, {"data", QString::fromLatin1(data)}});
        QCOMPARE(piece.value(u"ok").toBool(), taken);
        // A refused piece ends the row here: the upload is not complete, so there is nothing to
        // end or to compare.
        if (!taken) {
            QCOMPARE(piece.value(u"error").toString(), QStringLiteral("That piece isn't base64."));
            return;
        }
        // The hash is of the raw bytes, before base64, as is the comparison with the received file
        // below.
        const QJsonObject end = ask(computer, QStringLiteral("E-1"), QStringLiteral("toss.end"), nullptr,
                                    {{"id", id}, {"sha256", peer::TossArea::sha256(bytes)}});
        QVERIFY(end.value(u"ok").toBool());
        const peer::TossArea &toss = computer.area<peer::TossArea>();
        QCOMPARE(toss.received.size(), 1);
        QCOMPARE(toss.received.first().bytes, bytes);
    }

    // Each piece an offer is fetched in is the base64 Qt writes of its bytes, whatever its length.
    void fetchedPiecesAreTheirBytesInBase64_data()
    {
        QTest::addColumn<qsizetype>("size");
        // 0 to 5 go through an empty file, both paddings and whole groups; 300 * 1024 + 1 = 307201
        // is one byte over whole groups of three, so a long piece ends in "==".
        for (const qsizetype size : {0, 1, 2, 3, 4, 5, 300 * 1024 + 1})
            QTest::newRow(QByteArray::number(size)) << size;
    }
    void fetchedPiecesAreTheirBytesInBase64()
    {
        QFETCH(qsizetype, size);
        peer::TestComputer computer;
        auto &toss = computer.area<peer::TossArea>();
        // One byte more than the file, so the first piece holds all of it and has to be marked as
        // the last. For the empty file that still gives a piece size of 1 and not 0.
        toss.pieceSizes = {size + 1};
        QByteArray bytes = peer::TossArea::pattern(3, size);
        // Every byte value, in the pieces long enough to hold them.
        for (qsizetype i = 0; i < std::min<qsizetype>(size, 256); ++i)
            bytes[i] = char(255 - i);
        toss.offer({{"id", "o"}, {"name", "o.bin"}, {"kind", "file"}}, bytes);
        const QJsonObject piece =
            answerOf(computer, QStringLiteral("toss.fetch"), {{"id", "o"}, {"index", 0}}).toObject();
        QCOMPARE(piece.value(u"data").toString().toLatin1(), bytes.toBase64());
        QCOMPARE(piece.value(u"last").toBool(), true);
    }

    // A method is given the parameters Qt's own parse of the request finds (a repeated name's last
    // value, whole numbers whole), and what is not one JSON object of a call is unreadable.
    void readsRequestTextAsQtDoes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");
        // JSON written with ' for ", so that the rows read as the text they stand for.
        const auto text = [](const QByteArray &quoted) { return QByteArray(quoted).replace('\'', '"'); };
        // Wraps the parameters in an otherwise good call, so what a row tests lies in its
        // parameters alone. The rows about the call itself write out the whole text.
        const auto call = [&](const QByteArray &params) {
            return text("{'id':'A','ts':1.5,'method':'probe','params':") + text(params) + '}';
        };
        QTest::newRow("plain") << call("{'size':3,'name':'a.bin'}") << true;
        // 9007199254740993 is 2^53 + 1, which a double can't hold; a reader that went through one
        // would give ...992. It shows that whole numbers are kept as integers.
        QTest::newRow("numbers") << call("{'a':-0,'b':2.5,'c':1e3,'d':9007199254740993,'e':-12}") << true;
        QTest::newRow("repeated name") << call("{'size':1,'size':5}") << true;
        // A method that does not take long strings apart finds them among its parameters.
        QTest::newRow("a long string") << call("{'pcm':'" + QByteArray(peer::Call::longText + 4, 'Q') + "','n':1}")
                                       << true;
        QTest::newRow("nested and escaped")
            << call("{'name':'a\\'b\\u00e9\\ud83d\\ude00','x':[1,{'y':null,'z':[true,false]}],'e':{}}") << true;
        // Here the repeated name is the parameter object itself. The method has to be given
        // {"b":2} alone, not the two merged.
        QTest::newRow("repeated params") << text("{'id':'A','ts':1,'method':'probe','params':{'a':1},'params':{'b':2}}")
                                         << true;
        QTest::newRow("params not an object") << call("[]") << false;
        QTest::newRow("no time stamp") << text("{'id':'A','method':'probe','params':{}}") << false;
        QTest::newRow("cut short") << call("{'a':") << false;
        QTest::newRow("text after the object") << call("{}") + " x" << false;
        QTest::newRow("an array") << QByteArray("[1,2]") << false;
    }
    void readsRequestTextAsQtDoes()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        peer::TestComputer computer;
        // An optional, because an empty parameter object is a valid thing to be given: no value
        // means that the handler was not called at all.
        std::optional<QJsonObject> given;
        computer.handle(QStringLiteral("probe"), [&given](const peer::Call &call) {
            given = call.params;
            return peer::Outcome::noResult();
        });
        const peer::RpcAnswer answer = computer.answerRpc(computer.device().toUtf8(),
                                                          LinkCodec::seal(json, computer.key(),
                                                                          SealingContext::request(computer.device())));
        // 400 for each unreadable row and not 401, since the boxes all open and only the text is
        // at fault.
        QCOMPARE(answer.status, readable ? 200 : 400);
        QCOMPARE(given.has_value(), readable);
        // The expected value is Qt's own parse of the same bytes, so the table needs no column for
        // it and a new row needs only its text.
        if (readable)
            QCOMPARE(*given, QJsonDocument::fromJson(json).object().value(u"params").toObject());
    }

    // Sunrise and sunset of the place and the season (in UTC, within three minutes of the
    // almanac's), the first day the day asked about and the first hour the one now is in.
    void weatherFitsThePlaceAndTheSeason_data()
    {
        QTest::addColumn<int>("place");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QTime>("sunrise");
        QTest::addColumn<QTime>("sunset");
        // 13:25 UTC on each date. It is in the middle of an hour, which shows the first hour being
        // rounded down, and it lies between sunrise and sunset in all four rows, which the isDay
        // check needs.
        const auto at = [](int month, int day) { return QDateTime(QDate(2026, month, day), QTime(13, 25), Qt::UTC); };
        QTest::newRow("Manchester, December") << 0 << at(12, 21) << QTime(8, 24) << QTime(15, 52);
        QTest::newRow("Manchester, June") << 0 << at(6, 21) << QTime(3, 40) << QTime(20, 42);
        QTest::newRow("Lisbon, December") << 1 << at(12, 21) << QTime(7, 51) << QTime(17, 18);
        QTest::newRow("Lisbon, June") << 1 << at(6, 21) << QTime(5, 12) << QTime(20, 05);
    }

    void weatherFitsThePlaceAndTheSeason()
    {
        QFETCH(int, place);
        QFETCH(QDateTime, now);
        QFETCH(QTime, sunrise);
        QFETCH(QTime, sunset);
        peer::TestComputer computer;
        // Dates the forecast from the row's moment and not from today, so the results are the same
        // whenever the test is run.
        computer.area<peer::WeatherArea>().dateFrom(now);
        const QJsonObject forecast = answerOf(computer, QStringLiteral("weather.get"), {{"place", place}}).toObject();
        const QJsonObject first = forecast.value(u"days").toArray().first().toObject();
        const auto utc = [](const QJsonValue &seconds) {
            return QDateTime::fromSecsSinceEpoch(qint64(seconds.toDouble()), Qt::UTC);
        };
        // The day starts at local midnight of the machine that runs the test, told in UTC. With a
        // zone two hours ahead, 21 June starts at 22:00 UTC on the 20th.
        QCOMPARE(utc(first.value(u"time")), now.toLocalTime().date().startOfDay().toUTC());
        // The date has to match exactly and the time within 180 seconds either way. Without the
        // date, a sunrise at the right time of the wrong day would pass.
        const auto near = [](const QDateTime &moment, const QDate &date, QTime time) {
            return moment.date() == date && std::abs(moment.time().secsTo(time)) <= 180;
        };
        QVERIFY2(near(utc(first.value(u"sunrise")), now.date(), sunrise),
                 qPrintable(utc(first.value(u"sunrise")).toString()));
        QVERIFY2(near(utc(first.value(u"sunset")), now.date(), sunset),
                 qPrintable(utc(first.value(u"sunset")).toString()));
        // The next day's sun comes a day later, give or take minutes.
        const QJsonObject second = forecast.value(u"days").toArray().at(1).toObject();
        // 86400 seconds are a day. Sunrise moves by a little from one day to the next, so anything
        // under five minutes more or less is accepted.
        QVERIFY(std::abs(second.value(u"sunrise").toDouble() - first.value(u"sunrise").toDouble() - 86400) < 300);
        const QJsonArray hours = forecast.value(u"hours").toArray();
        // 13:25 falls in the hour that starts at 13:00, so the list begins there and not at the
        // next full hour.
        QCOMPARE(utc(hours.first().toObject().value(u"time")), QDateTime(now.date(), QTime(13, 0), Qt::UTC));
        QCOMPARE(utc(hours.at(1).toObject().value(u"time")), QDateTime(now.date(), QTime(14, 0), Qt::UTC));
        // Half past one in the afternoon is day; the hours after sunset are night.
        QVERIFY(forecast.value(u"isDay").toBool());
        // Ten hours after the first is 23:00 UTC, later than the latest sunset of the table at
        // 20:42.
        QVERIFY(!hours.at(10).toObject().value(u"isDay").toBool());
    }

    // The player runs on from track to track, and next and previous change the track.
    void musicGoesFromTrackToTrack_data()
    {
        QTest::addColumn<int>("track"); // the playlist's entry playing at the start
        QTest::addColumn<double>("position");
        QTest::addColumn<bool>("repeating");
        QTest::addColumn<QString>("action"); // empty: none, the time only
        QTest::addColumn<double>("later"); // seconds on the clock after the action
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("then");
        QTest::addColumn<bool>("playing");
        QTest::newRow("plays on") << 0 << 100.0 << false << "" << 30.0 << "Says" << 130.0 << true;
        // 480 + 20 = 500 seconds, and the first track ends at 488.5, which leaves 11.5 seconds of
        // the second.
        QTest::newRow("into the next track") << 0 << 480.0 << false << "" << 20.0 << "Avril 14th" << 11.5 << true;
        // 480 + 150 = 630 seconds. Less 488.5 for the first track and 125 for the second, 16.5
        // seconds of the third have played, so one step of the clock can pass over more than one
        // end.
        QTest::newRow("over a whole track") << 0 << 480.0 << false << "" << 150.0 << "Nuvole Bianche" << 16.5 << true;
        // 350 + 20 passes the end at 357. Without repeat the player stays on the last track, at
        // its end and stopped.
        QTest::newRow("the last stops without repeat")
            << 2 << 350.0 << false << "" << 20.0 << "Nuvole Bianche" << 357.0 << false;
        // The same step with repeat: 370 - 357 = 13 seconds into the first track again.
        QTest::newRow("the last repeats the list") << 2 << 350.0 << true << "" << 20.0 << "Says" << 13.0 << true;
        QTest::newRow("next") << 0 << 100.0 << false << "next" << 0.0 << "Avril 14th" << 0.0 << true;
        // Pressing next on the last track goes round to the first even without repeat; only
        // running off the end by itself stops the player.
        QTest::newRow("next from the last") << 2 << 10.0 << false << "next" << 5.0 << "Says" << 5.0 << true;
        // Near the start of a track, here at 2 seconds, previous goes to the track before. At 60
        // seconds, in the last row, it only goes back to the start of the same one.
        QTest::newRow("previous early") << 1 << 2.0 << false << "previous" << 0.0 << "Says" << 0.0 << true;
        QTest::newRow("previous from the first")
            << 0 << 1.0 << false << "previous" << 0.0 << "Nuvole Bianche" << 0.0 << true;
        QTest::newRow("previous late rewinds")
            << 1 << 60.0 << false << "previous" << 0.0 << "Avril 14th" << 0.0 << true;
    }

    void musicGoesFromTrackToTrack()
    {
        QFETCH(int, track);
        QFETCH(double, position);
        QFETCH(bool, repeating);
        QFETCH(QString, action);
        QFETCH(double, later);
        QFETCH(QString, name);
        QFETCH(double, then);
        QFETCH(bool, playing);
        peer::TestComputer computer;
        peer::MusicPart &music = computer.area<peer::PagesArea>().music;
        double now = 0;
        // The player reads the time through this function, so the test moves it by changing `now`
        // and never has to wait. The variable is captured by reference and has to stay alive for
        // as long as the player may ask.
        music.clock = [&now] { return now; };
        // A copy of the playlist's entry, so the flags set on it go into the current track and
        // leave the list as it was.
        QJsonObject start = music.playlist.at(track);
        start.insert("playing", true);
        start.insert("repeating", repeating);
        music.music.insert("track", start);
        // Set when the clock is already the test's and the track is in place, so the row's
        // position counts from the clock's 0.
        music.setPosition(position);
        if (!action.isEmpty())
            QVERIFY(answerOf(computer, "music.do", {{"action", action}}).isObject());
        // The time passes after the action, not before it: "next from the last" therefore shows
        // the new track at 5 seconds.
        now += later;
        const QJsonObject shown = answerOf(computer, "music.get", {}).toObject().value(u"track").toObject();
        QCOMPARE(shown.value(u"name").toString(), name);
        QCOMPARE(shown.value(u"position").toDouble(), then);
        QCOMPARE(shown.value(u"playing").toBool(), playing);
        // Checked in every row because the flag has to survive a change of track.
        QCOMPARE(shown.value(u"repeating").toBool(), repeating);
        QVERIFY(shown.value(u"artworkURL").toString().startsWith("http://"));
    }

    // The demo's computer tells one story: the day's unread count is the inbox's (the count the
    // mail page shows and its unread messages), and its song is the player's, through the next
    // track and a pause; a value a test sets in the day stays.
    void todayAgreesWithTheMailAndTheMusic()
    {
        peer::TestComputer computer;
        auto &pages = computer.area<peer::PagesArea>();
        double now = 0;
        pages.music.clock = [&now] { return now; };
        // 8.5 seconds before the end of the first track at 488.5, so the ten seconds added below
        // are enough to reach the next one.
        pages.music.setPosition(480);
        // Both lambdas ask anew at each use, so a comparison always sees the state after the
        // latest change.
        const auto day = [&computer] { return answerOf(computer, "today.get", {}).toObject(); };
        const auto song = [&computer] {
            const QJsonObject track = answerOf(computer, "music.get", {}).toObject().value(u"track").toObject();
            return track.value(u"artist").toString() + QStringLiteral(" – ") + track.value(u"name").toString();
        };

        const QJsonObject mailbox = answerOf(computer, "mail.get", {}).toObject();
        qsizetype unreadMessages = 0;
        for (const QJsonValue message : mailbox.value(u"messages").toArray())
            unreadMessages += message.toObject().value(u"unread").toBool() ? 1 : 0;
        // Fixed at 2 first, since the comparisons that follow would also agree if all the counts
        // were 0.
        QCOMPARE(unreadMessages, 2);
        QCOMPARE(mailbox.value(u"unread").toInt(), unreadMessages);
        QCOMPARE(day().value(u"unread").toInt(), unreadMessages);
        QCOMPARE(song(), QStringLiteral("Nils Frahm – Says"));
        QCOMPARE(day().value(u"nowPlaying").toString(), song());

        now += 10; // past the end of the track: the next one plays
        QCOMPARE(song(), QStringLiteral("Aphex Twin – Avril 14th"));
        QCOMPARE(day().value(u"nowPlaying").toString(), song());
        QVERIFY(answerOf(computer, "music.do", {{"action", "toggle"}}).isObject()); // paused
        // While the player is paused the member is left out altogether, not sent as an empty text.
        QVERIFY(!day().contains(u"nowPlaying"));
        QVERIFY(answerOf(computer, "music.do", {{"action", "toggle"}}).isObject());
        QCOMPARE(day().value(u"nowPlaying").toString(), song());

        pages.mail.show(peer::MailPart::Variant::Empty);
        QCOMPARE(answerOf(computer, "mail.get", {}).toObject().value(u"unread").toInt(), 0);
        QCOMPARE(day().value(u"unread").toInt(), 0);
        pages.mail.show(peer::MailPart::Variant::SignInExpired); // the inbox's count cannot be trusted
        QVERIFY(!day().contains(u"unread"));
        pages.mail.show(peer::MailPart::Variant::Inbox);
        QCOMPARE(day().value(u"unread").toInt(), 2);

        auto &today = computer.area<peer::TodayArea>();
        // Written into the day's own record, and a value found there goes ahead of the one taken
        // from the mail or the player.
        today.today.insert("unread", 1234);
        today.today.insert("nowPlaying", "Set by the test");
        pages.mail.show(peer::MailPart::Variant::Empty);
        // Takes the player past the second track's end as well, so both the inbox and the song
        // have changed while the day has to keep the test's values.
        now += 200;
        QCOMPARE(day().value(u"unread").toInt(), 1234);
        QCOMPARE(day().value(u"nowPlaying").toString(), "Set by the test");
    }

    // The program prints what the phone sends: each link, typed text and key pressed, and
    // nothing for the pointer's moves and clicks.
    void toldOfLinksTextsAndKeys()
    {
        peer::TestComputer computer;
        QStringList told;
        computer.area<peer::TossArea>().linked = [&told](const QString &url) { told << "link " + url; };
        computer.area<peer::PointerArea>().typed = [&told](const QString &line) { told << line; };
        // The calls are made in this order and `told` has to keep it. "pad.key" comes as a press
        // and a release of the same key to show that only the press is told.
        const QList<std::pair<QString, QJsonObject>> calls{
            {"toss.link", {{"url", "https://kestrel.example.net/guide"}, {"title", "Guide"}}},
            {"screen.do", {{"action", "type"}, {"text", "hello there"}}},
            {"screen.do", {{"action", "key"}, {"text", "return"}}},
            {"screen.do", {{"action", "click"}, {"x", 10}, {"y", 20}}},
            {"pad.key", {{"key", "w"}, {"down", true}}},
            {"pad.key", {{"key", "w"}, {"down", false}}},
            {"pad.move", {{"dx", 2}, {"dy", 0}}},
            {"pad.click", {{"button", "left"}, {"count", 1}}},
        };
        // A refusal would come back as a string, so this makes sure that the silent calls were
        // carried out and not just turned away.
        for (const auto &[method, params] : calls)
            QVERIFY(answerOf(computer, method, params).isObject());
        // Four lines from eight calls: the link, the text, the key, and the press of "w". The
        // click, the release and the two pointer calls add none.
        QCOMPARE(told,
                 (QStringList{"link https://kestrel.example.net/guide", "typed hello there", "key return", "key w"}));
    }

    void areasAnswerFromTheirOwnState()
    {
        peer::TestComputer computer;
        auto &day = computer.area<peer::TodayArea>();
        // The area starts as a copy of its fixture, which is what the ids used below, such as
        // T-101, rest on.
        QCOMPARE(QJsonValue(day.today), computer.fixture(QStringLiteral("today.get")));
        QCOMPARE(entryOf(day.today, "tasks", "T-101").value(u"done").toBool(), false);

        const QJsonObject toggled = ask(computer, QStringLiteral("ID-1"), QStringLiteral("task.toggle"), nullptr,
                                        idOf("T-101"));
        // The answer to a change is the whole day and equals the area's record, so the phone needs
        // no second request to be up to date. `day` is a reference and shows the change at once.
        QCOMPARE(toggled.value(u"result").toObject(), day.today);
        QCOMPARE(entryOf(day.today, "tasks", "T-101").value(u"done").toBool(), true);
        QCOMPARE(ask(computer, QStringLiteral("ID-2"), QStringLiteral("today.get")).value(u"result").toObject(),
                 day.today);

        const QJsonObject relay{{QStringLiteral("url"), QStringLiteral("https://relay.example/box")},
                                {QStringLiteral("mailbox"), QStringLiteral("m-1")}};
        // Nothing is set up for the relay yet, so the call is refused; once the test fills in the
        // member, the same method answers with it.
        QCOMPARE(ask(computer, QStringLiteral("ID-3"), QStringLiteral("relay.info")).value(u"ok").toBool(), false);
        computer.area<peer::PairingArea>().relay = relay;
        QCOMPARE(ask(computer, QStringLiteral("ID-4"), QStringLiteral("relay.info")).value(u"result").toObject(),
                 relay);
    }

    // A test replaces one method of an area or faults it; the area's other methods go on as before.
    void testsOverrideAndFaultAreaMethods()
    {
        peer::TestComputer computer;
        const auto &day = computer.area<peer::TodayArea>();
        // Replaces what the area registered for this one method; the area's record and its
        // "habit.toggle" are left alone.
        computer.answer(QStringLiteral("today.get"), peer::Outcome::refusal(QStringLiteral("Asleep.")));
        computer.fault(QStringLiteral("habit.toggle"), peer::Fault{peer::Fault::Kind::Status, 500, 250});

        QCOMPARE(ask(computer, QStringLiteral("ID-1"), QStringLiteral("today.get")).value(u"error").toString(),
                 QStringLiteral("Asleep."));
        const QByteArray habit = sealedFor(computer, QStringLiteral("ID-2"), QStringLiteral("habit.toggle"),
                                           idOf("H-1"));
        // Asked directly and not through ask(), because the delay is wanted too. It is only
        // reported in the answer here, so the test doesn't spend the 250 milliseconds.
        const peer::RpcAnswer faulted = computer.answerRpc(computer.device().toUtf8(), habit);
        QCOMPARE(faulted.status, 500);
        QCOMPARE(faulted.delayMs, 250);
        QCOMPARE(entryOf(day.today, "habits", "H-1").value(u"done").toBool(), false); // not carried out

        int status = 0;
        // The fault was used up by the call before. This one has a new id, so it can't be taken
        // for a repeat, and it reaches the area's method.
        ask(computer, QStringLiteral("ID-3"), QStringLiteral("habit.toggle"), &status, idOf("H-1"));
        QCOMPARE(status, 200);
        QCOMPARE(entryOf(day.today, "habits", "H-1").value(u"done").toBool(), true);
    }

    // A held answer waits, with the call already carried out, until the test lets it go; other
    // calls are answered meanwhile.
    void aHeldAnswerWaitsForItsRelease()
    {
        peer::TestComputer computer;
        QVERIFY(computer.start({peer::Role::Computer}));
        const auto &day = computer.area<peer::TodayArea>();
        computer.fault(QStringLiteral("habit.toggle"), peer::Fault::hold());

        // Declared ahead of both replies so that it is destroyed after them; they are its
        // children, and each is also owned by a unique_ptr.
        QNetworkAccessManager network;
        const auto postAsync = [&](const QString &id, const QString &method, const QJsonObject &params) {
            return std::unique_ptr<QNetworkReply>(
                network.post(rpcRequest(computer), sealedFor(computer, id, method, params)));
        };
        const auto held = postAsync(QStringLiteral("ID-1"), QStringLiteral("habit.toggle"), idOf("H-1"));
        // Runs the event loop until the request has arrived and is being held. Checking at once
        // would find 0, since the post has only been started.
        QTRY_COMPARE(computer.heldAnswers(), 1);
        // A hold keeps back the answer and not the call, unlike a fault with a status, which stops
        // the call from being carried out.
        QCOMPARE(entryOf(day.today, "habits", "H-1").value(u"done").toBool(), true);

        const auto other = postAsync(QStringLiteral("ID-2"), QStringLiteral("today.get"), {});
        QTRY_VERIFY(other->isFinished());
        QCOMPARE(other->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QVERIFY(!held->isFinished());

        // release() works by method name and gives the number of answers it let go. None is held
        // for this name, so the habit's answer has to stay where it is.
        QCOMPARE(computer.release(QStringLiteral("today.get")), 0);
        QCOMPARE(computer.release(QStringLiteral("habit.toggle")), 1);
        QTRY_VERIFY(held->isFinished());
        QCOMPARE(held->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        // The body can be read only now that the reply has finished. Its id shows that the
        // released answer belongs to the first request and not to the one answered in between.
        const QJsonObject reply = QJsonDocument::fromJson(LinkCodec::open(held->readAll(), computer.key(),
                                                                          SealingContext::reply(computer.device())))
                                      .object();
        QCOMPARE(reply.value(u"id").toString(), QStringLiteral("ID-1"));
        QCOMPARE(computer.heldAnswers(), 0);
    }

    // What each camera method answers from the camera's state, and which calls wait for news.
    void cameraMethodsAnswer_data()
    {
        using Area = peer::CameraArea;
        QTest::addColumn<CameraSetUp>("setUp");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QJsonObject>("expected"); // these members of the result
        QTest::addColumn<QStringList>("absent");   // and not these

        const auto nothing = [](Area &) {};
        const auto third = [](Area &camera) { camera.frame = 3; };
        const auto get = QStringLiteral("camera.get");
        const auto at = [](double after) { return QJsonObject{{QStringLiteral("after"), after}}; };
        QTest::newRow("the first frame at once")
            << CameraSetUp(nothing) << get << QJsonObject() << false
            << QJsonObject{{"frame", 1}, {"armed", true}, {"alarm", false}, {"recording", false}} << QStringList();
        // The phone has frame 3 and so has the camera, so there is nothing new to send yet.
        // answerOf() then makes the answer as the release would, and that draws frame 4.
        QTest::newRow("after the newest: held, then the next")
            << CameraSetUp(third) << get << at(3) << true << QJsonObject{{"frame", 4}} << QStringList();
        QTest::newRow("after an older frame: the newest at once")
            << CameraSetUp(third) << get << at(2) << false << QJsonObject{{"frame", 3}} << QStringList();
        // Without a number in the answer the phone can't tell the camera what it has seen, so
        // `after` doesn't hold the call even when it equals the newest frame.
        QTest::newRow("without frame numbers: at once") << CameraSetUp([](Area &camera) {
            camera.frame = 3;
            camera.numbered = false;
        }) << get << at(3) << false << QJsonObject{{"armed", true}}
                                                        << QStringList{"frame"};
        QTest::newRow("a picture that does not decode")
            << CameraSetUp([](Area &camera) { camera.jpegText = QStringLiteral("no*picture"); }) << get << QJsonObject()
            << false << QJsonObject{{"jpeg", "no*picture"}, {"frame", 1}} << QStringList();

        const auto events = QStringLiteral("camera.events");
        QTest::newRow("events: all") << CameraSetUp(nothing) << events << QJsonObject() << false
                                     << QJsonObject{{"armed", true},
                                                    {"events", QJsonArray{fixtureEvent(0), fixtureEvent(1)}}}
                                     << QStringList();
        QTest::newRow("events: strictly after since")
            << CameraSetUp(nothing) << events << QJsonObject{{"since", 1766041920}} << false
            << QJsonObject{{"events", QJsonArray{fixtureEvent(0)}}} << QStringList();
        // With no members expected and some named as absent, the row makes the test below ask for
        // a result that is null, not just an empty object.
        QTest::newRow("events: null") << CameraSetUp([](Area &camera) { camera.answersNull = true; }) << events
                                      << QJsonObject() << false << QJsonObject() << QStringList{"armed", "events"};

        const auto listen = QStringLiteral("camera.listen");
        // One byte and five bytes end in the middle of a 16-bit sample, so the phone has to join
        // the pieces before it plays them.
        const auto chunks = [](Area &camera) { camera.chunkSizes = {1, 5}; };
        const QByteArray tone = Area::tone();
        // The pieces follow one another in the tone: byte 0, then bytes 1 to 5. Each is encoded on
        // its own, so the two texts can't be joined and decoded as one.
        const QJsonArray firstChunks{QString::fromLatin1(tone.first(1).toBase64()),
                                     QString::fromLatin1(tone.mid(1, 5).toBase64())};
        QTest::newRow("listen: the newest already heard: held")
            << CameraSetUp(chunks) << listen << QJsonObject{{"after", 0}} << true
            << QJsonObject{{"seq", 1}, {"rate", 16000}, {"chunks", firstChunks}} << QStringList();
        // The phone has heard up to 2 and the camera is at 4, so the call isn't held. The answer
        // takes the next number, 5, while its sound starts at the beginning of the tone, as none
        // of it has been sent yet.
        QTest::newRow("listen: behind: at once") << CameraSetUp([](Area &camera) {
            camera.chunkSizes = {1, 5};
            camera.seq = 4;
        }) << listen << QJsonObject{{"after", 2}} << false
                                                 << QJsonObject{{"seq", 5}, {"chunks", firstChunks}} << QStringList();

        QTest::newRow("talk") << CameraSetUp(nothing) << QStringLiteral("camera.talk")
                              << QJsonObject{{"pcm", QString::fromLatin1(QByteArray("\x01\x02\x03\x04", 4).toBase64())}}
                              << false << QJsonObject{{"message", "Played."}} << QStringList();
    }

    void cameraMethodsAnswer()
    {
        QFETCH(CameraSetUp, setUp);
        QFETCH(QString, method);
        QFETCH(QJsonObject, params);
        QFETCH(bool, held);
        QFETCH(QJsonObject, expected);
        QFETCH(QStringList, absent);
        peer::TestComputer computer;
        // Run before the first call, so the answer is made from the state the row asks for.
        setUp(computer.area<peer::CameraArea>());
        bool wasHeld = false;
        const QJsonValue result = answerOf(computer, method, params, &wasHeld);
        QCOMPARE(wasHeld, held);
        if (expected.isEmpty() && !absent.isEmpty())
            QVERIFY(result.isNull());
        // Only the members a row names are compared. A result may hold more than those, and one
        // that must not be there goes in `absent`.
        for (const QString &member : expected.keys())
            QCOMPARE(result.toObject().value(member), expected.value(member));
        for (const QString &member : std::as_const(absent))
            QVERIFY(!result.toObject().contains(member));
    }

    // A held frame goes out when released, drawn then and with the state of then.
    void cameraFramesWaitForNews()
    {
        peer::TestComputer computer;
        QVERIFY(computer.start({peer::Role::Computer}));
        auto &camera = computer.area<peer::CameraArea>();
        const QJsonObject first = answerOf(computer, QStringLiteral("camera.get"), {}).toObject();
        const QByteArray firstJpeg = QByteArray::fromBase64(first.value(u"jpeg").toString().toLatin1());
        QCOMPARE(QImage::fromData(firstJpeg).size(), QSize(640, 480));
        // The bytes are the same, not just the size: the answer carries the very picture the
        // camera keeps as its newest.
        QCOMPARE(firstJpeg, camera.newestJpeg());

        QNetworkAccessManager network;
        // The phone already has frame 1, so the request has to wait for frame 2.
        const QJsonObject after{{QStringLiteral("after"), 1}};
        const std::unique_ptr<QNetworkReply> waiting(network.post(
            rpcRequest(computer), sealedFor(computer, QStringLiteral("ID-1"), QStringLiteral("camera.get"), after)));
        QTRY_COMPARE(computer.heldAnswers(), 1);
        // Holding the call must not draw a frame ahead of time, so the camera still stands at 1.
        QCOMPARE(camera.frame, qint64(1));
        // Changed while the request waits. The armed flag in the answer is false only if the
        // answer is made at the release and not when the request came in.
        answerOf(computer, QStringLiteral("camera.do"), {{QStringLiteral("action"), QStringLiteral("disarm")}});
        camera.pace(std::chrono::milliseconds(20), std::chrono::milliseconds(0));
        QTRY_VERIFY(waiting->isFinished());
        // Stops the frames again at once. If another were drawn, newestJpeg() would no longer be
        // the picture in the answer and the comparison below would fail.
        camera.pace(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
        const QJsonObject next = QJsonDocument::fromJson(LinkCodec::open(waiting->readAll(), computer.key(),
                                                                         SealingContext::reply(computer.device())))
                                     .object()
                                     .value(u"result")
                                     .toObject();
        QCOMPARE(next.value(u"frame").toInteger(), qint64(2));
        QCOMPARE(next.value(u"armed").toBool(), false);
        const QByteArray nextJpeg = QByteArray::fromBase64(next.value(u"jpeg").toString().toLatin1());
        QCOMPARE(nextJpeg, camera.newestJpeg());
        QCOMPARE(QImage::fromData(nextJpeg).size(), QSize(640, 480));
        // A picture that moves: the cat walks and the stamp counts. Kept in the build folder, to
        // look at as a person would see it.
        const QDateTime now = QDateTime::currentDateTime();
        // The time is passed in, so two pictures a second apart are made without waiting a second.
        QVERIFY(camera.frameJpeg(now) != camera.frameJpeg(now.addSecs(1)));
        QVERIFY(QImage::fromData(camera.frameJpeg(now.addSecs(5)))
                    .save(QCoreApplication::applicationDirPath() + QStringLiteral("/camera-frame.png")));
    }

    void cameraActionsChangeItsState_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        // The three flags in the order of the name. Each row starts armed with the other two off,
        // so a flag that differs from true, false, false is the action's doing.
        QTest::addColumn<QList<bool>>("armedAlarmRecording");
        QTest::newRow("arm") << "arm"
                             << "Armed." << QList<bool>{true, false, false};
        QTest::newRow("disarm") << "disarm"
                                << "Disarmed." << QList<bool>{false, false, false};
        QTest::newRow("alarm on") << "alarm.on"
                                  << "The alarm is sounding." << QList<bool>{true, true, false};
        QTest::newRow("alarm off") << "alarm.off"
                                   << "The alarm is off." << QList<bool>{true, false, false};
        QTest::newRow("record") << "record"
                                << "Recording." << QList<bool>{true, false, true};
        // Refused, and none of the three flags may change.
        QTest::newRow("unknown") << "dance"
                                 << "The camera doesn't know that action." << QList<bool>{true, false, false};
    }

    void cameraActionsChangeItsState()
    {
        QFETCH(QString, action);
        QFETCH(QString, message);
        QFETCH(QList<bool>, armedAlarmRecording);
        peer::TestComputer computer;
        auto &camera = computer.area<peer::CameraArea>();
        camera.armed = true;
        const QJsonValue answer = answerOf(computer, QStringLiteral("camera.do"), {{QStringLiteral("action"), action}});
        // A known action answers an object with a message, while a refusal comes from answerOf()
        // as the plain text; both are compared with the same column.
        QCOMPARE(answer.isObject() ? answer.toObject().value(u"message").toString() : answer.toString(), message);
        QCOMPARE((QList<bool>{camera.armed, camera.alarm, camera.recording}), armedAlarmRecording);
        // The flags are checked a second time as the phone gets them, since the camera's members
        // could be right while the answer told something else.
        const QJsonObject state = answerOf(computer, QStringLiteral("camera.get"), {}).toObject();
        QCOMPARE((QList<bool>{state.value(u"armed").toBool(), state.value(u"alarm").toBool(),
                              state.value(u"recording").toBool()}),
                 armedAlarmRecording);
    }

    // A recording and the alarm end by themselves; the recording saves an event with its clip.
    void cameraRecordingsAndTheAlarmEnd()
    {
        peer::TestComputer computer;
        auto &camera = computer.area<peer::CameraArea>();
        // Shortened to 50 milliseconds each, and set before the actions that start them, so the
        // ends come well within the time QTRY_VERIFY waits.
        camera.recordingLength = std::chrono::milliseconds(50);
        camera.alarmLength = std::chrono::milliseconds(50);
        camera.recordedClip = QByteArray("a short clip");
        const double started = double(QDateTime::currentMSecsSinceEpoch()) / 1000;
        answerOf(computer, QStringLiteral("camera.do"), {{QStringLiteral("action"), QStringLiteral("record")}});
        answerOf(computer, QStringLiteral("camera.do"), {{QStringLiteral("action"), QStringLiteral("alarm.on")}});
        QVERIFY(camera.recording && camera.alarm);
        QTRY_VERIFY(!camera.recording && !camera.alarm);
        // The fixture's two events and the one the recording saved; the alarm adds none. The new
        // event comes first in the list.
        QCOMPARE(camera.events.size(), qsizetype(3));
        const QJsonObject saved = camera.events.first().toObject();
        QVERIFY(std::abs(saved.value(u"at").toDouble() - started) < 1);
        // 50 milliseconds told in seconds, and below it the 12 characters of "a short clip" as its
        // size in bytes.
        QCOMPARE(saved.value(u"clipSeconds").toDouble(), 0.05);
        QCOMPARE(saved.value(u"clipBytes").toInteger(), qint64(12));
        const QImage photo = QImage::fromData(QByteArray::fromBase64(saved.value(u"thumb").toString().toLatin1()));
        QCOMPARE(photo.size(), QSize(320, 240));
        const QJsonObject part = answerOf(computer, QStringLiteral("camera.clip"),
                                          {{QStringLiteral("id"), saved.value(u"id")}, {QStringLiteral("offset"), 0}})
                                     .toObject();
        QCOMPARE(QByteArray::fromBase64(part.value(u"data").toString().toLatin1()), QByteArray("a short clip"));

        // Two in one second keep their own ids and clips.
        camera.saveEvent(saved.value(u"at").toDouble(), QByteArray("another"), 1);
        // The event saved just now has the same time as the first. Clips are looked up by id, so a
        // shared id would have put "another" in the place of the first clip.
        QVERIFY(camera.events.first().toObject().value(u"id") != saved.value(u"id"));
        QCOMPARE(camera.clips.value(saved.value(u"id").toString()), QByteArray("a short clip"));
    }

    // A clip of 250,000 bytes in parts of 100,000, asked for at each offset the phone reaches.
    void cameraClipsComeInParts_data()
    {
        using Total = peer::CameraArea::Total;
        QTest::addColumn<Total>("total");
        QTest::addColumn<QSet<int>>("emptyParts");
        QTest::addColumn<QList<qint64>>("sizes");  // of the data at offsets 0, 100000, 200000
        QTest::addColumn<QList<qint64>>("totals"); // told with them
        // 250000 bytes in parts of 100000 leave 50000 for the part at offset 200000.
        QTest::newRow("whole") << Total::Whole << QSet<int>() << QList<qint64>{100000, 100000, 50000}
                               << QList<qint64>{250000, 250000, 250000};
        // The total told with the first part is less than the whole clip, but still more than the
        // 100000 bytes sent with it, and the next part tells the full 250000.
        QTest::newRow("growing") << Total::Growing << QSet<int>() << QList<qint64>{100000, 100000, 50000}
                                 << QList<qint64>{200000, 250000, 250000};
        QTest::newRow("zero") << Total::Zero << QSet<int>() << QList<qint64>{100000, 100000, 50000}
                              << QList<qint64>{0, 0, 0};
        // The part has no data although its total says there is more. The parts after it are as
        // usual, since each is found by its offset and not by what was sent before.
        QTest::newRow("an empty first part")
            << Total::Whole << QSet<int>{0} << QList<qint64>{0, 100000, 50000} << QList<qint64>{250000, 250000, 250000};
    }

    void cameraClipsComeInParts()
    {
        QFETCH(peer::CameraArea::Total, total);
        QFETCH(QSet<int>, emptyParts);
        QFETCH(QList<qint64>, sizes);
        QFETCH(QList<qint64>, totals);
        peer::TestComputer computer;
        auto &camera = computer.area<peer::CameraArea>();
        camera.total = total;
        camera.emptyParts = emptyParts;
        const QJsonObject event = camera.saveEvent(1766050000, camera.recordedClip, 30);
        // Makes sure of the length that the offsets and sizes in the table rest on; a clip of
        // another length would need new rows.
        QCOMPARE(camera.recordedClip.size(), qsizetype(250000));
        for (int part = 0; part < 3; ++part) {
            const QJsonObject params{{QStringLiteral("id"), event.value(u"id")},
                                     {QStringLiteral("offset"), part * 100000}};
            const QJsonObject answer = answerOf(computer, QStringLiteral("camera.clip"), params).toObject();
            const QByteArray data = QByteArray::fromBase64(answer.value(u"data").toString().toLatin1());
            QCOMPARE(qint64(data.size()), sizes[part]);
            // For the empty part mid() is asked for 0 bytes and gives an empty array, so one
            // comparison serves every row.
            QCOMPARE(data, camera.recordedClip.mid(part * 100000, sizes[part]));
            QCOMPARE(answer.value(u"total").toInteger(), totals[part]);
        }
        const QJsonObject unknown{{QStringLiteral("id"), QStringLiteral("ev-none")}, {QStringLiteral("offset"), 0}};
        QCOMPARE(answerOf(computer, QStringLiteral("camera.clip"), unknown),
                 QJsonValue(QStringLiteral("That clip isn't on this computer any more.")));
    }

    // The tone loops without a seam, and the sound sent to the camera is kept as it came.
    void cameraSoundBothWays()
    {
        const QByteArray tone = peer::CameraArea::tone();
        QCOMPARE(tone.size(), qsizetype(32000));
        // 32000 bytes are 16000 samples of two bytes, one second at the rate of 16000 that
        // "camera.listen" tells.
        const auto *samples = reinterpret_cast<const qint16 *>(tone.constData());
        int crossings = 0;
        // The last step, i = 16000, compares sample 0 with sample 15999, so the seam of the loop
        // is counted as well. Each full wave crosses zero twice: 880 crossings are 440 waves, and
        // a break at the seam would upset the count.
        for (int i = 1; i <= 16000; ++i)
            crossings += (samples[i % 16000] >= 0) != (samples[i - 1] >= 0);
        QCOMPARE(crossings, 880);

        peer::TestComputer computer;
        auto &camera = computer.area<peer::CameraArea>();
        // Two pieces make 40000 bytes of a tone of 32000, so the second runs over the end: 12000
        // bytes from offset 20000 and then 8000 from the beginning.
        camera.chunkSizes = {20000, 20000};
        const QJsonArray chunks =
            answerOf(computer, QStringLiteral("camera.listen"), {}).toObject().value(u"chunks").toArray();
        QCOMPARE(QByteArray::fromBase64(chunks[1].toString().toLatin1()), tone.mid(20000) + tone.first(8000));

        // The length is given because the sound holds zero bytes; without it the text would end at
        // the first of them, after one byte.
        const QByteArray said("\x10\x00\x20\x00", 4);
        answerOf(computer, QStringLiteral("camera.talk"),
                 {{QStringLiteral("pcm"), QString::fromLatin1(said.toBase64())}});
        QCOMPARE(answerOf(computer, QStringLiteral("camera.talk"),
                          {{QStringLiteral("pcm"), QStringLiteral("no*base64")}}),
                 QJsonValue(QStringLiteral("That sound couldn't be read.")));
        // Only the sound that could be read is kept; the refused one leaves no empty entry behind.
        QCOMPARE(camera.talks, (QList<QByteArray>{said}));
    }

    void faultsApplyForTheirCount()
    {
        peer::TestComputer computer;
        computer.answer(QStringLiteral("deck.get"), peer::Outcome::noResult());
        // The count of 2 covers the first two calls, and the third reaches the answer set above.
        // Each call has its own id, so none is refused as a repeat.
        computer.fault(QStringLiteral("deck.get"), peer::Fault::withStatus(500), 2);
        int status = 0;
        ask(computer, QStringLiteral("ID-1"), QStringLiteral("deck.get"), &status);
        QCOMPARE(status, 500);
        ask(computer, QStringLiteral("ID-2"), QStringLiteral("deck.get"), &status);
        QCOMPARE(status, 500);
        const QJsonObject third = ask(computer, QStringLiteral("ID-3"), QStringLiteral("deck.get"), &status);
        QCOMPARE(status, 200);
        QVERIFY(third.value(u"ok").toBool());
        // A success without a result leaves the member out of the reply, which is not the same as
        // sending it as null.
        QVERIFY(!third.contains(u"result"));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed, while the event loop that the
// timers and the network depend on is there. The include after it is needed because the class with
// Q_OBJECT is declared in a source file.
QTEST_GUILESS_MAIN(PeerTest)
#include "tst_peer.moc"
