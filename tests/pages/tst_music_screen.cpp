// The Music tab's model against the test computer, on a clock the test steps: the position
// estimate between polls, the held sliders, the play state flipped at once, and the texts.

#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/ManualSleeper.h"
#include "support/RecordingHaptics.h"

#include "areas/PagesArea.h"
#include "pages/MusicScreenModel.h"
#include "platform/Defaults.h"

#include <QJsonArray>
#include <QtTest>

#include <cmath>
#include <limits>

using peer::Fault;

// Drives a MusicScreenModel through its public calls while a test computer, started and paired
// afresh for each test, plays the other end. A test first edits the music record on that computer,
// then calls loaded() to get a model holding it, and then moves the phone's clock or acts on the
// model. What the model asks for arrives as music.do calls, which sent() reads back in order.
// Holding the answer to such a call lets a test look at what shows before the reply, and releasing
// it shows what the reply changes.
class MusicScreenTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    double phoneNow = 1000;
    // No test moves this, so a playing track keeps the position it was given on the computer, and
    // any advance seen in the model comes from its own estimate.
    double computerNow = 0;

    // A reference into the running computer, so that edits show up in the next record a model
    // fetches.
    peer::MusicPart &music() { return computer->area<peer::PagesArea>().music; }

    // A track of `duration` seconds at `position`, playing or not, standing still on the computer.
    void setTrack(double position, double duration, bool playing)
    {
        music().clock = [this] { return computerNow; };
        // toObject() returns a copy, so the changed track has to be inserted again below; the
        // track's other fields are kept.
        QJsonObject track = music().music.value("track").toObject();
        track.insert("duration", duration);
        track.insert("playing", playing);
        music().music.insert("track", track);
        music().setPosition(position);
    }

    // A model on the test's clock, with the computer's first record.
    std::unique_ptr<MusicScreenModel> loaded()
    {
        auto model = std::make_unique<MusicScreenModel>();
        // Set before the first refresh, so that the record's arrival and the later ticks are
        // measured on the same clock. Mixed with real time, the estimate would be off by an
        // arbitrary amount.
        model->setClock([this] { return phoneNow; });
        testsupport::await(model->feed().refresh());
        return model;
    }

    QList<QJsonObject> sent() const
    {
        QList<QJsonObject> params;
        for (const peer::Call &call : computer->calls(QStringLiteral("music.do")))
            params.append(call.params);
        return params;
    }

