#include "FakeRelay.h"
#include "PairingFailures.h"
#include "areas/PairingArea.h"
#include "support/ClientFixture.h"
#include "support/LateSecretStore.h"
#include "support/ManyTasks.h"
#include "support/TestSupport.h"

#include "link/AwayRelay.h"
#include "link/RelayingTransport.h"
#include "link/SharedPairing.h"
#include "platform/Defaults.h"
#include "wire/AssistantRecords.h"
#include "wire/PairingRecords.h"
#include "wire/TodayRecords.h"

#include <QSignalSpy>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <tuple>

using peer::Fault;
using peer::Outcome;
using peer::Role;
using Cause = pairingfailures::Cause;
using Reach = LinkClient::Reach;
using testsupport::restoredClient;

namespace {

QVariant stored(const char *key)
{
    return platform::standardDefaults()->value(QString::fromLatin1(key));
}

// A pairing code of `computer` that lists only `hosts`, with `key` in it.
QString codeFor(const peer::TestComputer &computer, const QList<QString> &hosts, const QByteArray &key)
{
    const QJsonObject offer{{"v", 1},
                            {"name", computer.name()},
                            {"hosts", QJsonArray::fromStringList(hosts)},
                            {"port", computer.port()},
                            {"device", computer.device()},
                            {"key", QString::fromLatin1(key.toBase64(QByteArray::Base64UrlEncoding))}};
    return "KX1:" + QString::fromLatin1(QJsonDocument(offer).toJson(QJsonDocument::Compact).toBase64());
}

// Lets the event loop run the turns that what is under way takes (the keychain's answers and
// the work they wake are handed on from one turn to the next).
void letTurnsPass()
{
    for (int turn = 0; turn < 50; ++turn)
        QCoreApplication::processEvents();
}

// The keychain's items as "service account", with their values beside.
QMap<QString, QByteArray> itemsIn(const MemorySecretStore &store)
{
    QMap<QString, QByteArray> items;
    for (auto item = store.items.cbegin(); item != store.items.cend(); ++item)
        items.insert(item.key().first + u' ' + item.key().second, item.value());
    return items;
}

} // namespace

// Each test makes its own clients over the fixture's keychain; none is put in place as the shared one.
class LinkClientTest : public QObject, testsupport::ComputerFixture
{
    Q_OBJECT

    // The code lists the computer's first answering address only; the second is for addHost.
    QString code() const { return codeFor(*computer, {computer->host(0), computer->host(1)}, computer->key()); }
    QList<QString> pairedHosts() const { return {computer->host(0), computer->host(1)}; }

    std::unique_ptr<LinkClient> pairedClient(std::shared_ptr<platform::SecretStore> secrets = {})
    {
        auto client = restoredClient(secrets ? secrets : store);
        const auto paired = waitSettled(client->pair(code()));
        if (paired.kind() != "value")
            qFatal("pairing failed: %s", qPrintable(paired.kind()));
        computer->clearRecords();
        return client;
    }

private slots:
    void init() { QVERIFY(startComputer({Role::Nothing, Role::Computer, Role::Computer})); }

    void startsUnpairedWithNothingStored()
    {
        const auto client = restoredClient(store);
        QVERIFY(!client->isRestoring());
        QVERIFY(!client->isPaired());
        QVERIFY(!client->property("endpoint").isValid());
        QCOMPARE(client->macName(), "your Mac");
        platform::standardDefaults()->setValue("words.computer", "PC");
        QCOMPARE(client->macName(), "your PC");
        const auto call = waitSettled(client->call<NoteDTO>("deck.press", {}, 5));
        QCOMPARE(call.kind(), "refused");
        QCOMPARE(client->reach(), Reach::Unknown);
        QVERIFY(computer->requests().isEmpty());
    }

    void pairsFromACode()
    {
        const auto client = restoredClient(store);
        QSignalSpy reach(client.get(), &LinkClient::reachChanged);
        platform::standardDefaults()->setValue("words.assistant", "Old name");

        const auto paired = waitSettled(client->pair(code()));
        QCOMPARE(paired.kind(), "value");
        QVERIFY(client->isPaired());
        QCOMPARE(client->endpoint()->device, computer->device());
        QCOMPARE(client->endpoint()->hosts, pairedHosts());
        QCOMPARE(client->macName(), computer->name());
        QCOMPARE(client->property("endpoint").toMap().value("device").toString(), computer->device());
        QCOMPARE(client->reach(), Reach::Connected);
        QCOMPARE(reach.count(), 1);
        QCOMPARE(client->workingHost(), computer->host(1));
        QCOMPARE(stored("workingHost").toString(), computer->host(1));
        QCOMPARE(store->items.value({Keychain::service, computer->device()}), computer->key());
        QCOMPARE(wire::decode<LinkEndpoint>(stored("endpoint").toByteArray()), *client->endpoint());
        QVERIFY(!stored("words.assistant").isValid());
        QVERIFY(!stored("words.computer").isValid());
        const auto confirm = computer->requests("/rpc").first().envelope;
        QCOMPARE(confirm->value("method").toString(), "pair.confirm");
        QVERIFY(confirm->value("params").toObject().value("name").isString());
    }

    void pairingFailures_data()
    {
        QTest::addColumn<Cause>("cause");
        QTest::addColumn<QString>("shown");
        for (const pairingfailures::Failure &failure : pairingfailures::all())
            QTest::newRow(failure.name) << failure.cause << failure.text;
    }

    void pairingFailures()
    {
        QFETCH(Cause, cause);
        QFETCH(QString, shown);
        const auto client = restoredClient(store);
        const QString device = computer->device();
        QString text = code();
        if (cause == Cause::NotACode)
            text = "  hello there ";
        else if (cause == Cause::ShortKey)
            text = codeFor(*computer, pairedHosts(), computer->key().left(31));
        else if (cause == Cause::Oversized)
            text += QString(LinkClient::maxCodeLength, u' '); // the client trims, but not this much
        else if (cause == Cause::Expired)
            computer->fault("pair.confirm", Fault::withStatus(401));
        else if (cause == Cause::Unreachable)
            computer = std::make_unique<peer::TestComputer>(); // nothing listens any more
        else if (cause == Cause::NoKeychain)
            store->available = false;
        else if (cause == Cause::Refusal)
            computer->answer("pair.confirm", Outcome::refusal(pairingfailures::refusal));

        const auto paired = waitSettled(client->pair(text));
        QCOMPARE(paired.kind(), cause == Cause::Unreachable ? QString("unreachable") : QString("rejected"));
        QCOMPARE(paired.failure->userText(), shown);
        QVERIFY(!client->isPaired());
        QCOMPARE(client->reach(), Reach::Unknown);
        QVERIFY(!stored("endpoint").isValid());
        QVERIFY(!store->calls.contains("save KestrelLink.shared " + device));
    }

