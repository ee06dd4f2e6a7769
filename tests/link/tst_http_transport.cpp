/*
 * Runs the HTTP transport against a test computer whose hosts answer, refuse, stay silent or talk
 * something other than HTTP, and checks how each send settles: a value, garbled, unreachable with
 * a detail, or cancelled. Before each test init() builds a new computer with its routes and a new
 * transport, and cleanup() drops both, so no connection or recorded request carries over. A test
 * takes a valid request from request(), changes the fields it is about, sends it, then compares
 * the outcome with what the computer recorded. Tests that must look at the task before the event
 * loop runs call transport->send() themselves instead of the waiting helper.
 */
#include "ComputerLink.h"

#include "link/HttpTransport.h"

#include <QtTest>

using peer::Role;

namespace {

// Seconds. It is long enough not to expire in tests about something else; those that want a
// time-out use 0.2 instead.
constexpr double timeout = 5.0;

// Hosts of the test computer, by role.
enum Host { Computer, Nothing, BlackHole, NotHttp };
// Same order as the Host enum, whose values are passed to computer->host() as numbers: BlackHole
// is 2, and Role::BlackHole stands at index 2. Change both together.
const QList<Role> roles{Role::Computer, Role::Nothing, Role::BlackHole, Role::NotHttp};

// Compared in full with the failure's detail, so rewording the transport's message fails the test.
const QString invalidAddress = QStringLiteral("That address isn't valid.");

} // namespace

class HttpTransportTest : public QObject
{
    Q_OBJECT

    peer::TestComputer *computer = nullptr;
    std::shared_ptr<HttpTransport> transport;

    LinkWireRequest request(Host host, const QString &path, const QString &method = QStringLiteral("GET")) const
    {
        return testsupport::requestTo(*computer, computer->host(host), path, method, timeout);
    }

    // Runs the event loop until the exchange has settled. The token is a fresh one that nobody
    // cancels, so "cancelled" is not an expected outcome here.
    Settled<LinkWireReply> send(const LinkWireRequest &wire)
    {
        return waitSettled(transport->send(wire, CancelToken()));
    }

private slots:
    void init()
    {
        computer = new peer::TestComputer(this);
        QVERIFY(computer->start(roles));
        // Answers the status asked for in "X-Status", with a body naming it.
        computer->route("/status", [](const peer::HttpRequest &request, peer::HttpResponder responder) {
            const int status = request.header("X-Status").toInt();
            // Every status carries both a redirect target and a credentials challenge, so a client
            // that reacts to either would give itself away by a second recorded request.
            responder.reply(status, "status " + QByteArray::number(status),
                            {{"Location", "/elsewhere"}, {"WWW-Authenticate", "Basic realm=\"kx\""}});
        });
        computer->route("/echo", [](const peer::HttpRequest &request, peer::HttpResponder responder) {
            responder.reply(200, request.body);
        });
        computer->route("/raw", [](const peer::HttpRequest &request, peer::HttpResponder responder) {
            // The wanted answer travels in the request itself. It is base64 because it contains
            // line breaks, which a header value can't hold; an empty value decodes to no bytes at
            // all.
            responder.raw(QByteArray::fromBase64(request.header("X-Raw")));
        });
        transport = std::make_shared<HttpTransport>(HttpTransport::makeSession());
    }

    void cleanup()
    {
        // Reverse order of init(): the client side is let go while its peer still exists.
        transport.reset();
        delete computer;
        computer = nullptr;
    }

