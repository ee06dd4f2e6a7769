// The parcel map's places: which texts are looked up and in what order, the shared hits and
// misses, the camera's region, and the geocoder backend against the test computer.

#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/ManualSleeper.h"

#include "ScriptedPeer.h"
#include "areas/ParcelsArea.h"
#include "parcels/GeocoderSearch.h"
#include "parcels/ParcelMapModel.h"
#include "platform/Defaults.h"

#include <QCoroSignal>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A search that knows a few places by their exact text and writes down every text asked; while
// `held`, each search waits until the test lets it go, all at once or by its text.
class FakeSearch final : public QObject, public PlaceSearch
{
    Q_OBJECT

public:
    QHash<QString, Coordinate> known;
    QStringList asked;
    bool held = false;

    QCoro::Task<std::optional<Coordinate>> find(QString text) override
    {
        asked.append(text);
        while (held) {
            const QString let = co_await qCoro(this, &FakeSearch::let);
            if (let.isEmpty() || let == text)
                break;
        }
        co_return known.contains(text) ? std::optional(known.value(text)) : std::nullopt;
    }

    // Lets every held search go, or those of `text` alone.
    void release(const QString &text = {}) { emit let(text); }

signals:
    void let(QString text);

private:
    const Scope m_scope{*this};
};

ParcelDTO parcelAt(const QList<std::optional<QString>> &places, const QString &status = "transit")
{
    ParcelDTO parcel;
    parcel.id = "p";
    parcel.status = status;
    for (qsizetype i = 0; i < places.size(); ++i) {
        ParcelEventDTO event;
        event.text = QStringLiteral("step %1 at %2").arg(i).arg(places.at(i).value_or(QString()));
        event.place = places.at(i);
        parcel.events.append(event);
    }
    return parcel;
}

using Places = QList<std::optional<QString>>;

} // namespace

Q_DECLARE_METATYPE(Places)
Q_DECLARE_METATYPE(Coordinate)

class ParcelMapTest : public QObject, testsupport::ComputerFixture
{
    Q_OBJECT

    // The waits between a geocoder's requests, without their deadlines.
    static QList<std::chrono::milliseconds> spacings(const testsupport::ManualSleeper &sleeper)
    {
        QList<std::chrono::milliseconds> waits = sleeper.asked();
        waits.removeAll(std::chrono::milliseconds(qint64(GeocoderSearch::timeout * 1000)));
        return waits;
    }

    // Locates `parcel` with `places` and waits for it to end.
    static void locate(ParcelMapModel &map, const ParcelDTO &parcel)
    {
        map.setParcel(parcel);
        testsupport::await(map.locate());
    }

private slots:
    void placesOf_data()
    {
        QTest::addColumn<Places>("places"); // newest first, as the computer sends them
        QTest::addColumn<QStringList>("looked");
        QTest::newRow("oldest first") << Places{"B", "A"} << QStringList{"A", "B"};
        QTest::newRow("a run merged") << Places{"B", "A", "A"} << QStringList{"A", "B"};
        QTest::newRow("no run, kept") << Places{"A", "B", "A"} << QStringList{"A", "B", "A"};
        QTest::newRow("trimmed, then merged") << Places{" A\t", "A"} << QStringList{"A"};
        QTest::newRow("blank, empty and none skipped")
            << Places{"B", std::nullopt, " \t ", "", "A"} << QStringList{"A", "B"};
        QTest::newRow("case is no run") << Places{"a", "A"} << QStringList{"A", "a"};
        QTest::newRow("line breaks stay") << Places{"A\n"} << QStringList{"A\n"};
        QTest::newRow("last eight after merging") << Places{"J", "I", "H", "G", "F", "E", "D", "C", "C", "B", "A"}
                                                  << QStringList{"C", "D", "E", "F", "G", "H", "I", "J"};
    }

    void placesOf()
    {
        QFETCH(Places, places);
        QFETCH(QStringList, looked);
        QCOMPARE(ParcelMapModel::placesOf(parcelAt(places)), looked);
    }

