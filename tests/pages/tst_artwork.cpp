// Artwork fetched from the test computer's own web server through the kit's picture fetch:
// only web links load, everything else (and a failed fetch) keeps the placeholder.

#include "support/ClientFixture.h"
#include "support/Jpeg.h"
#include "support/QuickItems.h"

#include "areas/PagesArea.h"
#include "pages/ArtworkAddress.h"
#include "pages/ArtworkPicture.h"

#include <QImage>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include "KestrelModules.h"

using testsupport::findItem;

// Drives the Artwork item in a real Quick window against a local HTTP server and checks its state,
// decoded size, pixels and the number of requests it caused. A test may first set up a route, then
// calls show(), which builds engine and window and sets the url, and then waits for the fetch to
// settle. Server, engine and window live for one test or data row: init() starts the server, and
// cleanup() drops the views before stopping it. The last test needs no window and asks the address
// rule directly.
class ArtworkTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    QTemporaryDir folder;

    // The path must bring its own leading slash. It is appended after both arg() calls, so a
    // percent sign in it is never taken for a place marker.
    QString onComputer(const QByteArray &path) const
    {
        return QStringLiteral("http://%1:%2").arg(computer->host(0)).arg(computer->port()) + QString::fromLatin1(path);
    }

    // Returns null when the QML fails to load or holds no item named "artwork", so callers verify
    // the result before using it. The window and engine stay owned by the fixture, and the pointer
    // is good only until cleanup().
    QQuickItem *show(const QString &url, const char *item = "Artwork { size: 120; corner: 6 }")
    {
        engine = std::make_unique<QQmlEngine>();
        QString problem;
        window = testsupport::showWindow(*engine,
                                         QByteArray("import QtQuick\nimport Kestrel.Pages\n"
                                                    "Window { width: 400; height: 400; visible: true\n  ")
                                             + item + " }",
                                         &problem);
        if (!window)
            qWarning("%s", qPrintable(problem));
        QQuickItem *artwork = window ? findItem(window->contentItem(), "artwork") : nullptr;
        // Set as a property once the item exists, not written into the QML text, so quotes or odd
        // characters in an address can't break the source.
        if (artwork)
            artwork->setProperty("url", url);
        return artwork;
    }