private slots:
    // QtTest runs this before every test and every data row, and cleanup() after each of them,
    // also after a failure. The computer must be started before it can be paired with.
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
    }

    void cleanup() { stop(); }

    void clockText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("100.4 is cut, not rounded up") << 100.4 << "1:40";
        QTest::newRow("3 min 7 s") << 187.0 << "3:07";
        // Minutes are not carried into hours: 4500 / 60 is 75.
        QTest::newRow("75 min") << 4500.0 << "75:00";
        QTest::newRow("zero") << 0.0 << "0:00";
        QTest::newRow("negative") << -3.5 << "0:00";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "0:00";
        QTest::newRow("infinite") << inf << "0:00";
        QTest::newRow("minus infinite") << -inf << "0:00";
        // 2^63 is the first double above the range of a 64-bit signed integer. Converting it would
        // be undefined behaviour, so such values have to be caught beforehand.
        QTest::newRow("2^63") << std::ldexp(1.0, 63) << "0:00";
        QTest::newRow("1e300") << 1e300 << "0:00";
    }

    void clockText()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(MusicScreenModel::clockText(seconds), text);
    }

    void aPlayingTrackAdvancesBetweenPollsAndStopsAtItsEnd()
    {
        setTrack(100, 240, true);
        auto model = loaded();
        QCOMPARE(model->state(), "player");
        QCOMPARE(model->elapsed(), "1:40");
        QCOMPARE(model->total(), "4:00");
        // The clock alone changes nothing that shows; the test calls tick() itself, as the timer
        // would. One second after the record, 100 + 1 gives 1:41.
        phoneNow += 1;
        model->tick();
        QCOMPARE(model->elapsed(), "1:41");
        phoneNow += 0.5;
        model->tick();
        // The position is compared because the text is cut to whole seconds and would still read
        // 1:41.
        QCOMPARE(model->position(), 101.5);
        // Unlimited, the estimate would now be 100 + 501.5 = 601.5 s, so the track's 240 s must
        // cap it.
        phoneNow += 500;
        model->tick();
        QCOMPARE(model->position(), 240.0);
        QCOMPARE(model->elapsed(), "4:00");
        // A new record restarts the estimate from its position.
        music().setPosition(30);
        // The phone's clock doesn't move after this refresh, so the new estimate is exactly the
        // record's 30 s and nothing of the earlier 501.5 s is carried over.
        testsupport::await(model->feed().refresh());
        QCOMPARE(model->elapsed(), "0:30");
    }

    void aPausedTrackStandsStill()
    {
        setTrack(100.4, 240, false);
        auto model = loaded();
        QCOMPARE(model->elapsed(), "1:40");
        // If a paused track advanced, the 30 s would bring it to 130.4 s, which reads 2:10.
        phoneNow += 30;
        model->tick();
        QCOMPARE(model->elapsed(), "1:40");
    }

    void theTickRunsWhileShownAndPlaying()
    {
        setTrack(10, 240, true);
        auto model = loaded();
        // A playing track alone isn't enough: the model has been loaded but not shown yet.
        QVERIFY(!model->isTicking());
        model->appear();
        QVERIFY(model->isTicking());
        model->disappear();
        QVERIFY(!model->isTicking());
    }

    void aPollWhileTheVolumeSliderIsHeldLeavesIt()
    {
        setTrack(10, 240, true);
        auto model = loaded();
        QCOMPARE(model->volume(), 40.0);
        model->beginVolume();
        model->setVolume(72.5);
        QJsonObject track = music().music.value("track").toObject();
        track.insert("volume", 10);
        music().music.insert("track", track);
        testsupport::await(model->feed().refresh());
        // Proves that the poll did arrive with the new volume, so the next line shows the held
        // slider resisting it and not a record that never came.
        QCOMPARE(model->feed().value()->track->volume, 10);
        QCOMPARE(model->volume(), 72.5);
        // Moving the slider sends nothing; the one call comes when it is let go.
        QCOMPARE(callsOf("music.do"), 0);
        model->endVolume();
        QTRY_COMPARE(callsOf("music.do"), 1);
        QCOMPARE(sent().first(), (QJsonObject{{"action", "volume"}, {"value", 73}})); // half away from zero
        QTRY_COMPARE(model->volume(), 73.0); // the reply's
    }

    void scrubbingFollowsTheFingerAndSeeksWithFractions()
    {
        setTrack(100, 240, true);
        auto model = loaded();
        model->beginScrub();
        model->scrubTo(61.75);
        QCOMPARE(model->elapsed(), "1:01");
        // A poll meanwhile leaves the finger's position.
        music().setPosition(120);
        testsupport::await(model->feed().refresh());
        QCOMPARE(model->position(), 61.75);
        // The hold must be in place before endScrub() sends the seek, or the reply could arrive
        // before the next comparison.
        computer->fault(QStringLiteral("music.do"), Fault::hold());
        model->endScrub();
        QCOMPARE(model->elapsed(), "2:00"); // the estimate of the last record until the reply
        QTRY_COMPARE(callsOf("music.do"), 1);
        // Unlike the volume, which goes out as a whole number, the seek keeps its fraction.
        QCOMPARE(sent().first(), (QJsonObject{{"action", "seek"}, {"value", 61.75}}));
        computer->release(QStringLiteral("music.do"));
        // The reply carries the position sought, 61.75 s, and the text cuts it to 1:01.
        QTRY_COMPARE(model->elapsed(), "1:01");
    }

    void playPauseFlipsAtOnce()
    {
        RecordingHaptics haptics;
        setTrack(100, 240, true);
        auto model = loaded();
        phoneNow += 5;
        model->tick();
        QCOMPARE(model->elapsed(), "1:45");
        computer->fault(QStringLiteral("music.do"), Fault::hold());
        model->toggle();
        // Shown paused at the record's position before the computer answers.
        QVERIFY(!model->trackVariant().toMap().value("playing").toBool());
        // The 5 s estimated since the record are dropped: the position goes from 105 back to the
        // record's 100.
        QCOMPARE(model->elapsed(), "1:40");
        QTRY_COMPARE(callsOf("music.do"), 1);
        QCOMPARE(sent().first(), (QJsonObject{{"action", "toggle"}}));
        QCOMPARE(haptics.played, QList<QString>{"impact:light"});
        // The computer's reply agrees.
        computer->release(QStringLiteral("music.do"));
        QTRY_VERIFY(!model->feed().value()->track->playing);
    }

    void anActionOutlivesItsPage()
    {
        setTrack(10, 240, true);
        auto model = loaded();
        computer->fault(QStringLiteral("music.do"), Fault::hold());
        model->next();
        // Waits until the computer has the call and is holding its answer. Without this the model
        // could be gone before the action was ever sent.
        QTRY_COMPARE(computer->heldAnswers(), 1);
        model.reset(); // the tab goes while the computer works on it
        QCOMPARE(computer->release(QStringLiteral("music.do")), 1);
        // Nothing signals a reply that nobody takes, so the test gives it time to arrive. Code
        // that still reached for the destroyed model would do so here.
        QTest::qWait(100); // the reply arrives with nowhere to go
        QCOMPARE(sent(), (QList<QJsonObject>{{{"action", "next"}}}));
        // The track stood at 10 s, so 0 shows that the computer did skip to the next one although
        // the model had gone.
        QCOMPARE(music().current().value("track").toObject().value("position").toDouble(), 0.0);
    }

    void shuffleAndRepeatSendTheOppositeOfWhatShows()
    {
        setTrack(10, 240, true);
        auto model = loaded();
        model->shuffle();
        // The first call is awaited before the second action, which fixes the order that the list
        // below expects.
        QTRY_COMPARE(callsOf("music.do"), 1);
        model->repeat();
        QTRY_COMPARE(callsOf("music.do"), 2);
        // The values are the reverse of the test computer's record, which has shuffle off and
        // repeat on.
        QCOMPARE(sent(),
                 (QList<QJsonObject>{{{"action", "shuffle"}, {"value", true}},
                                     {{"action", "repeat"}, {"value", false}}}));
    }

    void theStateCards_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("withTrack");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("action");
        // There is a track in this record, yet the status decides: the player shows only when the
        // status is none of the special words.
        QTest::newRow("not connected") << "notConnected" << true << ""
                                       << "notConnected"
                                       << "Connect Spotify"
                                       << "Kestrel controls the Spotify app on your Mac. The Mac will ask once "
                                          "whether to allow it."
                                       << "Connect Spotify"
                                       << "connect";
        QTest::newRow("denied on a PC still names the Mac")
            << "denied" << false << "PC"
            << "denied"
            << "The PC is blocking this"
            << "On your Mac, open System Settings, Privacy & Security, Automation, and let Kestrel control Spotify."
            << ""
            << "";
        QTest::newRow("not running, PC") << "notRunning" << false << "PC"
                                         << "notRunning"
                                         << "Spotify isn't open"
                                         << "Open it on your PC to see what's playing."
                                         << "Open Spotify on the PC"
                                         << "open";
        // A status without a card of its own leaves the choice to the track. Without one the card
        // says nothing is queued; with one, as in the next row, the player shows.
        QTest::newRow("any other word, no track") << "Playing" << false << ""
                                                  << "nothingQueued"
                                                  << "Nothing queued"
                                                  << "Spotify is open on your Mac but nothing is playing."
                                                  << "Play"
                                                  << "play";
        QTest::newRow("any other word, a track") << "weird" << true << ""
                                                 << "player"
                                                 << "Nothing queued"
                                                 << "Spotify is open on your Mac but nothing is playing."
                                                 << ""
                                                 << "";
    }

    void theStateCards()
    {
        QFETCH(QString, status);
        QFETCH(bool, withTrack);
        QFETCH(QString, word);
        QFETCH(QString, state);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, button);
        QFETCH(QString, action);
        // Stored before the model is made. Rows with an empty word leave the setting alone and
        // expect the texts to say Mac.
        if (!word.isEmpty())
            platform::standardDefaults()->setValue("words.computer", word);
        music().music.insert("status", status);
        if (!withTrack)
            music().music.remove("track");
        auto model = loaded();
        QCOMPARE(model->state(), state);
        // The player has no hint card, so its title and message aren't compared. The button and
        // the action are checked in every state.
        if (state != QLatin1String("player")) {
            QCOMPARE(model->hintTitle(), title);
            QCOMPARE(model->hintMessage(), message);
        }
        QCOMPARE(model->hintButton(), button);
        model->hintAction();
        if (action.isEmpty()) {
            // That no call is made can't be awaited as an event, so the test allows 50 ms for a
            // wrong one to turn up before counting.
            QTest::qWait(50);
            QCOMPARE(callsOf("music.do"), 0);
        } else {
            QTRY_COMPARE(callsOf("music.do"), 1);
            QCOMPARE(sent().first(), (QJsonObject{{"action", action}}));
        }
    }

    void recentShowsTheFirstTwelve()
    {
        QJsonArray recent;
        for (int i = 0; i < 20; ++i)
            recent.append(QJsonObject{{"id", QString::number(i)},
                                      {"name", "Song"},
                                      {"artist", "Band"},
                                      {"artworkURL", ""},
                                      {"date", 1766049000 + i}});
        music().music.insert("recent", recent);
        auto model = loaded();
        QCOMPARE(model->recent()->rowCount(), 12);
        // Ids run from 0 in the order sent, so the twelfth and last row is "11": the list is cut
        // at its end and keeps its order.
        QCOMPARE(model->recent()->get(11).value("id"), "11");
        music().music.insert("recent", QJsonArray());
        // An empty list from the computer has to clear the rows, not leave the twelve from before.
        testsupport::await(model->feed().refresh());
        QCOMPARE(model->recent()->rowCount(), 0);
    }

    // A tab left for a while lets go of its pictures (the artwork's address goes empty, and the
    // recent rows with theirs) and has them again the moment it shows; left briefly, it keeps them.
    void aTabLeftForAWhileLetsItsPicturesGo()
    {
        auto model = loaded();
        testsupport::ManualSleeper sleeper;
        model->setSleeper(sleeper.sleeper());
        const QString artwork = model->artwork();
        // The artwork and the rows must exist at the start, or the later checks that they go and
        // return would prove nothing.
        QVERIFY(!artwork.isEmpty());
        const int recent = model->recent()->rowCount();
        QVERIFY(recent > 0);
        model->appear();
        model->disappear();
        // Leaving the tab starts one sleep of awayAfter. Coming back before it ends must cancel
        // it, or the pictures would go while the tab shows.
        QCOMPARE(sleeper.asked(), QList<std::chrono::milliseconds>{ScreenModel::awayAfter});
        model->appear();
        QTRY_COMPARE(sleeper.cancelled(), 1);
        QCOMPARE(model->artwork(), artwork);

        model->disappear();
        // Created after disappear(), so that it counts the changes that follow from the sleep's
        // end and not those of leaving the tab.
        QSignalSpy changes(model.get(), &MusicScreenModel::changed);
        QVERIFY(sleeper.wake());
        QTRY_VERIFY(model->isAway());
        QVERIFY(changes.count() > 0);
        QVERIFY(model->artwork().isEmpty());
        QCOMPARE(model->recent()->rowCount(), 0);
        QCOMPARE(model->property("state"), QVariant("player")); // the record stays

        model->appear();
        // Compared at once, without a refresh or a wait: the artwork and the rows come back from
        // the record the model kept.
        QCOMPARE(model->artwork(), artwork);
        QCOMPARE(model->recent()->rowCount(), recent);
        model->disappear();
    }

    void aTrackOfNoLength()
    {
        setTrack(0, 0, false);
        auto model = loaded();
        // A range of 0 would leave the slider no span to place its handle on, so a track without
        // length gets 1 while its total still reads 0:00.
        QCOMPARE(model->scrubRange(), 1.0);
        QCOMPARE(model->total(), "0:00");
    }
};

QTEST_MAIN(MusicScreenTest)
#include "tst_music_screen.moc"