    void theComputerKindComesFromItsHello_data()
    {
        QTest::addColumn<QJsonValue>("confirmed");
        QTest::addColumn<QVariant>("word");
        const auto hello = [](const char *kind) {
            QJsonObject object{{"app", "Kestrel"}, {"version", 3}, {"name", "Studio"}};
            if (kind)
                object.insert("kind", kind);
            return QJsonValue(object);
        };
        QTest::newRow("windows") << hello("windows") << QVariant("PC");
        QTest::newRow("mac") << hello("mac") << QVariant();
        QTest::newRow("no kind") << hello(nullptr) << QVariant();
        QTest::newRow("not a hello") << QJsonValue(QJsonObject{{"message", "ok"}}) << QVariant();
    }

    void theComputerKindComesFromItsHello()
    {
        QFETCH(QJsonValue, confirmed);
        QFETCH(QVariant, word);
        computer->answer("pair.confirm", Outcome::success(confirmed));
        const auto client = restoredClient(store);
        QCOMPARE(waitSettled(client->pair(code())).kind(), "value");
        QCOMPARE(stored("words.computer"), word);
    }

    void restoresAStoredPairing()
    {
        std::optional<LinkEndpoint> endpoint;
        {
            const auto first = pairedClient();
            endpoint = first->endpoint();
        }
        const auto client = restoredClient(store);
        QVERIFY(client->isPaired());
        QCOMPARE(*client->endpoint(), *endpoint);
        QCOMPARE(client->workingHost(), computer->host(1));
        QCOMPARE(client->reach(), Reach::Unknown);
        // Every start brings the shared record up to date.
        QCOMPARE(store->items.value({SharedPairing::service, computer->device()}), computer->key());
        // The remembered host is asked first: no probe.
        QCOMPARE(waitSettled(client->call<NoteDTO>("pair.forget", {}, 5)).kind(), "value");
        QVERIFY(computer->requests("/hello").isEmpty());
    }

    // A call answered through the away relay shows the relay as the working host and never stores
    // it: the host stored before goes, the share program's copy keeps the last real address, and
    // the next start begins from the endpoint's own addresses.
    void theRelayIsNeverStoredAsTheWorkingHost()
    {
        {
            const auto first = pairedClient();
        }
        // Only the relay reaches the computer: the stored endpoint lists an address where nothing
        // listens, remembered as the last that answered.
        auto endpoint = wire::decode<LinkEndpoint>(stored("endpoint").toByteArray());
        endpoint.hosts = {computer->host(0)};
        platform::standardDefaults()->setValue("endpoint", wire::encode(endpoint));
        platform::standardDefaults()->setValue("workingHost", computer->host(0));
        peer::FakeRelay relay(*computer, 1);
        QVERIFY(relay.start());
        RelayInfoDTO record;
        record.url = relay.url();
        record.mailbox = relay.mailbox();
        store->items.insert({Keychain::service, Keychain::relayAccount}, wire::encode(record));
        computer->answer("test.ok", Outcome::success(QJsonObject{{"message", "done"}}));

        auto client = restoredClient(store);
        QCOMPARE(client->workingHost(), computer->host(0));
        const std::optional<QString> shared = QCoro::waitFor(SharedPairing(store).load())->workingHost;
        QSignalSpy hosts(client.get(), &LinkClient::workingHostChanged);
        QCOMPARE(waitSettled(client->call<NoteDTO>("test.ok", {}, 5)).kind(), "value");
        QVERIFY(!relay.envelopes().isEmpty());
        QCOMPARE(client->workingHost(), AwayRelay::pseudoHost);
        QCOMPARE(hosts.count(), 1);
        QVERIFY(!stored("workingHost").isValid());
        letTurnsPass();
        QCOMPARE(QCoro::waitFor(SharedPairing(store).load())->workingHost, shared);
        QVERIFY(shared != AwayRelay::pseudoHost);

        client.reset();
        QTRY_COMPARE(HttpSession::liveExchanges(), 0);
        QCOMPARE(restoredClient(store)->workingHost(), std::nullopt);
    }

    void aStoredEndpointWithoutItsKeyStaysUnpaired()
    {
        {
            const auto first = pairedClient();
        }
        store->items.remove({Keychain::service, computer->device()});
        const auto client = restoredClient(store);
        QVERIFY(!client->isPaired());
        QVERIFY(stored("endpoint").isValid());
    }

    // A client made to wait reads nothing of the keychain until asked, then restores as any
    // does, once however often it is asked.
    void aClientMadeToWaitRestoresOnlyWhenAsked()
    {
        {
            const auto first = pairedClient();
        }
        store->calls.clear();
        const auto client = std::make_unique<LinkClient>(store, LinkClient::Restoring::WhenAsked);
        letTurnsPass();
        QVERIFY(client->isRestoring());
        QVERIFY(!client->isPaired());
        QCOMPARE(store->calls, QList<QString>());
        QCOMPARE(waitSettled(client->call<JSONValue>("today.get", {}, 5)).kind(), "refused");

        QSignalSpy restoring(client.get(), &LinkClient::restoringChanged);
        client->startRestoring();
        client->startRestoring();
        QTRY_VERIFY(!client->isRestoring());
        QVERIFY(client->isPaired());
        QCOMPARE(client->workingHost(), computer->host(1));
        QCOMPARE(restoring.count(), 1);
        QCOMPARE(store->calls.count("read " + Keychain::service + u' ' + computer->device()), 1);
        QCOMPARE(waitSettled(client->call<JSONValue>("today.get", {}, 5)).kind(), "value");
    }

    // Unpairing or pairing anew before the client was asked to restore still ends the pairing
    // stored before: its key goes from the keychain, and it never comes back into force.
    void endingAPairingBeforeRestoringForgetsTheStoredOne_data()
    {
        QTest::addColumn<bool>("pairAgain");
        QTest::newRow("unpair") << false;
        QTest::newRow("pair another") << true;
    }

