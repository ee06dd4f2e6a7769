// The location reporter on a fake location source and battery against the test computer, and its
// Qt backend replaying an NMEA log the test writes.

#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/FakeBattery.h"
#include "support/FakeLocationSource.h"

#include "areas/SensorsArea.h"
#include "platform/Defaults.h"
#include "sensors/FindMySectionModel.h"
#include "sensors/PhoneLocator.h"
#include "sensors/QtLocationSource.h"

#include <QGeoCoordinate>
#include <QTemporaryFile>
#include <QtTest>

#include <cmath>

using Authorization = LocationSource::Authorization;

namespace {

const QGeoCoordinate home(51.5007, -0.1246);
// The same date as the fixes in the replayed NMEA log, but the log's first fix is at 09:15, so the
// two times can't be mixed up.
const QDateTime launch(QDate(2026, 12, 19), QTime(9, 0), Qt::UTC);

// The status texts are written out in full here, so a change of wording in the locator has to be
// made here too.
const QString waiting = QStringLiteral("Waiting for location permission");
const QString locationOff = QStringLiteral("Location is off for Kestrel. Turn it on in Settings, Kestrel, Location.");
const QString whileOpen = QStringLiteral(
    "Sharing while the app is open. Allow Always in Settings, Kestrel, Location, for the background.");

QString unreachable(const QString &computer)
{
    return "Couldn't reach your " + computer + ". It'll try again next time you move or open the app.";
}

} // namespace

// Most tests follow one path: the fake source delivers a fix, the locator decides whether to
// report it, reads the battery, sends to the test computer and runs the after-report hook. They
// check the calls the source noted, the reports that arrived and the status. The last two tests
// use the Qt backend instead of the fake source.
class PhoneLocatorTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    std::unique_ptr<FakeLocationSource> source;
    std::unique_ptr<FakeBattery> battery;
    std::unique_ptr<PhoneLocator> locator;
    // Read through the locator's clock on each call, so setting it moves time for a locator
    // already made.
    QDateTime now = launch;
    int afterReports = 0; // the camera checks that followed a report

    peer::SensorsArea &sensors() { return computer->area<peer::SensorsArea>(); }

    void makeLocator()
    {
        // The new locator is built before the old one goes, and if sharing is stored as on it
        // takes up its work again. Tests that check this clear the source's calls first.
        locator = std::make_unique<PhoneLocator>();
        locator->setClock([this] { return now; });
        // The co_return makes the lambda a coroutine, as its return type asks. It never suspends,
        // so the count has risen by the time the call returns.
        locator->setAfterReport([this]() -> QCoro::Task<void> {
            ++afterReports;
            co_return;
        });
    }

    // Sharing on with access at all times, the calls that took written off.
    void shareAlways()
    {
        // Access has to be set before the switch-on, because what turnOn() asks of the source
        // depends on it.
        source->access = Authorization::AuthorizedAlways;
        makeLocator();
        locator->turnOn();
        // Drops the "startChanges" and "fix" noted by turnOn(), so a test sees only the calls that
        // came after.
        source->calls.clear();
    }

    // A fix `metres` north of home, taken now, and waits for its report (if any) to end: each
    // report starts by reading the battery and ends with the check after it.
    void fixAt(double metres)
    {
        // Azimuth 0 is due north, where the longitude stays that of home, so taking only the
        // latitude from the moved point is enough.
        source->deliver(home.atDistanceAndAzimuth(metres, 0).latitude(), home.longitude(), now);
        // Relies on the battery being read while the fix is delivered: for a report, reads is then
        // one ahead until the hook has run. A dropped fix reads no battery, both counts stay equal
        // and this returns at once.
        QTRY_COMPARE(afterReports, battery->reads);
    }

