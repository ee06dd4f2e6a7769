// The weather page's model against the test computer: what each load asks and with which
// time-out, the one retry while the computer is still gathering, the place that changes, the
// failures and what they leave on the page, and the advice card's stored choices.

#include "support/ClientFixture.h"
#include "support/RecordingHaptics.h"

#include "areas/WeatherArea.h"
#include "platform/Defaults.h"
#include "weather/WeatherScreenModel.h"
#include "weather/WeatherText.h"

#include <QJsonArray>
#include <QtTest>

#include <stdexcept>

namespace {

// What one "weather.get" asked for.
struct Asked
{
    double place = -1;
    double timeout = 0;
};

} // namespace

class WeatherScreenTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    QList<Asked> asked;

    peer::WeatherArea &area() { return computer->area<peer::WeatherArea>(); }

    // A model whose calls go to the test computer, each recorded on its way.
    std::unique_ptr<WeatherScreenModel> recorded()
    {
        auto model = std::make_unique<WeatherScreenModel>();
        model->setCall([this](JSONObject params, double timeout, CancelToken cancel) {
            asked.append({params.at(QStringLiteral("place")).toNumber(), timeout});
            return client->call<ForecastDTO>(QStringLiteral("weather.get"), std::move(params), timeout,
                                             std::move(cancel));
        });
        return model;
    }

    // Loads and waits until no load is running.
    static void loadAndSettle(WeatherScreenModel &model)
    {
        model.load();
        QTRY_VERIFY_WITH_TIMEOUT(!model.loading(), 10000);
    }

    static QString stored(const QString &key) { return platform::standardDefaults()->value(key).toString(); }

