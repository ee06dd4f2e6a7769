// Pictures from outside: only what a web server sends, never a file, never past the cap.

#include "ScriptedPeer.h"

#include "kit/PictureNetwork.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Drives the access managers that PictureNetwork creates through ordinary get() calls against
// loopback servers, and judges them by the reply's error and by the requests each server received.
// A request made with tileRequest() falls under the tile rules, a plain one under the picture
// rules. Most tests share one manager; those about the time limit and the disk make their own. The
// tile folder and the time limit outlive a single test, so the tests that depend on them clear or
// restore them.
class PictureNetworkTest : public QObject
{
    Q_OBJECT

    PictureNetwork factory;
    // Declared after the factory because its initializer uses it, and members are built in order
    // of declaration; it is also destroyed first. Created without a parent, so this pointer is its
    // only owner.
    std::unique_ptr<QNetworkAccessManager> access{factory.create(nullptr)};
    QTemporaryDir folder;
    QString secretPath;

    // Fetches `url` (a tile's, given `tile`) to its end: the body, or nothing with the error.
    std::pair<QByteArray, QNetworkReply::NetworkError> fetch(const QUrl &url, bool tile = false,
                                                             QNetworkAccessManager *through = nullptr)
    {
        QNetworkAccessManager *manager = through ? through : access.get();
        std::unique_ptr<QNetworkReply> reply(
            manager->get(tile ? PictureNetwork::tileRequest(url) : QNetworkRequest(url)));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // A reply may have ended before the spy was attached, and waiting for a signal already
        // gone would use up the whole five seconds. No event loop runs between get() and this
        // check, so an ending cannot slip in between.
        if (!reply->isFinished())
            finished.wait(5000);
        // With an error the body is given as empty, whatever part of it had arrived.
        return {reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray(), reply->error()};
    }

    QUrl at(const peer::ScriptedPeer &server, const char *path)
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server.port()).arg(QLatin1String(path)));
    }

    // Each extra header must end in its own CRLF, as the blank line that closes the headers is
    // added straight after.
    static peer::ScriptedPeer::Answer ok(const QByteArray &body, const QByteArray &extraHeaders = {})
    {
        return peer::ScriptedPeer::bytes("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: "
                                         + QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body);
    }