    void endingAPairingBeforeRestoringForgetsTheStoredOne()
    {
        QFETCH(bool, pairAgain);
        {
            const auto first = pairedClient();
        }
        peer::TestComputer other;
        QVERIFY(other.start({Role::Computer}));
        const auto client = std::make_unique<LinkClient>(store, LinkClient::Restoring::WhenAsked);
        if (pairAgain)
            QCOMPARE(waitSettled(client->pair(other.pairingCode())).kind(), "value");
        else
            client->unpair();
        QTRY_VERIFY(!client->isRestoring());
        QTRY_VERIFY(!store->items.contains({Keychain::service, computer->device()}));
        QCOMPARE(client->isPaired(), pairAgain);
        if (pairAgain)
            QCOMPARE(client->endpoint()->device, other.device());
        letTurnsPass();
        QCOMPARE(client->isPaired(), pairAgain);
        QVERIFY(!store->items.contains({SharedPairing::service, computer->device()}));
    }

    void callsFollowReachability()
    {
        const auto client = pairedClient();
        QSignalSpy reach(client.get(), &LinkClient::reachChanged);
        QSignalSpy hosts(client.get(), &LinkClient::workingHostChanged);

        computer->answer("deck.press", Outcome::refusal(QStringLiteral("The deck is locked.")));
        const auto rejected = waitSettled(client->call<NoteDTO>("deck.press", {}, 5));
        QCOMPARE(rejected.failure->userText(), "The deck is locked.");
        QCOMPARE(client->reach(), Reach::Connected);
        QCOMPARE(reach.count(), 0); // already connected: nothing announced
        QCOMPARE(hosts.count(), 0); // the same host answered

        computer->answer("mac.get", Outcome::success(QJsonObject{{"unexpected", true}}));
        QCOMPARE(waitSettled(client->call<NoteDTO>("mac.get", {}, 5)).kind(), "garbled");
        QCOMPARE(client->reach(), Reach::Connected);

        computer->fault("deck.get", Fault::withStatus(401));
        QCOMPARE(waitSettled(client->call<NoteDTO>("deck.get", {}, 5)).kind(), "refused");
        QCOMPARE(client->reach(), Reach::Refused);
        QCOMPARE(reach.count(), 1);

        computer->answer("power.info", Outcome::success(QJsonValue::Null));
        computer->answer("note.null", Outcome::success(QJsonValue::Null));
        const auto none = waitSettled(client->call<std::optional<NoteDTO>>("power.info", {}, 5));
        QCOMPARE(none.kind(), "value");
        QVERIFY(!*none.value);
        QCOMPARE(client->reach(), Reach::Connected);
        QCOMPARE(waitSettled(client->call<NoteDTO>("note.null", {}, 5)).kind(), "garbled");
    }

    // A call made ready ahead is sealed at once and sent only when asked, as a call is; one that
    // waited past its freshness is sealed again, so its time stamp tells when it was sent.
    void preparedCalls()
    {
        const auto client = pairedClient();
        computer->answer("deck.press", Outcome::success(QJsonObject{{"message", "Pressed."}}));
        LinkClient::PreparedCall early = client->prepare("deck.press", {{"button", JSONValue(3.0)}});
        LinkClient::PreparedCall late = client->prepare("deck.press", {{"button", JSONValue(4.0)}});
        QTest::qWait(100);
        QVERIFY(computer->calls().isEmpty());

        const auto pressed = waitSettled(client->send<NoteDTO>(std::move(early), 5));
        QCOMPARE(pressed.value->message, "Pressed.");
        QCOMPARE(computer->calls("deck.press").size(), 1);
        QCOMPARE(computer->calls("deck.press")[0].params.value("button").toDouble(), 3.0);

        QTest::qWait(int(LinkClient::freshForMs) + 200);
        const double sending = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
        QCOMPARE(waitSettled(client->send<NoteDTO>(std::move(late), 5)).kind(), "value");
        const QList<peer::Call> calls = computer->calls("deck.press");
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[1].params.value("button").toDouble(), 4.0);
        QVERIFY2(calls[1].ts >= sending - 0.01, qPrintable(QString::number(sending - calls[1].ts)));

