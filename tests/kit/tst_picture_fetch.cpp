// The kit's own picture fetch against a loopback server: only what a web server sends, never a
// file, never past the cap or the time limit, no cookie, and a redirect only on the web.

#include "ScriptedPeer.h"

#include "kit/PictureFetch.h"
#include "link/HttpSession.h"

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using kit::FetchedPicture;
using Kind = kit::FetchedPicture::Kind;
using peer::ScriptedPeer;

// Each case is one blocking round trip: the test scripts answers on a loopback ScriptedPeer,
// builds a URL from its port, and fetch() runs the coroutine to its end before the kind, the bytes
// and the requests the server saw are compared. Refused stands for an address that may not be
// asked, Failed for one that was tried and gave no picture, Cancelled for the caller's own stop.
// The secret file is shared by all tests and written first. The time limit is static, so the test
// that shortens it must put it back.
class PictureFetchTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    // Set in initTestCase, which Qt Test runs before the _data functions, so their rows can build
    // file URLs from it.
    QString secretPath;

    // QCoro::waitFor spins an event loop until the coroutine ends, so timers on this thread still
    // fire while the test stands at this call; the cancelling test relies on that. The default
    // token is one that nobody else holds, so it is never cancelled.
    static FetchedPicture fetch(const QUrl &url, qint64 limit = kit::PictureFetch::maxBytes,
                                CancelToken cancel = CancelToken())
    {
        kit::PictureFetch asked;
        asked.url = url;
        asked.limit = limit;
        return QCoro::waitFor(kit::fetchPicture(asked, std::move(cancel)));
    }

    // The server must be listening already, since its port goes into the URL. The numeric address
    // keeps name lookup out of the tests.
    static QUrl at(const ScriptedPeer &server, const char *path)
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server.port()).arg(QLatin1String(path)));
    }

    // The length is counted from the body, so the client knows where the answer ends without the
    // connection closing. Each extra header must bring its own CRLF, because the blank line that
    // ends the headers follows directly.
    static ScriptedPeer::Answer ok(const QByteArray &body, const QByteArray &extraHeaders = {})
    {
        return ScriptedPeer::bytes("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: "
                                   + QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body);
    }

    // The location goes out exactly as given, so a relative one stays relative. The zero length
    // makes the redirect complete once its headers are in.
    static ScriptedPeer::Answer movedTo(const QByteArray &location, int status = 302)
    {
        return ScriptedPeer::bytes("HTTP/1.1 " + QByteArray::number(status) + " Moved\r\nLocation: " + location
                                   + "\r\nContent-Length: 0\r\n\r\n");
    }

