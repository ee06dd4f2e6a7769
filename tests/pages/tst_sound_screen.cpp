// The Sound page's model against the test computer: the volume dial, the held slider, the drags
// that overlap and the rows.

#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/RecordingHaptics.h"

#include "areas/PagesArea.h"
#include "pages/SoundScreenModel.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

using peer::Fault;

// Drives the sound page's model without any QML, and checks both what it shows and what it sends
// to a test computer. A refresh of the model's feed brings in the record; drag() changes the shown
// volume locally, and release() sends it as one "sound.do" call. While a drag lasts, its value
// hides the record's, and the end of a call, good or failed, ends the drag. Tests therefore
// refresh first and wait for isDragging() to fall before comparing the outcome.
class SoundScreenTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    peer::SoundPart &sound() { return computer->area<peer::PagesArea>().sound; }

    // The parameters of the "sound.do" calls in the order the computer lists them. Output and mute
    // calls use the same method, so they would appear here too.
    QList<QJsonObject> volumeCalls() const
    {
        QList<QJsonObject> sent;
        for (const peer::Call &call : computer->calls(QStringLiteral("sound.do")))
            sent.append(call.params);
        return sent;
    }

private slots:
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
    }

    void cleanup() { stop(); }

    void percent_data()
    {
        QTest::addColumn<double>("volume");
        QTest::addColumn<QString>("text");
        // 0.125 is exact in binary and gives 12.5, so this row tells rounding half up (13) from
        // rounding half to even (12).
        QTest::newRow("an eighth, half up") << 0.125 << "13";
        // The double nearest to 0.555 lies slightly above it, so the result is 56 and not 55.
        QTest::newRow("0.555, half up through its double") << 0.555 << "56";
        QTest::newRow("0.004") << 0.004 << "0";
        QTest::newRow("full") << 1.0 << "100";
        // -0.4 rounds to negative zero, which must print without its sign.
        QTest::newRow("just below zero, never -0") << -0.004 << "0";
        // Such a value fits no 64-bit integer, and converting it to one would be undefined in C++,
        // so a dash stands in for the number; the same goes for NaN below.
        QTest::newRow("beyond 64 bits") << 1e300 << "–";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "–";
    }

    void percent()
    {
        QFETCH(double, volume);
        QFETCH(QString, text);
        QCOMPARE(SoundScreenModel::percentOf(volume), text);
    }

    void aPollWhileTheSliderIsHeldLeavesIt()
    {
        SoundScreenModel model;
        testsupport::await(model.feed().refresh());
        QCOMPARE(model.volume(), 0.55);
        QCOMPARE(model.percent(), "55");
        // Two moves before one release: 0.3 is replaced by 0.8 and is never sent.
        model.drag(0.3);
        model.drag(0.8);
        QCOMPARE(model.percent(), "80");
        sound().sound.insert("volume", 0.2);
        testsupport::await(model.feed().refresh());
        // The feed does take the poll's 0.2; it is volume() that prefers the finger's value during
        // a drag.
        QCOMPARE(model.feed().value()->volume, 0.2);
        QCOMPARE(model.volume(), 0.8); // the finger's, not the poll's
        QCOMPARE(callsOf("sound.do"), 0); // nothing while it moves
        model.release();
        QTRY_VERIFY(!model.isDragging());
        QCOMPARE(volumeCalls(), (QList<QJsonObject>{{{"action", "volume"}, {"value", 0.8}}}));
        QCOMPARE(model.volume(), 0.8); // the reply's
    }

    void aTouchThatSetNothingSendsNothing()
    {
        SoundScreenModel model;
        testsupport::await(model.feed().refresh());
        model.release();
        // A call that should not happen can't be waited for, so the test gives a stray one 50 ms
        // to arrive before counting.
        QTest::qWait(50);
        QCOMPARE(callsOf("sound.do"), 0);
    }

    void theFirstCallToEndClearsANewerDrag()
    {
        SoundScreenModel model;
        testsupport::await(model.feed().refresh());
        // Holds back the answer, so that the first call stays under way until the test lets it go.
        computer->fault(QStringLiteral("sound.do"), Fault::hold());
        model.drag(0.3);
        model.release();
        // The call must have reached the computer before the second drag starts, or the two would
        // not overlap.
        QTRY_COMPARE(computer->heldAnswers(), 1);
        // A second drag while the first call is under way.
        model.drag(0.7);
        QCOMPARE(model.volume(), 0.7);
        QCOMPARE(computer->release(QStringLiteral("sound.do")), 1);
        // The drag flag isn't tied to a particular drag: the first call's end clears it, and the
        // unsent 0.7 gives way to the replied 0.3.
        QTRY_VERIFY(!model.isDragging());
        QCOMPARE(model.volume(), 0.3); // the first call's reply, though the finger is still down
        // The finger moves on and lifts: its own value goes out.
        model.drag(0.9);
        model.release();
        QTRY_COMPARE(callsOf("sound.do"), 2);
        QTRY_VERIFY(!model.isDragging());
        // Two calls, 0.3 and then 0.9; the 0.7 was never released and so never went out.
        QCOMPARE(volumeCalls().at(0).value("value").toDouble(), 0.3);
        QCOMPARE(volumeCalls().at(1).value("value").toDouble(), 0.9);
        QCOMPARE(model.volume(), 0.9);
    }

    void aFailedVolumeCallStillEndsTheDrag()
    {
        // Declared before the model, so it is destroyed after it.
        RecordingHaptics haptics;
        SoundScreenModel model;
        testsupport::await(model.feed().refresh());
        computer->fault(QStringLiteral("sound.do"), Fault::withStatus(500));
        model.drag(0.9);
        model.release();
        QTRY_VERIFY(!model.isDragging());
        QCOMPARE(model.volume(), 0.55); // back to the record's, beside the alert
        QVERIFY(model.feed().notice().has_value());
    }

    void outputsAndMute()
    {
        RecordingHaptics haptics;
        SoundScreenModel model;
        testsupport::await(model.feed().refresh());
        QCOMPARE(model.outputs()->rowCount(), 2);
        QVERIFY(!model.outputs()->get(0).value("current").toBool());
        // 73 is the id of the output in row 0, which starts out not current. Waiting for the row
        // to change before muting fixes the order of the two calls compared below.
        model.chooseOutput(73);
        QTRY_VERIFY(model.outputs()->get(0).value("current").toBool());
        QVERIFY(!model.outputs()->get(1).value("current").toBool());
        model.mute();
        QTRY_VERIFY(model.muted());
        QCOMPARE(computer->calls("sound.do").at(0).params, (QJsonObject{{"action", "output"}, {"id", 73}}));
        QCOMPARE(computer->calls("sound.do").at(1).params, (QJsonObject{{"action", "mute"}}));
        // One light tap for each of the two actions.
        QCOMPARE(haptics.played, (QList<QString>{"impact:light", "impact:light"}));
    }

    void playingAppsAreRowsByName()
    {
        sound().sound.insert("playing", QJsonArray{"Music", "Safari", "Music"});
        SoundScreenModel model;
        testsupport::await(model.feed().refresh());
        QCOMPARE(model.playing()->rowCount(), 3); // a name twice shows twice
        QCOMPARE(model.playing()->get(2).value("name"), "Music");
        // A poll that drops the second "Music" removes just that row.
        QSignalSpy removed(model.playing(), &QAbstractItemModel::rowsRemoved);
        // Both spies start after the first refresh, so filling the list isn't counted. One removal
        // and no reset mean that the other two rows stayed in place.
        QSignalSpy reset(model.playing(), &QAbstractItemModel::modelReset);
        sound().sound.insert("playing", QJsonArray{"Music", "Safari"});
        testsupport::await(model.feed().refresh());
        QCOMPARE(model.playing()->rowCount(), 2);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(reset.count(), 0);
    }
};

QTEST_MAIN(SoundScreenTest)
#include "tst_sound_screen.moc"
