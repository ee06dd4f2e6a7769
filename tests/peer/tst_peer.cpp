// The test computer checked against the phone's own codec and records, so that both sides of
// the link agree on the box, the context and the pairing code.

#include "TestComputer.h"

#include "link/LinkCodec.h"
#include "link/SealingContext.h"
#include "wire/PairingRecords.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using peer::CodeStyle;

namespace {

QByteArray requestJson(const QString &id, const QString &method)
{
    const QJsonObject request{{QStringLiteral("id"), id},
                              {QStringLiteral("ts"), 1700000000.25},
                              {QStringLiteral("method"), method},
                              {QStringLiteral("params"), QJsonObject()}};
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

} // namespace

class PeerTest : public QObject
{
    Q_OBJECT

    // Seals a request as the phone does and opens the computer's sealed answer the same way.
    static QJsonObject ask(peer::TestComputer &computer, const QString &id, const QString &method,
                           int *status = nullptr)
    {
        const QByteArray box = LinkCodec::seal(requestJson(id, method), computer.key(),
                                               SealingContext::request(computer.device()));
        const peer::RpcAnswer answer = computer.answerRpc(computer.device().toUtf8(), box);
        if (status)
            *status = answer.status;
        if (answer.status != 200)
            return {};
        return QJsonDocument::fromJson(
                   LinkCodec::open(answer.body, computer.key(), SealingContext::reply(computer.device())))
            .object();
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
        QCOMPARE(peer::open(LinkCodec::seal("x", key, context), key, SealingContext::request("phone-7")),
                 std::nullopt);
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

    void refusesAnotherDevice()
    {
        peer::TestComputer computer;
        const QByteArray box = LinkCodec::seal(requestJson(QStringLiteral("ID-1"), QStringLiteral("deck.get")),
                                               computer.key(), SealingContext::request(computer.device()));
        QCOMPARE(computer.answerRpc("phone-other", box).status, 401);
        QCOMPARE(computer.answerRpc(computer.device().toUtf8(), box.left(27)).status, 400);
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