private slots:
    void initTestCase()
    {
        // Must come before the next line, which deletes the tile folder and everything in it: test
        // mode points QStandardPaths away from the user's own directories.
        QStandardPaths::setTestModeEnabled(true);
        QDir(PictureNetwork::tileFolder()).removeRecursively();
        QVERIFY(folder.isValid());
        secretPath = folder.filePath(QStringLiteral("secret.txt"));
        QFile secret(secretPath);
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("not for the computer");
    }

    void aWebPictureArrives()
    {
        peer::ScriptedPeer server;
        QVERIFY(server.listen());
        server.script(ok("picture"));
        const auto [body, error] = fetch(at(server, "/a.png"));
        QCOMPARE(error, QNetworkReply::NoError);
        QCOMPARE(body, QByteArray("picture"));
    }

    void otherSchemesAreNeverFetched_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("file") << QUrl::fromLocalFile(secretPath);
        QTest::newRow("data") << QUrl(QStringLiteral("data:text/plain,hello"));
        QTest::newRow("ftp") << QUrl(QStringLiteral("ftp://127.0.0.1/a.png"));
    }

    void otherSchemesAreNeverFetched()
    {
        QFETCH(QUrl, url);
        const auto [body, error] = fetch(url);
        // Qt's access manager can read file and data URLs by itself, so this error shows that the
        // created manager turned them down.
        QCOMPARE(error, QNetworkReply::ProtocolUnknownError);
        QVERIFY(body.isEmpty());
    }

    void aRedirectToAFileIsNotFollowed()
    {
        peer::ScriptedPeer server;
        QVERIFY(server.listen());
        server.script(
            peer::ScriptedPeer::bytes("HTTP/1.1 302 Found\r\nLocation: " + QUrl::fromLocalFile(secretPath).toEncoded()
                                      + "\r\nContent-Length: 0\r\n\r\n"));
        const auto [body, error] = fetch(at(server, "/moved"));
        // Only failure is asked for, not a certain error code.
        QVERIFY(error != QNetworkReply::NoError);
        QVERIFY(body.isEmpty());
    }

    void aRedirectOnTheWebIsFollowed()
    {
        peer::ScriptedPeer server;
        QVERIFY(server.listen());
        server.script(peer::ScriptedPeer::bytes("HTTP/1.1 302 Found\r\nLocation: " + at(server, "/b.png").toEncoded()
                                                + "\r\nContent-Length: 0\r\n\r\n"));
        server.script(ok("moved picture"));
        const auto [body, error] = fetch(at(server, "/a.png"));
        QCOMPARE(error, QNetworkReply::NoError);
        QCOMPARE(body, QByteArray("moved picture"));
    }

    void aBodyPastTheCapIsGivenUp_data()
    {
        QTest::addColumn<bool>("declared");
        QTest::newRow("declared length") << true;
        QTest::newRow("no length") << false;
    }

    void aBodyPastTheCapIsGivenUp()
    {
        QFETCH(bool, declared);
        peer::ScriptedPeer server;
        QVERIFY(server.listen());
        const QByteArray head = declared
            ? "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(PictureNetwork::maxBytes + 1) + "\r\n\r\n"
            : QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        server.script(peer::ScriptedPeer::bytes(head, peer::ScriptedPeer::End::Endless));
        const auto [body, error] = fetch(at(server, "/huge.png"));
        // This is the error a reply carries after being aborted, which tells giving up at the cap
        // from a connection the server closed.
        QCOMPARE(error, QNetworkReply::OperationCanceledError);
        QVERIFY(body.isEmpty());
    }

    // A tile moved on the same server is followed; one moved to another host, or to another
    // port of the same host, is not (the artwork's rule, another scheme, stands for pictures).
    void aTileFollowsNoRedirectToAnotherServer_data()
    {
        QTest::addColumn<QString>("moved");
        QTest::newRow("the same server") << "server";
        QTest::newRow("another host") << "host";
        QTest::newRow("another port of the host") << "port";
    }

    void aTileFollowsNoRedirectToAnotherServer()
    {
        QFETCH(QString, moved);
        peer::ScriptedPeer tiles;
        peer::ScriptedPeer elsewhere;
        QVERIFY(tiles.listen());
        QVERIFY(moved == "port" ? elsewhere.listen() : elsewhere.listen(QHostAddress(QStringLiteral("127.0.0.2"))));
        const bool sameServer = moved == "server";
        const QUrl target = sameServer ? at(tiles, "/1/0/0-moved.png")
            : moved == "port"          ? at(elsewhere, "/1/0/0.png")
                                       : QUrl(QStringLiteral("http://127.0.0.2:%1/1/0/0.png").arg(elsewhere.port()));
        tiles.script(peer::ScriptedPeer::bytes("HTTP/1.1 302 Found\r\nLocation: " + target.toEncoded()
                                               + "\r\nContent-Length: 0\r\n\r\n"));
        tiles.script(ok("moved tile"));
        // An answer is ready here, so a redirect wrongly followed would succeed and show in both
        // the body and the request count, rather than hang.
        elsewhere.script(ok("tile from elsewhere"));
        const auto [body, error] = fetch(at(tiles, "/1/0/0.png"), true);
        // For "server" the second scripted answer arrives; for "host" and "port" the fetch ends in
        // an error with no body, and the other server is never asked.
        QCOMPARE(body, sameServer ? QByteArray("moved tile") : QByteArray());
        QCOMPARE(error == QNetworkReply::NoError, sameServer);
        QCOMPARE(elsewhere.requests().size(), 0);
    }

    // An endless tile is given up past the tile's cap, long before the picture's.
    void anEndlessTileIsGivenUp()
    {
        peer::ScriptedPeer server;
        QVERIFY(server.listen());
        server.script(peer::ScriptedPeer::bytes("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n",
                                                peer::ScriptedPeer::End::Endless));
        const auto [body, error] = fetch(at(server, "/2/1/1.png"), true);
        QCOMPARE(error, QNetworkReply::OperationCanceledError);
        QVERIFY(body.isEmpty());
        // Taken for a picture, the request would be aborted only past maxBytes, and the filler
        // written would have reached that figure.
        QVERIFY2(server.fillerWritten() < PictureNetwork::maxBytes,
                 qPrintable(QString::number(server.fillerWritten())));
    }

    // A server that never answers holds a picture no longer than the time limit.
    void aSilentServerEndsAtTheTimeLimit()
    {
        peer::ScriptedPeer server;
        QVERIFY(server.listen());
        PictureNetwork::setTimeLimit(std::chrono::milliseconds(300));
        // Runs on every way out, a failed check included, so that managers made by later tests get
        // the usual limit again.
        const auto back = qScopeGuard([] { PictureNetwork::setTimeLimit(PictureNetwork::timeLimit); });
        // The shared manager was made before the limit was shortened, so this test builds a new
        // factory and manager after it. The manager is declared later and so is destroyed before
        // its factory.
        PictureNetwork limited;
        std::unique_ptr<QNetworkAccessManager> manager(limited.create(nullptr));
        // Nothing scripted: the request meets silence.
        std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(at(server, "/cover.jpg"))));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // Five seconds is far more than the 300 ms limit, so the wait fails only if the limit does
        // not work.
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        QTRY_COMPARE(server.requests().size(), 1);
    }

    // Tiles are kept on disk as long as their server allows, a week when it says nothing: a
    // second map, with an access manager of its own, asks again only for what has expired.
    // Pictures are never kept.
    void tilesAreKeptUntilTheyExpire_data()
    {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<bool>("tile");
        // Requests the server sees for two fetches of one URL: 1 when the second is served from
        // disk, 2 when it has to ask again.
        QTest::addColumn<int>("asked");
        QTest::newRow("a tile saying nothing") << QByteArray() << true << 1;
        QTest::newRow("a tile kept an hour") << QByteArray("Cache-Control: max-age=3600\r\n") << true << 1;
        // Expires equals Date, so the tile is stale from the moment it is sent.
        QTest::newRow("a tile already expired")
            << QByteArray("Expires: Thu, 01 Jan 2015 00:00:00 GMT\r\nDate: Thu, 01 Jan 2015 00:00:00 GMT\r\n") << true
            << 2;
        QTest::newRow("a tile not to keep") << QByteArray("Cache-Control: no-store\r\n") << true << 2;
        // The same header as the tile kept an hour, yet asked twice: the kind of request decides,
        // not the server's permission.
        QTest::newRow("a picture") << QByteArray("Cache-Control: max-age=3600\r\n") << false << 2;
    }

    void tilesAreKeptUntilTheyExpire()
    {
        QFETCH(QByteArray, headers);
        QFETCH(bool, tile);
        QFETCH(int, asked);
        // Starts each row with nothing kept, so a tile stored by an earlier row cannot answer for
        // this one.
        QDir(PictureNetwork::tileFolder()).removeRecursively();
        peer::ScriptedPeer server;
        QVERIFY(server.listen());
        server.script(ok("tile", headers));
        // Both answers are alike, so the bodies cannot tell a kept tile from a fresh one; only the
        // request count below can.
        server.script(ok("tile", headers));
        const QUrl url = at(server, "/3/2/1.png");
        std::unique_ptr<QNetworkAccessManager> first(factory.create(nullptr));
        QCOMPARE(fetch(url, tile, first.get()).first, QByteArray("tile"));
        // A new manager has no memory of the first fetch, so a tile it returns without asking must
        // come from the disk.
        std::unique_ptr<QNetworkAccessManager> second(factory.create(nullptr));
        QCOMPARE(fetch(url, tile, second.get()).first, QByteArray("tile"));
        QCOMPARE(server.requests().size(), asked);
    }

    void noCookieIsKeptOrSent()
    {
        peer::ScriptedPeer server;
        QVERIFY(server.listen());
        // Both fetches go through the shared manager, and an access manager normally keeps cookies
        // between requests. Path=/ would make this one valid for /two.png.
        server.script(ok("one", "Set-Cookie: seen=1; Path=/\r\n"));
        server.script(ok("two"));
        QCOMPARE(fetch(at(server, "/one.png")).second, QNetworkReply::NoError);
        QCOMPARE(fetch(at(server, "/two.png")).second, QNetworkReply::NoError);
        QCOMPARE(server.requests().size(), 2);
        QVERIFY(!server.requests().at(1).toLower().contains("cookie"));
    }
};

// Starts a QCoreApplication: the network classes need its event loop, but no display.
QTEST_GUILESS_MAIN(PictureNetworkTest)
#include "tst_picture_network.moc"
