// The map's tiles through the views' picture network, from the test computer's own web server:
// a tile cut short on its way is not drawn, and a second map takes the tiles the first kept.

#include "support/ClientFixture.h"
#include "support/Jpeg.h"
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
        // Every tile a red picture; those of the right half of the world cut short.
        computer->routeUnder("/test-tiles/", [this](const peer::HttpRequest &request, peer::HttpResponder responder) {
            asked.append(QString::fromLatin1(request.path));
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
        QVERIFY(show());
        QTRY_COMPARE(asked.size(), 4);
        QTRY_VERIFY(isRed(drawnAt({128, 128})));
        QVERIFY(show());
        QTRY_VERIFY(isRed(drawnAt({128, 128})));
        QTest::qWait(200);
        QCOMPARE(asked.size(), 4);
    }
};

QTEST_MAIN(TileMapTest)
#include "tst_tile_map.moc"
