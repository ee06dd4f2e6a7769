/*
 * Drives the relaying transport against a test computer and a fake relay, both run by the test
 * itself. What ties them together is the relay record in the keychain: AwayRelay::withRelay looks
 * for it when deciding whether to add the host "away.relay", and the transport reads it at each
 * send to that host to learn the address and mailbox. Tests that care about probing, retries and
 * the remembered host go through a LinkSession; those that care about the exact failure text call
 * the transport directly. Nothing listens until a test calls startAll(), which also saves a valid
 * record that some tests then replace or remove.
 */
#include "ComputerLink.h"
#include "FakeRelay.h"
#include "support/MemorySecretStore.h"
#include "support/TestSupport.h"

#include "link/AwayRelay.h"
#include "link/LinkSession.h"
#include "link/RelayingTransport.h"

#include <QJsonDocument>
#include <QtTest>

using peer::FakeRelay;
using peer::Fault;
using peer::Outcome;
using peer::RelayFault;
using peer::Role;
using testsupport::callTimeout;
using testsupport::endpointOf;
using testsupport::requestTo;
using testsupport::settledCall;

// Lets a RelayFault be held as a metatype, the form in which Qt Test keeps the columns of a data
// table; relayFailures fetches one.
Q_DECLARE_METATYPE(RelayFault)

namespace {

// Compared word for word with the transport's detail, so a change of wording there must be made
// here too. This text means that the record gave no usable address and nothing was sent.
const QString noWayOut = QStringLiteral("This iPhone doesn't know the way to the Mac from outside yet.");
// The fallback for a relay that failed without giving an error text of its own.
const QString relayFailed = QStringLiteral("The relay couldn't reach the Mac.");

// The address is encoded as given, without a check, so that noValidRecord can store bad ones.
QByteArray relayRecord(const QString &url, const QString &mailbox)
{
    RelayInfoDTO record;
    record.url = url;
    record.mailbox = mailbox;
    return wire::encode(record);
}

// Comparing the whole list of keys catches an extra key as well as a missing one.
QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

// HTTP that records each exchange it is asked for and answers it as a relay that carried the
// computer's 200 with an empty body.
class RecordingHttp : public HttpTransport
{
public:
    RecordingHttp() : HttpTransport(HttpTransport::makeSession()) {}

    QCoro::Task<HttpOutcome> exchange(HttpExchange exchange, CancelToken) override
    {
        exchanges.append(exchange);
        HttpOutcome outcome;
        outcome.kind = HttpOutcome::Kind::Reply;
        outcome.status = 200;
        // The status inside this JSON stands for the computer's answer, while the 200 above is the
        // relay's own; the transport needs both levels.
        outcome.body = QByteArrayLiteral("{\"status\":200,\"body\":\"\"}");
        co_return outcome;
    }

    QList<HttpExchange> exchanges;
};

} // namespace

// Qt Test uses one object for the whole run and calls init() and cleanup() around each test and
// each data row, so the members below are built anew every time and no fault, record or logged
// call carries over.
class AwayRelayTest : public QObject
{
    Q_OBJECT

    peer::TestComputer *computer = nullptr;
    FakeRelay *relay = nullptr;
    // Kept beside the keychain built on it, so that tests can read the log of store accesses.
    std::shared_ptr<MemorySecretStore> store;
    std::optional<Keychain> keychain;
    std::shared_ptr<RelayingTransport> transport;

    // Host 0 is the computer (the one the relay reaches), host 1 has nothing listening.
    void startAll()
    {
        QVERIFY(computer->start({Role::Computer, Role::Nothing}));
        QVERIFY(relay->start());
        // Tests of a missing or bad record must change this entry after startAll(), or it would
        // overwrite theirs.
        QVERIFY(QCoro::waitFor(keychain->save(relayRecord(relay->url(), relay->mailbox()), "kx-relay")));
    }

