// The test computer checked against the phone's own codec and records, so that both sides of
// the link agree on the box, the context and the pairing code.

#include "TestComputer.h"
#include "areas/PairingArea.h"
#include "areas/TodayArea.h"

#include "link/LinkCodec.h"
#include "link/SealingContext.h"
#include "wire/PairingRecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

using peer::CodeStyle;

namespace {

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
    return {};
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

class PeerTest : public QObject
{
    Q_OBJECT

    // Seals a request as the phone does and opens the computer's sealed answer the same way.
    static QJsonObject ask(peer::TestComputer &computer, const QString &id, const QString &method,
                           int *status = nullptr, const QJsonObject &params = {})
    {
        const peer::RpcAnswer answer = computer.answerRpc(computer.device().toUtf8(),
                                                          sealedFor(computer, id, method, params));
        if (status)
            *status = answer.status;
        if (answer.status != 200)
            return {};
        return QJsonDocument::fromJson(
                   LinkCodec::open(answer.body, computer.key(), SealingContext::reply(computer.device())))
            .object();
    }

    // A "/rpc" request to the computer's first address as the paired phone makes it.
    static QNetworkRequest rpcRequest(const peer::TestComputer &computer)
    {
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
        QNetworkAccessManager network;
        const std::unique_ptr<QNetworkReply> reply(network.post(rpcRequest(computer), box));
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
        QVERIFY(computer.start({peer::Role::Computer, peer::Role::BlackHole, peer::Role::Computer}));

        const QString code = computer.pairingCode(CodeStyle(style));
        for (const QChar c : absent)
            QVERIFY2(!code.mid(4).contains(c), qPrintable(code));
        if (padded)
            QCOMPARE(code.mid(4).size() % 4, 0);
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
        QCOMPARE(LinkCodec::open(peer::seal("from the computer", key, context), key, context),
                 QByteArray("from the computer"));
        QCOMPARE(peer::open(LinkCodec::seal("from the phone", key, context), key, context),
                 std::optional(QByteArray("from the phone")));
        QCOMPARE(peer::open(LinkCodec::seal("x", key, context), key, SealingContext::request("phone-7")), std::nullopt);
        QCOMPARE(peer::open(QByteArray(27, 'x'), key, context), std::nullopt);
    }

    void answersOnceAndRefusesARepeat()
    {
        peer::TestComputer computer;
        int calls = 0;
        computer.handle(QStringLiteral("deck.press"), [&calls](const peer::Call &call) {
            ++calls;
            return peer::Outcome::success(QJsonObject{{QStringLiteral("method"), call.method}});
        });
        const QJsonObject first = ask(computer, QStringLiteral("ID-1"), QStringLiteral("deck.press"));
        QCOMPARE(first.value(u"id").toString(), QStringLiteral("ID-1"));
        QCOMPARE(first.value(u"ok").toBool(), true);
        QCOMPARE(first.value(u"result").toObject().value(u"method").toString(), QStringLiteral("deck.press"));

        const QJsonObject again = ask(computer, QStringLiteral("ID-1"), QStringLiteral("deck.press"));
        QCOMPARE(again.value(u"ok").toBool(), false);
        QCOMPARE(again.value(u"code").toString(), QStringLiteral("duplicate"));
        QCOMPARE(calls, 1);
    }