private slots:
    // No locator is made here, since each test first sets the access or the defaults that the
    // locator is to start from.
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        source = std::make_unique<FakeLocationSource>();
        battery = std::make_unique<FakeBattery>();
        now = launch;
        afterReports = 0;
    }

    // The locator goes first, while the battery and the source it uses still exist.
    void cleanup()
    {
        locator.reset();
        battery.reset();
        source.reset();
        stop();
    }

    void switchingOn_data()
    {
        QTest::addColumn<Authorization>("access");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("resumed"); // what a later launch asks for, already on
        QTest::addColumn<QString>("status");
        // The system question is asked at switch-on only. A later launch with no answer yet asks
        // nothing and shows the same waiting text.
        QTest::newRow("not determined asks while in use")
            << Authorization::NotDetermined << "" << QStringList{"whenInUse"} << QStringList{} << waiting;
        QTest::newRow("restricted asks nothing")
            << Authorization::Restricted << "" << QStringList{} << QStringList{} << locationOff;
        QTest::newRow("denied asks nothing")
            << Authorization::Denied << "" << QStringList{} << QStringList{} << locationOff;
        // At switch-on "always" is asked for twice, before and after the fix. A later launch
        // leaves out the first request.
        QTest::newRow("while in use asks for always, takes a fix and asks again")
            << Authorization::AuthorizedWhenInUse << "" << QStringList{"always", "fix", "always"}
            << QStringList{"fix", "always"} << whileOpen;
        QTest::newRow("always watches changes and takes a fix")
            << Authorization::AuthorizedAlways << "" << QStringList{"startChanges", "fix"}
            << QStringList{"startChanges", "fix"} << "Sharing with your Mac, also in the background";
        // The stored word changes only the text, not what the source is asked.
        QTest::newRow("always, to a PC") << Authorization::AuthorizedAlways << "PC"
                                         << QStringList{"startChanges", "fix"} << QStringList{"startChanges", "fix"}
                                         << "Sharing with your PC, also in the background";
    }

    void switchingOn()
    {
        QFETCH(Authorization, access);
        QFETCH(QString, word);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, resumed);
        QFETCH(QString, status);
        // Stored before the locator is made. The empty word stores nothing, which leaves "Mac" as
        // the name.
        if (!word.isEmpty())
            platform::standardDefaults()->setValue(QStringLiteral("words.computer"), word);
        source->access = access;
        makeLocator();
        QVERIFY(!locator->isOn());
        // Never switched on shows no text at all, unlike "Not sharing", which follows turnOff().
        QCOMPARE(locator->status(), "");
        QCOMPARE(source->calls, QStringList());
        QSignalSpy on(locator.get(), &PhoneLocator::isOnChanged);
        locator->turnOn();
        QVERIFY(locator->isOn());
        QCOMPARE(on.count(), 1);
        QCOMPARE(platform::storedBool(*platform::standardDefaults(), PhoneLocator::onKey), true);
        QCOMPARE(source->calls, calls);
        QCOMPARE(locator->status(), status);

        // From here a later launch: the new locator finds sharing on in the defaults and resumes
        // without turnOn().
        source->calls.clear();
        makeLocator();
        QVERIFY(locator->isOn());
        QCOMPARE(locator->status(), status);
        QCOMPARE(source->calls, resumed);
    }

    void theUsersAnswerMovesItOn()
    {
        makeLocator();
        locator->turnOn();
        QSignalSpy authorization(locator.get(), &PhoneLocator::authorizationChanged);
        source->answer(Authorization::AuthorizedWhenInUse);
        QCOMPARE(authorization.count(), 1);
        QCOMPARE(locator->authorization(), Authorization::AuthorizedWhenInUse);
        // "whenInUse" comes from turnOn(), the other two from the answer. There is no "always"
        // before the fix here, unlike switching on with access while in use already granted.
        QCOMPARE(source->calls, (QStringList{"whenInUse", "fix", "always"}));
        QCOMPARE(locator->status(), whileOpen);
    }

    void switchingOff()
    {
        shareAlways();
        fixAt(0);
        QVERIFY(locator->lastSent().isValid());
        locator->turnOff();
        QVERIFY(!locator->isOn());
        QCOMPARE(platform::storedBool(*platform::standardDefaults(), PhoneLocator::onKey), false);
        QCOMPARE(source->calls, QStringList{"stopChanges"});
        QCOMPARE(locator->status(), "Not sharing");
        // Switching off doesn't clear when the last report went out.
        QCOMPARE(locator->lastSent(), launch);
        // Off: fixes that still come are dropped.
        now = launch.addSecs(120);
        // 120 s and 100 m are both past the throttle's limits, so only being off can stop this
        // fix.
        fixAt(100);
        QCOMPARE(callsOf("findmy.report"), 1);
    }

    void aReportHoldsTheFixAndBattery_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<bool>("charging");
        QTest::addColumn<std::optional<double>>("accuracy");
        QTest::addColumn<double>("sentLevel");
        QTest::addColumn<double>("sentAccuracy");
        QTest::newRow("on battery") << 0.42 << false << std::optional(12.5) << 0.42 << 12.5;
        QTest::newRow("full on the charger") << 1.0 << true << std::optional(12.5) << 1.0 << 12.5;
        QTest::newRow("no battery, no accuracy") << -1.0 << false << std::optional<double>() << -1.0 << -1.0;
        // A missing accuracy and one that is not a number both go out as -1. JSON has no way to
        // write NaN.
        QTest::newRow("an accuracy that is not a number") << 0.5 << false << std::optional(std::nan("")) << 0.5 << -1.0;
    }

    void aReportHoldsTheFixAndBattery()
    {
        QFETCH(double, level);
        QFETCH(bool, charging);
        QFETCH(std::optional<double>, accuracy);
        QFETCH(double, sentLevel);
        QFETCH(double, sentAccuracy);
        battery->reading = {level, charging};
        shareAlways();
        // Seven seconds before the clock's time, so the checks can tell the two apart: the report
        // carries when the fix was taken, while lastSent() is when it was reported.
        const QDateTime taken = launch.addSecs(-7);
        source->deliver(home.latitude(), home.longitude(), taken, accuracy);
        QTRY_COMPARE(afterReports, 1);
        QCOMPARE(sensors().reports.size(), 1);
        const QJsonObject sent = sensors().reports.first();
        QCOMPARE(sent.value("latitude").toDouble(), home.latitude());
        QCOMPARE(sent.value("longitude").toDouble(), home.longitude());
        QCOMPARE(sent.value("accuracy").toDouble(), sentAccuracy);
        QCOMPARE(sent.value("battery").toDouble(), sentLevel);
        QCOMPARE(sent.value("charging").toBool(), charging);
        QCOMPARE(sent.value("at").toDouble(), double(taken.toSecsSinceEpoch()));
        QCOMPARE(locator->lastSent(), now);
    }

    void fixesWithoutPlaceOrTimeAreNotReported()
    {
        shareAlways();
        // No latitude, then no time, then an empty fix. Sharing is on and nothing has been
        // reported yet, so the throttle isn't what holds them back.
        source->deliver(std::nan(""), home.longitude(), now);
        source->deliver(home.latitude(), home.longitude(), QDateTime());
        emit source->located({});
        // There is no event to wait for when nothing should happen, so a wrong report gets 50 ms
        // to show itself.
        QTest::qWait(50);
        QCOMPARE(callsOf("findmy.report"), 0);
        QCOMPARE(afterReports, 0);
    }

    // The second fix comes this many seconds and metres after the first. The reports column counts
    // both, so 1 means the second was skipped.
    void throttle_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<double>("metres");
        QTest::addColumn<int>("reports");
        QTest::newRow("30 s and 10 m: skipped") << 30 << 10.0 << 1;
        QTest::newRow("30 s and 30 m: sent") << 30 << 30.0 << 2;
        QTest::newRow("61 s at the same place: sent") << 61 << 0.0 << 2;
        QTest::newRow("exactly 60 s at the same place: sent") << 60 << 0.0 << 2;
        QTest::newRow("59 s at the same place: skipped") << 59 << 0.0 << 1;
        QTest::newRow("30 s and 24 m: skipped") << 30 << 24.0 << 1;
    }

    // The rule at its edges: a limit reached counts as met, so only a fix under both is skipped.
    void theRuleAtItsLimits_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("metres");
        QTest::addColumn<bool>("skipped");
        QTest::newRow("exactly 60 s, no move") << 60.0 << 0.0 << false;
        QTest::newRow("exactly 25 m, at once") << 0.0 << 25.0 << false;
        QTest::newRow("exactly both") << 60.0 << 25.0 << false;
        // std::nextafter() gives the closest double below the limit, the tightest case that still
        // has to be skipped.
        QTest::newRow("just under both") << std::nextafter(60.0, 0.0) << std::nextafter(25.0, 0.0) << true;
        QTest::newRow("just under 60 s, exactly 25 m") << std::nextafter(60.0, 0.0) << 25.0 << false;
        QTest::newRow("exactly 60 s, just under 25 m") << 60.0 << std::nextafter(25.0, 0.0) << false;
    }

    void theRuleAtItsLimits()
    {
        QFETCH(double, seconds);
        QFETCH(double, metres);
        QFETCH(bool, skipped);
        // Calls the rule directly, because a distance worked out from two coordinates carries
        // rounding and can't be relied on to hit exactly 25 m.
        QCOMPARE(PhoneLocator::skips(seconds, metres), skipped);
    }

    void throttle()
    {
        QFETCH(int, seconds);
        QFETCH(double, metres);
        QFETCH(int, reports);
        shareAlways();
        fixAt(0);
        now = launch.addSecs(seconds);
        fixAt(metres);
        QCOMPARE(callsOf("findmy.report"), reports);
        // lastSent() moves only when the second fix was sent; a skipped one leaves it at the
        // first.
        QCOMPARE(locator->lastSent(), reports == 2 ? now : launch);
    }

    // A failed report leaves the throttle on the last accepted one, and its text names the computer.
    void aFailureKeepsTheLastAccepted_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("an error status, Mac") << "" << false;
        QTest::newRow("already done, PC") << "PC" << true;
    }

    void aFailureKeepsTheLastAccepted()
    {
        QFETCH(QString, word);
        QFETCH(bool, duplicate);
        if (!word.isEmpty())
            platform::standardDefaults()->setValue(QStringLiteral("words.computer"), word);
        shareAlways();
        fixAt(0);
        // 30 s is under the time limit, so it is the 30 m that get this report sent.
        now = launch.addSecs(30);
        // Two kinds of failure, an error status and a refusal marked as a duplicate. Unlike a
        // health push, a location report refused as a duplicate counts as failed.
        if (duplicate)
            computer->answer(QStringLiteral("findmy.report"),
                             peer::Outcome::refusal(QStringLiteral("Seen."), QStringLiteral("duplicate")));
        else
            computer->fault(QStringLiteral("findmy.report"), peer::Fault::withStatus(503));
        fixAt(30);
        // The hook runs after a failed report too, so fixAt() can wait for failures in the same
        // way.
        QCOMPARE(afterReports, 2);
        QCOMPARE(locator->status(), unreachable(word.isEmpty() ? "Mac" : word));
        QCOMPARE(locator->lastSent(), launch);
        // The set answer stays until the area puts its own handler back. The fault in the other
        // row needs no undoing: the next report goes through.
        if (duplicate)
            sensors().install(*computer);
        // 30 m from the accepted fix, where the failed one was: compared with the accepted one, sent.
        now = launch.addSecs(40);
        // From the failed fix this is 10 s and 0 m, which would be skipped. From the accepted one
        // it is 40 s and 30 m, so it must be sent.
        fixAt(30);
        QCOMPARE(afterReports, 3);
        // The first and the third; the failed report never reached the area's list.
        QCOMPARE(sensors().reports.size(), 2);
        QCOMPARE(locator->lastSent(), now);
        // An accepted report leaves the failure's text.
        QCOMPARE(locator->status(), unreachable(word.isEmpty() ? "Mac" : word));
    }

    void oneReportInFlight()
    {
        shareAlways();
        computer->fault(QStringLiteral("findmy.report"), peer::Fault::hold());
        // Delivered directly, as fixAt() would wait for a report that can't end while its answer
        // is held.
        source->deliver(home.latitude(), home.longitude(), now);
        QTRY_COMPARE(computer->heldAnswers(), 1);
        // Past the 60 s limit, so the throttle would let the next fix through and only the report
        // under way holds it back.
        now = launch.addSecs(120);
        source->deliver(home.atDistanceAndAzimuth(500, 90).latitude(), home.longitude(), now);
        QTest::qWait(50);
        QCOMPARE(callsOf("findmy.report"), 1);
        QCOMPARE(afterReports, 0);
        QCOMPARE(computer->release(QStringLiteral("findmy.report")), 1);
        QTRY_COMPARE(afterReports, 1);
        now = launch.addSecs(240);
        fixAt(0);
        // The fix that came in between was dropped, not queued: the total is 2 and not 3.
        QCOMPARE(callsOf("findmy.report"), 2);
    }

    void unpairedDropsFixes()
    {
        shareAlways();
        client->unpair();
        QVERIFY(!client->isPaired());
        // Sharing is still on, but without a pairing the fix is dropped before the battery is
        // read, so this returns at once and the hook never runs.
        fixAt(0);
        QCOMPARE(callsOf("findmy.report"), 0);
        QCOMPARE(afterReports, 0);
    }

    void locationErrorsShowTheirText()
    {
        shareAlways();
        emit source->failed();
        QCOMPARE(locator->status(), "Couldn't get a location just now.");
    }

    // "Send now" asks for a fix only while sharing is on and access is granted.
    void sendNow_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<Authorization>("access");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("always") << true << Authorization::AuthorizedAlways << QStringList{"fix"};
        QTest::newRow("while in use") << true << Authorization::AuthorizedWhenInUse << QStringList{"fix"};
        QTest::newRow("denied") << true << Authorization::Denied << QStringList{};
        QTest::newRow("not determined") << true << Authorization::NotDetermined << QStringList{};
        QTest::newRow("off") << false << Authorization::AuthorizedAlways << QStringList{};
    }

    void sendNow()
    {
        QFETCH(bool, on);
        QFETCH(Authorization, access);
        QFETCH(QStringList, asked);
        // Sets the stored switch instead of calling turnOn(), so the locator starts on or off as
        // after a restart.
        platform::standardDefaults()->setValue(PhoneLocator::onKey, on);
        source->access = access;
        makeLocator();
        // The section model is given no locator, so the test's one has to be in place before the
        // model is made, and stay there while the model is used.
        const PhoneLocator::Scope locatorInPlace(*locator);
        FindMySectionModel section;
        // Making the locator may already have asked for a fix, which must not be taken for the one
        // from sendNow().
        source->calls.clear();
        section.sendNow();
        QCOMPARE(source->calls, asked);
    }

    void sectionTextsNameTheComputer_data()
    {
        QTest::addColumn<QString>("word");
        QTest::newRow("nothing stored") << "";
        QTest::newRow("PC") << "PC";
    }

    // The label and the footer use the stored word for the computer, or "Mac" when nothing is
    // stored. With no report sent yet, the last-sent text is "Not yet".
    void sectionTextsNameTheComputer()
    {
        QFETCH(QString, word);
        if (!word.isEmpty())
            platform::standardDefaults()->setValue(QStringLiteral("words.computer"), word);
        const QString shown = word.isEmpty() ? QStringLiteral("Mac") : word;
        makeLocator();
        const PhoneLocator::Scope locatorInPlace(*locator);
        const FindMySectionModel section;
        QCOMPARE(section.shareLabel(), "Share this iPhone's location with your " + shown);
        QCOMPARE(section.footer(),
                 "Shows this iPhone on the Find My tab on your " + shown + ", with its battery. It goes only to your "
                     + shown + ", over the encrypted link the app already uses.");
        QCOMPARE(section.lastSent(), "Not yet");
    }

    // The program's locator is made at start: while sharing is off it leaves the source (and
    // with it positioning) alone until someone asks what access there is.
    void aLocatorThatIsOffLeavesTheSourceAlone()
    {
        makeLocator();
        // Even reading the access counts as touching the source, so this must be 0 before
        // authorization() is called below.
        QCOMPARE(source->accessReads, 0);
        QVERIFY(source->calls.isEmpty());
        QCOMPARE(locator->authorization(), Authorization::NotDetermined);
        // A change of access reaches a locator that is off, but it acts on it with no call to the
        // source.
        source->answer(Authorization::Denied);
        QCOMPARE(locator->authorization(), Authorization::Denied);
        QVERIFY(source->calls.isEmpty());
    }

    void qtBackendWithoutPositioningIsRestricted()
    {
        QtLocationSource none(QStringLiteral("kx.none"), QString());
        QCOMPARE(none.authorization(), Authorization::Restricted);
        // With no positioning to work on, these three have nothing to do and must simply return.
        // There is no result to compare.
        none.requestLocation();
        none.startSignificantChanges();
        none.stopSignificantChanges();
    }

    // The first fix answers the request for access: granted at all times from then on.
    void qtBackendReplaysAnNmeaLog()
    {
        QTemporaryFile log;
        QVERIFY(log.open());
        log.write(peer::SensorsArea::walkLog(2));
        // The backend opens the log by its name, so what was written has to leave this object's
        // buffer first.
        log.flush();
        QtLocationSource qt(QString(), log.fileName());
        // Puts the Qt backend in place of the fake source for the locator made next.
        const LocationSource::Scope qtInPlace(qt);
        QCOMPARE(qt.authorization(), Authorization::NotDetermined);
        // Made without makeLocator(), so the test clock isn't set for this one.
        locator = std::make_unique<PhoneLocator>();
        locator->setAfterReport([this]() -> QCoro::Task<void> {
            ++afterReports;
            co_return;
        });
        locator->turnOn();
        // The fix comes from a replayed log, not from a call in the test, so it gets 10 s instead
        // of the usual 5.
        QTRY_COMPARE_WITH_TIMEOUT(afterReports, 1, 10000);
        QCOMPARE(locator->authorization(), Authorization::AuthorizedAlways);
        QCOMPARE(locator->status(), "Sharing with your Mac, also in the background");
        const QJsonObject sent = sensors().reports.first();
        // NMEA gives degrees and minutes, so 7.038 minutes are divided by 60: 48 + 0.1173 =
        // 48.1173. The longitude works the same way, 11 degrees and 31 minutes giving about
        // 11.5167.
        QCOMPARE(sent.value("latitude").toDouble(), 48 + 7.038 / 60);
        QCOMPARE(sent.value("longitude").toDouble(), 11 + 31.0 / 60);
        QCOMPARE(sent.value("accuracy").toDouble(), -1.0);
        // The time comes from the log's fix, not from when the test runs.
        QCOMPARE(sent.value("at").toDouble(),
                 double(QDateTime(QDate(2026, 12, 19), QTime(9, 15), Qt::UTC).toSecsSinceEpoch()));
        // The backend is local to this test and ends with it, before cleanup() runs. The locator
        // has to go first or it would outlive its source.
        locator.reset();
    }
};

// The test needs only an event loop, no GUI. The generated .moc file must follow the class, whose
// Q_OBJECT code it holds.
QTEST_GUILESS_MAIN(PhoneLocatorTest)
#include "tst_phone_locator.moc"