    // A session the connection object would build: the endpoint's hosts plus the relay.
    std::shared_ptr<LinkSession> session(QList<QString> hosts, std::optional<QString> preferred = std::nullopt)
    {
        // The relay joins the hosts only if its record is already saved, so startAll() has to come
        // first. Then an empty list of hosts gives a session that knows "away.relay" alone.
        const LinkEndpoint withRelay = QCoro::waitFor(
            AwayRelay::withRelay(*keychain, endpointOf(*computer, std::move(hosts))));
        // A preferred host is called straight away, without a probe. Tests that count envelopes
        // rely on this: with "away.relay" preferred, a successful call makes one envelope instead
        // of two.
        return std::make_shared<LinkSession>(withRelay, computer->key(), transport, std::move(preferred));
    }

    // The host name decides the route: the transport takes "away.relay" as the sign to use the
    // relay, and sends a request for another host directly.
    LinkWireRequest relayRequest() const
    {
        return requestTo(*computer, QStringLiteral("away.relay"), QStringLiteral("/hello"), QStringLiteral("GET"),
                         LinkSession::probeTimeout);
    }

    // Goes past the session, which would probe, retry and drop the failure's text.
    Settled<LinkWireReply> send(LinkWireRequest request, CancelToken cancel = {})
    {
        return waitSettled(transport->send(std::move(request), std::move(cancel)));
    }

private slots:
    void init()
    {
        testsupport::clearDefaults();
        computer = new peer::TestComputer(this);
        computer->answer(QStringLiteral("test.ok"), Outcome::success(QJsonObject{{QStringLiteral("done"), true}}));
        relay = new FakeRelay(*computer, 0, this);
        store = std::make_shared<MemorySecretStore>();
        // Must precede the transport, which is handed this keychain and so reads the records that
        // the test saves through it.
        keychain.emplace(store);
        transport = std::make_shared<RelayingTransport>(std::make_shared<HttpTransport>(HttpTransport::makeSession()),
                                                        *keychain);
    }

    void cleanup()
    {
        // Taken down in the reverse order of building: the transport before the servers it talks
        // to, and the relay before the computer it was built on. The two servers have the test
        // object as parent, so without these deletes they would live until the end of the run.
        transport.reset();
        delete relay;
        delete computer;
    }

    void withRelay_data()
    {
        QTest::addColumn<bool>("record");
        QTest::addColumn<QList<QString>>("hosts");
        QTest::addColumn<QList<QString>>("expected");
        const QList<QString> hosts{"192.168.1.20", "studio.local"};
        QTest::newRow("no record") << false << hosts << hosts;
        QTest::newRow("record") << true << hosts << QList<QString>{"192.168.1.20", "studio.local", "away.relay"};
        QTest::newRow("no hosts") << true << QList<QString>() << QList<QString>{"away.relay"};
        // A relay that is already listed keeps its place; it is neither moved to the end nor added
        // twice.
        QTest::newRow("already there") << true << QList<QString>{"away.relay", "studio.local"}
                                       << QList<QString>{"away.relay", "studio.local"};
        // A missing record only means that nothing is added; a relay listed earlier is not taken
        // out.
        QTest::newRow("kept without a record")
            << false << QList<QString>{"studio.local", "away.relay"} << QList<QString>{"studio.local", "away.relay"};
    }

    void withRelay()
    {
        QFETCH(bool, record);
        QFETCH(QList<QString>, hosts);
        QFETCH(QList<QString>, expected);
        if (record)
            QVERIFY(QCoro::waitFor(keychain->save(relayRecord("https://relay.example/k", "m"), "kx-relay")));
        LinkEndpoint given;
        given.macName = "Studio";
        given.hosts = hosts;
        given.port = 8765;
        given.device = "DEV-1";
        const LinkEndpoint once = QCoro::waitFor(AwayRelay::withRelay(*keychain, given));
        QCOMPARE(once.hosts, expected);
        // Applying it to its own result must change nothing: in the "record" row two hosts become
        // three, and three stay three.
        QCOMPARE(QCoro::waitFor(AwayRelay::withRelay(*keychain, once)).hosts, expected);
        // With the given hosts put back, comparing whole endpoints covers the remaining fields at
        // once.
        LinkEndpoint rest = once;
        rest.hosts = hosts;
        QCOMPARE(rest, given); // nothing else changes
    }