    void regionOf_data()
    {
        QTest::addColumn<QList<Coordinate>>("points");
        QTest::addColumn<Coordinate>("center");
        QTest::addColumn<double>("latitudeSpan");
        QTest::addColumn<double>("longitudeSpan");
        QTest::newRow("one point") << QList<Coordinate>{{-33.9, 151.2}} << Coordinate{-33.9, 151.2} << 2.5 << 2.5;
        QTest::newRow("10 degrees apart")
            << QList<Coordinate>{{-30, 150}, {-40, 150.5}} << Coordinate{-35, 150.25} << 16.0 << 2.5;
        QTest::newRow("half a degree") << QList<Coordinate>{{-33, 140}, {-33.5, 150}, {-33.2, 145}}
                                       << Coordinate{-33.25, 145} << 2.5 << 16.0;
    }

    void regionOf()
    {
        QFETCH(QList<Coordinate>, points);
        QFETCH(Coordinate, center);
        QFETCH(double, latitudeSpan);
        QFETCH(double, longitudeSpan);
        const ParcelMapModel::Region region = ParcelMapModel::regionOf(points);
        QCOMPARE(region.center.latitude, center.latitude);
        QCOMPARE(region.center.longitude, center.longitude);
        QCOMPARE(region.latitudeSpan, latitudeSpan);
        QCOMPARE(region.longitudeSpan, longitudeSpan);
    }

    // Looked up in order, one after another; a text is searched as it stands the first time,
    // and any letter case of it is answered from then on; a miss is never searched again; the
    // points keep the order and drop the misses.
    void locateSharesHitsAndMisses()
    {
        FakeSearch search;
        search.known = {{"Sydney NSW", {-33.87, 151.21}}, {"Geelong VIC", {-38.15, 144.36}}};
        ParcelPlaces places;
        ParcelMapModel map;
        map.setPlaces(&places);
        locate(map, parcelAt({"SYDNEY NSW", "Nowhere", "Sydney NSW", "Geelong VIC"}));
        QCOMPARE(search.asked, (QStringList{"Geelong VIC", "Sydney NSW", "Nowhere"}));
        QCOMPARE(map.points(), (QList<Coordinate>{{-38.15, 144.36}, {-33.87, 151.21}, {-33.87, 151.21}}));
        QVERIFY(map.hasCamera());

        ParcelMapModel again;
        again.setPlaces(&places);
        locate(again, parcelAt({"nowhere", "sydney nsw"}));
        QCOMPARE(search.asked.size(), 3);
        QCOMPARE(again.points(), (QList<Coordinate>{{-33.87, 151.21}}));
        QCOMPARE(again.camera()->center, (Coordinate{-33.87, 151.21}));
        QCOMPARE(again.camera()->latitudeSpan, 2.5);
    }

    // Nothing found: no points, and the camera stays the map's own.
    void nothingFound()
    {
        FakeSearch search;
        ParcelPlaces places;
        ParcelMapModel map;
        map.setPlaces(&places);
        QSignalSpy camera(&map, &ParcelMapModel::cameraChanged);
        locate(map, parcelAt({"Atlantis"}));
        QVERIFY(map.points().isEmpty());
        QVERIFY(!map.hasCamera());
        QCOMPARE(camera.size(), 0);
        locate(map, parcelAt({std::nullopt}));
        QCOMPARE(search.asked, QStringList{"Atlantis"});
    }

    void aSupersededLookUp_data()
    {
        QTest::addColumn<QStringList>("releases"); // the texts let go, in order; "" lets all go
        QTest::newRow("it ends first") << QStringList{""};
        QTest::newRow("it ends after the newer one") << QStringList{"Perth WA", "Sydney NSW"};
    }