    void getCarriesNoBodyOtherMethodsCarryTheirs_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("sentLength"); // Content-Length as sent, "none" when absent
        QTest::addColumn<QByteArray>("sentBody");
        // The body is set on the request but must not leave: neither the bytes nor a
        // Content-Length.
        QTest::newRow("GET drops its body") << "GET" << QByteArray("ignored") << QByteArray("none") << QByteArray();
        // An empty body is still announced, with a length of 0. That is why the column tells "0"
        // from "none".
        QTest::newRow("POST, empty") << "POST" << QByteArray() << QByteArray("0") << QByteArray();
        QTest::newRow("POST") << "POST" << QByteArray("sealed") << QByteArray("6") << QByteArray("sealed");
        QTest::newRow("PUT") << "PUT" << QByteArray("abc") << QByteArray("3") << QByteArray("abc");
    }

    void getCarriesNoBodyOtherMethodsCarryTheirs()
    {
        QFETCH(QString, method);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, sentLength);
        QFETCH(QByteArray, sentBody);
        LinkWireRequest wire = request(Computer, QStringLiteral("/echo"), method);
        wire.body = body;
        wire.headers = {{QStringLiteral("X-KX-Device"), QStringLiteral("phone-1")}};

        const auto settled = send(wire);
        QCOMPARE(settled.kind(), QStringLiteral("value"));
        QCOMPARE(settled.value->status, 200);
        // The route echoes what it received, so one expected value checks the body on the way out
        // here and, in the computer's record, on the way in.
        QCOMPARE(settled.value->body, sentBody);

        QCOMPARE(computer->requests().size(), 1);
        const peer::HttpRequest &sent = computer->requests().first().http;
        QCOMPARE(sent.method, method.toLatin1());
        QCOMPARE(sent.path, QByteArray("/echo"));
        QCOMPARE(sent.header("X-KX-Device"), QByteArray("phone-1"));
        // The test sets no such header, so the transport must add it by itself.
        QCOMPARE(sent.header("Accept-Encoding"), QByteArray("identity"));
        // A missing header is turned into "none" first; otherwise it could not be told from one
        // that is present but empty.
        QCOMPARE(sent.hasHeader("Content-Length") ? sent.header("Content-Length") : QByteArray("none"), sentLength);
        QCOMPARE(sent.body, sentBody);
    }

    void returnsEveryStatusAsAReply_data()
    {
        QTest::addColumn<int>("status");
        for (const int status : {200, 204, 302, 307, 308, 400, 401, 403, 404, 418, 500, 503})
            QTest::addRow("%d", status) << status;
    }

    void returnsEveryStatusAsAReply()
    {
        QFETCH(int, status);
        LinkWireRequest wire = request(Computer, QStringLiteral("/status"));
        wire.headers = {{QStringLiteral("X-Status"), QString::number(status)}};

        const auto settled = send(wire);
        QCOMPARE(settled.kind(), QStringLiteral("value"));
        QCOMPARE(settled.value->status, status);
        // A 204 has no body in HTTP, whatever the route hands over. The others bring back the
        // text, such as "status 404".
        QCOMPARE(settled.value->body, status == 204 ? QByteArray() : "status " + QByteArray::number(status));
        // Neither a redirect nor a request for credentials leads to a second request.
        QCOMPARE(computer->requests().size(), 1);
    }

    void sortsFailures_data()
    {
        QTest::addColumn<int>("host");
        QTest::addColumn<QByteArray>("raw"); // what "/raw" answers on the computer's host
        QTest::addColumn<double>("idleTimeout");
        QTest::addColumn<QString>("kind");
        QTest::newRow("nothing listens") << int(Nothing) << QByteArray() << timeout << "unreachable-detail";
        // The short limit replaces the five seconds, so the row proves the time-out without
        // slowing the run.
        QTest::newRow("silent past the time-out") << int(BlackHole) << QByteArray() << 0.2 << "unreachable-detail";
        QTest::newRow("not HTTP") << int(NotHttp) << QByteArray() << timeout << "garbled";
        QTest::newRow("closed before answering") << int(Computer) << QByteArray() << timeout << "unreachable-detail";
        // Ten bytes are promised and three arrive before the end. The part that came must not pass
        // for a reply.
        QTest::newRow("body cut short") << int(Computer)
                                        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc") << timeout
                                        << "unreachable-detail";
        // Here an answer did arrive but its status is not a number, which makes it garbled rather
        // than unreachable.
        QTest::newRow("broken status line")
            << int(Computer) << QByteArray("HTTP/1.1 abc\r\n\r\n") << timeout << "garbled";
        // No encoding is asked for, so none is undone: the bytes come back as they were sent.
        QTest::newRow("compressed anyway")
            << int(Computer)
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 8\r\n\r\nnot gzip") << timeout
            << "value";
    }

    void sortsFailures()
    {
        QFETCH(int, host);
        QFETCH(QByteArray, raw);
        QFETCH(double, idleTimeout);
        QFETCH(QString, kind);
        LinkWireRequest wire = request(Host(host), QStringLiteral("/raw"));
        // Base64 is plain ASCII, so the step through Latin-1 loses nothing.
        wire.headers = {{QStringLiteral("X-Raw"), QString::fromLatin1(raw.toBase64())}};
        wire.timeout = idleTimeout;

        const auto settled = send(wire);
        QCOMPARE(settled.kind(), kind);
        if (settled.unreachable)
            QVERIFY(!settled.unreachable->detail().isEmpty());
    }

    // Only the session decides to send a request again; curl would resend it on its own.
    void postIsNotSentAgainAfterAnUnansweredClose()
    {
        computer->route("/drop", [](const peer::HttpRequest &, peer::HttpResponder responder) { responder.drop(); });
        LinkWireRequest wire = request(Computer, QStringLiteral("/drop"), QStringLiteral("POST"));
        wire.body = "sealed";

        // The route closes the connection without a reply. The count of one, taken after the
        // failure is reported, shows that the request was not repeated on the way to it.
        QCOMPARE(send(wire).kind(), QStringLiteral("unreachable-detail"));
        QCOMPARE(computer->requests("/drop").size(), 1);
    }

    void invalidAddressFailsWithoutSending_data()
    {
        QTest::addColumn<QString>("host");
        // Wide enough to hold ports that don't exist. In 16 bits 70000 would wrap to 4464 and -1
        // to 65535, both valid, and the rows would test nothing.
        QTest::addColumn<qint64>("port");
        QTest::newRow("empty") << "" << qint64(8080);
        QTest::newRow("space") << "my computer" << qint64(8080);
        QTest::newRow("slash") << "a/b" << qint64(8080);
        QTest::newRow("with port") << "127.0.0.1:8080" << qint64(8080);
        QTest::newRow("user") << "me@127.0.0.1" << qint64(8080);
        QTest::newRow("port too large") << "127.0.0.1" << qint64(70000);
        QTest::newRow("negative port") << "127.0.0.1" << qint64(-1);
    }

    void invalidAddressFailsWithoutSending()
    {
        QFETCH(QString, host);
        QFETCH(qint64, port);
        // Starts from a request that would work, so the host or port put in below is the one
        // reason for it to fail.
        LinkWireRequest wire = request(Computer, QStringLiteral("/hello"));
        wire.host = host;
        wire.port = port;

        auto task = transport->send(wire, CancelToken());
        // Finished before any event is processed: nothing went to the network.
        QVERIFY(task.isReady());
        const auto settled = waitSettled(std::move(task));
        QCOMPARE(settled.kind(), QStringLiteral("unreachable-detail"));
        QCOMPARE(settled.unreachable->detail(), invalidAddress);
        QVERIFY(computer->requests().isEmpty());
    }

    // A header is written as one line of the head or not at all: nothing outside can add lines.
    void headersThatWouldBreakTheHeadAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("line break in a value") << "X-KX-Device"
                                               << "phone-1\r\nX-Injected: 1";
        // Many HTTP parsers take a lone LF as the end of a line, so refusing only CR LF would not
        // be enough.
        QTest::newRow("bare LF in a value") << "X-KX-Device"
                                            << "phone-1\nX-Injected: 1";
        // The NUL is added as a QChar because converting a plain C string stops at the first zero,
        // which would leave just "phone-1".
        QTest::newRow("NUL in a value") << "X-KX-Device" << QStringLiteral("phone-1") + QChar(0) + "x";
        QTest::newRow("space in a name") << "X KX"
                                         << "phone-1";
        // A reader ends the name at the first colon, so this would arrive as "X-KX" with the value
        // "Device: phone-1".
        QTest::newRow("colon in a name") << "X-KX:Device"
                                         << "phone-1";
        QTest::newRow("empty name") << ""
                                    << "phone-1";
    }

    void headersThatWouldBreakTheHeadAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        LinkWireRequest wire = request(Computer, QStringLiteral("/echo"), QStringLiteral("POST"));
        wire.headers = {{name, value}};

        auto task = transport->send(wire, CancelToken());
        QVERIFY(task.isReady());
        // A bad header settles as garbled, unlike a bad address, which counts as unreachable.
        QCOMPARE(waitSettled(std::move(task)).kind(), QStringLiteral("garbled"));
        QVERIFY(computer->requests().isEmpty());
    }

    // One transport carries each request's own headers, whatever it sent before: the same map
    // again, another one, one refused, and the first one after it.
    void eachRequestCarriesItsOwnHeaders()
    {
        LinkWireRequest first = request(Computer, QStringLiteral("/echo"), QStringLiteral("POST"));
        first.headers = {{QStringLiteral("X-KX-Device"), QStringLiteral("phone-1")},
                         {QStringLiteral("Content-Type"), QStringLiteral("application/octet-stream")}};
        LinkWireRequest other = first;
        // Replaces the whole map, so the Content-Type of `first` must be gone from this request
        // too.
        other.headers = {{QStringLiteral("X-KX-Device"), QStringLiteral("phone-2")}};
        LinkWireRequest broken = first;
        broken.headers = {{QStringLiteral("X-KX-Device"), QStringLiteral("phone-1\r\nX-Injected: 1")}};
        // Equal headers built anew, so the transport meets the same content in another map as well
        // as the same request again.
        LinkWireRequest copied = first;
        copied.headers = {{QStringLiteral("X-KX-Device"), QStringLiteral("phone-1")},
                          {QStringLiteral("Content-Type"), QStringLiteral("application/octet-stream")}};

        // The order is the test: each entry follows one that could leave something behind, such as
        // `other` after `first`, or `first` right after a refusal.
        const struct
        {
            const LinkWireRequest &wire;
            const char *device; // nullptr: refused, nothing sent
            const char *type;
        } sends[] = {{first, "phone-1", "application/octet-stream"},
                     {first, "phone-1", "application/octet-stream"},
                     {other, "phone-2", nullptr},
                     {broken, nullptr, nullptr},
                     {first, "phone-1", "application/octet-stream"},
                     {copied, "phone-1", "application/octet-stream"},
                     {broken, nullptr, nullptr},
                     {other, "phone-2", nullptr}};
        // Requests the computer should have seen so far. Refused sends don't raise it, so the
        // eight sends end at six.
        qsizetype arrived = 0;
        for (const auto &sent : sends) {
            const auto settled = send(sent.wire);
            if (!sent.device) {
                QCOMPARE(settled.kind(), QStringLiteral("garbled"));
                QCOMPARE(computer->requests().size(), arrived);
                continue;
            }
            QCOMPARE(settled.kind(), QStringLiteral("value"));
            QCOMPARE(computer->requests().size(), ++arrived);
            const peer::HttpRequest &http = computer->requests().last().http;
            QCOMPARE(http.header("X-KX-Device"), QByteArray(sent.device));
            QCOMPARE(http.hasHeader("X-Injected"), false);
            // A null type demands that the header be absent, neither left over from an earlier
            // send nor filled in by the client.
            QCOMPARE(http.hasHeader("Content-Type"), sent.type != nullptr);
            if (sent.type)
                QCOMPARE(http.header("Content-Type"), QByteArray(sent.type));
        }
    }

    void capsTheReplyBody_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<qint64>("bodyBytes");
        QTest::addColumn<QString>("kind");
        const QByteArray declared = "HTTP/1.1 200 OK\r\nContent-Length: "
            + QByteArray::number(HttpTransport::maxReplyBytes + 1) + "\r\n\r\n";
        // With no length given, the body runs until the connection closes, so the cap can only be
        // applied by counting what arrives.
        const QByteArray undeclared = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
        // The declared length alone stops it: the few bytes sent never complete the body.
        QTest::newRow("declared over the cap") << declared << qint64(16) << "garbled";
        QTest::newRow("streamed over the cap") << undeclared << HttpTransport::maxReplyBytes + 1 << "garbled";
        // The cap is inclusive: exactly maxReplyBytes is accepted, and one byte more, in the row
        // above, is garbled.
        QTest::newRow("streamed up to the cap") << undeclared << HttpTransport::maxReplyBytes << "value";
    }

    void capsTheReplyBody()
    {
        QFETCH(QByteArray, head);
        QFETCH(qint64, bodyBytes);
        QFETCH(QString, kind);
        // Captures by value, since the route stays registered until cleanup(), after this
        // function's variables are gone.
        computer->route("/big", [head, bodyBytes](const peer::HttpRequest &, peer::HttpResponder responder) {
            responder.raw(head + QByteArray(bodyBytes, 'b'));
        });

        const auto settled = send(request(Computer, QStringLiteral("/big")));
        QCOMPARE(settled.kind(), kind);
        if (settled.value)
            QCOMPARE(settled.value->body.size(), bodyBytes);
    }

    void keepsNoCookieAndNoCache()
    {
        // The reply invites a client to keep it: fresh for an hour, with a tag to revalidate by
        // and a cookie to return.
        computer->route("/cacheable", [](const peer::HttpRequest &, peer::HttpResponder responder) {
            responder.reply(200, "same",
                            {{"Cache-Control", "public, max-age=3600"},
                             {"ETag", "\"v1\""},
                             {"Set-Cookie", "kx-visit=1; Path=/; Max-Age=3600"}});
        });
        for (int i = 0; i < 3; ++i) {
            const auto settled = send(request(Computer, QStringLiteral("/cacheable")));
            QCOMPARE(settled.kind(), QStringLiteral("value"));
            QCOMPARE(settled.value->body, QByteArray("same"));
        }
        const auto requests = computer->requests("/cacheable");
        // A cache would have answered the second and third round itself, leaving one request here.
        QCOMPARE(requests.size(), 3);
        for (const peer::Recorded &record : requests) {
            QVERIFY(!record.http.hasHeader("Cookie"));
            // This header would mean that the ETag of an earlier reply had been kept.
            QVERIFY(!record.http.hasHeader("If-None-Match"));
        }
    }

    void cancellingAbortsTheExchange()
    {
        CancelToken cancel;
        auto task = transport->send(request(BlackHole, QStringLiteral("/rpc"), QStringLiteral("POST")), cancel);
        // Waits until the request has arrived, so the cancel meets an exchange under way and not
        // one that has yet to start.
        QTRY_COMPARE(computer->requests().size(), 1);
        // Shows that a connection is there to be closed; without this the zero at the end would
        // prove little.
        QCOMPARE(computer->openConnections(BlackHole), 1);

        cancel.cancel();
        // The caller goes on from the event loop, not from inside cancel().
        QVERIFY(!task.isReady());
        QCOMPARE(waitSettled(std::move(task)).kind(), QStringLiteral("cancelled"));
        // Polled, because the computer learns of the close only through its own events.
        QTRY_COMPARE(computer->openConnections(BlackHole), 0);
    }

    void cancelledTokenSendsNothing()
    {
        CancelToken cancel;
        cancel.cancel();
        auto task = transport->send(request(Computer, QStringLiteral("/hello")), cancel);
        // Nothing was started, so the task is finished at once, unlike a cancel in the middle of
        // an exchange, which settles from the event loop.
        QVERIFY(task.isReady());
        QCOMPARE(waitSettled(std::move(task)).kind(), QStringLiteral("cancelled"));
        QVERIFY(computer->requests().isEmpty());
    }

    // Tells its own cancellation from a time-out: a time-out alone is an unreachable host.
    void exchangeReportsOutcomes()
    {
        const QString address = QStringLiteral("http://%1:%2/hello");
        // Goes one level below send(): exchange() takes a finished URL and returns an HttpOutcome.
        // The same object serves both calls, and only the URL and time-out change.
        HttpExchange http;
        http.url = QUrl(address.arg(computer->host(BlackHole)).arg(computer->port()));
        http.method = "GET";
        http.timeout = 0.2;
        const HttpOutcome timedOut = QCoro::waitFor(transport->exchange(http, CancelToken()));
        QCOMPARE(timedOut.kind, HttpOutcome::Kind::Unreachable);

        http.url = QUrl(address.arg(computer->host(Computer)).arg(computer->port()));
        http.timeout = timeout;
        const HttpOutcome answered = QCoro::waitFor(transport->exchange(http, CancelToken()));
        QCOMPARE(answered.kind, HttpOutcome::Kind::Reply);
        QCOMPARE(answered.status, 200);
        // init() adds no route for /hello, so this body is the test computer's own answer.
        QVERIFY(answered.body.contains("Kestrel"));
    }
};

// The tests need an event loop but no display, so a core application is enough.
QTEST_GUILESS_MAIN(HttpTransportTest)
#include "tst_http_transport.moc"
