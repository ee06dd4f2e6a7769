// The deliveries pages in real QML, offscreen, opened through the screen table against the test
// computer: the list, the add sheet with a twelve-digit number, and a parcel's page with its map
// on the computer's loopback tiles and geocoder. Screenshots are left in the build folder.

#include "support/ViewFixture.h"

#include "areas/ParcelsArea.h"
#include "parcels/GeocoderSearch.h"
#include "parcels/TileMap.h"
#include "platform/Defaults.h"

#include <QJsonArray>
#include <QSettings>
#include <QtTest>

#include "KestrelModules.h"

#include <cmath>

using testsupport::shownItem;
using testsupport::shownTexts;

class ParcelsViewsTest : public QObject, testsupport::ViewFixture
{
    Q_OBJECT

    std::unique_ptr<GeocoderSearch> search;
    std::optional<PlaceSearch::Scope> searching;

    peer::ParcelsArea &area() { return computer->area<peer::ParcelsArea>(); }

    QString computerAddress(const char *path) const
    {
        return QStringLiteral("http://%1:%2%3").arg(computer->host(0)).arg(computer->port()).arg(QLatin1String(path));
    }

    // Scrolls `scroller` (a list or any flickable) to its end.
    static void scrollToEnd(QQuickItem *scroller)
    {
        if (scroller->metaObject()->indexOfMethod("positionViewAtEnd()") >= 0)
            QMetaObject::invokeMethod(scroller, "positionViewAtEnd");
        const double origin = scroller->property("originY").toDouble();
        const double end = origin + scroller->property("contentHeight").toDouble() - scroller->height();
        scroller->setProperty("contentY", std::max(origin, end));
    }

    // The items the view has made whose names begin with `prefix`, shown or not.
    QList<QQuickItem *> made(const QString &prefix) const
    {
        QList<QQuickItem *> found;
        for (QQuickItem *item : testsupport::everyItem(root())) {
            if (item->objectName().startsWith(prefix))
                found.append(item);
        }
        return found;
    }

    // `item` shows and lies whole inside the window.
    bool inWindow(QQuickItem *item) const
    {
        if (!item || !item->isVisible())
            return false;
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return rect.top() >= 0 && rect.bottom() <= window->height() && rect.height() > 0;
    }

    // Rows of the list that may exist at most: a screen of the shortest row and the list's
    // cache on both sides.
    static constexpr int screenful = 40;

    void save(const QString &name)
    {
        QTest::qWait(400);
        ViewFixture::save(name);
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
        // No second between look-ups; a request's deadline as it is.
        search->setSleeper([](std::chrono::milliseconds wait, CancelToken cancel) -> QCoro::Task<void> {
            if (wait >= std::chrono::seconds(qint64(GeocoderSearch::timeout)))
                co_await sleepFor(wait, cancel);
        });
        searching.emplace(*search);
    }

    void cleanup()
    {
        closeViews();
        // A map's look-ups run to their end after it has gone: the search stays until they have.
        letExchangesEnd();
        searching.reset();
        search.reset();
        platform::standardDefaults()->remove(TileMap::settingKey);
        platform::standardDefaults()->remove(GeocoderSearch::settingKey);
        stopViews();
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
                 (QStringList{"ALEXANDRIA NSW", "MELBOURNE VIC", "MELBOURNE VIC", "GEELONG VIC"}));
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
        // The tiles come through the engine's network, slow to start in a loaded run.
        QTRY_VERIFY_WITH_TIMEOUT(area().tiles.contains(centerTile), 10000);
        for (const QString &tile : tiles->visibleTiles())
            QTRY_VERIFY2_WITH_TIMEOUT(area().tiles.contains(tile), qPrintable(tile), 10000);
        QVERIFY(tiles->zoom() >= 4 && tiles->zoom() <= 6);
        // The map fetched the fitted view alone, each tile once: none of the view it started
        // with, none of a view half-way to the fitted one.
        QTest::qWait(200);
        const QStringList fitted = tiles->visibleTiles();
        QCOMPARE(area().tiles.size(), fitted.size());
        QCOMPARE(QSet<QString>(area().tiles.begin(), area().tiles.end()), QSet<QString>(fitted.begin(), fitted.end()));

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
        scrollToEnd(testsupport::findItem(root(), "parcelDetailScroller"));
        QTest::qWait(300);
        save(QStringLiteral("parcel-detail-%1.png").arg(look));