    // New steps look again once the map is on screen; the look-up they supersede still teaches
    // the shared places but sets neither points nor camera, whenever it ends.
    void aSupersededLookUp()
    {
        QFETCH(QStringList, releases);
        FakeSearch search;
        search.known = {{"Sydney NSW", {-33.87, 151.21}}, {"Perth WA", {-31.95, 115.86}}};
        search.held = true;
        ParcelPlaces places;
        ParcelMapModel map;
        map.setPlaces(&places);
        QSignalSpy located(&map, &ParcelMapModel::located);
        map.setParcel(parcelAt({"Sydney NSW"}));
        QVERIFY(search.asked.isEmpty()); // not on screen yet
        map.start();
        QCOMPARE(search.asked, QStringList{"Sydney NSW"});
        map.setParcel(parcelAt({"Perth WA"}, "delivered"));
        QCOMPARE(search.asked, (QStringList{"Sydney NSW", "Perth WA"}));
        for (const QString &text : releases) {
            const qsizetype before = located.size();
            search.release(text);
            QTRY_COMPARE(located.size(), before + (text.isEmpty() ? 2 : 1));
        }
        QCOMPARE(map.points(), (QList<Coordinate>{{-31.95, 115.86}}));
        QCOMPARE(map.camera()->center, (Coordinate{-31.95, 115.86}));
        QVERIFY(map.delivered());

        ParcelMapModel later;
        later.setPlaces(&places);
        locate(later, parcelAt({"sydney nsw"}));
        QCOMPARE(search.asked.size(), 2);
        QCOMPARE(later.points(), (QList<Coordinate>{{-33.87, 151.21}}));
    }