private slots:
    void init()
    {
        asked.clear();
        QVERIFY(start());
        QCOMPARE(pair(), "value");
    }

    void cleanup() { stop(); }

    // The first load asks for the stored place with 100 s and shows its forecast.
    void loadsTheStoredPlace()
    {
        platform::standardDefaults()->setValue(QStringLiteral("weather.place"), 1);
        auto model = recorded();
        QCOMPARE(model->placeIndex(), 1);
        QVERIFY(!model->hasForecast());
        loadAndSettle(*model);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).place, 1.0);
        QCOMPARE(asked.at(0).timeout, 100.0);
        QCOMPARE(computer->calls("weather.get").at(0).params.value("place").toDouble(), 1.0);
        QCOMPARE(model->place(), "Lisbon");
        QCOMPARE(model->places(), (QStringList{"Manchester", "Lisbon", "Home"}));
        QCOMPARE(model->problem(), QString());
        QCOMPARE(model->days()->rowCount(), 7);
        QCOMPARE(model->hours()->rowCount(), 24);
        QCOMPARE(model->tiles()->rowCount(), 8);
        QCOMPARE(model->temperature(), "84°");
        QCOMPARE(model->conditions(), "Clear · feels like 87°");
    }

    // The hours and the days read the texts of WeatherText's cells and rows, made as each is
    // read. The same forecast again signals nothing; one hour's rain chance changed signals that
    // hour's "rain" alone.
    void cellsShowAndChangeByTheirTexts()
    {
        platform::standardDefaults()->setValue(QStringLiteral("weather.place"), 0);
        auto model = recorded();
        loadAndSettle(*model);
        QVERIFY(model->forecast());
        const ForecastDTO forecast = *model->forecast();
        const QList<WeatherText::Hour> hours = WeatherText::hours(forecast, QLocale());
        QCOMPARE(model->hours()->rowCount(), hours.size());
        for (int i = 0; i < hours.size(); ++i) {
            const QVariantMap row = model->hours()->get(i);
            QCOMPARE(row.value("label").toString(), hours.at(i).label);
            QCOMPARE(row.value("symbol").toString(), hours.at(i).symbol);
            QCOMPARE(row.value("temp").toString(), hours.at(i).temp);
            QCOMPARE(row.value("rain").toString(), hours.at(i).rain);
        }
        QCOMPARE(model->hours()->get(0).value("label").toString(), "Now");
        const QList<WeatherText::Day> days = WeatherText::days(forecast, QLocale());
        QCOMPARE(model->days()->rowCount(), days.size());
        for (int i = 0; i < days.size(); ++i) {
            const QVariantMap row = model->days()->get(i);
            QCOMPARE(row.value("today").toBool(), days.at(i).today);
            QCOMPARE(row.value("label").toString(), days.at(i).label);
            QCOMPARE(row.value("symbol").toString(), days.at(i).symbol);
            QCOMPARE(row.value("rain").toString(), days.at(i).rain);
            QCOMPARE(row.value("low").toString(), days.at(i).low);
            QCOMPARE(row.value("high").toString(), days.at(i).high);
            QCOMPARE(row.value("from").toDouble(), days.at(i).from);
            QCOMPARE(row.value("to").toDouble(), days.at(i).to);
        }

        QSignalSpy hourChanges(model->hours(), &QAbstractItemModel::dataChanged);
        QSignalSpy dayChanges(model->days(), &QAbstractItemModel::dataChanged);
        QSignalSpy changed(model.get(), &WeatherScreenModel::forecastChanged);
        loadAndSettle(*model);
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(hourChanges.size(), 0);

        QJsonObject record = area().forecasts[0];
        QJsonArray hourList = record.value("hours").toArray();
        QJsonObject hour = hourList.at(3).toObject();
        hour["rainChance"] = 97;
        hourList[3] = hour;
        record["hours"] = hourList;
        area().forecasts[0] = record;
        loadAndSettle(*model);
        QTRY_COMPARE(changed.size(), 2);
        QCOMPARE(hourChanges.size(), 1);
        QCOMPARE(hourChanges.at(0).at(0).value<QModelIndex>().row(), 3);
        QCOMPARE(hourChanges.at(0).at(1).value<QModelIndex>().row(), 3);
        const QList<int> roles = hourChanges.at(0).at(2).value<QList<int>>();
        QCOMPARE(roles.size(), 1);
        QCOMPARE(model->hours()->roleNames().value(roles.first()), "rain");
        QCOMPARE(model->hours()->get(3).value("rain").toString(), "97%");
        QCOMPARE(dayChanges.size(), 0);
    }

    // A place beyond the computer's list is still sent as it is stored.
    void aPlaceBeyondTheListIsSent()
    {
        platform::standardDefaults()->setValue(QStringLiteral("weather.place"), 7);
        auto model = recorded();
        loadAndSettle(*model);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).place, 7.0);
        QVERIFY(model->hasForecast());
        QCOMPARE(model->placeIndex(), 7);
    }

    void choosingAPlaceStoresItAndLoadsIt()
    {
        auto model = recorded();
        loadAndSettle(*model);
        QCOMPARE(model->place(), "Manchester");
        QSignalSpy placeChanged(model.get(), &WeatherScreenModel::placeIndexChanged);
        model->choosePlace(2);
        QCOMPARE(placeChanged.size(), 1);
        QCOMPARE(stored("weather.place"), "2");
        QTRY_COMPARE_WITH_TIMEOUT(model->place(), "Home", 10000);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(1).place, 2.0);
        // The same place again changes nothing and asks nothing.
        model->choosePlace(2);
        QCOMPARE(placeChanged.size(), 1);
        QCOMPARE(asked.size(), 2);
        // A new page starts on the stored place.
        QCOMPARE(recorded()->placeIndex(), 2);
    }

    // The load of the place left behind ends with it: its reply, however late, never shows.
    void aReplyForThePlaceLeftBehindIsDropped()
    {
        auto model = recorded();
        computer->fault(QStringLiteral("weather.get"), peer::Fault::hold());
        model->load();
        QTRY_COMPARE_WITH_TIMEOUT(computer->heldAnswers(), 1, 10000);
        model->choosePlace(1);
        QTRY_COMPARE_WITH_TIMEOUT(model->place(), "Lisbon", 10000);
        QSignalSpy changed(model.get(), &WeatherScreenModel::forecastChanged);
        QCOMPARE(computer->release(QStringLiteral("weather.get")), 1);
        QTest::qWait(300);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(model->place(), "Lisbon");
        QVERIFY(!model->loading());
    }

    // Still gathering: once more with 30 s, and the forecast of that second call shows.
    void stillGatheringIsAskedOnceMore()
    {
        area().gathering = 1;
        auto model = recorded();
        loadAndSettle(*model);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(0).timeout, 100.0);
        QCOMPARE(asked.at(1).timeout, 30.0);
        QCOMPARE(asked.at(1).place, 0.0);
        QCOMPARE(model->place(), "Manchester");
        QCOMPARE(model->problem(), QString());
    }

    // A second refusal shows the page's own words, and nothing is asked a third time.
    void stillGatheringTwiceSaysSo()
    {
        area().gathering = 2;
        auto model = recorded();
        loadAndSettle(*model);
        QCOMPARE(asked.size(), 2);
        QVERIFY(!model->hasForecast());
        QCOMPARE(model->problem(), "The Mac is still getting the weather. Try again in a moment.");
        QCOMPARE(callsOf("weather.get"), 2);
    }

    // Any other failure shows its own text and is not retried.
    void failuresShowTheirText_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused by the computer") << -1 << "No places are set up.";
        QTest::newRow("garbled")
            << int(peer::Fault::Kind::NotEnvelope)
            << "Your Mac sent something this app couldn't read. Make sure both apps are up to date.";
        QTest::newRow("dropped") << int(peer::Fault::Kind::Drop)
                                 << "Can't reach your Mac. Check that it's awake, Kestrel is open, and both are on the "
                                    "same Wi-Fi.";
    }

    void failuresShowTheirText()
    {
        QFETCH(int, fault);
        QFETCH(QString, text);
        if (fault < 0)
            area().forecasts.clear();
        else
            computer->fault(QStringLiteral("weather.get"), peer::Fault::of(peer::Fault::Kind(fault)), -1);
        auto model = recorded();
        loadAndSettle(*model);
        QCOMPARE(model->problem(), text);
        QVERIFY(!model->hasForecast());
        QCOMPARE(asked.size(), 1);
    }

    // A failure that carries no text of its own.
    void aFailureWithoutTextSaysCouldntReach()
    {
        WeatherScreenModel model;
        model.setCall([](JSONObject, double, CancelToken) -> QCoro::Task<ForecastDTO> {
            throw std::runtime_error("socket 7 closed");
            co_return ForecastDTO{};
        });
        loadAndSettle(model);
        QCOMPARE(model.problem(), "Couldn't reach the Mac.");
    }

    // A failed refresh leaves the forecast as it was; "Try again" after a failure replaces it.
    void aFailureKeepsTheForecast()
    {
        auto model = recorded();
        computer->fault(QStringLiteral("weather.get"), peer::Fault::withStatus(500));
        loadAndSettle(*model);
        QVERIFY(!model->problem().isEmpty());
        QVERIFY(!model->hasForecast());
        loadAndSettle(*model);
        QVERIFY(model->hasForecast());
        QCOMPARE(model->problem(), QString());
        const QString before = model->temperature();
        computer->fault(QStringLiteral("weather.get"), peer::Fault::withStatus(500));
        QSignalSpy changed(model.get(), &WeatherScreenModel::forecastChanged);
        loadAndSettle(*model);
        QVERIFY(model->hasForecast());
        QCOMPARE(model->temperature(), before);
        QCOMPARE(changed.size(), 0);
    }

    // The threshold is read on every redraw and written by nothing; felt highs are stored;
    // Today or Tomorrow is the page's own and plays the selection haptic.
    void theAdviceCardsChoices()
    {
        RecordingHaptics haptics;
        auto model = recorded();
        loadAndSettle(*model);
        // Manchester: today's high 12.5 against yesterday's 10.1.
        QCOMPARE(model->headline(), "Warmer than yesterday");
        QCOMPARE(model->way(), "warmer");
        QCOMPARE(model->waySymbol(), "arrow.up.circle.fill");
        platform::standardDefaults()->setValue(QStringLiteral("weather.threshold"), 3);
        QCOMPARE(model->way(), "same");
        QCOMPARE(stored("weather.threshold"), "3");

        QSignalSpy advice(model.get(), &WeatherScreenModel::adviceChanged);
        model->setUseFeels(true);
        QCOMPARE(stored("weather.feels"), "true");
        QCOMPARE(model->difference(), "+3° · 11° vs 8° feels like");
        QCOMPARE(advice.size(), 1);
        QVERIFY(recorded()->useFeels());

        model->swipe(-40);
        QVERIFY(!model->tomorrow());
        model->swipe(-41);
        QVERIFY(model->tomorrow());
        QCOMPARE(model->headline(), "About the same as today");
        model->swipe(-80);
        model->swipe(40);
        QVERIFY(model->tomorrow());
        model->swipe(41);
        QVERIFY(!model->tomorrow());
        model->setTomorrow(true);
        QCOMPARE(haptics.played, (QList<QString>{"selection", "selection", "selection"}));
        QVERIFY(!recorded()->tomorrow());
        QCOMPARE(asked.size(), 1); // switching only redraws
    }
};

QTEST_MAIN(WeatherScreenTest)
#include "tst_weather_screen.moc"