    void unknownMethodsFallBackToFixtures()
    {
        QTemporaryDir fixtures;
        QVERIFY(fixtures.isValid());
        QFile file(fixtures.filePath(QStringLiteral("demo.get-full.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"answer\":42}");
        file.close();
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
        QTest::newRow("the paired phone") << QByteArray() << int(Box::Paired) << 200;
        QTest::newRow("another device") << QByteArray("phone-other") << int(Box::Paired) << 401;
        QTest::newRow("another key") << QByteArray() << int(Box::OtherKey) << 401;
        QTest::newRow("the reply's direction") << QByteArray() << int(Box::ReplyContext) << 401;
        QTest::newRow("another device's context") << QByteArray() << int(Box::OtherDevice) << 401;
        QTest::newRow("too short for a box") << QByteArray() << int(Box::Short) << 401;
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
            body = LinkCodec::seal(request, peer::randomBytes(32), context);
            break;
        case Box::ReplyContext:
            body = LinkCodec::seal(request, computer.key(), SealingContext::reply(computer.device()));
            break;
        case Box::OtherDevice:
            body = LinkCodec::seal(request, computer.key(), SealingContext::request(QStringLiteral("phone-other")));
            break;
        case Box::Short:
            body = LinkCodec::seal(request, computer.key(), context).left(27);
            break;
        case Box::NotARequest:
            body = LinkCodec::seal("[\"deck.press\"]", computer.key(), context);
            break;
        }
        const QByteArray header = device.isEmpty() ? computer.device().toUtf8() : device;
        QCOMPARE(computer.answerRpc(header, body).status, status);
        QCOMPARE(calls, status == 200 ? 1 : 0);
    }

    // Over HTTP the calls that opened are on record, in order, repeats and faulted ones included;
    // a request that did not open is not among them.
    void recordsTheCallsThatOpened()
    {
        peer::TestComputer computer;
        QVERIFY(computer.start({peer::Role::Computer}));
        computer.fault(QStringLiteral("task.toggle"), peer::Fault::withStatus(503));
        const QByteArray toggle = sealedFor(computer, QStringLiteral("ID-2"), QStringLiteral("task.toggle"),
                                            idOf("T-101"));
        QCOMPARE(post(computer, sealedFor(computer, QStringLiteral("ID-1"), QStringLiteral("today.get"))), 200);
        QCOMPARE(post(computer, toggle), 503);
        QCOMPARE(post(computer, toggle), 200);
        QCOMPARE(post(computer,
                      LinkCodec::seal(requestJson(QStringLiteral("ID-3"), QStringLiteral("task.toggle")),
                                      peer::randomBytes(32), SealingContext::request(computer.device()))),
                 401);
        QCOMPARE(computer.requests("/rpc").size(), 4);

        const QList<peer::Call> all = computer.calls();
        QCOMPARE(all.size(), 3);
        QCOMPARE(all[0].method, QStringLiteral("today.get"));
        QCOMPARE(all[0].id, QStringLiteral("ID-1"));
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
    void areasAnswerFromTheirOwnState()
    {
        peer::TestComputer computer;
        auto &day = computer.area<peer::TodayArea>();
        QCOMPARE(QJsonValue(day.today), computer.fixture(QStringLiteral("today.get")));
        QCOMPARE(entryOf(day.today, "tasks", "T-101").value(u"done").toBool(), false);

        const QJsonObject toggled = ask(computer, QStringLiteral("ID-1"), QStringLiteral("task.toggle"), nullptr,
                                        idOf("T-101"));
        QCOMPARE(toggled.value(u"result").toObject(), day.today);
        QCOMPARE(entryOf(day.today, "tasks", "T-101").value(u"done").toBool(), true);
        QCOMPARE(ask(computer, QStringLiteral("ID-2"), QStringLiteral("today.get")).value(u"result").toObject(),
                 day.today);

        const QJsonObject relay{{QStringLiteral("url"), QStringLiteral("https://relay.example/box")},
                                {QStringLiteral("mailbox"), QStringLiteral("m-1")}};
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
        computer.answer(QStringLiteral("today.get"), peer::Outcome::refusal(QStringLiteral("Asleep.")));
        computer.fault(QStringLiteral("habit.toggle"), peer::Fault{peer::Fault::Kind::Status, 500, 250});

        QCOMPARE(ask(computer, QStringLiteral("ID-1"), QStringLiteral("today.get")).value(u"error").toString(),
                 QStringLiteral("Asleep."));
        const QByteArray habit = sealedFor(computer, QStringLiteral("ID-2"), QStringLiteral("habit.toggle"),
                                           idOf("H-1"));
        const peer::RpcAnswer faulted = computer.answerRpc(computer.device().toUtf8(), habit);
        QCOMPARE(faulted.status, 500);
        QCOMPARE(faulted.delayMs, 250);
        QCOMPARE(entryOf(day.today, "habits", "H-1").value(u"done").toBool(), false); // not carried out

        int status = 0;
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

        QNetworkAccessManager network;
        const auto postAsync = [&](const QString &id, const QString &method, const QJsonObject &params) {
            return std::unique_ptr<QNetworkReply>(
                network.post(rpcRequest(computer), sealedFor(computer, id, method, params)));
        };
        const auto held = postAsync(QStringLiteral("ID-1"), QStringLiteral("habit.toggle"), idOf("H-1"));
        QTRY_COMPARE(computer.heldAnswers(), 1);
        QCOMPARE(entryOf(day.today, "habits", "H-1").value(u"done").toBool(), true);

        const auto other = postAsync(QStringLiteral("ID-2"), QStringLiteral("today.get"), {});
        QTRY_VERIFY(other->isFinished());
        QCOMPARE(other->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QVERIFY(!held->isFinished());

        QCOMPARE(computer.release(QStringLiteral("today.get")), 0);
        QCOMPARE(computer.release(QStringLiteral("habit.toggle")), 1);
        QTRY_VERIFY(held->isFinished());
        QCOMPARE(held->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        const QJsonObject reply = QJsonDocument::fromJson(LinkCodec::open(held->readAll(), computer.key(),
                                                                          SealingContext::reply(computer.device())))
                                      .object();
        QCOMPARE(reply.value(u"id").toString(), QStringLiteral("ID-1"));
        QCOMPARE(computer.heldAnswers(), 0);
    }

    void faultsApplyForTheirCount()
    {
        peer::TestComputer computer;
        computer.answer(QStringLiteral("deck.get"), peer::Outcome::noResult());
        computer.fault(QStringLiteral("deck.get"), peer::Fault::withStatus(500), 2);
        int status = 0;
        ask(computer, QStringLiteral("ID-1"), QStringLiteral("deck.get"), &status);
        QCOMPARE(status, 500);
        ask(computer, QStringLiteral("ID-2"), QStringLiteral("deck.get"), &status);
        QCOMPARE(status, 500);
        const QJsonObject third = ask(computer, QStringLiteral("ID-3"), QStringLiteral("deck.get"), &status);
        QCOMPARE(status, 200);
        QVERIFY(third.value(u"ok").toBool());
        QVERIFY(!third.contains(u"result"));
    }
};

QTEST_GUILESS_MAIN(PeerTest)
#include "tst_peer.moc"