    void firstResult_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("found");
        QTest::newRow("texts") << QByteArray(R"([{"lat":"-33.87","lon":"151.21"}])") << true;
        QTest::newRow("numbers") << QByteArray(R"([{"lat":-33.87,"lon":151.21},{"lat":1,"lon":2}])") << true;
        QTest::newRow("none") << QByteArray("[]") << false;
        QTest::newRow("junk") << QByteArray("<html>busy</html>") << false;
        QTest::newRow("duplicate keys") << QByteArray(R"([{"lat":"1","lat":"2","lon":"3"}])") << false;
        QTest::newRow("beyond the pole") << QByteArray(R"([{"lat":"91","lon":"0"}])") << false;
        QTest::newRow("beyond the date line") << QByteArray(R"([{"lat":"0","lon":"-180.5"}])") << false;
        QTest::newRow("not a number") << QByteArray(R"([{"lat":"nan","lon":"0"}])") << false;
        QTest::newRow("infinite") << QByteArray(R"([{"lat":"1e999","lon":"0"}])") << false;
        QTest::newRow("a word") << QByteArray(R"([{"lat":"north","lon":"0"}])") << false;
        QTest::newRow("no longitude") << QByteArray(R"([{"lat":"1"}])") << false;
        QTest::newRow("an object") << QByteArray(R"({"lat":"1","lon":"2"})") << false;
        QTest::newRow("too long") << QByteArray(R"([{"lat":"1","lon":"2","pad":")")
                + QByteArray(GeocoderSearch::replyCap, 'x')
                + "\"}]" << false;
    }

    void firstResult()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, found);
        QCOMPARE(GeocoderSearch::firstResult(reply).has_value(), found);
    }

    // Against the test computer: the text reaches the geocoder as written, with the program's
    // name; requests go one at a time, a second apart; a junk reply is a miss.
    void geocoderAgainstTheComputer()
    {
        QVERIFY(startComputer());
        peer::ParcelsArea &area = computer->area<peer::ParcelsArea>();
        const QString odd = "Unit 5 & 6 + Co, 100% Rd #2 = ünïcode";
        area.places.insert(odd.toUpper(), {-34.5, 150.5});
        QUrl address;
        address.setScheme("http");
        address.setHost(computer->host(0));
        address.setPort(computer->port());
        address.setPath(peer::ParcelsArea::geocoderPath);
        platform::standardDefaults()->setValue(GeocoderSearch::settingKey, address.toString());

        testsupport::ManualSleeper sleeper;
        GeocoderSearch search;
        search.setSleeper(sleeper.sleeper());
        auto first = search.find(odd);
        auto second = search.find("Sydney NSW");
        QTRY_COMPARE(area.searches.size(), 1);
        QCOMPARE(area.searches.first(), odd);
        // The first's deadline ended with its answer: what waits is the second's turn.
        QTRY_COMPARE(spacings(sleeper).size(), 1);
        QVERIFY(spacings(sleeper).first() > std::chrono::milliseconds(900));
        QCOMPARE(sleeper.waiting(), 1);
        QCOMPARE(area.searches.size(), 1);
        QVERIFY(sleeper.wake());
        QCOMPARE(testsupport::await(std::move(first)).value_or(Coordinate{}), (Coordinate{-34.5, 150.5}));
        QCOMPARE(testsupport::await(std::move(second)).value_or(Coordinate{}), (Coordinate{-33.8688, 151.2093}));
        QCOMPARE(area.searches, (QStringList{odd, "Sydney NSW"}));
        const QList<peer::Recorded> asked = computer->requests();
        QVERIFY(asked.last().http.header("User-Agent").startsWith("KestrelPhone/"));
        QVERIFY(asked.last().http.path.contains("limit=1"));

        area.geocoderReply = "<html>Too many requests</html>";
        auto junk = search.find("Sydney NSW");
        QTRY_COMPARE(spacings(sleeper).size(), 2);
        QVERIFY(sleeper.wake());
        QVERIFY(!testsupport::await(std::move(junk)).has_value());
        platform::standardDefaults()->remove(GeocoderSearch::settingKey);
    }

    // A geocoder that trickles its answer a byte at a time is given up 20 s after the request
    // went (the sleep seam stands in for the time), and the lookup waiting behind it then has
    // its turn and its answer.
    void aTricklingGeocoder()
    {
        peer::ScriptedPeer geocoder;
        QVERIFY(geocoder.listen());
        peer::ScriptedPeer::Answer trickle;
        trickle.pieces.append({"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 400\r\n\r\n"});
        for (int i = 0; i < 400; ++i)
            trickle.pieces.append({" ", 100});
        geocoder.script(trickle);
        const QByteArray found = R"([{"lat":"-33.87","lon":"151.21"}])";
        geocoder.script(
            peer::ScriptedPeer::bytes("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                                      + QByteArray::number(found.size()) + "\r\n\r\n" + found));
        QUrl address;
        address.setScheme("http");
        address.setHost(geocoder.host());
        address.setPort(geocoder.port());
        address.setPath("/search");
        platform::standardDefaults()->setValue(GeocoderSearch::settingKey, address.toString());

        testsupport::ManualSleeper sleeper;
        GeocoderSearch search;
        search.setSleeper(sleeper.sleeper());
        auto slow = search.find("Slow Town");
        auto next = search.find("Sydney NSW");
        QTRY_COMPARE(geocoder.requests().size(), 1);
        QTRY_COMPARE(sleeper.asked().size(), 1);
        QCOMPARE(sleeper.asked().first(), std::chrono::milliseconds(20000));
        QTest::qWait(300); // the answer trickles on; the next lookup still waits its turn
        QCOMPARE(geocoder.requests().size(), 1);

        QVERIFY(sleeper.wake());
        QVERIFY(!testsupport::await(std::move(slow)).has_value());
        // The next one waits out what is left of its second, if any, then asks.
        QTRY_VERIFY(sleeper.waiting() == 1);
        if (sleeper.asked().last() < std::chrono::milliseconds(20000))
            QVERIFY(sleeper.wake());
        QCOMPARE(testsupport::await(std::move(next)).value_or(Coordinate{}), (Coordinate{-33.87, 151.21}));
        QCOMPARE(geocoder.requests().size(), 2);
        // Its own deadline was set, and ended with its answer.
        QCOMPARE(sleeper.asked().last(), std::chrono::milliseconds(20000));
        QTRY_COMPARE(sleeper.cancelled(), 1);
        platform::standardDefaults()->remove(GeocoderSearch::settingKey);
    }
};

QTEST_MAIN(ParcelMapTest)
#include "tst_parcel_map.moc"