private slots:
    void initTestCase()
    {
        // A failed check in initTestCase keeps Qt Test from running any test, so none goes on
        // without the secret file.
        QVERIFY(folder.isValid());
        secretPath = folder.filePath(QStringLiteral("secret.png"));
        QFile secret(secretPath);
        QVERIFY(secret.open(QIODevice::WriteOnly));
        // The file really exists and has content, so a fetch that did open it would come back with
        // bytes instead of failing for want of a file.
        secret.write("not for the web");
    }

    // Every fetch has ended by the end of each test, whichever way it ended.
    void cleanup() { QTRY_COMPARE(HttpSession::liveExchanges(), 0); }

    void aWebPictureArrives()
    {
        ScriptedPeer server;
        QVERIFY(server.listen());
        server.script(ok("picture"));
        const FetchedPicture picture = fetch(at(server, "/a.png"));
        QCOMPARE(picture.kind, Kind::Fetched);
        QCOMPARE(picture.bytes, QByteArray("picture"));
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(server.requests().constFirst().startsWith("GET /a.png HTTP/1.1\r\n"));
    }

    void anythingButTheWebIsNeverAsked_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("file") << QUrl::fromLocalFile(secretPath);
        QTest::newRow("data") << QUrl(QStringLiteral("data:image/png;base64,iVBORw0KGgo="));
        QTest::newRow("ftp") << QUrl(QStringLiteral("ftp://127.0.0.1/a.png"));
        // The scheme alone is not enough: http without a host is refused as well.
        QTest::newRow("no host") << QUrl(QStringLiteral("http:///a.png"));
        QTest::newRow("empty") << QUrl();
    }

    void anythingButTheWebIsNeverAsked()
    {
        QFETCH(QUrl, url);
        const FetchedPicture picture = fetch(url);
        QCOMPARE(picture.kind, Kind::Refused);
        QVERIFY(picture.bytes.isEmpty());
        QVERIFY(!picture.problem.isEmpty());
    }

    // A redirect on the web, to the scheme asked, is followed (a relative one too); one to a file
    // or to another scheme is not, and the place it names is never asked.
    void aRedirectIsFollowedOnlyOnTheWeb_data()
    {
        QTest::addColumn<QString>("location"); // "%1": the server's port
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("followed");
        QTest::newRow("302 on the web") << "http://127.0.0.1:%1/b.png" << 302 << true;
        QTest::newRow("301 on the web") << "http://127.0.0.1:%1/b.png" << 301 << true;
        QTest::newRow("307 on the web") << "http://127.0.0.1:%1/b.png" << 307 << true;
        QTest::newRow("308 on the web") << "http://127.0.0.1:%1/b.png" << 308 << true;
        QTest::newRow("relative") << "/b.png" << 302 << true;
        QTest::newRow("a file") << QUrl::fromLocalFile(secretPath).toString() << 302 << false;
        // Host and port are the server's own here, so the scheme is all that can get this redirect
        // refused.
        QTest::newRow("another scheme") << "https://127.0.0.1:%1/b.png" << 302 << false;
        QTest::newRow("ftp") << "ftp://127.0.0.1:%1/b.png" << 301 << false;
    }

    void aRedirectIsFollowedOnlyOnTheWeb()
    {
        QFETCH(QString, location);
        QFETCH(int, status);
        QFETCH(bool, followed);
        ScriptedPeer server;
        QVERIFY(server.listen());
        // Only some rows carry the marker; QString::arg warns when there is none to replace, so
        // "/b.png" and the file URL are passed on as they are.
        const QString target = location.contains(QLatin1String("%1")) ? location.arg(server.port()) : location;
        server.script(movedTo(target.toUtf8(), status));
        // Scripted for the refused rows too: were the redirect wrongly followed to this server,
        // the picture would arrive and the comparisons below would show it.
        server.script(ok("moved picture"));
        const FetchedPicture picture = fetch(at(server, "/a.png"));
        // A forbidden target gives Refused, not Failed, although the first address was fine and
        // was asked. The "relative" row ends with two requests, the "a file" row with one.
        QCOMPARE(picture.kind, followed ? Kind::Fetched : Kind::Refused);
        QCOMPARE(picture.bytes, followed ? QByteArray("moved picture") : QByteArray());
        QCOMPARE(server.requests().size(), followed ? 2 : 1);
        if (followed)
            QVERIFY(server.requests().at(1).startsWith("GET /b.png HTTP/1.1\r\n"));
    }

    void aPictureThatKeepsMovingIsGivenUp()
    {
        ScriptedPeer server;
        QVERIFY(server.listen());
        // The loop scripts maxRedirects + 2 answers, one more than the fetch may use, so a hop too
        // many would be answered and counted. Were maxRedirects 3, five answers would wait and
        // four requests be expected: the first and three followed.
        for (int hop = 0; hop <= kit::PictureFetch::maxRedirects + 1; ++hop)
            server.script(movedTo("/again.png"));
        const FetchedPicture picture = fetch(at(server, "/a.png"));
        QCOMPARE(picture.kind, Kind::Failed);
        QCOMPARE(server.requests().size(), kit::PictureFetch::maxRedirects + 1);
    }

    void anAnswerThatIsNoPictureFails_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("404") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope");
        QTest::newRow("500") << QByteArray("HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n");
        // A redirect status without a Location leaves nothing to follow, and must not pass for an
        // empty picture.
        QTest::newRow("a redirect nowhere") << QByteArray("HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n");
        QTest::newRow("not HTTP") << QByteArray("hello there\r\n\r\n");
        // Promises 100 bytes and sends 5: the part that came must not be handed over as a picture.
        QTest::newRow("cut short") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort");
    }

    void anAnswerThatIsNoPictureFails()
    {
        QFETCH(QByteArray, answer);
        ScriptedPeer server;
        QVERIFY(server.listen());
        server.script(ScriptedPeer::bytes(answer));
        const FetchedPicture picture = fetch(at(server, "/a.png"));
        QCOMPARE(picture.kind, Kind::Failed);
        QVERIFY(picture.bytes.isEmpty());
        QVERIFY(!picture.problem.isEmpty());
    }

    void nothingComesFromAClosedPort()
    {
        quint16 port = 0;
        {
            // The peer lives only in this block, so it is gone before the fetch, and the port is
            // one that was in use a moment ago.
            ScriptedPeer gone;
            QVERIFY(gone.listen());
            port = gone.port();
        }
        const FetchedPicture picture = fetch(QUrl(QStringLiteral("http://127.0.0.1:%1/a.png").arg(port)));
        QCOMPARE(picture.kind, Kind::Failed);
    }

    // Past the cap a body is given up as it comes, whether its length says so first or not.
    void aBodyPastTheCapIsGivenUp_data()
    {
        QTest::addColumn<bool>("declared");
        QTest::newRow("declared length") << true;
        QTest::newRow("no length") << false;
    }

    void aBodyPastTheCapIsGivenUp()
    {
        QFETCH(bool, declared);
        constexpr qint64 cap = 256 * 1024;
        ScriptedPeer server;
        QVERIFY(server.listen());
        // The declared length is 262145, one byte past the cap. Without a length the body runs
        // until the connection closes, so only counting the bytes as they come can stop it.
        const QByteArray head = declared
            ? "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(cap + 1) + "\r\n\r\n"
            : QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        server.script(ScriptedPeer::bytes(head, ScriptedPeer::End::Endless));
        const FetchedPicture picture = fetch(at(server, "/huge.png"), cap);
        QCOMPARE(picture.kind, Kind::Failed);
        QVERIFY(picture.bytes.isEmpty());
        // The server may write more than the client takes, as sockets buffer, so the bound is the
        // far larger default cap rather than the 256 KiB asked for.
        QVERIFY2(server.fillerWritten() < kit::PictureFetch::maxBytes,
                 qPrintable(QString::number(server.fillerWritten())));
    }

    // Just under the cap, the whole body arrives.
    void aBodyAtTheCapArrives()
    {
        constexpr qint64 cap = 256 * 1024;
        ScriptedPeer server;
        QVERIFY(server.listen());
        // Exactly 262144 bytes, so the cap itself is still allowed; it takes one byte more to be
        // given up.
        const QByteArray body(cap, 'p');
        server.script(ok(body));
        const FetchedPicture picture = fetch(at(server, "/big.png"), cap);
        QCOMPARE(picture.kind, Kind::Fetched);
        QCOMPARE(picture.bytes.size(), cap);
    }

    // The limit runs from asking to the last byte: a server that never answers, or one that
    // answers a byte at a time for longer, is given up at it.
    void aSlowServerEndsAtTheTimeLimit_data()
    {
        QTest::addColumn<bool>("dripping");
        QTest::newRow("silent") << false;
        QTest::newRow("dripping") << true;
    }

    void aSlowServerEndsAtTheTimeLimit()
    {
        QFETCH(bool, dripping);
        kit::PictureFetch::setTimeLimit(std::chrono::milliseconds(400));
        // A failed comparison returns from the test early, so the guard restores the limit on that
        // way out too; otherwise later tests would run with 400 ms.
        const auto back = qScopeGuard([] { kit::PictureFetch::setTimeLimit(kit::PictureFetch::timeLimit); });
        ScriptedPeer server;
        QVERIFY(server.listen());
        if (dripping) {
            ScriptedPeer::Answer drip;
            drip.pieces.append({"HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n", 0});
            // Forty single bytes make up the declared length, so the body would be whole if left
            // to finish. Each pause of 100 is under the limit of 400, so a timeout restarted by
            // every byte would never strike; together they come to 4000.
            for (int piece = 0; piece < 40; ++piece)
                drip.pieces.append({"d", 100});
            server.script(drip);
        }
        const FetchedPicture picture = fetch(at(server, "/cover.jpg"));
        QCOMPARE(picture.kind, Kind::Failed);
        QVERIFY(picture.bytes.isEmpty());
        // One request only: a fetch that ran out of time is not tried again.
        QCOMPARE(server.requests().size(), 1);
    }

    void aCancelledFetchEndsAtOnce()
    {
        ScriptedPeer server;
        QVERIFY(server.listen());
        // Nothing scripted: the request meets silence until it is cancelled.
        const CancelToken cancel;
        // Cancelled once the request has reached the server.
        QTimer watch;
        // The timer fires inside the event loop that fetch() spins. The lambda and the fetch hold
        // separate copies of the token, so cancelling one must reach the other. The timer goes on
        // until the test returns, so cancel() may be called more than once.
        connect(&watch, &QTimer::timeout, this, [&server, cancel] {
            if (!server.requests().isEmpty())
                cancel.cancel();
        });
        watch.start(10);
        const FetchedPicture picture = fetch(at(server, "/cover.jpg"), kit::PictureFetch::maxBytes, cancel);
        QCOMPARE(picture.kind, Kind::Cancelled);
        QCOMPARE(server.requests().size(), 1);
    }

    void noCookieIsKeptOrSent()
    {
        ScriptedPeer server;
        QVERIFY(server.listen());
        // Path=/ makes the cookie apply to /two.png as well, so a jar shared between the two
        // fetches would send it there.
        server.script(ok("one", "Set-Cookie: seen=1; Path=/\r\n"));
        server.script(ok("two"));
        QCOMPARE(fetch(at(server, "/one.png")).kind, Kind::Fetched);
        QCOMPARE(fetch(at(server, "/two.png")).kind, Kind::Fetched);
        QCOMPARE(server.requests().size(), 2);
        // Header names may come in any case, so the request is lowered before the search.
        QVERIFY(!server.requests().at(1).toLower().contains("cookie"));
    }
};

QTEST_GUILESS_MAIN(PictureFetchTest)
#include "tst_picture_fetch.moc"
