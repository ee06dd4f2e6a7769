/*
 * Drives WorkComputerModel against a fixture computer whose screen sharing state lives in
 * area().shareStatus. A refresh asks "screenshare.status", and the reply feeds the status text,
 * the site, the footer and the log; turning off and ending a session send their own call and then
 * refresh. Tests change shareStatus or replace the computer's answer first and then let the model
 * ask. The later tests cover lifetime: which requests end with the page and which carry on without
 * it.
 */
#include "support/Await.h"
#include "support/ClientFixture.h"

#include "areas/ComputerArea.h"
#include "control/WorkComputerModel.h"
#include "link/HttpSession.h"
#include "platform/Defaults.h"

#include <QJsonArray>
#include <QLocale>
#include <QtTest>

class WorkComputerTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    peer::ComputerArea &area() { return computer->area<peer::ComputerArea>(); }

private slots:
    // The expected dates are in US English form, so the locale is fixed and does not depend on the
    // machine.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    void init()
    {
        QVERIFY(start());
        // The model asks through the paired connection, so each test starts out paired.
        QCOMPARE(pair(), "value");
    }
    void cleanup() { stop(); }

    // Creating the model does not show any state by itself: until a reply is read it has the
    // default site, a placeholder text and an empty log.
    void beforeAnyAnswer()
    {
        WorkComputerModel model;
        QCOMPARE(model.site(), QLatin1String(WorkComputerModel::defaultSite));
        QCOMPARE(model.statusText(), QStringLiteral("…"));
        QVERIFY(!model.isOn());
        QVERIFY(!model.isConnected());
        QCOMPARE(model.log()->rowCount(), 0);
        QCOMPARE(model.footer(),
                 "On the work computer, open " + model.site()
                     + " and type your Mac password. Switch it back on in the Mac's Settings, iPhone.");
    }

    void theSiteComesFromTheSetting()
    {
        // The stored setting takes the place of the built-in site even though no reply has been
        // read.
        platform::standardDefaults()->setValue(WorkComputerModel::siteKey, "share.example.org");
        WorkComputerModel model;
        QCOMPARE(model.site(), QStringLiteral("share.example.org"));
    }

    void aRecordIsShownAndItsSiteFollowed()
    {
        WorkComputerModel model;
        testsupport::await(model.refresh());
        QVERIFY(model.hasStatus());
        QCOMPARE(model.statusText(), QStringLiteral("On"));
        QVERIFY(model.isOn());
        QVERIFY(model.isConnected());
        // The site named in the reply replaces the default, and the footer is built from the new
        // one.
        QCOMPARE(model.site(), QStringLiteral("kestrel.example.net/work"));
        QVERIFY(model.footer().contains("open kestrel.example.net/work and"));
        QCOMPARE(model.log()->rowCount(), 2);
        QCOMPARE(model.log()->get(1).value("note"), QStringLiteral("Wrong password three times"));
        // From 08:59:12 to 12:31:40 is 212 minutes and 28 seconds, shown as 212 min. The escape is
        // the narrow no-break space that the locale puts before AM and PM.
        QCOMPARE(model.when("2026-12-17T08:59:12Z", "2026-12-17T12:31:40Z", true),
                 QStringLiteral("Dec 17, 2026, 8:59\u202FAM, 212 min"));
        // 19:02 at +01:00 is 18:02 UTC, shown as 6:02 PM. Without an end there is no duration.
        QCOMPARE(model.when("2026-12-16T19:02:00+01:00", QVariant(), false),
                 QStringLiteral("Dec 16, 2026, 6:02\u202FPM"));
    }

    void offAndConnected()
    {
        // Being switched on and being connected are separate values: switching off here leaves the
        // connection as it was, and the text follows the switch.
        area().shareStatus.insert("on", false);
        WorkComputerModel model;
        testsupport::await(model.refresh());
        QCOMPARE(model.statusText(), QStringLiteral("Off on the Mac"));
        QVERIFY(!model.isOn());
        QVERIFY(model.isConnected());
    }

    void aNullOrAFailureClearsTheStatusButNotTheSite()
    {
        WorkComputerModel model;
        testsupport::await(model.refresh());
        // This site is never delivered, because the null answer set next takes the place of the
        // status. The model must therefore keep the site from its first reply and not fall back to
        // the default.
        area().shareStatus.insert("site", "elsewhere.example.net");
        computer->answer("screenshare.status", peer::Outcome::success(QJsonValue::Null));
        testsupport::await(model.refresh());
        QVERIFY(!model.hasStatus());
        QCOMPARE(model.statusText(), QStringLiteral("…"));
        QCOMPARE(model.site(), QStringLiteral("kestrel.example.net/work"));
        QCOMPARE(model.log()->rowCount(), 0);

        // A new model has no earlier reply to keep, so after a failure it shows the default. The
        // site the first model learned was thus not written to the setting.
        WorkComputerModel other;
        computer->fault("screenshare.status", peer::Fault::withStatus(500));
        testsupport::await(other.refresh());
        QVERIFY(!other.hasStatus());
        QCOMPARE(other.site(), QLatin1String(WorkComputerModel::defaultSite));
    }

    void unreadableReplies_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("reads");
        // Undefined stands for a missing key and is told apart from an explicit null. The end of
        // an entry may be either; the other fields tested here must be present and of the right
        // type.
        QTest::newRow("no ended") << "ended" << QJsonValue(QJsonValue::Undefined) << true;
        QTest::newRow("null ended") << "ended" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("no note") << "note" << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("null ok") << "ok" << QJsonValue(QJsonValue::Null) << false;
        QTest::newRow("away as text") << "away" << QJsonValue("no") << false;
    }
    void unreadableReplies()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, reads);
        // Qt's JSON types are values, so this is a copy. The changed entry has to go back into the
        // array, and the array back into the status, before the computer will send it.
        QJsonArray log = area().shareStatus.value("log").toArray();
        QJsonObject entry = log.first().toObject();
        if (value.isUndefined())
            entry.remove(key);
        else
            entry.insert(key, value);
        log.replace(0, entry);
        area().shareStatus.insert("log", log);
        WorkComputerModel model;
        testsupport::await(model.refresh());
        // One unreadable entry makes the whole status unreadable; the entry is not just left out
        // of the log.
        QCOMPARE(model.hasStatus(), reads);
    }

    void turningOffAndEndingRefresh()
    {
        WorkComputerModel model;
        testsupport::await(model.refresh());
        // Forgets the call of the first refresh, so the counts below cover only what endSession
        // causes.
        computer->clearRecords();
        model.endSession();
        // endSession returns before the computer has answered, so the new state has to be waited
        // for. It arrives through the one status request counted below.
        QTRY_VERIFY(!model.isConnected());
        QVERIFY(model.isOn());
        QCOMPARE(callsOf("screenshare.end"), 1);
        QCOMPARE(callsOf("screenshare.status"), 1);
        model.turnOff();
        QTRY_VERIFY(!model.isOn());
        QCOMPARE(model.statusText(), QStringLiteral("Off on the Mac"));
    }

    void aFailedActionIsNotReportedAndTheRefreshShowsTheState()
    {
        WorkComputerModel model;
        testsupport::await(model.refresh());
        computer->clearRecords();
        // The refusal leaves the state on the computer untouched, so the refresh that follows must
        // still find sharing on.
        computer->answer("screenshare.off", peer::Outcome::refusal(QStringLiteral("Not from here.")));
        model.turnOff();
        // The status request proves that the refresh takes place even when the action itself
        // fails.
        QTRY_COMPARE(callsOf("screenshare.status"), 1);
        QVERIFY(model.isOn());
    }

    void actionsOutliveThePage()
    {
        auto model = std::make_unique<WorkComputerModel>();
        // The delayed answer ensures that the model is gone before the call can complete.
        computer->fault("screenshare.end", peer::Fault::delay(150));
        model->endSession();
        model.reset();
        QTRY_COMPARE(callsOf("screenshare.end"), 1);
        QTest::qWait(100);
        // The session was really ended on the computer, although no model was left to receive the
        // answer.
        QVERIFY(!area().shareStatus.value("connected").toBool());
    }

    // The page's model goes while its question is unanswered: the request ends then and there,
    // before the computer's answer, so nothing of that answer is applied anywhere.
    void appearingIsCancelledWithThePage()
    {
        computer->fault("screenshare.status", peer::Fault::hold());
        auto model = std::make_unique<WorkComputerModel>();
        model->appear();
        // Waits until the question has reached the computer, so that deleting the model interrupts
        // a request truly under way.
        QTRY_COMPARE(computer->heldAnswers(), 1);
        QCOMPARE(HttpSession::liveExchanges(), 1);
        model.reset();
        // The exchange ends while the answer is still held, so its end can only come from the
        // model's deletion.
        QTRY_COMPARE(HttpSession::liveExchanges(), 0);
        computer->release("screenshare.status");
        QCOMPARE(computer->heldAnswers(), 0);
        QCOMPARE(callsOf("screenshare.status"), 1);
    }

    void everyShowingAsksAndLeavingDropsItsAnswer()
    {
        WorkComputerModel model;
        model.appear();
        QTRY_VERIFY(model.hasStatus());
        // Appearing again without leaving in between asks nothing. The total of three at the end
        // depends on it.
        model.appear();
        QCOMPARE(callsOf("screenshare.status"), 1);

        // Left while the answer is on its way: it is not shown, and the next showing asks anew.
        computer->fault("screenshare.status", peer::Fault::delay(200));
        model.disappear();
        model.appear();
        QTRY_COMPARE(callsOf("screenshare.status"), 2);
        // Changed while the delayed answer is pending. The model then leaves, and the wait of 300
        // ms outlasts the delay of 200 ms, so an answer that was wrongly applied would have
        // arrived by the check.
        area().shareStatus.insert("on", false);
        model.disappear();
        QTest::qWait(300);
        QCOMPARE(model.statusText(), QStringLiteral("On"));
        model.appear();
        QTRY_COMPARE(model.statusText(), QStringLiteral("Off on the Mac"));
        // One question for the first showing and one for each of the two later showings that
        // followed a leave.
        QCOMPARE(callsOf("screenshare.status"), 3);
    }
};

QTEST_GUILESS_MAIN(WorkComputerTest)
#include "tst_work_computer.moc"