    // The probe and the call both go through the relay, in envelopes that carry only what the
    // relay needs.
    void aCallThroughTheRelay()
    {
        startAll();
        // Nothing listens at host 1, so the relay is the one way left and the probe has to find
        // it.
        const auto session = this->session({computer->host(1)});
        const auto result = settledCall(session, "test.ok");
        QCOMPARE(result.kind(), "value");
        QCOMPARE(result.value->encode(), "{\"done\":true}");
        QCOMPARE(session->workingHost(), std::optional<QString>("away.relay"));

        const auto envelopes = relay->envelopes();
        QCOMPARE(envelopes.size(), 2);
        for (const auto &relayed : envelopes) {
            QCOMPARE(relayed.http.method, "POST");
            QCOMPARE(relayed.http.path, "/relay");
            QCOMPARE(relayed.http.header("Content-Type"), "application/json");
            QVERIFY(relayed.envelope);
            QCOMPARE(relayed.envelope->value("action"), "send");
            QCOMPARE(relayed.envelope->value("mailbox"), relay->mailbox());
        }
        const QJsonObject probe = *envelopes[0].envelope;
        // The probe names no device; the key appears only in the envelope of the call below.
        QCOMPARE(sortedKeys(probe), (QStringList{"action", "body", "mailbox", "path", "timeout"}));
        QCOMPARE(probe.value("path"), "/hello");
        QCOMPARE(probe.value("body"), "");
        // The probe's own time-out is 3 s, raised here to the least the relay is given, 4 s.
        QCOMPARE(probe.value("timeout").toDouble(), 4.0);

        const QJsonObject rpc = *envelopes[1].envelope;
        QCOMPARE(sortedKeys(rpc), (QStringList{"action", "body", "device", "mailbox", "path", "timeout"}));
        QCOMPARE(rpc.value("path"), "/rpc");
        QCOMPARE(rpc.value("device"), computer->device());
        QCOMPARE(rpc.value("timeout").toDouble(), callTimeout);
        const auto delivered = computer->requests("/rpc");
        QCOMPARE(delivered.size(), 1);
        // The envelope holds the body in base64, and the computer must receive the very bytes it
        // stands for. Base64 is plain ASCII, so toLatin1() loses nothing.
        QCOMPARE(rpc.value("body").toString().toLatin1(), delivered[0].http.body.toBase64());
        QVERIFY(!delivered[0].http.body.isEmpty());
    }

    void theRelayTimeOutIsAtLeastFour_data()
    {
        QTest::addColumn<double>("timeout");
        QTest::addColumn<double>("relayed");
        QTest::newRow("short") << 1.5 << 4.0;
        QTest::newRow("long") << 12.0 << 12.0;
    }

    void theRelayTimeOutIsAtLeastFour()
    {
        QFETCH(double, timeout);
        QFETCH(double, relayed);
        startAll();
        // Preferring the relay skips the probe, so the single envelope checked below is the call's
        // own.
        QCOMPARE(settledCall(session({}, "away.relay"), "test.ok", {}, timeout).kind(), "value");
        QCOMPARE(relay->envelopes().size(), 1);
        QCOMPARE(relay->envelopes()[0].envelope->value("timeout").toDouble(), relayed);
    }

