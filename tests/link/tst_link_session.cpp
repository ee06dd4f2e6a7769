/*
 * Drives LinkSession over HTTP against a TestComputer on loopback and checks how calls end, what
 * traffic they make and which working host they leave. For each test init makes a new peer with
 * canned answers and a new transport; start then gives the peer's hosts their roles, and session()
 * points a LinkSession at them. Calls run to their end through settledCall or waitSettled, after
 * which the requests the peer recorded are compared with what was expected. Hosts are named by
 * their index in the role list, in the tables as well as in the records. The first test needs no
 * traffic: it reads reply texts directly, on this thread and on the pool.
 */
#include "ComputerLink.h"
#include "support/TestSupport.h"

#include "link/HttpTransport.h"
#include "link/LinkCodec.h"
#include "link/LinkSession.h"
#include "platform/Defaults.h"
#include "wire/LinkEnvelope.h"
#include "wire/PairingRecords.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <functional>

using peer::Fault;
using peer::Outcome;
using peer::Role;
using testsupport::callTimeout;
using testsupport::endpointOf;
using testsupport::settledCall;

namespace {

// Far more than loopback needs and well under the 3-second probe time-out.
constexpr qint64 quickMs = 1500;

// Eight, four, four, four and twelve upper-case digits without braces. QUuid::toString() gives
// lower case in braces by default, so its plain result would not match.
const QRegularExpression upperUuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));

// The tables carry roles as plain ints; start casts them back to Role.
QList<int> rolesOf(std::initializer_list<Role> roles)
{
    QList<int> list;
    for (const Role role : roles)
        list.append(int(role));
    return list;
}

// Calls once through a session that the task alone owns, and lets it go the moment the call has
// ended, as a program that makes a session per send does.
QCoro::Task<QString> callAndLetGo(std::shared_ptr<LinkSession> session, double timeout, CancelToken cancel)
{
    // Method and params are locals of the coroutine frame, so they outlast the awaited call even
    // if it reads them by reference.
    const QString method = QStringLiteral("test.ok");
    const JSONObject params;
    auto call = session->call(method, params, timeout, QDateTime::currentDateTimeUtc(), std::move(cancel));
    const Settled<JSONValue> settled = co_await settle(std::move(call));
    // The caller moved its pointer in, so this gives up the last owner outside the call, straight
    // after the call's ending has resumed this coroutine.
    session.reset();
    co_return settled.kind();
}

// Whole milliseconds, cut toward zero: 1.9 ms counts as 1. The result is negative when `to` comes
// before `from`.
qint64 msBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// How reading `reply` as NoteDTO ends: the note's message, or the failure's user text.
QString toldAs(const std::function<std::optional<NoteDTO>()> &read)
{
    // The read runs inside the try, so a LinkFailure it throws becomes text. An empty optional
    // means something else: the envelope was accepted, but its result is no note.
    try {
        const std::optional<NoteDTO> note = read();
        return note ? QStringLiteral("note ") + note->message : QStringLiteral("unreadable result");
    } catch (const LinkFailure &failure) {
        return QStringLiteral("failure ") + failure.userText();
    }
}

} // namespace

class LinkSessionTest : public QObject
{
    Q_OBJECT

    peer::TestComputer *computer = nullptr;
    // Shared by the sessions a test makes through session(), so connections and other HTTP state
    // can carry over from one session to the next within a test, but not between tests.
    std::shared_ptr<HttpTransport> transport;

    // A role's place in the list becomes its host index: {Nothing, Computer} puts the answering
    // peer at host 1. Call this before session(), which takes the hosts from the started peer.
    void start(const QList<int> &roles)
    {
        QList<Role> list;
        for (const int role : roles)
            list.append(Role(role));
        QVERIFY(computer->start(list));
    }

    // With the default of -1 the session has no host to begin with, so its first call probes. With
    // 0 or more it begins at that host and sends there without a probe.
    std::shared_ptr<LinkSession> session(int preferred = -1) const
    {
        return std::make_shared<LinkSession>(endpointOf(*computer, computer->hosts()), computer->key(), transport,
                                             hostAt(preferred));
    }