        const int zoom = tiles->zoom();
        testsupport::click(shownItem(window.get(), "parcelMapZoom1"));
        QCOMPARE(tiles->zoom(), zoom + 1);
        QTRY_VERIFY(std::any_of(area().tiles.begin(), area().tiles.end(),
                                [&](const QString &tile) { return tile.startsWith(QString::number(zoom + 1) + '/'); }));
        // Panned so that its place lies below the map, the marker is not drawn over the page.
        const auto markerDrawn = [&] {
            const QPointF inside = marker->mapToScene(QPointF(marker->width() / 2, marker->height() / 2 + 16));
            const QImage shown = window->grabWindow();
            const QColor seen = shown.pixelColor(inside.toPoint());
            const QColor drawn = marker->property("color").value<QColor>();
            return std::abs(seen.red() - drawn.red()) + std::abs(seen.green() - drawn.green())
                + std::abs(seen.blue() - drawn.blue())
                < 40;
        };
        QVERIFY(markerDrawn());
        tiles->panBy(0, tiles->height() - marker->y() + 4);
        QVERIFY(marker->mapToScene(QPointF()).y() > tiles->mapToScene(QPointF(0, tiles->height())).y());
        QVERIFY(!markerDrawn());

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
        scrollToEnd(testsupport::findItem(root(), "parcelDetailScroller"));
        save(QStringLiteral("parcel-detail-no-tiles.png"));
    }

    // 20,000 parcels, the last 5,000 delivered: only a screenful of rows is made; the end of the
    // list is the folded delivered header, and once it is unfolded the last delivered parcel.
    void aLongList_data() { testsupport::addLookRows(); }

    void aLongList()
    {
        QFETCH(QString, look);
        AppLook::shared().setBackground(look);
        const int count = 20000;
        QJsonArray parcels;
        const QJsonObject first = area().parcels.value("parcels").toArray().first().toObject();
        for (int n = 0; n < count; ++n) {
            QJsonObject parcel = first;
            parcel.insert("id", QStringLiteral("many-%1").arg(n));
            parcel.insert("title", QStringLiteral("Parcel %1").arg(n));
            parcel.insert("archived", n >= count - 5000);
            parcels.append(parcel);
        }
        area().parcels.insert("parcels", parcels);
        open("parcels", 844);
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "parcelRow_many-0"), 30000);
        QVERIFY(made("parcelRow_").size() <= screenful);
        QCOMPARE(shownTexts(root(), "parcelTitle").first(), "Parcel 0");
        save(QStringLiteral("parcels-many-%1.png").arg(look));

        QQuickItem *scroller = testsupport::findItem(root(), "parcelsScroller");
        scrollToEnd(scroller);
        QTRY_VERIFY(inWindow(shownItem(window.get(), "parcelsDeliveredHeader")));
        QTRY_VERIFY(inWindow(shownItem(window.get(), "parcelRow_many-14999")));
        QCOMPARE(shownTexts(root(), "parcelsDeliveredTitle"), QStringList{"Delivered (5000)"});
        QVERIFY(made("parcelRow_").size() <= screenful);
        save(QStringLiteral("parcels-many-folded-%1.png").arg(look));

        testsupport::click(shownItem(window.get(), "parcelsDeliveredHeader"));
        QTRY_VERIFY(shownItem(window.get(), "parcelRow_many-15000"));
        scrollToEnd(scroller);
        QTRY_VERIFY(inWindow(shownItem(window.get(), "parcelRow_many-19999")));
        QVERIFY(made("parcelRow_").size() <= screenful);
        save(QStringLiteral("parcels-many-unfolded-%1.png").arg(look));
    }

    // Typed as a user types, the list laid out between keys: narrowing it keeps the field's focus.
    void aSearchKeepsItsField()
    {
        open("parcels", 844);
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "parcelRow_pc-1"), 5000);
        QQuickItem *field = shownItem(window.get(), "parcelsSearch");
        testsupport::click(field);
        QTRY_VERIFY(field->hasActiveFocus());
        const QString title = shownTexts(root(), "parcelTitle").last();
        for (const QChar key : title) {
            QTest::keyClick(window.get(), key.toLatin1());
            QTest::qWait(50);
            QVERIFY(field->hasActiveFocus());
        }
        QCOMPARE(field->property("text").toString(), title);
        QTRY_COMPARE(shownTexts(root(), "parcelTitle").first(), title);
    }

    // A parcel of 20,000 steps: only a screenful of step rows is made, each with its time read,
    // and the end of the page shows the last step.
    void manySteps_data() { testsupport::addLookRows(); }

    void manySteps()
    {
        QFETCH(QString, look);
        AppLook::shared().setBackground(look);
        const int count = 20000;
        QJsonArray steps;
        for (int n = 0; n < count; ++n)
            steps.append(QJsonObject{
                {"when", QStringLiteral("%1 Jan 2020 10:%2 am").arg(1 + n % 28).arg(n % 60, 2, 10, QChar('0'))},
                {"text", QStringLiteral("Step %1").arg(n)}});
        QJsonArray parcels = area().parcels.value("parcels").toArray();
        QJsonObject parcel = parcels.at(2).toObject();
        parcel.insert("events", steps);
        parcels.replace(2, parcel);
        area().parcels.insert("parcels", parcels);
        open("parcels", 844);
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "parcelRow_pc-3"), 10000);
        testsupport::click(shownItem(window.get(), "parcelRow_pc-3"));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "stepText"), 10000);
        QVERIFY(made("stepText").size() <= screenful);
        QCOMPARE(shownTexts(root(), "stepText").first(), "Step 0");
        QCOMPARE(shownTexts(root(), "stepWhen").first(), "1 Jan, 10:00");
        save(QStringLiteral("parcel-steps-%1.png").arg(look));

        scrollToEnd(testsupport::findItem(root(), "parcelDetailScroller"));
        const auto lastShown = [&] {
            const QList<QQuickItem *> texts = made("stepText");
            return std::any_of(texts.begin(), texts.end(), [&](QQuickItem *item) {
                return item->property("text") == "Step 19999" && inWindow(item);
            });
        };
        QTRY_VERIFY(lastShown());
        QVERIFY(made("stepText").size() <= screenful);
        QVERIFY(shownTexts(root(), "stepWhen").contains("8 Jan, 10:19"));
        save(QStringLiteral("parcel-steps-end-%1.png").arg(look));
    }
};

QTEST_MAIN(ParcelsViewsTest)
#include "tst_parcels_views.moc"
