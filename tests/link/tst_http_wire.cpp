// The HTTP transport against a peer that answers with exactly the bytes each test gives it.

#include "ScriptedPeer.h"
#include "support/Settled.h"

#include "link/HttpTransport.h"
#include "link/LinkSession.h"

#include <QDir>
#include <QtTest>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <optional>

using peer::ScriptedPeer;
using End = ScriptedPeer::End;
using namespace std::chrono;

Q_DECLARE_METATYPE(ScriptedPeer::End)
Q_DECLARE_METATYPE(ScriptedPeer::Answer)

namespace {

constexpr double timeout = 5.0;

const QByteArray okHead = "HTTP/1.1 200 OK\r\n";

nanoseconds processCpuTime()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return seconds(now.tv_sec) + nanoseconds(now.tv_nsec);
}

// CPU time the process spends, on all its threads, while the event loop runs for `wall` with
// nothing left to do.
milliseconds cpuWhileIdle(milliseconds wall)
{
    const nanoseconds before = processCpuTime();
    QTest::qWait(int(wall.count()));
    return duration_cast<milliseconds>(processCpuTime() - before);
}

std::optional<quint16> portOf(const sockaddr_storage &address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return std::nullopt;
}

// TCP_NODELAY of each of this process's sockets connected to `port`.
QList<bool> noDelayOfSocketsTo(quint16 port)
{
    QList<bool> found;
    const QStringList entries = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
    for (const QString &entry : entries) {
        const int fd = entry.toInt();
        struct stat status
        {};
        if (fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode))
            continue;
        sockaddr_storage remote{};
        socklen_t length = sizeof remote;
        if (getpeername(fd, reinterpret_cast<sockaddr *>(&remote), &length) != 0 || portOf(remote) != port)
            continue;
        int noDelay = 0;
        socklen_t size = sizeof noDelay;
        if (getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size) == 0)
            found.append(noDelay != 0);
    }
    return found;
}

// Sends once through a transport that the task alone owns, and lets it go the moment the
// exchange has ended, as a program that makes a session per send does.
QCoro::Task<QString> sendAndLetGo(std::shared_ptr<HttpTransport> transport, LinkWireRequest request, CancelToken cancel)
{
    const Settled<LinkWireReply> settled = co_await settle(transport->send(std::move(request), std::move(cancel)));
    transport.reset();
    co_return settled.kind();
}

} // namespace

class HttpWireTest : public QObject
{
    Q_OBJECT

    ScriptedPeer *peer = nullptr;
    std::shared_ptr<HttpTransport> transport;

    LinkWireRequest request(const QString &method = QStringLiteral("POST"), double seconds = timeout) const
    {
        LinkWireRequest wire;
        wire.method = method;
        wire.host = peer->host();
        wire.port = peer->port();
        wire.path = QStringLiteral("/rpc");
        wire.body = "sealed";
        wire.timeout = seconds;
        return wire;
    }

    Settled<LinkWireReply> send(const LinkWireRequest &wire, CancelToken cancel = {})
    {
        return waitSettled(transport->send(wire, std::move(cancel)));
    }

private slots:
    void init()
    {
        peer = new ScriptedPeer(this);
        QVERIFY(peer->listen());
        transport = std::make_shared<HttpTransport>(HttpTransport::makeSession());
    }

    void cleanup()
    {
        transport.reset();
        delete peer;
        peer = nullptr;
    }

