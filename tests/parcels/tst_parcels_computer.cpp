// The test computer's map services as the program a person runs them in (kestrel-peer, a plain
// application without a GUI): it serves map tiles as pictures, turns away names that are no
// tile, and stays up to answer what comes next.

#include <QCoreApplication>
#include <QHostAddress>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

class ParcelsComputerTest : public QObject
{
    Q_OBJECT

    QProcess peer;
    quint16 port = 0;
    QNetworkAccessManager network;

    // A port nothing listens on now.
    static quint16 freePort()
    {
        QTcpServer probe;
        return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
    }

    struct Got
    {
        int status = 0;
        QByteArray type;
        QByteArray body;
    };

    // A plain HTTP GET of `path` from the program.
    Got get(const QString &path)
    {
        QUrl url;
        url.setScheme("http");
        url.setHost("127.0.0.1");
        url.setPort(port);
        url.setPath(path);
        QNetworkRequest request(url);
        request.setTransferTimeout(10000);
        std::unique_ptr<QNetworkReply> reply(network.get(request));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        if (!finished.wait(15000))
            return {};
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll()};
    }

private slots:
    void initTestCase()
    {
        port = freePort();
        QVERIFY(port != 0);
        peer.setProgram(QStringLiteral(KX_PEER_PROGRAM));
        peer.setArguments({"--port", QString::number(port)});
        peer.start();
        QVERIFY2(peer.waitForStarted(10000), qPrintable(peer.errorString()));
        // It prints its pairing code once it listens.
        while (!peer.canReadLine())
            QVERIFY2(peer.waitForReadyRead(15000), peer.readAllStandardError().constData());
        QVERIFY(peer.readLine().startsWith("KX1:"));
    }

    void cleanupTestCase()
    {
        peer.terminate();
        QVERIFY(peer.waitForFinished(10000));
    }

    void tiles_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::newRow("the whole world") << "0/0/0";
        QTest::newRow("Sydney at zoom 5") << "5/29/19";
        QTest::newRow("the last of zoom 18") << "18/262143/262143";
    }

    // Each tile is a 256-pixel PNG picture, and the program is still there after it.
    void tiles()
    {
        QFETCH(QString, tile);
        const Got got = get("/tiles/" + tile + ".png");
        QCOMPARE(got.status, 200);
        QCOMPARE(got.type, "image/png");
        const QImage picture = QImage::fromData(got.body, "PNG");
        QCOMPARE(picture.size(), QSize(256, 256));
        QCOMPARE(peer.state(), QProcess::Running);
    }

    // Neighbouring tiles meet: the right edge of one is the left edge of the next.
    void neighboursMeet()
    {
        const QImage left = QImage::fromData(get("/tiles/6/58/38.png").body, "PNG");
        const QImage right = QImage::fromData(get("/tiles/6/59/38.png").body, "PNG");
        QVERIFY(!left.isNull() && !right.isNull());
        int same = 0;
        for (int y = 0; y < 256; ++y)
            same += left.pixel(255, y) == right.pixel(0, y);
        QVERIFY2(same > 200, qPrintable(QString::number(same)));
        // Not one plain colour: the land has water and roads on it somewhere.
        QSet<QRgb> colours;
        const QImage world = QImage::fromData(get("/tiles/2/1/1.png").body, "PNG");
        for (int y = 0; y < 256; y += 4)
            for (int x = 0; x < 256; x += 4)
                colours.insert(world.pixel(x, y));
        QVERIFY(colours.size() >= 3);
    }

    void notATile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("beyond the world") << "/tiles/3/8/0.png";
        QTest::newRow("a negative number") << "/tiles/3/-1/0.png";
        QTest::newRow("too deep") << "/tiles/30/0/0.png";
        QTest::newRow("words") << "/tiles/a/b/c.png";
        QTest::newRow("too few parts") << "/tiles/3/1.png";
    }

    void notATile()
    {
        QFETCH(QString, path);
        QCOMPARE(get(path).status, 404);
        QCOMPARE(peer.state(), QProcess::Running);
    }

    // After every tile it still answers as the computer.
    void staysUp()
    {
        const Got hello = get("/hello");
        QCOMPARE(hello.status, 200);
        QVERIFY(hello.body.contains("Kestrel"));
        QCOMPARE(peer.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(ParcelsComputerTest)
#include "tst_parcels_computer.moc"