        // Nothing is sent of a request that cannot be written, nor without a pairing.
        LinkClient::PreparedCall unwritable = client->prepare("deck.press", {{"button", JSONValue(qQNaN())}});
        QCOMPARE(waitSettled(client->send<NoteDTO>(std::move(unwritable), 5)).kind(), "garbled");
        QCOMPARE(computer->calls("deck.press").size(), 2);
        const auto unpaired = restoredClient(std::make_shared<MemorySecretStore>());
        QCOMPARE(waitSettled(unpaired->send<NoteDTO>(unpaired->prepare("deck.press", {}), 5)).kind(), "refused");
    }

    void aComputerOutOfReach()
    {
        const auto client = pairedClient();
        const QString answered = computer->host(1);
        computer.reset(); // every host goes quiet
        QCOMPARE(waitSettled(client->call<NoteDTO>("deck.get", {}, 2)).kind(), "unreachable");
        QCOMPARE(client->reach(), Reach::Unreachable);
        // Only an answer moves the working host; the last one that answered stays known.
        QCOMPARE(client->workingHost(), answered);
    }

    void runReportsOutcomes()
    {
        const auto client = pairedClient();
        computer->answer("mac.do", Outcome::success(QJsonObject{{"message", "Going to sleep."}}));
        QCOMPARE(*waitSettled(client->run("mac.do", {{"action", "sleep"}}, 5)).value, "Going to sleep.");
        computer->answer("mac.do", Outcome::refusal(std::nullopt, QStringLiteral("duplicate")));
        QCOMPARE(*waitSettled(client->run("mac.do", {}, 5)).value, "Done.");
    }

    void todayAndAssistantTeachTheNames()
    {
        const auto client = pairedClient();
        QSignalSpy names(client.get(), &LinkClient::namesChanged);
        QJsonObject today = QJsonDocument::fromJson(testsupport::fixture("today.get-full.json")).object();
        today.insert("computer", "PC");
        today.remove("assistantName");
        computer->answer("today.get", Outcome::success(today));
        QCOMPARE(waitSettled(client->call<TodayDTO>("today.get", {}, 5)).kind(), "value");
        QCOMPARE(stored("words.computer"), QVariant("PC"));
        QCOMPARE(names.count(), 1);
        QCOMPARE(waitSettled(client->call<TodayDTO>("today.get", {}, 5)).kind(), "value");
        QCOMPARE(names.count(), 1); // the same record teaches nothing new

        QJsonObject assistant = QJsonDocument::fromJson(testsupport::fixture("assistant.get-full.json")).object();
        assistant.insert("name", "Wren");
        computer->answer("assistant.get", Outcome::success(assistant));
        QCOMPARE(waitSettled(client->call<AssistantDTO>("assistant.get", {}, 5)).kind(), "value");
        QCOMPARE(stored("words.assistant"), QVariant("Wren"));
        QCOMPARE(stored("words.computer"), QVariant("PC"));
        QCOMPARE(names.count(), 2);
    }

    // A reply too long to read between two frames is read on the thread pool, by the same rules:
    // its record, what it teaches, a result that does not read, and a refusal.
    void longRepliesReadAsShortOnesDo()
    {
        const auto client = pairedClient();
        QJsonObject today = QJsonDocument::fromJson(testsupport::fixture("today.get-full.json")).object();
        today.insert("computer", "PC");
        QJsonArray tasks = today.value("tasks").toArray();
        // Text the reader takes as it lies beside text it unescapes: a quote, a line break, a tab.
        QJsonObject quoted = tasks.first().toObject();
        quoted.insert("title", QStringLiteral("Say \"hi\"\n\tto Zoë 🐦 at 9"));
        tasks.replace(0, quoted);
        const QJsonArray someTasks = tasks;
        while (QJsonDocument(QJsonArray(tasks)).toJson().size() < LinkClient::readElsewhereFrom)
            for (const QJsonValue &task : someTasks)
                tasks.append(task);
        today.insert("tasks", tasks);
        computer->answer("today.get", Outcome::success(today));
        const auto read = waitSettled(client->call<TodayDTO>("today.get", {}, 5));
        QCOMPARE(read.kind(), "value");
        QCOMPARE(read.value->tasks.size(), tasks.size());
        QCOMPARE(*read.value, wire::decodeResult<TodayDTO>(JSONValue::fromQJson(today)));
        QCOMPARE(stored("words.computer"), QVariant("PC"));

        today.insert("name", 7);
        computer->answer("today.get", Outcome::success(today));
        QCOMPARE(waitSettled(client->call<TodayDTO>("today.get", {}, 5)).kind(), "garbled");
        QCOMPARE(client->reach(), Reach::Connected);

        const QString refusal(LinkClient::readElsewhereFrom, u'r');
        computer->answer("today.get", Outcome::refusal(refusal));
        QCOMPARE(waitSettled(client->call<TodayDTO>("today.get", {}, 5)).failure->userText(), refusal);

        // A long reply reaches the pool sealed and is opened there: one that does not open is
        // garbled, for a call and for a poll alike, and one that opens reads.
        today.insert("name", "Kestrel");
        computer->answer("today.get", Outcome::success(today));
        for (const Fault::Kind kind : {Fault::Kind::WrongKey, Fault::Kind::WrongContext}) {
            computer->fault("today.get", Fault::of(kind), 2);
            QCOMPARE(waitSettled(client->call<TodayDTO>("today.get", {}, 5)).kind(), "garbled");
            QCOMPARE(waitSettled(client->poll<TodayDTO>("today.get", {}, 5, {}, QByteArray())).kind(), "garbled");
        }
        QCOMPARE(waitSettled(client->call<TodayDTO>("today.get", {}, 5)).kind(), "value");
    }

    void aCallMayReadItsLongReplyHere_data()
    {
        QTest::addColumn<qsizetype>("length"); // of the result's string
        QTest::addColumn<qsizetype>("readHereBelow");
        const qsizetype bound = 128 * 1024;
        QTest::newRow("opened by the session") << qsizetype(1000) << bound;
        QTest::newRow("sealed, opened here") << LinkClient::readElsewhereFrom << bound;
        QTest::newRow("sealed, just under the bound") << bound - 200 << bound;
        QTest::newRow("sealed, just over the bound: on the pool") << bound << bound;
        QTest::newRow("a bound past the largest: on the pool")
            << LinkClient::readHereAtMost << 32 * LinkClient::readHereAtMost;
    }

    // Wherever its reply is opened and read, a call gives the same verdicts: the result, a box that
    // does not open, and a refusal's own text.
    void aCallMayReadItsLongReplyHere()
    {
        QFETCH(qsizetype, length);
        QFETCH(qsizetype, readHereBelow);
        const auto client = pairedClient();
        const QString text(length, u'x');
        const auto sent = [&] {
            return waitSettled(client->send<JSONValue>(client->prepare("test.long", {}, readHereBelow), 5));
        };
        computer->answer("test.long", Outcome::success(text));
        const auto read = sent();
        QCOMPARE(read.kind(), "value");
        QCOMPARE(read.value->toString(), text);
        for (const Fault::Kind kind : {Fault::Kind::WrongKey, Fault::Kind::WrongContext}) {
            computer->fault("test.long", Fault::of(kind));
            QCOMPARE(sent().kind(), "garbled");
        }
        computer->answer("test.long", Outcome::refusal(text));
        QCOMPARE(sent().failure->userText(), text);
        QCOMPARE(client->reach(), Reach::Connected);
    }

    // However far a call asks for its reply to be read here, a long one is read on the pool.
    void aLongReplyAskedForHereIsStillReadOnThePool()
    {
        const auto client = pairedClient();
        computer->answer("today.get", Outcome::success(testsupport::todayWithTasks(100000, -1)));
        int ticksWhileRead = 0;
        QTimer tick;
        tick.setInterval(1);
        connect(&tick, &QTimer::timeout, this, [&ticksWhileRead] {
            if (QThreadPool::globalInstance()->activeThreadCount() > 0)
                ++ticksWhileRead;
        });
        tick.start();
        const auto read = waitSettled(client->send<TodayDTO>(client->prepare("today.get", {}, 64 * 1024 * 1024), 60));
        tick.stop();
        QCOMPARE(read.kind(), "value");
        QCOMPARE(read.value->tasks.size(), 100000);
        QVERIFY2(ticksWhileRead >= 50, qPrintable(QStringLiteral("%1 ticks").arg(ticksWhileRead)));
    }

    void aLongReplyLeavesTheMainThreadFree_data()
    {
        QTest::addColumn<bool>("oneBadRow");
        QTest::newRow("accepted") << false;
        // The bad row comes first: the record is refused at once, and what the reply says
        // besides is told from the rest of its text.
        QTest::newRow("refused") << true;
    }

    // A reply of 100,000 rows is read on the thread pool whether its record reads or not: a timer
    // of the main thread keeps firing while the pool reads it. (A refusal read again on the main
    // thread leaves the timer a handful of ticks.)
    void aLongReplyLeavesTheMainThreadFree()
    {
        QFETCH(bool, oneBadRow);
        const auto client = pairedClient();
        computer->answer("today.get", Outcome::success(testsupport::todayWithTasks(100000, oneBadRow ? 0 : -1)));

        int ticksWhileRead = 0;
        QTimer tick;
        tick.setInterval(1);
        connect(&tick, &QTimer::timeout, this, [&ticksWhileRead] {
            if (QThreadPool::globalInstance()->activeThreadCount() > 0)
                ++ticksWhileRead;
        });
        tick.start();
        const auto read = waitSettled(client->call<TodayDTO>("today.get", {}, 60));
        tick.stop();
        QCOMPARE(read.kind(), oneBadRow ? "garbled" : "value");
        if (!oneBadRow)
            QCOMPARE(read.value->tasks.size(), 100000);
        // Finding the rows of the text alone keeps the pool a few milliseconds; reading them keeps
        // it hundreds, a tick for each while the main thread is free.
        QVERIFY2(ticksWhileRead >= 50, qPrintable(QStringLiteral("%1 ticks").arg(ticksWhileRead)));
    }

    void unpairsAtOnceWhileUnreachable()
    {
        const auto client = pairedClient();
        computer->fault("pair.forget", Fault::of(Fault::Kind::Drop), -1);
        client->unpair();
        QVERIFY(!client->isPaired());
        QCOMPARE(client->reach(), Reach::Unknown);
        QVERIFY(!client->workingHost());
        QVERIFY(!stored("endpoint").isValid());
        QVERIFY(!stored("workingHost").isValid());
        QTRY_VERIFY(!store->items.contains({Keychain::service, computer->device()}));
        QTRY_VERIFY(!store->items.contains({SharedPairing::service, computer->device()}));
        // "pair.forget" went out, and once more after the dropped answer, and then the phone gave up.
        QTRY_COMPARE(computer->requests("/rpc").size(), 2);
        QCOMPARE(computer->requests("/rpc").at(1).http.body, computer->requests("/rpc").at(0).http.body);
        QCOMPARE(waitSettled(client->call<NoteDTO>("deck.get", {}, 5)).kind(), "refused");
        QCOMPARE(computer->requests("/rpc").size(), 2);
    }

    void routeRefreshLearnsHostsAndTheRelay()
    {
        const auto client = pairedClient();
        auto &routes = computer->area<peer::PairingArea>();
        routes.outsideHosts = {"", "away.relay", computer->host(1), "100.64.0.9", "100.64.0.9"};
        routes.relay = QJsonObject{{"url", "https://relay.example/box"}, {"mailbox", "m-1"}};
        QSignalSpy endpoint(client.get(), &LinkClient::endpointChanged);
        client->refreshRoute();
        QTRY_VERIFY(store->items.contains({Keychain::service, Keychain::relayAccount}));
        QCOMPARE(client->endpoint()->hosts, pairedHosts() + QList<QString>{"100.64.0.9"});
        QCOMPARE(endpoint.count(), 1);
        QCOMPARE(wire::decode<LinkEndpoint>(stored("endpoint").toByteArray()).hosts, client->endpoint()->hosts);

        // The same relay again writes nothing.
        const int saves = store->calls.count("save KestrelLink kx-relay");
        client->refreshRoute();
        QTRY_COMPARE(computer->requests("/rpc").size(), 4);
        QTRY_VERIFY(store->calls.count("read KestrelLink kx-relay") >= 4);
        QCOMPARE(store->calls.count("save KestrelLink kx-relay"), saves);
    }

    void aRefreshOfAnOldPairingLeavesNothingBehind_data()
    {
        QTest::addColumn<bool>("pairAgain");
        QTest::newRow("unpaired meanwhile") << false;
        QTest::newRow("paired with another computer meanwhile") << true;
    }

    void aRefreshOfAnOldPairingLeavesNothingBehind()
    {
        QFETCH(bool, pairAgain);
        const auto client = pairedClient();
        auto &routes = computer->area<peer::PairingArea>();
        routes.outsideHosts = {"10.99.0.1"};
        routes.relay = QJsonObject{{"url", "https://old.example"}, {"mailbox", "old"}};
        computer->fault("anywhere.hosts", Fault::delay(300));
        client->refreshRoute();
        QTRY_COMPARE(computer->requests("/rpc").size(), 1);

        peer::TestComputer other;
        QVERIFY(other.start({Role::Nothing, Role::Nothing, Role::Computer}));
        client->unpair();
        if (pairAgain)
            QCOMPARE(waitSettled(client->pair(other.pairingCode())).kind(), "value");

        QTest::qWait(600); // the old refresh's delayed answer comes back meanwhile
        QVERIFY(!store->items.contains({Keychain::service, Keychain::relayAccount}));
        if (pairAgain) {
            const QList<QString> offered = PairingOffer::decode(other.pairingCode())->hosts;
            QCOMPARE(client->endpoint()->hosts, offered);
            QCOMPARE(wire::decode<LinkEndpoint>(stored("endpoint").toByteArray()).hosts, offered);
            QCOMPARE(client->workingHost(), other.host(2));
        } else {
            QVERIFY(!client->isPaired());
            QVERIFY(!stored("endpoint").isValid());
            QVERIFY(!stored("workingHost").isValid());
        }
    }

    void pairingWithAnotherComputerForgetsTheOldOnesItems()
    {
        const auto client = pairedClient();
        store->items.insert({Keychain::service, Keychain::relayAccount}, "{\"url\":\"https://r\",\"mailbox\":\"m\"}");
        peer::TestComputer other;
        QVERIFY(other.start({Role::Computer}));
        QCOMPARE(waitSettled(client->pair(other.pairingCode())).kind(), "value");
        QVERIFY(!store->items.contains({Keychain::service, computer->device()}));
        QVERIFY(!store->items.contains({SharedPairing::service, computer->device()}));
        QVERIFY(!store->items.contains({Keychain::service, Keychain::relayAccount}));
        QCOMPARE(store->items.value({Keychain::service, other.device()}), other.key());
        // The new key and endpoint were stored before anything of the old computer went.
        const qsizetype savedNew = store->calls.indexOf("save KestrelLink " + other.device());
        const qsizetype removedOld = store->calls.indexOf("remove KestrelLink " + computer->device());
        QVERIFY(savedNew >= 0 && removedOld > savedNew);
        // ... and so was the share program's copy: nothing of the old pairing goes before it.
        const qsizetype sharedNew = store->calls.indexOf("save KestrelLink.shared " + other.device());
        QVERIFY(sharedNew > savedNew);
        for (qsizetype i = 0; i < store->calls.size(); ++i) {
            if (store->calls.at(i).startsWith("remove "))
                QVERIFY2(i > sharedNew, qPrintable(store->calls.at(i)));
        }
    }

    void addHost_data()
    {
        QTest::addColumn<QString>("typed"); // %1: the computer's address the phone does not know yet
        QTest::addColumn<bool>("added");
        QTest::newRow("scheme, spaces, slash") << " HTTP://%1/ \n" << true;
        QTest::newRow("https") << "hTTps://%1//" << true;
        QTest::newRow("empty") << " http:// / " << false;
        QTest::newRow("space inside") << "%1 x" << false;
        QTest::newRow("slash inside") << "%1/rpc" << false;
        QTest::newRow("nobody there") << "127.0.0.9" << false;
    }

    void addHost()
    {
        QFETCH(QString, typed);
        QFETCH(bool, added);
        const auto client = pairedClient();
        const QString fresh = computer->host(2);

        QCOMPARE(waitSettled(client->addHost(typed.contains("%1") ? typed.arg(fresh) : typed)).value, added);
        if (added) {
            QCOMPARE(client->endpoint()->hosts, pairedHosts() + QList<QString>{fresh});
            QCOMPARE(client->workingHost(), fresh);
            QCOMPARE(stored("workingHost").toString(), fresh);
            QCOMPARE(wire::decode<LinkEndpoint>(stored("endpoint").toByteArray()).hosts, client->endpoint()->hosts);
        } else {
            QCOMPARE(client->endpoint()->hosts, pairedHosts());
            QVERIFY(computer->requests("/hello").isEmpty()); // nothing reached the computer
        }
    }

    void addingAKnownHostPrefersIt()
    {
        const auto client = pairedClient();
        QCOMPARE(client->workingHost(), computer->host(1));
        QCOMPARE(*waitSettled(client->addHost(computer->host(1))).value, true);
        QCOMPARE(client->endpoint()->hosts, pairedHosts());
        QCOMPARE(client->reach(), Reach::Connected);
    }

    void anAddressOnlyAnsweringTheOpenProbeIsNotTrusted()
    {
        const auto client = pairedClient();
        // Another Kestrel on the network answers "/hello" but cannot open this phone's requests.
        peer::TestComputer impostor;
        QVERIFY(impostor.start({Role::Nothing, Role::Nothing, Role::Nothing, Role::Computer}, computer->port()));
        QCOMPARE(*waitSettled(client->addHost(impostor.host(3))).value, false);
        QVERIFY(!impostor.requests("/hello").isEmpty());
        QCOMPARE(client->endpoint()->hosts, pairedHosts());
        QCOMPARE(client->workingHost(), computer->host(1));
    }

    void anAddressAnsweringAfterUnpairingIsNotAdded()
    {
        const auto client = pairedClient();
        computer->fault("anywhere.hosts", Fault::delay(300));
        auto adding = client->addHost(computer->host(2));
        QTRY_COMPARE(callsOf("anywhere.hosts"), 1); // the sealed probe is on its way
        client->unpair();
        QCOMPARE(*waitSettled(std::move(adding)).value, false);
        QVERIFY(!client->isPaired());
        QVERIFY(!client->workingHost());
        QVERIFY(!stored("endpoint").isValid());
        QVERIFY(!stored("workingHost").isValid());
    }

    // A pairing with another computer while the keychain is slow to store the share program's
    // copy: from the moment the pairing is in force, calls and route refreshes reach the new
    // computer only, and nothing the old one says is learned.
    void aNewPairingComesIntoForceAtOneStroke()
    {
        auto late = std::make_shared<LateSecretStore>(store);
        const auto client = pairedClient(late);
        peer::TestComputer other;
        QVERIFY(other.start({Role::Computer}));
        QJsonObject today = computer->fixture("today.get")->toObject();
        today["computer"] = "PC";
        computer->answer("today.get", Outcome::success(today));

        late->hold("save KestrelLink.shared " + other.device());
        auto pairing = settle(client->pair(other.pairingCode()));
        QTRY_COMPARE(late->waiting(), 1);
        auto calling = settle(client->call<TodayDTO>("today.get", {}, 5));
        client->refreshRoute();
        QTRY_COMPARE(other.calls("relay.info").size(), 1);
        QCOMPARE(QCoro::waitFor(std::move(calling)).kind(), "value");
        late->release();
        QCOMPARE(QCoro::waitFor(std::move(pairing)).kind(), "value");

        QCOMPARE(callsOf("today.get"), 0);
        QCOMPARE(callsOf("anywhere.hosts"), 0);
        QCOMPARE(other.calls("today.get").size(), 1);
        QVERIFY(!stored("words.computer").isValid());
        QCOMPARE(client->endpoint()->device, other.device());
    }

    // A route refresh learning a host and a typed address overlap while the keychain is slow:
    // neither edit of the hosts drops the other's.
    void overlappingEditsOfTheHostsKeepBoth()
    {
        auto late = std::make_shared<LateSecretStore>(store);
        const auto client = pairedClient(late);
        computer->area<peer::PairingArea>().outsideHosts = {"100.64.0.9"};
        late->hold("save KestrelLink.shared " + computer->device());
        client->refreshRoute();
        QTRY_COMPARE(late->waiting(), 1);
        auto adding = settle(client->addHost(computer->host(2)));
        // The second edit's copy waits in line behind the first.
        const QList<QString> both = pairedHosts() + QList<QString>{"100.64.0.9", computer->host(2)};
        QTRY_COMPARE(client->endpoint()->hosts, both);
        late->release();
        QCOMPARE(*QCoro::waitFor(std::move(adding)).value, true);
        QTRY_COMPARE(callsOf("relay.info"), 1);

        QCOMPARE(client->endpoint()->hosts, both);
        QCOMPARE(wire::decode<LinkEndpoint>(stored("endpoint").toByteArray()).hosts, both);
        const auto shared = QCoro::waitFor(SharedPairing(store).load());
        QVERIFY(shared);
        QCOMPARE(shared->endpoint.hosts, both);
    }

    void theRelaysPseudoHostIsNoAddress()
    {
        const auto client = pairedClient();
        store->items.insert({Keychain::service, Keychain::relayAccount}, "{\"url\":\"https://r\",\"mailbox\":\"m\"}");
        store->calls.clear();
        QCOMPARE(*waitSettled(client->addHost(" http://away.relay/ ")).value, false);
        QCOMPARE(client->endpoint()->hosts, pairedHosts());
        QCOMPARE(store->calls, QList<QString>()); // refused before any probe
    }

    // An unpairing while the restored pairing's relay record is still being read: the share
    // program's copy is not written back afterwards.
    void anUnpairingWhileRestoringLeavesNoSharedCopy()
    {
        pairedClient();
        auto late = std::make_shared<LateSecretStore>(store);
        late->hold("read KestrelLink kx-relay");
        const auto client = std::make_unique<LinkClient>(late);
        QTRY_COMPARE(late->waiting(), 1);
        client->unpair();
        late->release();
        QTRY_VERIFY(!client->isRestoring());
        QTest::qWait(50);
        QVERIFY(!client->isPaired());
        QVERIFY(!store->items.contains({SharedPairing::service, computer->device()}));
        QVERIFY(!QCoro::waitFor(SharedPairing(store).load()));
    }

    // Restoring ends once the pairing is read back; the share program's copy is written after.
    void restoringDoesNotWaitForTheSharedCopy()
    {
        pairedClient();
        auto late = std::make_shared<LateSecretStore>(store);
        late->hold("save KestrelLink.shared " + computer->device());
        const auto client = std::make_unique<LinkClient>(late);
        QTRY_COMPARE(late->waiting(), 1);
        QVERIFY(!client->isRestoring());
        QVERIFY(client->isPaired());
        QCOMPARE(waitSettled(client->call<JSONValue>("today.get", {}, 5)).kind(), "value");
        late->release();
    }

    // Whoever hears that a pairing came into force may call through it at once: a screen the news
    // opens reaches the new computer, on a fresh phone, after unpairing and over an old pairing.
    void aCallMadeAsAPairingComesIntoForceReachesIt_data()
    {
        QTest::addColumn<QString>("before"); // "nothing", "unpaired" or "paired with another computer"
        QTest::newRow("fresh") << "nothing";
        QTest::newRow("after unpairing") << "unpaired";
        QTest::newRow("over another pairing") << "paired with another computer";
    }

    void aCallMadeAsAPairingComesIntoForceReachesIt()
    {
        QFETCH(QString, before);
        peer::TestComputer other;
        QVERIFY(other.start({Role::Computer}));
        std::unique_ptr<LinkClient> client = restoredClient(store);
        if (before != "nothing")
            QCOMPARE(waitSettled(client->pair(other.pairingCode())).kind(), "value");
        if (before == "unpaired")
            client->unpair();

        std::optional<QCoro::Task<Settled<TodayDTO>>> calling;
        connect(client.get(), &LinkClient::endpointChanged, this, [&] {
            if (!calling)
                calling.emplace(settle(client->call<TodayDTO>("today.get", {}, 5)));
        });
        QCOMPARE(waitSettled(client->pair(code())).kind(), "value");
        QVERIFY(calling);
        QCOMPARE(QCoro::waitFor(std::move(*calling)).kind(), "value");
        QCOMPARE(callsOf("today.get"), 1);
        QCOMPARE(other.calls("today.get").size(), 0);
        QCOMPARE(client->reach(), Reach::Connected);
    }

    // The share program's copy of the key is saved once the pairing is in force: an unpairing
    // before that save ends leaves no copy behind.
    void anUnpairingBeforeTheSharedCopyIsSavedLeavesNone()
    {
        auto late = std::make_shared<LateSecretStore>(store);
        late->hold("save KestrelLink.shared " + computer->device());
        const auto client = restoredClient(late);
        auto pairing = settle(client->pair(code()));
        QTRY_COMPARE(late->waiting(), 1);
        QVERIFY(client->isPaired());
        client->unpair();
        late->release();
        QCOMPARE(QCoro::waitFor(std::move(pairing)).kind(), "value");
        letTurnsPass();
        QCOMPARE(itemsIn(*store), (QMap<QString, QByteArray>()));
        QVERIFY(!QCoro::waitFor(SharedPairing(store).load()));
    }

    // The client reads back the pairing a former run stored (with a relay record), or a route
    // refresh reads its key, while the user unpairs, pairs with the same or another computer, or
    // both, and the keychain answers late: the read, the removals and the saves each end in one of
    // the six orders. After each the keychain holds exactly the items of the pairing in force,
    // which the next start restores.
    void theKeychainHoldsOnlyThePairingInForce_data()
    {
        // "restored" (the read back is over before the rest), "refresh", "unpair", "pair this",
        // "pair other"
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("inForce");   // "this", "other" or "none"
        QTest::addColumn<QStringList>("order"); // in which the held reads, removals and saves end
        const QList<std::tuple<QString, QStringList, QString>> flows{
            {"unpair, pair again", {"unpair", "pair this"}, "this"},
            {"unpair, pair another", {"unpair", "pair other"}, "other"},
            {"pair another", {"pair other"}, "other"},
            {"pair another, unpair", {"pair other", "unpair"}, "none"},
            {"pair again, unpair", {"pair this", "unpair"}, "none"},
            {"restored; refresh, unpair, pair again", {"restored", "refresh", "unpair", "pair this"}, "this"},
            {"restored; unpair, pair another", {"restored", "unpair", "pair other"}, "other"},
        };
        QStringList order{"read", "remove", "save"};
        do {
            for (const auto &[name, steps, inForce] : flows)
                QTest::addRow("%s; %s", qPrintable(name), qPrintable(order.join(", "))) << steps << inForce << order;
        } while (std::next_permutation(order.begin(), order.end()));
    }

    void theKeychainHoldsOnlyThePairingInForce()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, inForce);
        QFETCH(QStringList, order);
        pairedClient();
        store->items.insert({Keychain::service, Keychain::relayAccount}, "{\"url\":\"https://r\",\"mailbox\":\"m\"}");
        peer::TestComputer other;
        QVERIFY(other.start({Role::Computer}));
        const QString old = computer->device();
        QMultiMap<QString, QString> held; // kind: operation
        held.insert("read", "read KestrelLink " + old);
        held.insert("remove", "remove KestrelLink " + old);
        held.insert("remove", "remove KestrelLink.shared " + old);
        for (const QString &device : {old, other.device()}) {
            held.insert("save", "save KestrelLink " + device);
            held.insert("save", "save KestrelLink.shared " + device);
        }
        const auto late = std::make_shared<LateSecretStore>(store);
        const auto holdAll = [&] {
            for (const QString &operation : std::as_const(held))
                late->hold(operation);
        };
        const bool readingBack = steps.first() != "restored";
        if (readingBack)
            holdAll();
        auto client = std::make_unique<LinkClient>(late);
        if (readingBack) {
            QTRY_COMPARE(late->waiting(), 1);
        } else {
            QTRY_VERIFY(!client->isRestoring());
            holdAll();
        }
        std::vector<QCoro::Task<Settled<void>>> pairings;
        for (const QString &step : steps) {
            if (step == "restored")
                continue;
            if (step == "refresh") {
                client->refreshRoute();
                QTRY_COMPARE(late->waiting(), 1); // it reads the key
                continue;
            }
            if (step == "unpair") {
                client->unpair();
                continue;
            }
            peer::TestComputer &target = step == "pair this" ? *computer : other;
            pairings.push_back(settle(client->pair(step == "pair this" ? code() : other.pairingCode())));
            // Once the computer has confirmed, the pairing asks for its key to be saved.
            QTRY_COMPARE(target.calls("pair.confirm").size(), 1);
            QTRY_COMPARE(HttpSession::liveExchanges(), 0);
            letTurnsPass();
        }
        for (const QString &kind : order) {
            for (const QString &operation : held.values(kind))
                late->release(operation);
            letTurnsPass();
        }
        for (QCoro::Task<Settled<void>> &pairing : pairings)
            QCOMPARE(QCoro::waitFor(std::move(pairing)).kind(), "value");
        letTurnsPass();
        QCOMPARE(late->waiting(), 0);

        const peer::TestComputer *kept = inForce == "this" ? computer.get() : inForce == "other" ? &other : nullptr;
        QMap<QString, QByteArray> expected;
        if (kept) {
            QCOMPARE(client->endpoint() ? client->endpoint()->device : QString(), kept->device());
            expected.insert("KestrelLink " + kept->device(), kept->key());
            expected.insert("KestrelLink.shared " + kept->device(), kept->key());
        } else {
            QVERIFY(!client->isPaired());
        }
        QCOMPARE(itemsIn(*store), expected);
        client.reset();
        QTRY_COMPARE(HttpSession::liveExchanges(), 0);
        const auto next = restoredClient(store);
        QCOMPARE(next->endpoint() ? next->endpoint()->device : QString(), kept ? kept->device() : QString());
    }

    // A request through the relay is cancelled while the keychain is still reading the relay
    // record: it ends at once, without waiting for the keychain.
    void aRelayRequestEndsWhenCancelledWhileReadingTheKeychain()
    {
        store->items.insert({Keychain::service, Keychain::relayAccount}, "{\"url\":\"https://r\",\"mailbox\":\"m\"}");
        auto late = std::make_shared<LateSecretStore>(store);
        late->hold("read KestrelLink kx-relay");
        RelayingTransport transport(std::make_shared<HttpTransport>(HttpTransport::makeSession()), Keychain(late));
        LinkWireRequest request;
        request.method = "POST";
        request.host = AwayRelay::pseudoHost;
        request.port = computer->port();
        request.path = "/rpc";
        request.timeout = 5;
        CancelToken cancel;
        auto sending = settle(transport.send(request, cancel));
        QTRY_COMPARE(late->waiting(), 1);
        cancel.cancel();
        QTRY_VERIFY_WITH_TIMEOUT(sending.isReady(), 1000);
        QCOMPARE(QCoro::waitFor(std::move(sending)).kind(), "cancelled");
        late->release();
        QTRY_COMPARE(late->waiting(), 0);
    }
    void aReplysDigestLeavesOutItsIdAlone_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QString>("idA");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<QString>("idB");
        QTest::addColumn<bool>("same");
        const QString one = QStringLiteral("0F3A-1");
        const QString two = QStringLiteral("77B2-222");
        QTest::newRow("other ids") << QByteArray(R"({"id":"0F3A-1","ok":true,"result":[1]})") << one
                                   << QByteArray(R"({"id":"77B2-222","ok":true,"result":[1]})") << two << true;
        QTest::newRow("other result") << QByteArray(R"({"id":"0F3A-1","ok":true,"result":[1]})") << one
                                      << QByteArray(R"({"id":"77B2-222","ok":true,"result":[2]})") << two << false;
        QTest::newRow("same text, other ids") << QByteArray(R"({"id":"0F3A-1","result":"77B2-222"})") << one
                                              << QByteArray(R"({"id":"0F3A-1","result":"77B2-222"})") << two << false;
        QTest::newRow("stretches moved") << QByteArray("ab0F3A-1c") << one << QByteArray("a77B2-222bc") << two << false;
        QTest::newRow("the id twice") << QByteArray("x0F3A-1y0F3A-1") << one << QByteArray("x77B2-222y77B2-222") << two
                                      << true;
        QTest::newRow("no id") << QByteArray("[1]") << QString() << QByteArray("[1]") << QString() << true;
    }

    void aReplysDigestLeavesOutItsIdAlone()
    {
        QFETCH(QByteArray, a);
        QFETCH(QString, idA);
        QFETCH(QByteArray, b);
        QFETCH(QString, idB);
        QFETCH(bool, same);
        QCOMPARE(LinkClient::digestOf(a, idA) == LinkClient::digestOf(b, idB), same);
    }
};

QTEST_GUILESS_MAIN(LinkClientTest)
#include "tst_link_client.moc"