private slots:
    void initTestCase()
    {
        // A real, readable picture on disk: the "file" row is then refused for its kind of
        // address, not because the file is missing.
        QImage cover(8, 8, QImage::Format_RGB32);
        cover.fill(Qt::red);
        QVERIFY(cover.save(folder.filePath("cover.png")));
    }

    void init() { QVERIFY(start()); }

    void cleanup()
    {
        // The window's items belong to the engine's QML world, so the window has to go first.
        window.reset();
        engine.reset();
        stop();
    }

    void aPictureFromTheComputerLoads()
    {
        QQuickItem *artwork = show(onComputer(peer::MusicPart::artworkPaths().first()));
        QVERIFY(artwork);
        QTRY_VERIFY_WITH_TIMEOUT(artwork->property("loaded").toBool(), 5000);
        QQuickItem *picture = findItem(artwork, "artworkPicture");
        QVERIFY(picture->isVisible());
        QVERIFY(!findItem(artwork, "artworkPlaceholder")->isVisible());
        // Decoded no larger than twice the frame.
        QCOMPARE(picture->property("pictureSize").toSize(), QSize(240, 240));
        // Exactly one request: setting the url and laying out the item must not fetch twice.
        QCOMPARE(computer->requests(peer::MusicPart::artworkPaths().first()).size(), 1);
    }

    // Without a size, the picture is decoded at the size the frame shows it, and fetched again,
    // the one shown staying meanwhile, when the frame grows past it.
    void aFrameGetsThePictureAtItsOwnSize()
    {
        QQuickItem *artwork = show(onComputer(peer::MusicPart::artworkPaths().first()),
                                   "Artwork { width: 100; height: 100 }");
        QVERIFY(artwork);
        QQuickItem *picture = findItem(artwork, "artworkPicture");
        // The expected size is in device pixels: at a ratio of 1.5 a frame of 100 asks for 150,
        // and qCeil rounds any fraction up.
        const qreal ratio = window->effectiveDevicePixelRatio();
        QTRY_VERIFY_WITH_TIMEOUT(artwork->property("loaded").toBool(), 5000);
        QCOMPARE(picture->property("pictureSize").toSize(), QSize(qCeil(100 * ratio), qCeil(100 * ratio)));
        artwork->setSize({200, 200});
        // Checked without returning to the event loop, so it catches a picture dropped as soon as
        // the frame grows.
        QVERIFY(artwork->property("loaded").toBool());
        QTRY_COMPARE_WITH_TIMEOUT(picture->property("pictureSize").toSize(),
                                  QSize(qCeil(200 * ratio), qCeil(200 * ratio)), 5000);
        // Smaller again, the larger picture serves.
        artwork->setSize({150, 150});
        // Nothing is expected to change, so there is no condition to wait for; the pause gives an
        // unwanted fetch time to show.
        QTest::qWait(100);
        QCOMPARE(picture->property("pictureSize").toSize(), QSize(qCeil(200 * ratio), qCeil(200 * ratio)));
        // One fetch for the frame of 100 and one for 200; shrinking to 150 adds none.
        QCOMPARE(computer->requests(peer::MusicPart::artworkPaths().first()).size(), 2);
    }

    void anythingElseKeepsThePlaceholder_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("fetched"); // whether the computer is asked at all
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("file, a picture that would load") << "file://" + folder.filePath("cover.png") << false;
        QTest::newRow("qrc") << "qrc:/qt/qml/Kestrel/Kit/Symbol.qml" << false;
        QTest::newRow("not an address") << "::not a url::" << false;
        // The scheme is a web one, yet without a host there is nobody to ask.
        QTest::newRow("no host") << "http:///music/cover-1.png" << false;
        // Only the path is given, because data functions run before init() and the server's port
        // isn't known yet; the test adds the address.
        QTest::newRow("404") << QStringLiteral("/music/missing.png") << true;
    }

    void anythingElseKeepsThePlaceholder()
    {
        QFETCH(QString, url);
        QFETCH(bool, fetched);
        const QString address = url.startsWith('/') ? onComputer(url.toLatin1()) : url;
        QQuickItem *artwork = show(address);
        QVERIFY(artwork);
        QQuickItem *picture = findItem(artwork, "artworkPicture");
        // A fetched address ends in Error, which can be awaited. A refused one never starts, so a
        // short pause stands in for the wait.
        if (fetched)
            QTRY_COMPARE_WITH_TIMEOUT(picture->property("status").toInt(), int(ArtworkPicture::Error), 5000);
        else
            QTest::qWait(200);
        QVERIFY(!artwork->property("loaded").toBool());
        QVERIFY(findItem(artwork, "artworkPlaceholder")->isVisible());
        // A refused address leaves the picture's source empty, while a failed fetch keeps the
        // source it tried.
        QCOMPARE(picture->property("source").toUrl().isEmpty(), !fetched);
        QCOMPARE(computer->requests(url.toLatin1()).size(), fetched ? 1 : 0);
    }

    // A picture cut short on its way is no picture: the placeholder stays, not a grey half.
    void aPictureCutShortKeepsThePlaceholder_data()
    {
        QTest::addColumn<bool>("cut");
        // The control row: the same route and bytes load when uncut, so the other row's failure
        // comes from the cut alone.
        QTest::newRow("whole") << false;
        QTest::newRow("cut short") << true;
    }

    void aPictureCutShortKeepsThePlaceholder()
    {
        QFETCH(bool, cut);
        QImage cover(300, 300, QImage::Format_RGB32);
        cover.fill(Qt::darkMagenta);
        QByteArray jpeg = testsupport::jpegOf(cover);
        if (cut)
            jpeg.truncate(jpeg.size() / 2);
        // The handler holds its own copy of the bytes. Even the cut picture is answered with 200,
        // so the error has to come from decoding and not from the status.
        computer->route("/music/cover.jpg", [jpeg](const peer::HttpRequest &, peer::HttpResponder responder) {
            responder.reply(200, jpeg, {{"Content-Type", "image/jpeg"}});
        });
        QQuickItem *artwork = show(onComputer("/music/cover.jpg"));
        QVERIFY(artwork);
        QQuickItem *picture = findItem(artwork, "artworkPicture");
        QTRY_VERIFY_WITH_TIMEOUT(picture->property("status").toInt() != int(ArtworkPicture::Loading), 5000);
        QCOMPARE(picture->property("status").toInt(), int(cut ? ArtworkPicture::Error : ArtworkPicture::Ready));
        QCOMPARE(artwork->property("loaded").toBool(), !cut);
        QCOMPARE(findItem(artwork, "artworkPlaceholder")->isVisible(), cut);
    }

    // Once drawn, the decoded picture is let go; drawn again at a new shape, the cover is
    // decoded again from the bytes fetched, never fetched again, and cropped for that shape (a
    // stretched old drawing would show the left edge's red).
    void aDrawnPictureIsDrawnAgainAtANewShape()
    {
        QImage cover(400, 400, QImage::Format_RGB32);
        cover.fill(Qt::blue);
        // The red strip is a fifth of the width: 40 of 200 in the first frame, so x = 5 is red and
        // x = 150 blue. The temporary painter ends with this statement, before the image is
        // encoded.
        QPainter(&cover).fillRect(0, 0, 80, 400, Qt::red);
        const QByteArray jpeg = testsupport::jpegOf(cover);
        computer->route("/music/cover.jpg", [jpeg](const peer::HttpRequest &, peer::HttpResponder responder) {
            responder.reply(200, jpeg, {{"Content-Type", "image/jpeg"}});
        });
        QQuickItem *artwork = show(onComputer("/music/cover.jpg"), "Artwork { width: 200; height: 200 }");
        QVERIFY(artwork);
        QTRY_VERIFY_WITH_TIMEOUT(artwork->property("loaded").toBool(), 5000);
        const auto shownAt = [this](QPoint at) { return window->grabWindow().pixelColor(at); };
        // JPEG and scaling shift colours a little, hence the tolerance of 40 per channel; red and
        // blue differ by 255 and can't be confused.
        const auto near = [](QColor a, QColor b) {
            return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
        };
        QTRY_VERIFY(near(shownAt({5, 100}), Qt::red));
        QVERIFY(near(shownAt({150, 100}), Qt::blue));
        // Narrower: the cover still covers it, its middle shown, the red edge cropped away.
        artwork->setWidth(100);
        // At 100 by 200 the cover is scaled to 200 by 200 and its middle 100 shown, source columns
        // 100 to 300, all blue. Squeezed instead, the strip would be 20 wide and x = 5 still red.
        QTRY_VERIFY(near(shownAt({5, 100}), Qt::blue));
        QVERIFY(near(shownAt({95, 100}), Qt::blue));
        // And wide again, the edge comes back.
        artwork->setWidth(200);
        QTRY_VERIFY(near(shownAt({5, 100}), Qt::red));
        QCOMPARE(computer->requests("/music/cover.jpg").size(), 1);
    }

    void theAddressRule_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("kept");
        QTest::newRow("https") << "https://is1.example.com/a/600x600.jpg" << true;
        QTest::newRow("http") << "http://127.0.0.1:8080/a.png" << true;
        QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=" << false;
        QTest::newRow("ftp") << "ftp://example.com/a.png" << false;
        QTest::newRow("bare path") << "/music/cover-1.png" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
    }

    void theAddressRule()
    {
        QFETCH(QString, address);
        QFETCH(bool, kept);
        // An empty result is how the rule refuses an address.
        QCOMPARE(ArtworkAddress::of(address).isEmpty(), !kept);
    }
};

QTEST_MAIN(ArtworkTest)
#include "tst_artwork.moc"
