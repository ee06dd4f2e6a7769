// The weather page in real QML, offscreen, opened through the screen table against the test
// computer; its screenshots are left in the build folder.

#include "support/RecordingHaptics.h"
#include "support/ViewFixture.h"

#include "areas/WeatherArea.h"
#include "platform/Defaults.h"

#include <QJsonArray>
#include <QtTest>

#include "KestrelModules.h"

using testsupport::findItem;
using testsupport::shownItem;
using testsupport::shownTexts;

class WeatherViewTest : public QObject, testsupport::ViewFixture
{
    Q_OBJECT

    RecordingHaptics haptics;

    peer::WeatherArea &area() { return computer->area<peer::WeatherArea>(); }

    // The page as the hub opens it, in a window tall enough to show all of it.
    void open(int height = 2300)
    {
        ViewFixture::open(QStringLiteral("weather"), height);
        QTRY_VERIFY(shownItem(window.get(), "weatherScreen"));
    }

    // The items named `name` under `under` that show, in tree order.
    static QList<QQuickItem *> shownNamed(QQuickItem *under, const QString &name)
    {
        QList<QQuickItem *> found;
        for (QQuickItem *item : testsupport::everyItem(under))
            if (item->objectName() == name && item->isVisible())
                found.append(item);
        return found;
    }

    void save(const QString &name)
    {
        QTest::qWait(600); // the advice card's colour and the stack's push
        // The hourly strip scrolls sideways: its cells each fit their own width instead.
        ViewFixture::save(name, {"placeControl", "adviceCard", "heroCard", "rainSoon", "daysCard", "tiles"});
        for (QQuickItem *cell : shownNamed(root(), QStringLiteral("hourCell"))) {
            const QStringList past = testsupport::pastRight(cell, cell->mapToScene(QPointF(cell->width(), 0)).x());
            QVERIFY2(past.isEmpty(), qPrintable(past.join(QStringLiteral("; "))));
        }
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
    }

    void cleanup() { stopViews(); }

    // The whole forecast, with a place name and texts that look like markup shown as they stand.
    void theForecast_data() { testsupport::addLookRows(); }