    // The exchange with the relay may last the request's time-out and 8 s more, the relay's
    // time to carry the request and its answer: a probe of 3 s waits 11 s, a call of 12 s 20 s.
    void theRelaysHttpTimeOutIsTheRequestsAndEightSeconds_data()
    {
        QTest::addColumn<double>("timeout");
        QTest::addColumn<double>("http");
        QTest::newRow("probe") << LinkSession::probeTimeout << LinkSession::probeTimeout + 8;
        // The 8 s are added to the request's own 1.5 s, not to the 4 s that the envelope would
        // state, which would give 12.
        QTest::newRow("short") << 1.5 << 9.5;
        QTest::newRow("call") << 12.0 << 20.0;
    }

    void theRelaysHttpTimeOutIsTheRequestsAndEightSeconds()
    {
        QFETCH(double, timeout);
        QFETCH(double, http);
        startAll();
        // Recording the exchange lets the time-out be read directly, with no waiting for it to run
        // out.
        const auto recording = std::make_shared<RecordingHttp>();
        RelayingTransport relaying(recording, *keychain);
        LinkWireRequest request = relayRequest();
        request.timeout = timeout;
        QCOMPARE(waitSettled(relaying.send(request, CancelToken())).kind(), "value");
        QCOMPARE(recording->exchanges.size(), 1);
        QCOMPARE(recording->exchanges[0].url, QUrl(relay->url()));
        QCOMPARE(recording->exchanges[0].timeout, http);
    }

    // The relay carried the computer's 401: the session hears a refusal, not an unreachable host.
    void theComputersStatusComesThrough()
    {
        startAll();
        computer->fault("test.ok", Fault::withStatus(401));
        const auto session = this->session({}, "away.relay");
        QCOMPARE(settledCall(session, "test.ok").kind(), "refused");
        // One request shows that a refusal ends the call, where an unreachable host would lead to
        // a probe and a second try.
        QCOMPARE(computer->requests("/rpc").size(), 1);
    }

    void aBodyThatIsNotBase64CannotBeOpened()
    {
        startAll();
        // The relay did bring an answer, so this ends as garbled and not as unreachable.
        relay->fault(RelayFault::of(RelayFault::Kind::BadBody));
        QCOMPARE(settledCall(session({}, "away.relay"), "test.ok").kind(), "garbled");
    }

