// Pictures from outside: only what a web server sends, never a file, never past the cap.

#include "ScriptedPeer.h"

#include "kit/PictureNetwork.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class PictureNetworkTest : public QObject
{
    Q_OBJECT

    PictureNetwork factory;
    std::unique_ptr<QNetworkAccessManager> access{factory.create(nullptr)};
    QTemporaryDir folder;
    QString secretPath;

    // Fetches `url` to its end: the body, or nothing with the error.
    std::pair<QByteArray, QNetworkReply::NetworkError> fetch(const QUrl &url)
    {
        std::unique_ptr<QNetworkReply> reply(access->get(QNetworkRequest(url)));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        if (!reply->isFinished())
            finished.wait(5000);
        return {reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray(), reply->error()};
    }

    QUrl at(const peer::ScriptedPeer &server, const char *path)
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server.port()).arg(QLatin1String(path)));
    }

    static peer::ScriptedPeer::Answer ok(const QByteArray &body, const QByteArray &extraHeaders = {})
    {
        return peer::ScriptedPeer::bytes("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: "
                                         + QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body);
    }

private slots:
    void initTestCase()
    {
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
        QCOMPARE(error, QNetworkReply::OperationCanceledError);
        QVERIFY(body.isEmpty());
    }

    void noCookieIsKeptOrSent()
    {
        peer::ScriptedPeer server;
        QVERIFY(server.listen());
        server.script(ok("one", "Set-Cookie: seen=1; Path=/\r\n"));
        server.script(ok("two"));
        QCOMPARE(fetch(at(server, "/one.png")).second, QNetworkReply::NoError);
        QCOMPARE(fetch(at(server, "/two.png")).second, QNetworkReply::NoError);
        QCOMPARE(server.requests().size(), 2);
        QVERIFY(!server.requests().at(1).toLower().contains("cookie"));
    }
};

QTEST_GUILESS_MAIN(PictureNetworkTest)
#include "tst_picture_network.moc"