    // Whatever status answers, it is the reply: a redirect is neither followed nor a failure.
    void everyStatusIsAReply_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        const auto redirect = [](const QByteArray &status) {
            return "HTTP/1.1 " + status
                + "\r\nLocation: http://127.0.0.1:1/elsewhere\r\nContent-Length: 5\r\n\r\nmoved";
        };
        QTest::newRow("301") << redirect("301 Moved Permanently") << 301 << QByteArray("moved");
        QTest::newRow("303") << redirect("303 See Other") << 303 << QByteArray("moved");
        QTest::newRow("307") << redirect("307 Temporary Redirect") << 307 << QByteArray("moved");
        QTest::newRow("308") << redirect("308 Permanent Redirect") << 308 << QByteArray("moved");
        QTest::newRow("after an interim 100")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok") << 200
            << QByteArray("ok");
        QTest::newRow("HTTP/1.0, body to the close")
            << QByteArray("HTTP/1.0 200 OK\r\n\r\nabc") << 200 << QByteArray("abc");
        QTest::newRow("the same length twice")
            << okHead + "Content-Length: 3\r\nContent-Length: 3\r\n\r\nabc" << 200 << QByteArray("abc");
        QTest::newRow("chunks, an extension and a trailer")
            << okHead + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2;x=1\r\nde\r\n0\r\nContent-Length: 9\r\n\r\n"
            << 200 << QByteArray("abcde");
        QTest::newRow("an odd status") << QByteArray("HTTP/1.1 599 Whatever\r\nContent-Length: 0\r\n\r\n") << 599
                                       << QByteArray();
    }

    void everyStatusIsAReply()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        peer->script(ScriptedPeer::bytes(answer));

        const auto settled = send(request());
        QCOMPARE(settled.kind(), QStringLiteral("value"));
        QCOMPARE(settled.value->status, status);
        QCOMPARE(settled.value->body, body);
        QCOMPARE(peer->requests().size(), 1);
        QCOMPARE(peer->connectionsAccepted(), 1);
    }

    // An answer that is not usable HTTP is garbled; a connection that ends inside one is an
    // unreachable host (the session then probes and sends the same bytes again).
    void sortsWhatComesBack_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<End>("end");
        QTest::addColumn<QString>("kind");
        const auto chunked = [](const QByteArray &chunks) {
            return okHead + "Transfer-Encoding: chunked\r\n\r\n" + chunks;
        };
        QTest::newRow("not HTTP") << QByteArray("KESTREL-PEER 9 this is not an HTTP reply\r\n\r\n") << End::Close
                                  << "garbled";
        QTest::newRow("not HTTP, kept open") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n") << End::Open << "garbled";
        QTest::newRow("broken status line") << QByteArray("HTTP/1.1 abc\r\n\r\n") << End::Close << "garbled";
        QTest::newRow("header without a colon")
            << okHead + "Content-Length: 3\r\nbroken\r\n\r\nabc" << End::Open << "garbled";
        QTest::newRow("chunk size not hex") << chunked("zz\r\nabc\r\n0\r\n\r\n") << End::Open << "garbled";
        QTest::newRow("chunk size negative") << chunked("-1\r\nabc\r\n0\r\n\r\n") << End::Open << "garbled";
        QTest::newRow("chunk size too long")
            << chunked("fffffffffffffffffffff\r\nabc\r\n0\r\n\r\n") << End::Open << "garbled";
        QTest::newRow("chunk longer than its size") << chunked("3\r\nabcX\r\n0\r\n\r\n") << End::Open << "garbled";
        QTest::newRow("two different lengths")
            << okHead + "Content-Length: 3\r\nContent-Length: 5\r\n\r\nabcde" << End::Open << "garbled";
        QTest::newRow("a length list that disagrees")
            << okHead + "Content-Length: 3, 5\r\n\r\nabcde" << End::Open << "garbled";
        QTest::newRow("length not a number") << okHead + "Content-Length: abc\r\n\r\nabc" << End::Open << "garbled";
        QTest::newRow("closed without a word") << QByteArray() << End::Close << "unreachable-detail";
        QTest::newRow("closed inside the head") << okHead + "Content-Length: 2\r\n"
                                                << End::Close << "unreachable-detail";
        QTest::newRow("closed after the status line") << okHead << End::Close << "unreachable-detail";
        QTest::newRow("reset inside the body")
            << okHead + "Content-Length: 10\r\n\r\nabc" << End::Reset << "unreachable-detail";
        QTest::newRow("closed inside the chunks") << chunked("3\r\nabc\r\n") << End::Close << "unreachable-detail";
    }

    void sortsWhatComesBack()
    {
        QFETCH(QByteArray, answer);
        QFETCH(End, end);
        QFETCH(QString, kind);
        peer->script(ScriptedPeer::bytes(answer, end));

        const auto settled = send(request());
        QCOMPARE(settled.kind(), kind);
        if (settled.unreachable)
            QVERIFY(!settled.unreachable->detail().isEmpty());
        QCOMPARE(peer->requests().size(), 1);
        // Nothing of a broken answer stays in the pool.
        QTRY_COMPARE(peer->openConnections(), 0);
    }

    // A redirected call is the computer's answer, not a lost host: the session neither probes
    // nor sends the sealed request a second time.
    void aRedirectedCallIsSentOnce_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("307") << QByteArray("307 Temporary Redirect");
        QTest::newRow("308") << QByteArray("308 Permanent Redirect");
    }

    void aRedirectedCallIsSentOnce()
    {
        QFETCH(QByteArray, status);
        peer->script(ScriptedPeer::bytes("HTTP/1.1 " + status + "\r\nLocation: /rpc\r\nContent-Length: 0\r\n\r\n"));
        peer->script(ScriptedPeer::bytes(okHead + "Content-Length: 0\r\n\r\n"));
        LinkEndpoint endpoint;
        endpoint.hosts = {peer->host()};
        endpoint.port = peer->port();
        endpoint.device = QStringLiteral("phone-1");
        const auto session = std::make_shared<LinkSession>(endpoint, QByteArray(32, 'k'), transport, peer->host());

        const auto settled = waitSettled(
            session->call(QStringLiteral("test.ok"), {}, timeout, QDateTime::currentDateTimeUtc(), CancelToken()));
        QCOMPARE(settled.kind(), QStringLiteral("garbled"));
        QCOMPARE(peer->requests().size(), 1);
        QVERIFY(peer->requests().first().startsWith("POST /rpc "));
        QCOMPARE(session->workingHost(), std::optional(peer->host()));
    }

    // One pool per transport: consecutive exchanges share a connection, and each goes out as
    // asked whatever the exchange before it was (its method, its body or none).
    void reusesItsConnection()
    {
        const QList<QString> methods{"POST", "GET", "PUT", "POST", "GET", "DELETE", "POST"};
        for (qsizetype i = 0; i < methods.size(); ++i)
            peer->script(ScriptedPeer::bytes(okHead + "Content-Length: 2\r\n\r\nok", End::Open));
        for (qsizetype i = 0; i < methods.size(); ++i) {
            LinkWireRequest wire = request(methods[i]);
            wire.body = "body " + QByteArray::number(i);
            QCOMPARE(send(wire).kind(), "value");
        }
        QCOMPARE(peer->requests().size(), methods.size());
        for (qsizetype i = 0; i < methods.size(); ++i) {
            const QByteArray &sent = peer->requests()[i];
            QVERIFY2(sent.startsWith(methods[i].toLatin1() + " /rpc HTTP/1.1\r\n"), sent.constData());
            const QByteArray body = sent.mid(sent.indexOf("\r\n\r\n") + 4);
            QCOMPARE(body, methods[i] == "GET" ? QByteArray() : "body " + QByteArray::number(i));
            QCOMPARE(sent.contains("Content-Length:"), methods[i] != "GET");
        }
        QCOMPARE(peer->connectionsAccepted(), 1);
    }

    // Back-to-back exchanges on a kept connection wait for their bytes alone: nothing of curl's
    // is left to wake the session between them (each would cost a turn of the event loop and a
    // drive of curl per exchange).
    void aKeptConnectionWakesOnlyForItsBytes()
    {
        for (int i = 0; i < 5; ++i)
            peer->script(ScriptedPeer::bytes(okHead + "Content-Length: 2\r\n\r\nok", End::Open));
        QCOMPARE(send(request()).kind(), "value");
        QTest::qWait(20);
        const quint64 before = HttpSession::drivesOnCurlsTimer();
        for (int i = 0; i < 4; ++i)
            QCOMPARE(send(request(i == 2 ? QStringLiteral("GET") : QStringLiteral("POST"))).kind(), "value");
        QTest::qWait(20);
        QCOMPARE(HttpSession::drivesOnCurlsTimer(), before);
        QCOMPARE(peer->connectionsAccepted(), 1);
    }

    // A kept connection the computer closes, resets or writes stray bytes on between exchanges:
    // the session stays idle while it waits, and the next exchange ends as curl finds the
    // connection (a closed one is left for a new connection; the others fail that exchange).
    void aKeptConnectionThatStirsBetweenExchanges_data()
    {
        QTest::addColumn<ScriptedPeer::Answer>("first");
        QTest::addColumn<QString>("next");
        const QByteArray reply = okHead + "Content-Length: 2\r\n\r\nok";
        QTest::newRow("closed") << ScriptedPeer::bytes(reply, End::Close) << "value";
        QTest::newRow("reset") << ScriptedPeer::bytes(reply, End::Reset) << "unreachable-detail";
        QTest::newRow("stray bytes, then closed")
            << ScriptedPeer::Answer{{{reply, 0}, {"stray", 100}}, End::Close} << "garbled";
    }

    void aKeptConnectionThatStirsBetweenExchanges()
    {
        QFETCH(ScriptedPeer::Answer, first);
        QFETCH(QString, next);
        peer->script(first);
        peer->script(ScriptedPeer::bytes(okHead + "Content-Length: 5\r\n\r\nagain", End::Open));
        QCOMPARE(send(request()).kind(), QStringLiteral("value"));
        QTRY_COMPARE_WITH_TIMEOUT(peer->openConnections(), 0, 2000);
        QVERIFY2(cpuWhileIdle(milliseconds(400)) < milliseconds(100), "a closed connection keeps the session busy");

        const auto settled = send(request());
        QCOMPARE(settled.kind(), next);
        if (settled.value) {
            QCOMPARE(settled.value->body, QByteArray("again"));
            QCOMPARE(peer->connectionsAccepted(), 2);
        }
    }

    // A kept connection that closes on a request without answering: curl would send it again
    // on a fresh connection (which it still opens); only the session may send it again.
    void aRequestIsNeverSentAgainByTheClient_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("sealed") << QByteArray("sealed");
        QTest::newRow("empty") << QByteArray();
    }

    void aRequestIsNeverSentAgainByTheClient()
    {
        QFETCH(QByteArray, body);
        peer->script(ScriptedPeer::bytes(okHead + "Content-Length: 2\r\n\r\nok", End::Open));
        peer->script(ScriptedPeer::bytes({}, End::Close));
        peer->script(ScriptedPeer::bytes(okHead + "Content-Length: 2\r\n\r\nok"));
        LinkWireRequest wire = request();
        wire.body = body;

        QCOMPARE(send(wire).kind(), QStringLiteral("value"));
        QCOMPARE(send(wire).kind(), QStringLiteral("unreachable-detail"));
        QCOMPARE(peer->requests().size(), 2);
    }

    // The connection goes the moment an exchange ends inside the head, and nothing keeps working
    // on it afterwards: given up (cancelled or timed out) while the head still arrives, or ended
    // at once because the head never ends.
    void anExchangeEndedInsideTheHeadLeavesNothingRunning_data()
    {
        QTest::addColumn<ScriptedPeer::Answer>("answer");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("cancel"); // 150 ms after the request arrived
        QTest::addColumn<QString>("kind");
        ScriptedPeer::Answer trickle{{{okHead, 0}}, End::Open};
        for (int i = 0; i < 100; ++i)
            trickle.pieces.append({"X-Slow: 1\r\n", 20});
        const ScriptedPeer::Answer stalled{{{okHead + "X-Stalled: hal", 0}}, End::Open};
        const ScriptedPeer::Answer endless{{{okHead + "X-Endless: ", 0}}, End::Endless};
        QTest::newRow("cancelled while it arrives") << trickle << timeout << true << "cancelled";
        QTest::newRow("cancelled while it stalls") << stalled << timeout << true << "cancelled";
        QTest::newRow("timed out while it stalls") << stalled << 0.3 << false << "unreachable-detail";
        QTest::newRow("endless, with a cancel to come") << endless << timeout << true << "garbled";
        QTest::newRow("endless, with a time-out to come") << endless << 0.3 << false << "garbled";
        ScriptedPeer::Answer endlessLines{{{okHead, 0}}, End::Endless, "X-Again: 1\r\n"};
        QTest::newRow("endless lines, with a cancel to come") << endlessLines << timeout << true << "garbled";
    }

    void anExchangeEndedInsideTheHeadLeavesNothingRunning()
    {
        QFETCH(ScriptedPeer::Answer, answer);
        QFETCH(double, seconds);
        QFETCH(bool, cancel);
        QFETCH(QString, kind);
        peer->script(answer);
        CancelToken token;
        auto task = transport->send(request(QStringLiteral("POST"), seconds), token);
        QTRY_COMPARE(peer->requests().size(), 1);
        if (cancel) {
            QTest::qWait(150);
            const bool ended = task.isReady();
            token.cancel();
            QVERIFY(ended || !task.isReady()); // resumed from the event loop, not from inside cancel()
        }

        const auto settled = waitSettled(std::move(task));
        QCOMPARE(settled.kind(), kind);
        QTRY_COMPARE_WITH_TIMEOUT(peer->openConnections(), 0, 1000);
        QVERIFY2(cpuWhileIdle(milliseconds(400)) < milliseconds(100), "something keeps busy after the end");
    }

    // The idle time-out counts silence, not the whole exchange.
    void aSlowButSteadyReplyIsWaitedFor()
    {
        ScriptedPeer::Answer answer{{{okHead + "Content-Length: 12\r\n\r\n", 0}}, End::Close};
        for (int i = 0; i < 12; ++i)
            answer.pieces.append({"b", 100});
        peer->script(answer);

        const auto settled = send(request(QStringLiteral("POST"), 1.0));
        QCOMPARE(settled.kind(), QStringLiteral("value"));
        QCOMPARE(settled.value->body, QByteArray(12, 'b'));
    }

    // The cap holds while the body arrives: an endless body ends garbled once it passes the cap,
    // and the client stops reading there.
    void anEndlessBodyStopsAtTheCap_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::newRow("no length") << okHead + "\r\n";
        QTest::newRow("chunked, one huge chunk") << okHead + "Transfer-Encoding: chunked\r\n\r\nffffffff\r\n";
    }

    void anEndlessBodyStopsAtTheCap()
    {
        QFETCH(QByteArray, head);
        peer->script(ScriptedPeer::bytes(head, End::Endless));

        const auto settled = send(request());
        QCOMPARE(settled.kind(), QStringLiteral("garbled"));
        QTRY_COMPARE(peer->openConnections(), 0);
        QVERIFY(peer->fillerWritten() > HttpTransport::maxReplyBytes);
        QVERIFY(peer->fillerWritten() < HttpTransport::maxReplyBytes + 16 * 1024 * 1024);
    }

    // Without TCP_NODELAY a request written in two parts waits for a delayed acknowledgement.
    void itsSocketsSendWithoutDelay()
    {
        peer->script(ScriptedPeer::bytes(okHead + "Content-Length: 2\r\n\r\nok", End::Open));
        LinkWireRequest wire = request();
        wire.body = QByteArray(64 * 1024, 's');
        QCOMPARE(send(wire).kind(), QStringLiteral("value"));
        QCOMPARE(noDelayOfSocketsTo(peer->port()), QList<bool>{true});
    }

    void reachesAnIPv6Literal_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("bare") << "::1";
        QTest::newRow("bracketed") << "[::1]";
    }

    void reachesAnIPv6Literal()
    {
        QFETCH(QString, host);
        ScriptedPeer six;
        if (!six.listen(QHostAddress(QHostAddress::LocalHostIPv6)))
            QSKIP("no IPv6 loopback here");
        six.script(ScriptedPeer::bytes(okHead + "Content-Length: 2\r\n\r\nok"));
        LinkWireRequest wire = request();
        wire.host = host;
        wire.port = six.port();

        const auto settled = send(wire);
        QCOMPARE(settled.kind(), QStringLiteral("value"));
        QCOMPARE(six.requests().size(), 1);
        QVERIFY(six.requests().first().contains("\r\nHost: [::1]:" + QByteArray::number(six.port()) + "\r\n"));
    }

    // However an exchange ends, its caller goes on from the event loop, so it may drop the last
    // owner of the transport and its HTTP session right away.
    void theCallerMayLetGoAsSoonAsItGoesOn_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<End>("end");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("kind");
        const QByteArray overCap = okHead + "Content-Length: " + QByteArray::number(HttpTransport::maxReplyBytes + 1)
            + "\r\n\r\nbbbb";
        QTest::newRow("reply") << okHead + "Content-Length: 2\r\n\r\nok" << End::Open << timeout << false << "value";
        QTest::newRow("307") << QByteArray(
            "HTTP/1.1 307 Temporary Redirect\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n")
                             << End::Open << timeout << false << "value";
        QTest::newRow("declared over the cap") << overCap << End::Open << timeout << false << "garbled";
        QTest::newRow("streamed over the cap") << okHead + "\r\n" << End::Endless << timeout << false << "garbled";
        QTest::newRow("time-out inside the head") << okHead << End::Open << 0.3 << false << "unreachable-detail";
        QTest::newRow("cancelled inside the head") << okHead << End::Open << timeout << true << "cancelled";
        QTest::newRow("not HTTP") << QByteArray("NOPE\r\n\r\n") << End::Open << timeout << false << "garbled";
    }

    void theCallerMayLetGoAsSoonAsItGoesOn()
    {
        QFETCH(QByteArray, answer);
        QFETCH(End, end);
        QFETCH(double, seconds);
        QFETCH(bool, cancel);
        QFETCH(QString, kind);
        peer->script(ScriptedPeer::bytes(answer, end));
        auto session = HttpTransport::makeSession();
        const std::weak_ptr watch = session;
        auto own = std::make_shared<HttpTransport>(std::move(session));
        CancelToken token;

        auto task = sendAndLetGo(std::move(own), request(QStringLiteral("POST"), seconds), token);
        if (cancel) {
            QTRY_COMPARE(peer->requests().size(), 1);
            QTest::qWait(50);
            token.cancel();
        }
        QCOMPARE(QCoro::waitFor(std::move(task)), kind);
        QVERIFY(watch.expired());
        QTRY_COMPARE(peer->openConnections(), 0);
    }
};

QTEST_GUILESS_MAIN(HttpWireTest)
#include "tst_http_wire.moc"
