// The deliveries pages in real QML, offscreen, opened through the screen table against the test
// computer: the list, the add sheet with a twelve-digit number, and a parcel's page with its map
// on the computer's loopback tiles and geocoder. Screenshots are left in the build folder.

#include "support/ClientFixture.h"
#include "support/FakeScenePhase.h"
#include "support/QuickItems.h"

#include "areas/ParcelsArea.h"
#include "kit/AppLook.h"
#include "kit/LookStore.h"
#include "parcels/GeocoderSearch.h"
#include "parcels/TileMap.h"
#include "platform/Defaults.h"

#include <QJsonArray>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QtTest>

#include "KestrelModules.h"

#include <cmath>

using testsupport::shownItem;
using testsupport::shownTexts;

class ParcelsViewsTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    FakeScenePhase phase;
    std::unique_ptr<GeocoderSearch> search;
    std::optional<PlaceSearch::Scope> searching;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> stack;

    peer::ParcelsArea &area() { return computer->area<peer::ParcelsArea>(); }

    QString computerAddress(const char *path) const
    {
        return QStringLiteral("http://%1:%2%3").arg(computer->host(0)).arg(computer->port()).arg(QLatin1String(path));
    }

    // The screen `id` as the hub opens it: on a navigation stack, under the table's title.
    void open(const char *id, int height)
    {
        engine = std::make_unique<QQmlEngine>();
        QString problem;
        window = testsupport::showWindow(*engine, "import QtQuick\nWindow { width: 390; height: 844; visible: true }",
                                         &problem);
        QVERIFY2(window, qPrintable(problem));
        window->resize(390, height);
        window->setColor(LookStore::pageColor());
        stack = testsupport::showStack(*engine, *window, QLatin1String(id), &problem);
        QVERIFY2(stack, qPrintable(problem));
    }

    QQuickItem *root() const { return window->contentItem(); }

    void save(const QString &name)
    {
        QTest::qWait(400);
        QVERIFY(testsupport::screenshot(window.get(), QStringLiteral(KX_SCREENSHOT_DIR "/") + name));
        const QStringList past = testsupport::pastRight(root(), window->width());
        QVERIFY2(past.isEmpty(), qPrintable(past.join(QStringLiteral("; "))));
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_AU"))); }

    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        platform::standardDefaults()->setValue(TileMap::settingKey,
                                               computerAddress(peer::ParcelsArea::tilesPath) + "{z}/{x}/{y}.png");
        platform::standardDefaults()->setValue(GeocoderSearch::settingKey,
                                               computerAddress(peer::ParcelsArea::geocoderPath));
        search = std::make_unique<GeocoderSearch>();
        search->setSleeper([](std::chrono::milliseconds, CancelToken) -> QCoro::Task<void> { co_return; });
        searching.emplace(*search);
    }

    void cleanup()
    {
        stack.reset();
        window.reset();
        engine.reset();
        // A map's look-ups run to their end after it has gone: the search stays until they have.
        letExchangesEnd();
        searching.reset();
        search.reset();
        AppLook::shared().setBackground(QStringLiteral("system"));
        platform::standardDefaults()->remove(TileMap::settingKey);
        platform::standardDefaults()->remove(GeocoderSearch::settingKey);
        stop();
    }

    // The list: the rows in the computer's order with their texts, outside texts as they stand,
    // the folded delivered section and the round button.
    void deliveries_data() { testsupport::addLookRows(); }

    void deliveries()
    {
        QFETCH(QString, look);
        AppLook::shared().setBackground(look);
        QJsonArray parcels = area().parcels.value("parcels").toArray();
        QJsonObject book = parcels.at(2).toObject();
        book.insert("title", "<b>Book</b> from a friend");
        parcels.replace(2, book);
        area().parcels.insert("parcels", parcels);
        open("parcels", 844);
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "parcelRow_pc-1"), 5000);
        QCOMPARE(shownTexts(root(), "parcelTitle"),
                 (QStringList{"Running shoes", "Printer filament", "<b>Book</b> from a friend"}));
        QCOMPARE(shownTexts(root(), "parcelSubtitle").at(2), "Waiting for the sender to hand it over.");
        QCOMPARE(shownTexts(root(), "parcelDeliveryLine").at(1), "Out for delivery");
        QCOMPARE(shownTexts(root(), "parcelsDeliveredTitle"), QStringList{"Delivered (1)"});
        QVERIFY(!shownItem(window.get(), "parcelRow_pc-4"));
        QVERIFY(!shownItem(window.get(), "parcelsOptIn"));
        QVERIFY(shownItem(window.get(), "parcelsAdd"));
        save(QStringLiteral("parcels-%1.png").arg(look));

        testsupport::click(shownItem(window.get(), "parcelsDeliveredHeader"));
        QTRY_VERIFY(shownItem(window.get(), "parcelRow_pc-4"));
    }

    // The sheet with twelve digits typed: Australia Post detected, three others to pick; "Add"
    // sends the number and closes the sheet, and the list has the new parcel.
    void addSheet_data() { testsupport::addLookRows(); }

    void addSheet()
    {
        QFETCH(QString, look);
        AppLook::shared().setBackground(look);
        open("parcels", 844);
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "parcelRow_pc-1"), 5000);
        testsupport::click(shownItem(window.get(), "parcelsAdd"));
        QTRY_VERIFY(shownItem(window.get(), "addParcelNumber"));
        QQuickItem *number = shownItem(window.get(), "addParcelNumber");
        number->forceActiveFocus();
        for (char digit : QByteArray("123456789012"))
            QTest::keyClick(window.get(), digit);
        QTRY_COMPARE(shownTexts(root(), "addParcelCarrierName"), QStringList{"Australia Post"});
        QCOMPARE(shownTexts(root(), "addParcelLabel"), QStringList{"DETECTED"});
        QVERIFY(shownItem(window.get(), "addParcelOther_aramex"));
        QVERIFY(shownItem(window.get(), "addParcelOther_fedex"));
        QVERIFY(shownItem(window.get(), "addParcelOther_tge"));
        QVERIFY(shownItem(window.get(), "sheetConfirm")->isEnabled());
        save(QStringLiteral("parcels-add-sheet-%1.png").arg(look));

        testsupport::click(shownItem(window.get(), "sheetConfirm"));
        QTRY_VERIFY_WITH_TIMEOUT(!shownItem(window.get(), "addParcelNumber"), 5000);
        QCOMPARE(computer->calls("parcels.add").size(), 1);
        QCOMPARE(computer->calls("parcels.add").first().params.value("number").toString(), "123456789012");
        QTRY_VERIFY(shownItem(window.get(), "parcelRow_added-1"));
    }

    // A parcel's page: its steps, and its map on the loopback tiles: the tiles asked for are
    // those around the region's centre at the zoom that takes it in, the marker sits on the last
    // place's projection, and zooming asks for the next level's tiles.
    void detailWithItsMap_data() { testsupport::addLookRows(); }

    void detailWithItsMap()
    {
        QFETCH(QString, look);
        AppLook::shared().setBackground(look);
        open("parcels", 1500);
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "parcelRow_pc-1"), 5000);
        testsupport::click(shownItem(window.get(), "parcelRow_pc-1"));
        QTRY_VERIFY(shownItem(window.get(), "parcelDetailTitle"));
        QCOMPARE(shownTexts(root(), "parcelDetailTitle"), QStringList{"Running shoes"});
        QCOMPARE(shownTexts(root(), "stepPlace"),
                 (QStringList{"ALEXANDRIA NSW", "MELBOURNE VIC", "  MELBOURNE VIC\t", "GEELONG VIC"}));
        QCOMPARE(shownTexts(root(), "stepText").size(), 4);
        QVERIFY(shownItem(window.get(), "parcelDetailLink"));

        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "parcelMapMarker"), 10000);
        auto *tiles = qobject_cast<TileMap *>(shownItem(window.get(), "parcelMapTiles"));
        QVERIFY(tiles);
        // Geelong, Melbourne twice, Alexandria: the region of their corners.
        const double latitude = (-33.9057 + -38.1499) / 2;
        const double longitude = (151.1940 + 144.3617) / 2;
        QCOMPARE(tiles->centerLatitude(), latitude);
        QCOMPARE(tiles->centerLongitude(), longitude);
        const QPointF center = TileMap::worldPixel(latitude, longitude, tiles->zoom());
        const QString centerTile = QStringLiteral("%1/%2/%3")
                                       .arg(tiles->zoom())
                                       .arg(int(center.x() / TileMap::tileSize))
                                       .arg(int(center.y() / TileMap::tileSize));
        QTRY_VERIFY(area().tiles.contains(centerTile));
        for (const QString &tile : tiles->visibleTiles())
            QTRY_VERIFY2(area().tiles.contains(tile), qPrintable(tile));
        QVERIFY(tiles->zoom() >= 4 && tiles->zoom() <= 6);

        const QPointF last = TileMap::worldPixel(-33.9057, 151.1940, tiles->zoom()) - center
            + QPointF(tiles->width() / 2, tiles->height() / 2);
        QQuickItem *marker = shownItem(window.get(), "parcelMapMarker");
        QCOMPARE(marker->x() + marker->width() / 2, last.x());
        QCOMPARE(marker->y() + marker->height() / 2, last.y());
        // The places are the program's from their first look-up on: later visits search nothing.
        static int visits = 0;
        const QStringList searched = visits++ == 0 ? QStringList{"Geelong VIC", "melbourne vic", "Alexandria NSW"}
                                                   : QStringList{};
        QCOMPARE(area().searches, searched);
        QVERIFY(shownItem(window.get(), "parcelMapAttribution"));

        // Scroll the map into view for the picture.
        auto *scroller = testsupport::findItem(root(), "parcelDetailScroller");
        scroller->setProperty("contentY",
                              std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height()));
        QTest::qWait(300);
        save(QStringLiteral("parcel-detail-%1.png").arg(look));

        const int zoom = tiles->zoom();
        testsupport::click(shownItem(window.get(), "parcelMapZoom1"));
        QCOMPARE(tiles->zoom(), zoom + 1);
        QTRY_VERIFY(std::any_of(area().tiles.begin(), area().tiles.end(),
                                [&](const QString &tile) { return tile.startsWith(QString::number(zoom + 1) + '/'); }));
        const QStringList before = tiles->visibleTiles();
        tiles->panBy(-600, 0);
        QVERIFY(tiles->visibleTiles() != before);
        QTRY_VERIFY(area().tiles.contains(tiles->visibleTiles().first()));
    }

    // Without tiles the map keeps its plain background, line and marker.
    void noTiles()
    {
        area().tilesServed = false;
        open("parcels", 1500);
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "parcelRow_pc-2"), 5000);
        testsupport::click(shownItem(window.get(), "parcelRow_pc-2"));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "parcelMapMarker"), 10000);
        QCOMPARE(shownTexts(root(), "parcelDetailLine"), QStringList{"Out for delivery"});
        auto *scroller = testsupport::findItem(root(), "parcelDetailScroller");
        scroller->setProperty("contentY",
                              std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height()));
        save(QStringLiteral("parcel-detail-no-tiles.png"));
    }
};

QTEST_MAIN(ParcelsViewsTest)
#include "tst_parcels_views.moc"