    // Whatever goes wrong at the relay counts as an unreachable host: the session forgets the
    // relay and probes again, and ends unreachable when the relay keeps failing.
    void aFailingRelayIsUnreachable_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("no status") << int(RelayFault::Kind::NoStatus);
        QTest::newRow("refused") << int(RelayFault::Kind::Refuse);
        QTest::newRow("not JSON") << int(RelayFault::Kind::NotJson);
    }

    void aFailingRelayIsUnreachable()
    {
        QFETCH(int, fault);
        startAll();
        // The fault has to last through both the call and the probe after it. Set without a count,
        // as in oneFailureIsRetriedOnTheRelay, it spoils just the first exchange and the retry
        // succeeds.
        relay->fault(RelayFault::of(RelayFault::Kind(fault), "Mailbox asleep."), 100);
        const auto session = this->session({}, "away.relay");
        QCOMPARE(settledCall(session, "test.ok").kind(), "unreachable");
        QCOMPARE(session->workingHost(), std::nullopt);
        QCOMPARE(relay->envelopes().size(), 2); // the call, then the probe that found nothing
        QCOMPARE(relay->envelopes()[1].envelope->value("path"), "/hello");
    }

    void oneFailureIsRetriedOnTheRelay()
    {
        startAll();
        relay->fault(RelayFault::refuse(503, "Busy."));
        const auto session = this->session({}, "away.relay");
        QCOMPARE(settledCall(session, "test.ok").kind(), "value");
        QCOMPARE(session->workingHost(), std::optional<QString>("away.relay"));
        QCOMPARE(relay->envelopes().size(), 3); // refused call, probe, call again
    }

    // What the transport itself reports, which the session never shows.
    void relayFailures_data()
    {
        QTest::addColumn<RelayFault>("fault");
        QTest::addColumn<QString>("detail");
        QTest::newRow("no status, with error")
            << RelayFault::of(RelayFault::Kind::NoStatus, "Mailbox asleep.") << "Mailbox asleep.";
        QTest::newRow("no status") << RelayFault::of(RelayFault::Kind::NoStatus) << relayFailed;
        QTest::newRow("503 with error") << RelayFault::refuse(503, "Relay closed.") << "Relay closed.";
        QTest::newRow("503") << RelayFault::refuse(503, std::nullopt) << relayFailed;
        // The relay's own 200 is not enough: an answer without the computer's status is a failure,
        // and its error text becomes the detail.
        QTest::newRow("200 with error only") << RelayFault::refuse(200, "Nothing here.") << "Nothing here.";
        QTest::newRow("not JSON") << RelayFault::of(RelayFault::Kind::NotJson) << relayFailed;
    }

    void relayFailures()
    {
        QFETCH(RelayFault, fault);
        QFETCH(QString, detail);
        startAll();
        relay->fault(fault);
        const auto sent = send(relayRequest());
        // The transport's failure carries a text, hence this kind; through a session the same
        // faults end as plain "unreachable".
        QCOMPARE(sent.kind(), "unreachable-detail");
        QCOMPARE(sent.unreachable->detail(), detail);
    }

    void theRelaysAnswerUnwrapped()
    {
        startAll();
        const auto sent = send(relayRequest());
        QCOMPARE(sent.kind(), "value");
        QCOMPARE(sent.value->status, 200);
        // The body decodes directly as the computer's hello, so the transport has already taken
        // off both the relay's JSON and the base64.
        QCOMPARE(wire::decode<HelloDTO>(sent.value->body).app, "Kestrel");
    }

    void aWrongMailboxIsRefusedByTheRelay()
    {
        startAll();
        QVERIFY(QCoro::waitFor(keychain->save(relayRecord(relay->url(), "someone-else"), "kx-relay")));
        const auto sent = send(relayRequest());
        QCOMPARE(sent.kind(), "unreachable-detail");
        QCOMPARE(sent.unreachable->detail(), "No such mailbox.");
        // The relay turned the request down itself, so nothing may have reached the computer.
        QCOMPARE(computer->requests().size(), 0);
    }

    void aRelayThatCannotBeReached()
    {
        startAll();
        // Nothing listens at the computer's second address.
        QVERIFY(QCoro::waitFor(keychain->save(
            relayRecord(QStringLiteral("http://%1:%2/relay").arg(computer->host(1)).arg(computer->port()), "m"),
            "kx-relay")));
        const auto sent = send(relayRequest());
        QCOMPARE(sent.kind(), "unreachable-detail");
        QVERIFY(!sent.unreachable->detail().isEmpty());
        // The wording of a failed connection is not fixed here; it must only differ from the two
        // texts that mean "no address" and "the relay gave no reason".
        QVERIFY(sent.unreachable->detail() != noWayOut && sent.unreachable->detail() != relayFailed);
    }

    void aSilentRelayEndsWhenCancelled()
    {
        startAll();
        relay->fault(RelayFault::of(RelayFault::Kind::Silent));
        const CancelToken cancel;
        // Starts the send without waiting for it, since the relay will not answer and the test
        // must go on to cancel.
        auto sending = settle(transport->send(relayRequest(), cancel));
        // Waits until the relay holds the request, so that the cancel meets an exchange under way.
        // Cancelling earlier would test the same thing as aCancelledTokenSendsNothing.
        QTRY_COMPARE(relay->envelopes().size(), 1);
        cancel.cancel();
        QVERIFY(QCoro::waitFor(std::move(sending)).cancelled);
    }

    void noValidRecord_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("no record") << QByteArray();
        // Good JSON with a good address, but no mailbox, so it does not count as a record.
        QTest::newRow("not a record") << QByteArray("{\"url\":\"http://127.0.0.1/relay\"}");
        QTest::newRow("file") << relayRecord("file:///etc/passwd", "m");
        // Having a host is not enough; the scheme must be http or https as well.
        QTest::newRow("file with a host") << relayRecord("file://127.0.0.1/relay", "m");
        QTest::newRow("ftp") << relayRecord("ftp://127.0.0.1/relay", "m");
        QTest::newRow("javascript") << relayRecord("javascript:alert(1)", "m");
        QTest::newRow("no scheme") << relayRecord("127.0.0.1/relay", "m");
        QTest::newRow("no host") << relayRecord("http:///relay", "m");
        QTest::newRow("empty") << relayRecord("", "m");
        // The space is what fails: QUrl's tolerant parsing would encode it and accept the address,
        // strict parsing rejects it.
        QTest::newRow("not strict") << relayRecord("http://127.0.0.1/re lay", "m");
    }

    // A record that gives no valid http or https address fails like no record at all.
    void noValidRecord()
    {
        QFETCH(QByteArray, record);
        startAll();
        // startAll() has saved a valid record, so the row without one must remove it, not just
        // skip the save.
        if (record.isEmpty())
            QCoro::waitFor(keychain->remove("kx-relay"));
        else
            QVERIFY(QCoro::waitFor(keychain->save(record, "kx-relay")));
        const auto sent = send(relayRequest());
        QCOMPARE(sent.kind(), "unreachable-detail");
        QCOMPARE(sent.unreachable->detail(), noWayOut);
        QCOMPARE(relay->envelopes().size(), 0);
    }

    // An https address is tried (where nothing listens, so the answer is quick).
    void httpsCountsAsAnAddress()
    {
        startAll();
        const QString url = QStringLiteral("https://%1:%2/relay").arg(computer->host(1)).arg(computer->port());
        QVERIFY(QCoro::waitFor(keychain->save(relayRecord(url, relay->mailbox()), "kx-relay")));
        const auto sent = send(relayRequest());
        QCOMPARE(sent.kind(), "unreachable-detail");
        // Any other text will do: it shows that the address was accepted and the failure came
        // later.
        QVERIFY(sent.unreachable->detail() != noWayOut);
    }

    void theRecordIsReadAtEverySend()
    {
        startAll();
        QCOMPARE(send(relayRequest()).kind(), "value");
        QCoro::waitFor(keychain->remove("kx-relay"));
        QCOMPARE(send(relayRequest()).unreachable->detail(), noWayOut);
        QVERIFY(QCoro::waitFor(keychain->save(relayRecord(relay->url(), relay->mailbox()), "kx-relay")));
        QCOMPARE(send(relayRequest()).kind(), "value");
        // Three sends make three reads, counting the one that found nothing. A record kept from
        // the first send would have let the second one succeed after the removal.
        QCOMPARE(store->calls.filter("kx-relay").filter("read").size(), 3);
    }

    void otherHostsNeverTouchTheRelayRecord()
    {
        startAll();
        // Saving the record in startAll() was logged too; clearing the log leaves only what the
        // send below does.
        store->calls.clear();
        LinkWireRequest request = relayRequest();
        // Host 0 is the computer itself, so the request arrives without the relay although a valid
        // record is there.
        request.host = computer->host(0);
        const auto sent = send(request);
        QCOMPARE(sent.kind(), "value");
        QCOMPARE(sent.value->status, 200);
        QCOMPARE(store->calls, QList<QString>());
        QCOMPARE(relay->envelopes().size(), 0);
        QCOMPARE(computer->requests("/hello").size(), 1);
    }

    void aCancelledTokenSendsNothing()
    {
        startAll();
        const CancelToken cancel;
        cancel.cancel();
        // The token is cancelled before the send starts, so it must end as cancelled without an
        // envelope going out.
        QVERIFY(send(relayRequest(), cancel).cancelled);
        QCOMPARE(relay->envelopes().size(), 0);
    }
};

// Sockets and timers need an event loop but no GUI, so the test also runs where there is no
// display.
QTEST_GUILESS_MAIN(AwayRelayTest)
#include "tst_away_relay.moc"