    void theForecast()
    {
        QFETCH(QString, look);
        wear(look);
        // A winter's morning: Manchester's sun rises at 8:22 and sets at 3:51 in the afternoon.
        area().dateFrom(QDateTime(QDate(2026, 12, 21), QTime(10, 0), Qt::UTC));
        QJsonObject &manchester = area().forecasts[0];
        manchester.insert("place", "<b>Manchester</b>");
        manchester.insert("airText", "<i>Good</i>");
        open();
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "heroCard"), 10000);
        QVERIFY(!shownItem(window.get(), "weatherSpinner"));
        QTest::qWait(300); // the rows laid out
        QCOMPARE(shownTexts(root(), "heroPlace"), QStringList{"<b>Manchester</b>"});
        QCOMPARE(shownTexts(root(), "heroTemperature"), QStringList{"12°"});
        QCOMPARE(shownTexts(root(), "heroConditions"), QStringList{"Rain · feels like 9°"});
        QCOMPARE(shownTexts(root(), "heroHighLow"), QStringList{"H 13°  L 5°"});
        QCOMPARE(shownTexts(root(), "rainSoonText"), QStringList{"Rain stopping in 40 minutes"});
        QCOMPARE(shownTexts(root(), "headline"), QStringList{"Warmer than yesterday"});
        QCOMPARE(shownTexts(root(), "difference"), QStringList{"+2° · 13° vs 10°"});
        QCOMPARE(shownTexts(root(), "advice"), QStringList{"Wear a warm jacket."});
        QCOMPARE(shownTexts(root(), "segmentText"),
                 (QStringList{"<b>Manchester</b>", "Lisbon", "Home", "Today", "Tomorrow"}));
        QCOMPARE(shownTexts(root(), "tileValue"),
                 (QStringList{"1", "21", "21 km/h", "87%", "0.0 mm", "9 km", "8:22 AM", "3:51 PM"}));
        QCOMPARE(shownTexts(root(), "tileNote"),
                 (QStringList{"Low", "<i>Good</i>", "Gusts 39", "Dew point 9°", "5% chance", " ", " ", " "}));
        QCOMPARE(shownTexts(root(), "hourLabel").value(0), "Now");
        // The strip holds every hour; the cells near its view are made.
        QCOMPARE(shownItem(window.get(), "hourStrip")->property("count").toInt(), 24);
        QCOMPARE(shownTexts(root(), "dayLabel").value(0), "Today");
        QCOMPARE(shownTexts(root(), "dayLabel").size(), 7);
        // The range bars: none narrower than 6, the day with the lowest low starting the track.
        const QList<QQuickItem *> bars = shownNamed(root(), QStringLiteral("rangeBar"));
        QCOMPARE(bars.size(), 7);
        qreal first = bars.at(0)->x();
        for (QQuickItem *bar : bars) {
            QVERIFY(bar->width() >= 6);
            first = std::min(first, bar->x());
        }
        QCOMPARE(first, 0.0);
        save(QStringLiteral("weather-%1.png").arg(look));
    }

    // 20,000 hours and 20,000 days, in each look: the strip and the list each make only the cells
    // and rows near the view, and each shows its last one at its end.
    void aLongForecast_data() { testsupport::addLookRows(); }

    void aLongForecast()
    {
        QFETCH(QString, look);
        wear(look);
        constexpr int rows = 20000;
        QJsonObject &manchester = area().forecasts[0];
        const double start = manchester.value("hours").toArray().first().toObject().value("time").toDouble();
        QJsonArray hours, days;
        for (int i = 0; i < rows; ++i) {
            hours.append(QJsonObject{
                {"time", start + 3600.0 * i}, {"temp", i % 30}, {"code", 3}, {"isDay", true}, {"rainChance", 40}});
            QJsonObject day = manchester.value("days").toArray().first().toObject();
            day.insert("time", start + 86400.0 * i);
            day.insert("high", double(i % 20));
            day.insert("low", double(i % 20) - 5);
            days.append(day);
        }
        manchester.insert("hours", hours);
        manchester.insert("days", days);
        open(844);
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "heroCard"), 20000);
        QTRY_VERIFY(!shownNamed(root(), "hourCell").isEmpty() && !shownNamed(root(), "dayRow").isEmpty());
        QTest::qWait(100);
        QVERIFY2(shownNamed(root(), "hourCell").size() < 40,
                 qPrintable(QString::number(shownNamed(root(), "hourCell").size())));
        QVERIFY2(shownNamed(root(), "dayRow").size() < 60,
                 qPrintable(QString::number(shownNamed(root(), "dayRow").size())));
        QCOMPARE(shownTexts(root(), "hourLabel").value(0), "Now");
        QCOMPARE(shownTexts(root(), "dayLabel").value(0), "Today");

        // The strip's end: the last hour's temperature.
        QQuickItem *strip = shownItem(window.get(), "hourStrip");
        QCOMPARE(strip->property("count").toInt(), rows);
        const QString lastTemp = QStringLiteral("%1°").arg((rows - 1) % 30);
        QTRY_VERIFY(QMetaObject::invokeMethod(strip, "positionViewAtEnd") && [&] {
            const QList<QQuickItem *> cells = shownNamed(strip, "hourCell");
            if (cells.isEmpty())
                return false;
            QQuickItem *lastCell = *std::ranges::max_element(cells, {}, [](QQuickItem *c) { return c->x(); });
            const QRectF shown = lastCell->mapRectToItem(strip, lastCell->boundingRect());
            return findItem(lastCell, "hourTemp")->property("text").toString() == lastTemp
                && shown.right() <= strip->width() + 0.5;
        }());
        QVERIFY(shownNamed(root(), "hourCell").size() < 40);

        // The page's end: the last day.
        QVERIFY(testsupport::scrollToEnd(shownItem(window.get(), "weatherScroller")));
        const QLocale locale;
        const QString lastDay = locale.toString(QDateTime::fromSecsSinceEpoch(qint64(start + 86400.0 * (rows - 1))),
                                                "ddd");
        QTRY_VERIFY(std::ranges::any_of(shownNamed(root(), "dayRow"), [&](QQuickItem *row) {
            return testsupport::onScreen(row)
                && findItem(row, "dayHigh")->property("text").toString() == QStringLiteral("%1°").arg((rows - 1) % 20)
                && findItem(row, "dayLabel")->property("text") == lastDay;
        }));
        QVERIFY(shownNamed(root(), "dayRow").size() < 60);
        save(QStringLiteral("weather-long-%1.png").arg(look));
    }

    // The place control stores and loads; Tomorrow and a swipe only redraw.
    void choosingAPlaceAndTomorrow()
    {
        open();
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "heroCard"), 10000);
        const QList<QQuickItem *> places = shownNamed(shownItem(window.get(), "placeControl"), "segment");
        QCOMPARE(places.size(), 3);
        QTRY_VERIFY(places.at(1)->x() > 0); // laid out: a segment has its width before its place
        testsupport::click(places.at(1));
        QTRY_COMPARE_WITH_TIMEOUT(shownTexts(root(), "heroPlace"), QStringList{"Lisbon"}, 10000);
        QCOMPARE(platform::standardDefaults()->value("weather.place").toString(), "1");
        QCOMPARE(computer->calls("weather.get").last().params.value("place").toDouble(), 1.0);
        QCOMPARE(shownTexts(root(), "advice"), QStringList{"Stay cool, sunscreen."});
        const qsizetype calls = computer->calls("weather.get").size();
        testsupport::click(shownNamed(shownItem(window.get(), "dayControl"), "segment").at(1));
        QTRY_COMPARE(shownTexts(root(), "headline"), QStringList{"About the same as today"});
        QCOMPARE(shownTexts(root(), "advice"), QStringList{"Take an umbrella, stay cool, sunscreen."});
        QCOMPARE(haptics.played, QList<QString>{"selection"});
        QCOMPARE(computer->calls("weather.get").size(), calls);
        save(QStringLiteral("weather-lisbon-tomorrow.png"));
    }

    // More places than fit as segments: one button shows the chosen one and opens the list of
    // them all, made as it scrolls; the last chosen from there loads and shows.
    void manyPlaces_data() { testsupport::addLookRows(); }

    void manyPlaces()
    {
        QFETCH(QString, look);
        wear(look);
        const QJsonObject first = area().forecasts.first();
        area().forecasts.clear();
        for (int n = 0; n < 1000; ++n) {
            QJsonObject forecast = first;
            forecast.insert("place", QStringLiteral("Town %1").arg(n));
            area().forecasts.append(forecast);
        }
        // The last of them under a name as long as a computer likes.
        area().forecasts.last().insert("place", "Llanfairpwllgwyngyllgogerychwyrndrobwllllantysiliogogogoch 999");
        const QString last = area().forecasts.last().value("place").toString();
        platform::standardDefaults()->setValue("weather.place", 1);
        open();
        QTRY_COMPARE_WITH_TIMEOUT(shownTexts(root(), "chosenPlace"), QStringList{"Town 1"}, 10000);
        QCOMPARE(shownTexts(root(), "heroPlace"), QStringList{"Town 1"});
        QVERIFY(shownNamed(shownItem(window.get(), "placeControl"), "segment").isEmpty());
        save(QStringLiteral("weather-places-%1.png").arg(look));

        testsupport::click(shownItem(window.get(), "placePicker"));
        QTRY_VERIFY(shownItem(window.get(), "placeRows"));
        QQuickItem *rows = shownItem(window.get(), "placeRows");
        QTRY_COMPARE(rows->property("count").toInt(), 1000);
        // A screenful of rows, the chosen one marked.
        QTRY_VERIFY(!shownNamed(rows, "placeRow").isEmpty());
        QVERIFY(shownNamed(rows, "placeRow").size() < 60);
        QCOMPARE(shownNamed(rows, "placeChosen").size(), 1);
        QVERIFY(shownTexts(rows, "placeName").contains("Town 1"));
        save(QStringLiteral("weather-place-sheet-%1.png").arg(look));

        QVERIFY(testsupport::scrollToEnd(rows));
        QQuickItem *lastRow = nullptr;
        QTRY_VERIFY((lastRow = [&]() -> QQuickItem * {
            for (QQuickItem *row : shownNamed(rows, "placeRow"))
                if (testsupport::onScreen(row) && row->property("name").toString() == last)
                    return row;
            return nullptr;
        }()));
        save(QStringLiteral("weather-place-sheet-end-%1.png").arg(look));
        testsupport::click(lastRow);
        QTRY_VERIFY(!shownItem(window.get(), "placeSheet"));
        QTRY_COMPARE_WITH_TIMEOUT(shownTexts(root(), "heroPlace"), QStringList{last}, 10000);
        QCOMPARE(shownTexts(root(), "chosenPlace"), QStringList{last});
        QCOMPARE(platform::standardDefaults()->value("weather.place").toString(), "999");
        QCOMPARE(computer->calls("weather.get").last().params.value("place").toDouble(), 999.0);
        save(QStringLiteral("weather-places-last-%1.png").arg(look));
    }

    // A night at home without days, hours or readings.
    void aSparseNight()
    {
        platform::standardDefaults()->setValue("weather.place", 2);
        open();
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "heroCard"), 10000);
        QCOMPARE(shownTexts(root(), "heroTemperature"), QStringList{"0°"});
        QVERIFY(!shownItem(window.get(), "heroHighLow"));
        QVERIFY(!shownItem(window.get(), "heroSummary"));
        QVERIFY(!shownItem(window.get(), "rainSoon"));
        QVERIFY(shownItem(window.get(), "hoursCard"));
        QCOMPARE(shownTexts(root(), "dayLabel"), QStringList{});
        QCOMPARE(shownTexts(root(), "tileValue"), (QStringList{"–", "–", "–", "–", "–", "–", "–", "–"}));
        save(QStringLiteral("weather-night.png"));
    }

    // The forecast's cards come after the page, on turns of their own: the frame that shows the
    // place control and the advice card comes before the one that shows the rest, and the
    // cards' texts are the forecast's from their first frame.
    void theCardsComeInTwoFrames()
    {
        computer->fault("weather.get", peer::Fault::hold());
        open();
        QTRY_COMPARE(computer->heldAnswers(), 1);
        struct Shown
        {
            bool advice = false;
            bool hero = false;
            QString headline;
            QString place;
        };
        QList<Shown> frames;
        const QObject watching; // the frames are watched while it lasts
        connect(window.get(), &QQuickWindow::frameSwapped, &watching, [&] {
            frames.append({shownItem(window.get(), "adviceCard") != nullptr,
                           shownItem(window.get(), "heroCard") != nullptr,
                           shownTexts(root(), "headline").value(0), shownTexts(root(), "heroPlace").value(0)});
        });
        window->update();
        QTRY_VERIFY(!frames.isEmpty());
        QVERIFY(!frames.last().advice && !frames.last().hero);
        computer->release("weather.get");
        QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty() && frames.last().hero, 10000);
        const auto firstAdvice = std::ranges::find_if(frames, &Shown::advice);
        const auto firstHero = std::ranges::find_if(frames, &Shown::hero);
        QVERIFY(firstAdvice != frames.end());
        QVERIFY(firstAdvice < firstHero);
        QVERIFY(!firstAdvice->hero);
        QCOMPARE(firstAdvice->headline, "Warmer than yesterday");
        QCOMPARE(firstHero->place, "Manchester");
        QVERIFY(std::all_of(firstAdvice, frames.end(), [](const Shown &frame) { return frame.advice; }));
    }

    // A first load that fails shows its text and "Try again", which brings the forecast.
    void aFailureAndTryAgain()
    {
        const QList<QJsonObject> forecasts = area().forecasts;
        area().forecasts.clear();
        open(844);
        QTRY_COMPARE_WITH_TIMEOUT(shownTexts(root(), "weatherProblem"), QStringList{"No places are set up."}, 10000);
        QVERIFY(!shownItem(window.get(), "heroCard"));
        save(QStringLiteral("weather-failed.png"));
        area().forecasts = forecasts;
        testsupport::click(shownItem(window.get(), "tryAgain"));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "heroCard"), 10000);
        QVERIFY(!shownItem(window.get(), "weatherFailed"));
    }
};

QTEST_MAIN(WeatherViewTest)
#include "tst_weather_view.moc"