    // Also turns the expected index of a table row into the form workingHost() returns, where -1
    // means no host.
    std::optional<QString> hostAt(int index) const
    {
        return index < 0 ? std::nullopt : std::optional(computer->host(index));
    }

private slots:
    // Each text is an opened reply to request "r". A good envelope with a bad result gives
    // "unreadable result", while a refusal or a broken envelope gives a failure.
    void aReplyIsToldAlikeOnEveryThread_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("told");
        const QString garbled = LinkFailure::garbled().userText();
        QTest::newRow("a note") << QByteArray(R"({"id":"r","ok":true,"result":{"message":"Sent."}})") << "note Sent.";
        // The message is a number where NoteDTO wants a string. That spoils the note but not the
        // envelope, so no failure is thrown.
        QTest::newRow("a result that is no note")
            << QByteArray(R"({"id":"r","ok":true,"result":{"message":7}})") << "unreadable result";
        QTest::newRow("no result") << QByteArray(R"({"id":"r","ok":true})") << "unreadable result";
        // A refusal may carry a result, and its members may come in another order; the text is
        // still found behind the nested list.
        QTest::newRow("a refusal with its text")
            << QByteArray(R"({"result":[1,{"a":null}],"id":"r","ok":false,"error":"Not now."})") << "failure Not now.";
        QTest::newRow("a refusal without one")
            << QByteArray(R"({"id":"r","ok":false})") << "failure Your Mac couldn't do that.";
        // The code decides here: the peer's own text "x" is dropped for the fixed already-done
        // text.
        QTest::newRow("already done") << QByteArray(R"({"id":"r","ok":false,"code":"duplicate","error":"x"})")
                                      << QStringLiteral("failure ") + LinkFailure::alreadyDone().userText();
        // The note is well formed, but the reply answers "q" and not "r", so it must not be taken
        // for this request's.
        QTest::newRow("another request's")
            << QByteArray(R"({"id":"q","ok":true,"result":{"message":"Sent."}})") << "failure " + garbled;
        QTest::newRow("a refusal's text of another kind")
            << QByteArray(R"({"id":"r","ok":false,"error":1})") << "failure " + garbled;
        // The result of a refusal isn't used, yet its trailing comma still makes the whole reply
        // garbled. Skipping over a member must therefore include checking it.
        QTest::newRow("a refusal whose result is not JSON")
            << QByteArray(R"({"id":"r","ok":false,"result":[1,],"error":"Not now."})") << "failure " + garbled;
        // Both members say false, but a repeated name is garbled even when the values agree.
        QTest::newRow("a name twice") << QByteArray(R"({"id":"r","ok":false,"ok":false,"error":"Not now."})")
                                      << "failure " + garbled;
        QTest::newRow("not JSON") << QByteArray("{\"id\":\"r\",") << "failure " + garbled;
    }

    // A reply read on the thread pool (readApart) and taken on the main thread ends as one read
    // there does, and as the whole envelope would tell it.
    void aReplyIsToldAlikeOnEveryThread()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, told);
        // The second member is the id the reply has to carry.
        const OpenedReply reply{text, QStringLiteral("r")};
        QCOMPARE(toldAs([&] { return reply.read<NoteDTO>(); }), told);
        // result() blocks until the pool is done, and it stands outside toldAs. A failure
        // therefore has to travel inside the Read and be thrown by take; one thrown from the pool
        // task would escape here.
        OpenedReply::Read<NoteDTO> apart = QtConcurrent::run([reply] { return reply.readApart<NoteDTO>(); }).result();
        QCOMPARE(toldAs([&] { return OpenedReply::take(std::move(apart)); }), told);
        // The longer way round: the result is first made into a JSON value and then decoded, which
        // must tell the same story as reading the note straight from the text.
        QCOMPARE(toldAs([&] { return wire::tryDecode<NoteDTO>(reply.result()); }), told);
    }

    void init()
    {
        testsupport::clearDefaults();
        computer = new peer::TestComputer(this);
        computer->answer(QStringLiteral("test.ok"), Outcome::success(QJsonObject{{QStringLiteral("done"), true}}));
        computer->answer(QStringLiteral("test.null"), Outcome::success(QJsonValue::Null));
        // The string alone has openWhereReadFrom characters, so with its quotes and envelope the
        // reply is longer than that limit.
        computer->answer(QStringLiteral("test.long"), Outcome::success(QString(LinkSession::openWhereReadFrom, u'x')));
        computer->answer(QStringLiteral("test.noResult"), Outcome::noResult());
        // A success that carries the code "duplicate", to show that the code counts in refusals
        // but not here.
        computer->answer(
            QStringLiteral("test.okDuplicate"),
            Outcome{true, QJsonObject{{QStringLiteral("done"), true}}, {}, QStringLiteral("duplicate"), {}, {}});
        computer->answer(QStringLiteral("test.refuse"),
                         Outcome::refusal(QStringLiteral("Not now."), QStringLiteral("busy")));
        computer->answer(QStringLiteral("test.refuseBare"), Outcome::refusal(std::nullopt));
        computer->answer(QStringLiteral("test.duplicate"),
                         Outcome::refusal(QStringLiteral("Seen it."), QStringLiteral("duplicate")));
        // Sends the parameters back as the result, so a test can compare both directions at once.
        computer->handle(QStringLiteral("test.echo"),
                         [](const peer::Call &call) { return Outcome::success(call.params); });
        // A new HTTP session for each test, so no kept connection from an earlier test can change
        // the counts of this one.
        transport = std::make_shared<HttpTransport>(HttpTransport::makeSession());
    }

    // The transport goes first, while the peer it may still be connected to exists. Deleting the
    // peer also takes it out of its QObject parent's children, so it isn't deleted again with the
    // test object.
    void cleanup()
    {
        transport.reset();
        delete computer;
        computer = nullptr;
    }

    // The second column is the host handed to the constructor, the third the one the session
    // should start with. An unlisted host is dropped without an error.
    void startsWithThePreferredHostOnlyWhenListed_data()
    {
        QTest::addColumn<QList<QString>>("hosts");
        QTest::addColumn<std::optional<QString>>("preferred");
        QTest::addColumn<std::optional<QString>>("workingHost");
        const QList<QString> hosts{QStringLiteral("studio.local"), QStringLiteral("100.64.0.2")};
        QTest::newRow("listed") << hosts << std::optional(QStringLiteral("100.64.0.2"))
                                << std::optional(QStringLiteral("100.64.0.2"));
        QTest::newRow("not listed") << hosts << std::optional(QStringLiteral("10.0.0.9")) << std::optional<QString>();
        // Hosts are compared letter for letter, so "Studio.local" doesn't match the listed
        // "studio.local".
        QTest::newRow("other case") << hosts << std::optional(QStringLiteral("Studio.local"))
                                    << std::optional<QString>();
        QTest::newRow("none") << hosts << std::optional<QString>() << std::optional<QString>();
    }

    void startsWithThePreferredHostOnlyWhenListed()
    {
        QFETCH(QList<QString>, hosts);
        QFETCH(std::optional<QString>, preferred);
        QFETCH(std::optional<QString>, workingHost);
        LinkEndpoint endpoint;
        endpoint.hosts = hosts;
        // The peer isn't started here: the working host is settled by the constructor, before any
        // traffic.
        const auto session = std::make_shared<LinkSession>(endpoint, QByteArray(32, 'k'), transport, preferred);
        QCOMPARE(session->workingHost(), workingHost);
    }

    void ignoredPreferredHostMeansTheFirstCallProbes()
    {
        start(rolesOf({Role::Computer}));
        const auto session = std::make_shared<LinkSession>(endpointOf(*computer, computer->hosts()), computer->key(),
                                                           transport, QStringLiteral("127.0.0.99"));
        QCOMPARE(settledCall(session, QStringLiteral("test.ok")).kind(), QStringLiteral("value"));
        QCOMPARE(computer->requests("/hello").size(), 1);
        QCOMPARE(session->workingHost(), std::optional(computer->host(0)));
    }

    // Every way a call can end, with the working host it leaves and the traffic it made.
    void callOutcomes_data()
    {
        // A row reads: roles and starting host, then method and fault, then the expected ending,
        // working host and numbers of /rpc and /hello requests. The numbers count what the peer
        // received, so a send to a host where nothing listens isn't in them.
        QTest::addColumn<QList<int>>("roles");
        QTest::addColumn<int>("preferred");
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("faultStatus");
        QTest::addColumn<int>("faultTimes");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("detail"); // the result's JSON, or the rejection's text
        QTest::addColumn<int>("workingHost");
        QTest::addColumn<int>("rpcs");
        QTest::addColumn<int>("hellos");

        const QList<int> computerOnly = rolesOf({Role::Computer});
        const int none = int(Fault::Kind::None);
        const int status = int(Fault::Kind::Status);
        const QString ok = QStringLiteral("test.ok");
        const QString done = QStringLiteral("{\"done\":true}");

        QTest::newRow("result") << computerOnly << 0 << ok << none << 0 << 0 << "value" << done << 0 << 1 << 0;
        // Nothing listens at host 0, so of three probes two are recorded. Host 1 answers as
        // another program and is passed over; host 2 wins and gets the one /rpc.
        QTest::newRow("found by the probe") << rolesOf({Role::Nothing, Role::OtherProgram, Role::Computer}) << -1 << ok
                                            << none << 0 << 0 << "value" << done << 2 << 1 << 2;
        QTest::newRow("null result") << computerOnly << 0 << "test.null" << none << 0 << 0 << "value"
                                     << "null" << 0 << 1 << 0;
        // A missing result and an explicit null both end as the value null, so callers can't tell
        // them apart.
        QTest::newRow("no result member") << computerOnly << 0 << "test.noResult" << none << 0 << 0 << "value"
                                          << "null" << 0 << 1 << 0;
        QTest::newRow("ok with code duplicate")
            << computerOnly << 0 << "test.okDuplicate" << none << 0 << 0 << "value" << done << 0 << 1 << 0;
        QTest::newRow("rejected with a text") << computerOnly << 0 << "test.refuse" << none << 0 << 0 << "rejected"
                                              << "Not now." << 0 << 1 << 0;
        QTest::newRow("rejected without a text")
            << computerOnly << 0 << "test.refuseBare" << none << 0 << 0 << "rejected"
            << "Your Mac couldn't do that." << 0 << 1 << 0;
        QTest::newRow("duplicate") << computerOnly << 0 << "test.duplicate" << none << 0 << 0 << "alreadyDone"
                                   << "" << 0 << 1 << 0;
        // Status 401 is the one status in this table that means refused; 500 and 302 are garbled.
        // In all three the host did answer, so it stays the working host and nothing is sent
        // again.
        QTest::newRow("status 401") << computerOnly << 0 << ok << status << 401 << 1 << "refused"
                                    << "" << 0 << 1 << 0;
        QTest::newRow("status 500") << computerOnly << 0 << ok << status << 500 << 1 << "garbled"
                                    << "" << 0 << 1 << 0;
        // The redirect is not followed: one /rpc is recorded and the call ends there.
        QTest::newRow("status 302") << computerOnly << 0 << ok << status << 302 << 1 << "garbled"
                                    << "" << 0 << 1 << 0;
        // A reply that doesn't open is garbled, not refused, so the user isn't told to pair again
        // because of it.
        QTest::newRow("wrong key") << computerOnly << 0 << ok << int(Fault::Kind::WrongKey) << 0 << 1 << "garbled"
                                   << "" << 0 << 1 << 0;
        QTest::newRow("wrong context") << computerOnly << 0 << ok << int(Fault::Kind::WrongContext) << 0 << 1
                                       << "garbled"
                                       << "" << 0 << 1 << 0;
        // A reply this long comes out of the session sealed and is opened where it is read.
        const QString longText = u'"' + QString(LinkSession::openWhereReadFrom, u'x') + u'"';
        QTest::newRow("long reply") << computerOnly << 0 << "test.long" << none << 0 << 0 << "value" << longText << 0
                                    << 1 << 0;
        // The wrong key comes to light later for a long reply, when it is opened at the reader,
        // but the call must end just as it does for a short one.
        QTest::newRow("long reply, wrong key")
            << computerOnly << 0 << "test.long" << int(Fault::Kind::WrongKey) << 0 << 1 << "garbled"
            << "" << 0 << 1 << 0;
        QTest::newRow("long reply, not an envelope")
            << computerOnly << 0 << "test.long" << int(Fault::Kind::NotEnvelope) << 0 << 1 << "garbled"
            << "" << 0 << 1 << 0;
        QTest::newRow("short box") << computerOnly << 0 << ok << int(Fault::Kind::ShortBox) << 0 << 1 << "garbled"
                                   << "" << 0 << 1 << 0;
        QTest::newRow("reply for another id")
            << computerOnly << 0 << ok << int(Fault::Kind::OtherId) << 0 << 1 << "garbled"
            << "" << 0 << 1 << 0;
        QTest::newRow("not a reply envelope")
            << computerOnly << 0 << ok << int(Fault::Kind::NotEnvelope) << 0 << 1 << "garbled"
            << "" << 0 << 1 << 0;
        // A second good host is listed, yet there is no probe and no second send: an oversized
        // reply shows that the host was reached, unlike a lost connection.
        QTest::newRow("transport garbled, no retry")
            << rolesOf({Role::Computer, Role::Computer}) << 0 << ok << int(Fault::Kind::Huge) << 0 << 1 << "garbled"
            << "" << 0 << 1 << 0;
        // The send to host 0 reaches nobody, so it isn't counted. The probe records one /hello at
        // host 1, and the second send, the one /rpc recorded, succeeds there.
        QTest::newRow("unreachable, found again")
            << rolesOf({Role::Nothing, Role::Computer}) << 0 << ok << none << 0 << 0 << "value" << done << 1 << 1 << 1;
        // The other program gets the /hello but doesn't count as the computer. The session then
        // forgets host 0 as well and leaves no working host.
        QTest::newRow("unreachable, probe finds none")
            << rolesOf({Role::Nothing, Role::OtherProgram}) << 0 << ok << none << 0 << 0 << "unreachable"
            << "" << -1 << 0 << 1;
        // Send, drop, probe, send, drop: two /rpc and one /hello. The probe did find host 0, but
        // after the second drop the call gives up and clears it; there is no third send.
        QTest::newRow("unreachable twice")
            << computerOnly << 0 << ok << int(Fault::Kind::Drop) << 0 << 2 << "unreachable"
            << "" << -1 << 2 << 1;
        // Without a starting host the probe comes first, and as it finds nobody the request is
        // never sent.
        QTest::newRow("no host answers") << rolesOf({Role::OtherProgram, Role::Nothing}) << -1 << ok << none << 0 << 0
                                         << "unreachable"
                                         << "" << -1 << 0 << 1;
    }

    void callOutcomes()
    {
        QFETCH(QList<int>, roles);
        QFETCH(int, preferred);
        QFETCH(QString, method);
        QFETCH(int, fault);
        QFETCH(int, faultStatus);
        QFETCH(int, faultTimes);
        QFETCH(QString, kind);
        QFETCH(QString, detail);
        QFETCH(int, workingHost);
        QFETCH(int, rpcs);
        QFETCH(int, hellos);
        start(roles);
        // Rows without a fault pass kind None and a count of 0. The fault belongs to the method,
        // so it doesn't touch /hello.
        computer->fault(method, Fault{Fault::Kind(fault), faultStatus, 0}, faultTimes);
        // The local variable hides the member function of the same name even in its own
        // initializer, hence this->.
        const auto session = this->session(preferred);

        const auto settled = settledCall(session, method);
        QCOMPARE(settled.kind(), kind);
        // Compared as parsed JSON, so spacing in the reply doesn't matter. An absent value is
        // caught by the kind above.
        if (settled.value)
            QCOMPARE(*settled.value, JSONValue::read(detail.toUtf8()));
        // For the kinds without a text of their own the detail is empty and isn't compared.
        if (kind == QLatin1String("rejected"))
            QCOMPARE(settled.failure->userText(), detail);
        QCOMPARE(session->workingHost(), hostAt(workingHost));
        QCOMPARE(computer->requests("/rpc").size(), rpcs);
        QCOMPARE(computer->requests("/hello").size(), hellos);
    }

    void wrongKeySizeSendsNothing()
    {
        start(rolesOf({Role::Computer}));
        // One byte short of the 32-byte key. The call must fail before anything leaves, not send a
        // request that can't be sealed.
        const auto session = std::make_shared<LinkSession>(endpointOf(*computer, computer->hosts()),
                                                           computer->key().left(31), transport, computer->host(0));
        auto task = session->call(QStringLiteral("test.ok"), {}, callTimeout, QDateTime::currentDateTimeUtc(), {});
        // No event loop has run since the call was made, so being ready shows that it ended
        // without suspending.
        QVERIFY(task.isReady());
        QCOMPARE(waitSettled(std::move(task)).kind(), QStringLiteral("garbled"));
        QVERIFY(computer->requests().isEmpty());
    }

    void noHostsIsUnreachableAtOnce()
    {
        start(rolesOf({Role::Computer}));
        // The peer is running, but the endpoint lists no hosts. With nothing to probe the call
        // ends at once and doesn't wait for a time-out.
        const auto session = std::make_shared<LinkSession>(endpointOf(*computer, {}), computer->key(), transport);
        auto task = session->call(QStringLiteral("test.ok"), {}, callTimeout, QDateTime::currentDateTimeUtc(), {});
        QVERIFY(task.isReady());
        QCOMPARE(waitSettled(std::move(task)).kind(), QStringLiteral("unreachable"));
        QVERIFY(computer->requests().isEmpty());
    }

    void theComputerWordIsReadWhenTheReplyIsHandled()
    {
        start(rolesOf({Role::Computer}));
        const auto session = this->session(0);
        // Stored after the session is made and before the reply comes, so a word read in the
        // constructor would still give "Mac" below.
        platform::standardDefaults()->setValue(QStringLiteral("words.computer"), QStringLiteral("PC"));
        const auto settled = settledCall(session, QStringLiteral("test.refuseBare"));
        QCOMPARE(settled.failure, std::optional(LinkFailure::rejected(QStringLiteral("Your PC couldn't do that."))));
    }

    void requestCarriesTheEnvelope_data()
    {
        QTest::addColumn<QByteArray>("params");
        QTest::newRow("no parameters") << QByteArray("{}");
        QTest::newRow("parameters") << QByteArray("{\"action\":\"press\",\"count\":2,\"list\":[true,null]}");
    }

    // Looks at one request from both sides: the echo shows that the parameters survive the round
    // trip, and the recorded request shows the headers and envelope that carried them.
    void requestCarriesTheEnvelope()
    {
        QFETCH(QByteArray, params);
        start(rolesOf({Role::Computer}));
        const auto session = this->session(0);
        // 1700000000250 ms is 1700000000.25 s, the form ts has in the envelope. A quarter is exact
        // in binary, so no rounding comes into the comparison.
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(1700000000250, Qt::UTC);
        const JSONValue sent = JSONValue::read(params);

        const auto settled = waitSettled(
            session->call(QStringLiteral("test.echo"), sent.toObject(), callTimeout, now, CancelToken()));
        QCOMPARE(settled.kind(), QStringLiteral("value"));
        QCOMPARE(*settled.value, sent);

        const auto rpcs = computer->requests("/rpc");
        QCOMPARE(rpcs.size(), 1);
        const peer::HttpRequest &http = rpcs[0].http;
        QCOMPARE(http.method, QByteArray("POST"));
        QCOMPARE(http.header("X-KX-Device"), computer->device().toUtf8());
        QCOMPARE(http.header("Content-Type"), QByteArray("application/octet-stream"));
        QVERIFY(rpcs[0].envelope);
        const QJsonObject envelope = *rpcs[0].envelope;
        const QString id = envelope.value(u"id").toString();
        QVERIFY2(upperUuid.match(id).hasMatch(), qPrintable(id));
        QCOMPARE(envelope.value(u"ts").toDouble(), 1700000000.25);
        QCOMPARE(envelope.value(u"method").toString(), QStringLiteral("test.echo"));
        QCOMPARE(envelope.value(u"params"), QJsonDocument::fromJson(params).object());
    }

    // A request's id is a random UUID in upper case, never the same twice.
    void requestIdsAreRandomUuids()
    {
        start(rolesOf({Role::Computer}));
        // The pointer to this session is gone after the statement. The sealer goes on with the key
        // and context it carries, which is why it can seal without the session at hand.
        const LinkSession::Sealer sealer = session(0)->sealer();
        QSet<QString> ids;
        for (int i = 0; i < 1000; ++i) {
            const auto sealed = sealer.seal(QStringLiteral("test.echo"), {}, QDateTime::currentDateTimeUtc());
            QVERIFY(sealed);
            QVERIFY2(upperUuid.match(sealed->id).hasMatch(), qPrintable(sealed->id));
            // The pattern checks the spelling; this checks the bits that mark a UUID as random
            // (version 4) and of the standard variant.
            const QUuid uuid(sealed->id);
            QCOMPARE(uuid.version(), QUuid::Random);
            QCOMPARE(uuid.variant(), QUuid::DCE);
            ids.insert(sealed->id);
        }
        // A repeated id would fall together with the first in the set and leave fewer than 1000.
        QCOMPARE(ids.size(), 1000);
    }

    // A parameter written into the box in place makes the very text the writer makes of it as a
    // string, whatever the other parameters and wherever its name comes among them.
    void aTextWrittenInPlaceIsTheWritersText_data()
    {
        // Name and text are the parameter written in place; others is the JSON object of the
        // remaining parameters.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("others");
        const QByteArray piece = "{\"id\":\"upload-1\",\"index\":3}";
        QTest::newRow("empty") << "data" << QByteArray() << piece;
        QTest::newRow("one group") << "data" << QByteArray("QUJD") << piece;
        QTest::newRow("padded") << "data" << QByteArray("QQ==") << piece;
        // 204800 characters, to cover a text far larger than the envelope around it.
        QTest::newRow("long") << "data" << QByteArray(200 * 1024, 'Q') << piece;
        QTest::newRow("alone") << "data" << QByteArray("QUJD") << QByteArray("{}");
        // The id's value, once unescaped, looks like the very spot where the text belongs. Finding
        // the place by searching the finished JSON for it could put the text inside the id.
        QTest::newRow("others with quotes") << "data" << QByteArray("QUJD")
                                            << QByteArray("{\"id\":\"\\\"params\\\":{\\\"data\\\":\\\"\\\"\","
                                                          "\"index\":1,\"k\\\"\":\"\u00e9\"}");
        // In name order "data" comes before id and index and "zz" after both, so the text has to
        // fit in at the end as well as at the front.
        QTest::newRow("its name after others") << "zz" << QByteArray("QUJD") << piece;
        // The quote in the name needs a backslash in the JSON, which also makes the name longer
        // there than it is here.
        QTest::newRow("a name to escape") << "da\"ta" << QByteArray("QUJD") << piece;
    }

    void aTextWrittenInPlaceIsTheWritersText()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, others);
        start(rolesOf({Role::Computer}));
        const LinkSession::Sealer sealer = session(0)->sealer();
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(1700000000250, Qt::UTC);
        const JSONObject params = JSONValue::read(others).toObject();
        // The size is stated before the text exists, and the function then has to fill exactly
        // that many bytes. It holds its own copy of the text, so it can still run after this
        // scope.
        const auto written = std::make_shared<const LinkSession::WrittenText>(LinkSession::WrittenText{
            name, text.size(), [text](char *out) { std::copy(text.begin(), text.end(), out); }});

        const auto sealed = sealer.seal(QStringLiteral("toss.chunk"), params, written, now);
        QVERIFY(sealed);
        // Compares pointers: the sealed request keeps the same WrittenText object and not a copy
        // of it.
        QCOMPARE(sealed->written, written);
        LinkRequest request;
        // The id is random, so the expected envelope has to borrow it from the sealed one; the
        // other fields are built here independently.
        request.id = sealed->id;
        request.ts = 1700000000.25;
        request.method = QStringLiteral("toss.chunk");
        JSONObject whole = params;
        whole.insert_or_assign(name, JSONValue(JSONValue::Utf8{text}));
        request.params = JSONValue(whole);
        // Opening the box gives the plain text, which is compared byte for byte with a request
        // holding the text as an ordinary string.
        QCOMPARE(LinkCodec::open(sealed->bytes, sealer.key, sealer.context), wire::encode(request));
    }

    void probeFindsTheOnlyAnsweringHostQuickly()
    {
        // Host 0 has no listener, 1 and 4 stay silent, 2 and 3 give wrong answers, and the
        // computer comes last. Probing one after another would spend a time-out on each silent
        // host and miss the limit below.
        start(rolesOf(
            {Role::Nothing, Role::BlackHole, Role::OtherProgram, Role::NotHttp, Role::BlackHole, Role::Computer}));
        const auto session = this->session();
        QElapsedTimer clock;
        clock.start();
        const auto begun = std::chrono::steady_clock::now();

        const auto settled = waitSettled(session->findHost(LinkSession::probeTimeout, CancelToken()));
        QCOMPARE(settled.kind(), QStringLiteral("value"));
        QCOMPARE(*settled.value, std::optional(computer->host(5)));
        QCOMPARE(session->workingHost(), std::optional(computer->host(5)));
        QVERIFY2(clock.elapsed() < quickMs, qPrintable(QString::number(clock.elapsed())));

        // A probe reached every listening host at about the same time; none carried a device or a
        // body. (curl may send a GET again when a kept connection closed on it unanswered.)
        const auto hellos = computer->requests("/hello");
        // A set and not a count, because a repeated GET must not fail the test. Host 0 can't
        // appear in it, as nobody there records anything.
        QSet<int> probed;
        for (const peer::Recorded &hello : hellos) {
            probed.insert(hello.host);
            QCOMPARE(hello.http.method, QByteArray("GET"));
            QVERIFY(!hello.http.hasHeader("X-KX-Device"));
            QVERIFY(hello.http.body.isEmpty());
            QVERIFY(!hello.http.hasHeader("Content-Length") || hello.http.header("Content-Length") == "0");
            QVERIFY(msBetween(begun, hello.http.arrival) < quickMs);
        }
        QCOMPARE(probed, QSet<int>({1, 2, 3, 4, 5}));
        // The probes that lost were cancelled: the black holes see their connections close.
        QTRY_COMPARE(computer->openConnections(1), 0);
        QTRY_COMPARE(computer->openConnections(4), 0);

        // The call goes straight to the winner.
        QCOMPARE(settledCall(session, QStringLiteral("test.ok")).kind(), QStringLiteral("value"));
        // Counts the /hello requests at host 5. It is used after the call, so a count of 1 means
        // that the call made no probe of its own.
        const auto atWinner = [this] {
            const auto all = computer->requests("/hello");
            return std::count_if(all.begin(), all.end(), [](const peer::Recorded &r) { return r.host == 5; });
        };
        QCOMPARE(atWinner(), 1);
        QCOMPARE(computer->requests("/rpc").first().host, 5);
    }

    void probeTakesTheFirstAnswerNotTheFirstListed()
    {
        start(rolesOf({Role::Slow, Role::Computer}));
        // 2500 ms lies between the 1500 ms limit and the 3-second probe time-out. The slow host
        // would still answer in time, so a probe that waited for it would pass the host check or
        // fail it, but would surely break the limit.
        computer->setSlowDelay(2500);
        const auto session = this->session();
        QElapsedTimer clock;
        clock.start();
        const auto settled = waitSettled(session->findHost(LinkSession::probeTimeout, CancelToken()));
        QCOMPARE(*settled.value, std::optional(computer->host(1)));
        QVERIFY2(clock.elapsed() < quickMs, qPrintable(QString::number(clock.elapsed())));
        // The probe that lost is dropped, not left to finish; the close reaches the peer a little
        // later, so this polls.
        QTRY_COMPARE(computer->openConnections(0), 0);
    }

    void probeThatFindsNothingClearsTheWorkingHost()
    {
        start(rolesOf({Role::OtherProgram, Role::Nothing}));
        // The session starts with host 0 as its working host although another program answers
        // there, since nothing is checked until a request goes out.
        const auto session = this->session(0);
        QCOMPARE(session->workingHost(), std::optional(computer->host(0)));
        const auto settled = waitSettled(session->findHost(LinkSession::probeTimeout, CancelToken()));
        // Finding nobody is a normal result of findHost, a value holding an empty optional. It is
        // call that turns it into unreachable.
        QCOMPARE(settled.kind(), QStringLiteral("value"));
        QCOMPARE(*settled.value, std::optional<QString>());
        QCOMPARE(session->workingHost(), std::optional<QString>());
    }

    void retrySendsTheSameBytes()
    {
        start(rolesOf({Role::Computer}));
        // Carried out, then the connection closes unanswered: the phone probes and sends again.
        computer->fault(QStringLiteral("test.ok"), Fault::of(Fault::Kind::Drop));
        const auto session = this->session(0);

        const auto settled = settledCall(session, QStringLiteral("test.ok"));
        // The first send was already carried out, so the peer takes the second for a duplicate.
        // That works because both carry the same id; a new id would have run the method twice.
        QCOMPARE(settled.kind(), QStringLiteral("alreadyDone"));
        QCOMPARE(session->workingHost(), std::optional(computer->host(0)));

        const auto &all = computer->requests();
        // One send, one probe, one repeat, recorded in the order they arrived.
        QCOMPARE(all.size(), 3);
        QCOMPARE(all[0].http.path, QByteArray("/rpc"));
        QCOMPARE(all[1].http.path, QByteArray("/hello"));
        QCOMPARE(all[2].http.path, QByteArray("/rpc"));
        QCOMPARE(all[2].http.body, all[0].http.body); // nonce, id and time stamp alike
        QCOMPARE(all[2].http.header("X-KX-Device"), all[0].http.header("X-KX-Device"));
        QVERIFY(all[0].envelope);
        QCOMPARE(all[2].envelope, all[0].envelope);
    }

    void cancellingADeliveryPassesThrough()
    {
        start(rolesOf({Role::BlackHole, Role::Computer}));
        const auto session = this->session(0);
        CancelToken cancel;
        auto task = session->call(QStringLiteral("test.ok"), {}, callTimeout, QDateTime::currentDateTimeUtc(), cancel);
        // Waits until the request has reached the silent host, so the cancel meets a delivery
        // under way and not one that hasn't begun.
        QTRY_COMPARE(computer->requests("/rpc").size(), 1);

        cancel.cancel();
        QCOMPARE(waitSettled(std::move(task)).kind(), QStringLiteral("cancelled"));
        QTRY_COMPARE(computer->openConnections(0), 0);
        // Cancelling says nothing about the host, so it is kept, and no probe goes out even though
        // host 1 would have answered.
        QCOMPARE(session->workingHost(), std::optional(computer->host(0)));
        QVERIFY(computer->requests("/hello").isEmpty());
    }

    void cancellingAProbePassesThrough()
    {
        start(rolesOf({Role::BlackHole}));
        // Without a starting host the call probes first, so the cancel below falls into the probe
        // and the request itself must not follow.
        const auto session = this->session();
        CancelToken cancel;
        auto task = session->call(QStringLiteral("test.ok"), {}, callTimeout, QDateTime::currentDateTimeUtc(), cancel);
        QTRY_COMPARE(computer->requests("/hello").size(), 1);

        cancel.cancel();
        QCOMPARE(waitSettled(std::move(task)).kind(), QStringLiteral("cancelled"));
        QTRY_COMPARE(computer->openConnections(0), 0);
        QVERIFY(computer->requests("/rpc").isEmpty());
    }

    void noCookieComesBack()
    {
        start(rolesOf({Role::OtherProgram, Role::Computer}));
        // A new session without a starting host each time, so each round probes both hosts. The
        // three share one transport, which is where a stored cookie would be sent from again.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(settledCall(session(), QStringLiteral("test.ok")).kind(), QStringLiteral("value"));
        // Three rounds of two /hello and one /rpc give 9 answers with a cookie. It may be more if
        // a GET was repeated.
        QVERIFY(computer->cookiesSet() >= 9);
        QCOMPARE(computer->cookiesReturned(), 0);
    }

    // However the exchange under a call ends, the caller may drop the session, its transport and
    // their HTTP session as soon as it goes on.
    void theCallerMayLetGoAsSoonAsItGoesOn_data()
    {
        QTest::addColumn<QList<int>>("roles");
        QTest::addColumn<int>("fault");
        QTest::addColumn<double>("timeout");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("kind");
        const QList<int> computerOnly = rolesOf({Role::Computer});
        const int none = int(Fault::Kind::None);
        QTest::newRow("result") << computerOnly << none << callTimeout << false << "value";
        QTest::newRow("reply cap") << computerOnly << int(Fault::Kind::Huge) << callTimeout << false << "garbled";
        // The silent host takes the first send and uses up 0.3 s. The time-out counts as
        // unreachable, so the probe finds host 1 and the second send gets the value.
        QTest::newRow("time-out, then found again")
            << rolesOf({Role::BlackHole, Role::Computer}) << none << 0.3 << false << "value";
        QTest::newRow("cancelled") << rolesOf({Role::BlackHole}) << none << callTimeout << true << "cancelled";
    }

    void theCallerMayLetGoAsSoonAsItGoesOn()
    {
        QFETCH(QList<int>, roles);
        QFETCH(int, fault);
        QFETCH(double, timeout);
        QFETCH(bool, cancel);
        QFETCH(QString, kind);
        start(roles);
        computer->fault(QStringLiteral("test.ok"), Fault::of(Fault::Kind(fault)));
        auto http = HttpTransport::makeSession();
        // Watches the HTTP session without owning it. The transport gets the one strong pointer
        // and the LinkSession the one transport, so dropping the LinkSession has to free the whole
        // chain.
        const std::weak_ptr watch = http;
        auto own = std::make_shared<LinkSession>(endpointOf(*computer, computer->hosts()), computer->key(),
                                                 std::make_shared<HttpTransport>(std::move(http)), computer->host(0));
        CancelToken token;

        // The session is moved in, so the test keeps no owner; the coroutine lets go of it as soon
        // as the call has settled.
        auto task = callAndLetGo(std::move(own), timeout, token);
        if (cancel) {
            // Cancels once the request is at the peer, so that an exchange is really open when it
            // is torn down.
            QTRY_COMPARE(computer->requests("/rpc").size(), 1);
            token.cancel();
        }
        QCOMPARE(QCoro::waitFor(std::move(task)), kind);
        // If anything still held the HTTP session after the call, it would be alive here.
        QVERIFY(watch.expired());
        QTRY_COMPARE(computer->openConnections(0), 0);
    }

    void aCallKeepsItsSessionAlive()
    {
        start(rolesOf({Role::Computer}));
        // The delay keeps the reply away long enough for the owner to let go while the call is
        // still under way.
        computer->fault(QStringLiteral("test.ok"), Fault::delay(100));
        auto session = this->session(0);
        const std::weak_ptr<LinkSession> watch = session;
        auto task = session->call(QStringLiteral("test.ok"), {}, callTimeout, QDateTime::currentDateTimeUtc(), {});
        session.reset(); // the owner moves on to a new session

        // The owner's pointer is gone, so the running call itself must be holding the session.
        QVERIFY(!watch.expired());
        QCOMPARE(waitSettled(std::move(task)).kind(), QStringLiteral("value"));
        // The call's own hold ends with it; one that stayed would keep the session for good.
        QVERIFY(watch.expired());
    }

    // A call made ready is sealed on the thread pool at once; one that waited more than a second
    // before it went is sealed again, so its time stamp is when it was sent.
    void aReadyCallThatWaitedIsSealedAfresh()
    {
        start(rolesOf({Role::Computer}));
        const auto session = this->session(0);
        const double made = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
        // Both calls are prepared at the same moment. The first goes out right away with its first
        // seal, the second waits past the limit.
        LinkSession::ReadyCall early = session->prepare(QStringLiteral("test.echo"), {{"n", JSONValue(1.0)}});
        LinkSession::ReadyCall late = session->prepare(QStringLiteral("test.echo"), {{"n", JSONValue(2.0)}});
        QCOMPARE(waitSettled(session->sendReady(std::move(early), callTimeout, {})).kind(), QStringLiteral("value"));

        // 200 ms beyond freshForMs, so a small timer error can't leave the second call still
        // fresh.
        QTest::qWait(int(LinkSession::freshForMs) + 200);
        const double sending = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
        QCOMPARE(waitSettled(session->sendReady(std::move(late), callTimeout, {})).kind(), QStringLiteral("value"));

        const QList<peer::Call> calls = computer->calls(QStringLiteral("test.echo"));
        QCOMPARE(calls.size(), 2);
        // Sealing again has to use the parameters given to prepare, so n is still 2.
        QCOMPARE(calls[1].params.value("n").toDouble(), 2.0);
        QVERIFY(calls[0].ts < made + 0.5);
        // An old seal would be at least freshForMs + 200 ms too early. The 10 ms allow for
        // rounding between the two clock readings.
        QVERIFY2(calls[1].ts >= sending - 0.01, qPrintable(QString::number(sending - calls[1].ts)));
        // JSON can't express NaN, so this call can't be sealed. prepare doesn't report that; it
        // shows when the call is sent, as garbled, and the peer still counts two calls.
        LinkSession::ReadyCall unwritable = session->prepare(QStringLiteral("test.echo"), {{"n", JSONValue(qQNaN())}});
        QCOMPARE(waitSettled(session->sendReady(std::move(unwritable), callTimeout, {})).kind(),
                 QStringLiteral("garbled"));
        QCOMPARE(computer->calls(QStringLiteral("test.echo")).size(), 2);
    }
};

// A QCoreApplication is enough here: the sockets, timers and QTRY checks need its event loop but
// no window system.
QTEST_GUILESS_MAIN(LinkSessionTest)
#include "tst_link_session.moc"
