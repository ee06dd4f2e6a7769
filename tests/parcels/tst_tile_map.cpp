// The map's tiles through the views' picture network, from the test computer's own web server:
// a tile cut short on its way is not drawn, a second map takes the tiles the first kept, a tile
// that failed is asked for again after a wait that doubles, and only the tiles around the view
// stay decoded.

#include "support/ClientFixture.h"
#include "support/Jpeg.h"
#include "support/ManualSleeper.h"
#include "support/QuickItems.h"

#include "kit/PictureNetwork.h"
#include "parcels/TileMap.h"
#include "platform/Defaults.h"

#include <QDir>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "KestrelModules.h"

namespace {

const QColor background(0x20, 0x40, 0x60);

bool isRed(const QColor &colour)
{
    return colour.red() > 200 && colour.green() < 40 && colour.blue() < 40;
}

} // namespace

class TileMapTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    QStringList asked; // each tile asked for, as its path
    QHash<QByteArray, int> failing; // tiles answered 503 this many more times, by path

    // A map of the whole world at zoom 1, its four tiles filling the window.
    TileMap *show()
    {
        window.reset();
        engine = std::make_unique<QQmlEngine>();
        QString problem;
        window = testsupport::showWindow(*engine,
                                         "import QtQuick\nimport Kestrel.Parcels\n"
                                         "Window { width: 512; height: 512; visible: true\n"
                                         "  TileMap { objectName: \"tiles\"; anchors.fill: parent; zoom: 1;"
                                         " background: \"#204060\" } }",
                                         &problem);
        if (!window)
            qWarning("%s", qPrintable(problem));
        return window ? qobject_cast<TileMap *>(testsupport::findItem(window->contentItem(), "tiles")) : nullptr;
    }

    QColor drawnAt(QPoint point) { return window->grabWindow().pixelColor(point); }

private slots:
    void init()
    {
        QVERIFY(start());
        QDir(PictureNetwork::tileFolder()).removeRecursively();
        asked.clear();
        failing.clear();
        // Every tile a red picture; those of the right half of the world cut short.
        computer->routeUnder("/test-tiles/", [this](const peer::HttpRequest &request, peer::HttpResponder responder) {
            asked.append(QString::fromLatin1(request.path));
            if (failing.value(request.path) > 0) {
                --failing[request.path];
                responder.reply(503, "busy", computer->replyHeaders("text/plain"));
                return;
            }
            QImage tile(256, 256, QImage::Format_RGB32);
            tile.fill(Qt::red);
            QByteArray jpeg = testsupport::jpegOf(tile);
            if (request.path.startsWith("/test-tiles/1/1/"))
                jpeg.chop(10); // inside its last scan data
            responder.reply(200, jpeg, computer->replyHeaders("image/jpeg"));
        });
        platform::standardDefaults()->setValue(
            TileMap::settingKey,
            QStringLiteral("http://%1:%2/test-tiles/{z}/{x}/{y}.jpg").arg(computer->host(0)).arg(computer->port()));
    }

    void cleanup()
    {
        window.reset();
        engine.reset();
        platform::standardDefaults()->remove(TileMap::settingKey);
        stop();
    }

    void aTileCutShortIsNotDrawn()
    {
        TileMap *map = show();
        QVERIFY(map);
        QTRY_COMPARE(asked.size(), 4);
        QTRY_VERIFY(isRed(drawnAt({128, 128})));
        QTest::qWait(200);
        // The cut tiles leave the plain background, not a grey half.
        QCOMPARE(drawnAt({384, 128}), background);
        QCOMPARE(drawnAt({384, 250}), background);
        QCOMPARE(drawnAt({384, 400}), background);
    }

    // The tiles came without a word on how long to keep them: the next map, in an engine of its
    // own, asks for nothing.
    void aSecondMapAsksNothing()
    {
        TileMap *first = show();
        QVERIFY(first);
        QTRY_COMPARE(asked.size(), 4);
        // Every answer settled: the two pictures kept, the two cut ones known as no pictures.
        QTRY_COMPARE(first->keptTiles().size(), 2);
        QTRY_VERIFY(first->retryWait(QStringLiteral("1/1/0")) > std::chrono::hours(1));
        QTRY_VERIFY(first->retryWait(QStringLiteral("1/1/1")) > std::chrono::hours(1));
        QVERIFY(show());
        QTRY_VERIFY(isRed(drawnAt({128, 128})));
        QTest::qWait(200);
        QCOMPARE(asked.size(), 4);
    }

    // A tile the server turned away twice is asked for again after 2 s, then after 4 s, never
    // sooner, and drawn once it comes; one that came but is no picture is not asked again.
    void aFailedTileIsAskedForAgainLater()
    {
        const QByteArray path = "/test-tiles/1/0/0.jpg";
        failing.insert(path, 2);
        testsupport::ManualSleeper sleeper;
        double now = 100;
        TileMap *map = show();
        QVERIFY(map);
        map->setSleeper(sleeper.sleeper());
        map->setClock([&now] { return now; });
        const auto askedFor = [&] { return asked.count(QString::fromLatin1(path)); };
        QTRY_COMPARE(sleeper.waiting(), 1);
        QCOMPARE(sleeper.asked(), QList<std::chrono::milliseconds>{std::chrono::seconds(2)});
        QCOMPARE(askedFor(), 1);
        QCOMPARE(map->retryWait(QStringLiteral("1/0/0")), std::chrono::seconds(2));
        QTRY_VERIFY(isRed(drawnAt({128, 384})));
        QCOMPARE(drawnAt({128, 128}), background);
        // A new look at the view before its time asks nothing.
        now += 1;
        map->setWaiting(true);
        map->setWaiting(false);
        QTest::qWait(100);
        QCOMPARE(askedFor(), 1);

        now += 1;
        QVERIFY(sleeper.wake());
        QTRY_COMPARE(askedFor(), 2);
        QTRY_COMPARE(sleeper.asked().size(), 2);
        QCOMPARE(sleeper.asked().last(), std::chrono::seconds(4));
        QCOMPARE(drawnAt({128, 128}), background);

        now += 4;
        QVERIFY(sleeper.wake());
        QTRY_COMPARE(askedFor(), 3);
        QTRY_VERIFY(isRed(drawnAt({128, 128})));
        QCOMPARE(map->retryWait(QStringLiteral("1/0/0")), std::chrono::milliseconds(0));
        QTest::qWait(100);
        QCOMPARE(sleeper.waiting(), 0);
        QCOMPARE(asked.size(), 6);
        QVERIFY(map->retryWait(QStringLiteral("1/1/0")) > std::chrono::hours(1));
    }

    // Only the view's tiles and a ring of one tile around them stay decoded: zoomed in, none of
    // the world's four; panned four tiles along, none of those before.
    void tilesLeavingTheViewAreLetGo()
    {
        TileMap *map = show();
        QVERIFY(map);
        QTRY_COMPARE(map->keptTiles().size(), 2); // the cut ones are no pictures
        map->setCenterLatitude(48.85);
        map->setCenterLongitude(2.35);
        map->setZoom(8);
        const auto visibleKept = [map] {
            const QStringList kept = map->keptTiles();
            const QStringList visible = map->visibleTiles();
            return std::all_of(visible.begin(), visible.end(),
                               [&](const QString &tile) { return kept.contains(tile); });
        };
        QTRY_VERIFY(visibleKept());
        for (const QString &tile : map->keptTiles())
            QVERIFY2(tile.startsWith(QLatin1String("8/")), qPrintable(tile));
        const QStringList before = map->keptTiles();
        map->panBy(-4 * TileMap::tileSize, 0);
        QTRY_VERIFY(visibleKept());
        for (const QString &tile : before)
            QVERIFY2(!map->keptTiles().contains(tile), qPrintable(tile));
        // 512 pixels square: at most three tiles across the view each way, and the ring.
        QVERIFY(map->keptTiles().size() <= 25);
    }
};

QTEST_MAIN(TileMapTest)
#include "tst_tile_map.moc"
