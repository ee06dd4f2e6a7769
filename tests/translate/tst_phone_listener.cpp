/*
 * Drives a PhoneListener through short text steps such as "press:en" or "hear:Hi" and compares
 * what it publishes, and what the fake layers noted, with what is expected. run() turns a step
 * into a call on the listener or on a fake; release() does the same for letting go, and feeds
 * further steps in while stop() is still waiting. The wait hangs on a manual sleeper, so no real
 * time has to pass. init() builds a fresh set of fakes and a new listener for each test and data
 * row, so no state carries over.
 */
#include "support/FakeAudioInput.h"
#include "support/FakeAudioSession.h"
#include "support/FakePermissions.h"
#include "support/FakeSpeechRecognizers.h"
#include "support/HoldEndings.h"
#include "support/ManualSleeper.h"

#include "translate/PhoneListener.h"

#include <QSignalSpy>
#include <QtTest>

using namespace std::chrono_literals;

// The talk tab's listener over fake layers: what each press and release does to what it
// publishes, the microphone and the audio session, one utterance at a time.
class PhoneListenerTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeAudioSession> audioSession;
    std::unique_ptr<FakePermissions> permissions;
    std::unique_ptr<FakeSpeechRecognizers> recognizers;
    std::unique_ptr<FakeAudioInputs> microphones;
    std::unique_ptr<testsupport::ManualSleeper> sleeper;
    std::unique_ptr<PhoneListener> listener;
    // Steps that release() runs inside the wait of stop(); pressAndRelease() fills it from the
    // row, init() empties it.
    QList<QString> duringWait;
    // Collects the text each stop() ends with, in the order they end, which need not be the order
    // of the releases.
    testsupport::HoldEndings stops;

    // Every recognition any recogniser began, by recogniser.
    QList<std::shared_ptr<FakeRecognition>> recognitions() const
    {
        // Grouped by recogniser, not by time: the first entry is the earliest recognition only
        // while a single recogniser has been used, as in the row with the "old" step.
        QList<std::shared_ptr<FakeRecognition>> all;
        for (const std::shared_ptr<FakeSpeechRecognizer> &recognizer : recognizers->offered)
            all += recognizer->recognitions;
        return all;
    }

    // The recognition the listener has under way: the newest one not cancelled.
    std::shared_ptr<FakeRecognition> current() const
    {
        // The last uncancelled one in the walk wins, across recognisers too. The result is null
        // when there is none, so callers check it before use.
        std::shared_ptr<FakeRecognition> newest;
        for (const std::shared_ptr<FakeSpeechRecognizer> &recognizer : recognizers->offered)
            for (const std::shared_ptr<FakeRecognition> &recognition : recognizer->recognitions)
                if (!recognition->cancelled)
                    newest = recognition;
        return newest;
    }

    // A release, the row's steps running while stop() waits for the last words.
    void release()
    {
        // The steps go back through run(), so one of them can itself be a press or another
        // release.
        stops.release(
            *sleeper, [this] { return listener->stop(); }, duringWait, [this](const QString &step) { run(step); });
    }

    // Splits a step at its first colon and keeps the rest as it stands: "hear: Hi " gives "hear"
    // and " Hi ", spaces included, and "grant" gives an empty rest. A failed check in here leaves
    // only run(), not the test that called it, so the following steps still run.
    void run(const QString &step)
    {
        const QString word = step.section(u':', 0, 0);
        const QString rest = step.section(u':', 1);
        if (word == "press") {
            listener->start(rest);
        } else if (word == "release") {
            release();
        } else if (word == "grant") {
            // Both answers must be accepted. This holds even for a press already given up: the row
            // that releases first still grants afterwards and expects nothing to begin.
            QVERIFY(permissions->answerSpeech(true));
            QVERIFY(permissions->answerMicrophone(true));
        } else if (word == "refuse") {
            // The microphone is granted here, so the problem that follows comes from speech
            // recognition alone.
            QVERIFY(permissions->answerSpeech(false));
            QVERIFY(permissions->answerMicrophone(true));
        } else if (word == "hear") {
            QVERIFY(current());
            current()->hear(rest);
        } else if (word == "old") {
            // Speaks through the first recognition even if it has been cancelled, which "hear"
            // cannot do. It needs a recognition to have begun.
            recognitions().first()->hear(rest);
        } else {
            QFAIL(qPrintable("no such step: " + step));
        }
    }

private slots:
    void init()
    {
        // The expected problems name languages in English, so the machine's own locale must not
        // decide the default.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        audioSession = std::make_unique<FakeAudioSession>();
        permissions = std::make_unique<FakePermissions>();
        // Only these two locales have a recogniser; the rows for Hebrew, Chinese and "qq" count on
        // theirs being absent.
        recognizers = std::make_unique<FakeSpeechRecognizers>(QList<QString>{"en_US", "de_DE"});
        microphones = std::make_unique<FakeAudioInputs>();
        sleeper = std::make_unique<testsupport::ManualSleeper>();
        listener = std::make_unique<PhoneListener>();
        // Must be in place before the first stop(), or its wait would not be under the test's
        // control.
        listener->setSleeper(sleeper->sleeper());
        duringWait.clear();
        stops.clear();
    }

    // Takes everything down in the reverse order of init(), the listener before the fakes it works
    // on.
    void cleanup()
    {
        stops.clear();
        listener.reset();
        sleeper.reset();
        microphones.reset();
        recognizers.reset();
        permissions.reset();
        audioSession.reset();
    }

    void pressAndRelease_data()
    {
        // Names a fault that pressAndRelease() puts into the fakes before the first step; empty
        // for none.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QList<QString>>("steps");
        QTest::addColumn<QList<QString>>("wait");     // what happens while stop() waits
        QTest::addColumn<QList<QString>>("returned"); // stop() results, as they come
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("listening");
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QList<QString>>("asked"); // recognisers, by locale
        QTest::addColumn<int>("recognitions");
        QTest::addColumn<QList<QString>>("microphone");
        QTest::addColumn<QList<QString>>("session");

        using L = QList<QString>;
        // What the microphone notes when listening begins; the next list adds what it notes when
        // listening ends. Rows with two presses join these lists, which also fixes the order
        // between the presses.
        const L opened{"untap", "tap:1024", "start"};
        const L listened = opened + L{"stop", "untap"};
        const L active{"use:recording", "activate"};
        const L recorded = active + L{"deactivate"};
        const L us{"en_US"};

        // Only the result of stop() is trimmed; heard() keeps the spaces.
        QTest::newRow("hold, speak, let go")
            << "" << L{"press:en", "grant", "hear: Hello there ", "release"} << L{} << L{"Hello there"} << "" << false
            << " Hello there " << us << 1 << listened << recorded;
        // The second press comes before the permission is answered, and German is never asked for.
        QTest::newRow("a press while starting is ignored") << "" << L{"press:en", "press:de", "grant"} << L{} << L{}
                                                           << "" << true << "" << us << 1 << opened << active;
        QTest::newRow("a press while listening changes nothing")
            << "" << L{"press:en", "grant", "hear:Hi", "press:en"} << L{} << L{} << "" << true << "Hi" << us << 1
            << opened << active;
        // The later grant finds no press to serve: no recognition, no microphone and no session
        // call, though the recogniser was asked for.
        QTest::newRow("a release before permission gives the press up")
            << "" << L{"press:en", "release", "grant"} << L{} << L{""} << "" << false << "" << us << 0 << L{} << L{};
        QTest::newRow("a release when not pressed returns what was heard, untrimmed")
            << "" << L{"press:en", "grant", "hear: Hi ", "release", "release"} << L{} << L{"Hi", " Hi "} << "" << false
            << " Hi " << us << 1 << listened << recorded;
        QTest::newRow("the last words in the wait count")
            << "" << L{"press:en", "grant", "hear:good", "release"} << L{"hear:good morning"} << L{"good morning"} << ""
            << false << "good morning" << us << 1 << listened << recorded;
        // The joined lists show the first press's microphone stopped and session deactivated
        // before the second press opens its own. Only "first" is returned, as the second press is
        // still held.
        QTest::newRow("a press in the wait begins once the one before has ended")
            << "" << L{"press:en", "grant", "hear:first", "release", "grant", "hear:second"} << L{"press:en"}
            << L{"first"} << "" << true << "second" << us << 2 << listened + opened << recorded + active;
        // The inner release ends first, with nothing, as its press had not begun; then the outer
        // one returns "first". One recognition in all shows the second press never started.
        QTest::newRow("a press and release in the wait leave the one before to end")
            << "" << L{"press:en", "grant", "hear:first", "release"} << L{"press:en", "release"} << L{"", "first"} << ""
            << false << "" << us << 1 << listened << recorded;
        QTest::newRow("an ended press's late words do not reach the next")
            << "" << L{"press:en", "grant", "hear:one", "release", "press:en", "grant", "old:late"} << L{} << L{"one"}
            << "" << true << "" << us << 2 << listened + opened << recorded + active;
        // "closed" stands between the two presses here, but not in the rows above that press the
        // same language twice: the input is kept for one language and given up on a change.
        QTest::newRow("another language on the next press")
            << "" << L{"press:en", "grant", "hear:yes", "release", "press:de", "grant", "hear:ja"} << L{} << L{"yes"}
            << "" << true << "ja" << L{"en_US", "de_DE"} << 2 << listened + L{"closed"} + opened << recorded + active;
        QTest::newRow("speech recognition refused")
            << "" << L{"press:en", "refuse"} << L{} << L{} << PhoneListener::permissionProblem << false << "" << us << 0
            << L{} << L{};
        QTest::newRow("a language without a recogniser")
            << "" << L{"press:he", "grant"} << L{} << L{} << "Listening in Hebrew isn't available on this iPhone."
            << false << "" << L{"he_IL"} << 0 << L{} << L{};
        QTest::newRow("a language with a script") << "" << L{"press:zh-Hans", "grant"} << L{} << L{}
                                                  << "Listening in Chinese (Simplified) isn't available on this iPhone."
                                                  << false << "" << L{"zh_CN"} << 0 << L{} << L{};
        // An unknown code turns into Qt's "C" locale for the lookup, while the message falls back
        // on the code itself.
        QTest::newRow("a code without a name")
            << "" << L{"press:qq", "grant"} << L{} << L{} << "Listening in qq isn't available on this iPhone." << false
            << "" << L{"C"} << 0 << L{} << L{};
        QTest::newRow("the recogniser is not available now")
            << "unavailable" << L{"press:en", "grant"} << L{} << L{}
            << "Listening in English isn't available on this iPhone." << false << "" << us << 0 << L{} << L{};
        // The session is deactivated even though activating it was never tried.
        QTest::newRow("the session cannot be set")
            << "use fails" << L{"press:en", "grant"} << L{} << L{} << PhoneListener::sessionProblem << false << "" << us
            << 0 << L{} << L{"use:recording", "deactivate"};
        QTest::newRow("the session cannot be activated")
            << "activate fails" << L{"press:en", "grant"} << L{} << L{} << PhoneListener::sessionProblem << false << ""
            << us << 0 << L{} << recorded;
        QTest::newRow("no microphone") << "no microphone" << L{"press:en", "grant"} << L{} << L{}
                                       << PhoneListener::noMicrophoneProblem << false << "" << us << 0 << L{} << active;
        // One recognition is counted because it begins before the microphone is started.
        QTest::newRow("the microphone does not start")
            << "microphone fails" << L{"press:en", "grant"} << L{} << L{} << PhoneListener::microphoneProblem << false
            << "" << us << 1 << opened << recorded;
        // The second press is not granted, so the session calls are all from the first; pressing
        // alone clears the problem. English is asked for once over both presses.
        QTest::newRow("a new press clears the last problem")
            << "use fails" << L{"press:en", "grant", "press:en"} << L{} << L{} << "" << false << "" << us << 0 << L{}
            << L{"use:recording", "deactivate"};
    }

    void pressAndRelease()
    {
        QFETCH(QString, setup);
        QFETCH(QList<QString>, steps);
        QFETCH(QList<QString>, wait);
        QFETCH(QList<QString>, returned);
        QFETCH(QString, problem);
        QFETCH(bool, listening);
        QFETCH(QString, heard);
        QFETCH(QList<QString>, asked);
        QFETCH(int, recognitions);
        QFETCH(QList<QString>, microphone);
        QFETCH(QList<QString>, session);

        // The faults go into the fakes that init() has just made. A name without a branch here
        // changes nothing and is not reported.
        if (setup == "unavailable")
            recognizers->offered.value("en_US")->available = false;
        else if (setup == "use fails")
            audioSession->useFailure = "The session is busy.";
        else if (setup == "activate fails")
            audioSession->activateFailure = "The session is busy.";
        else if (setup == "no microphone")
            microphones->inputFormat.rate = 0;
        else if (setup == "microphone fails")
            microphones->startFailure = "The device is gone.";
        duringWait = wait;

        for (const QString &step : steps)
            run(step);

        // None of these checks retries, so each step must have had its whole effect by the time
        // run() returns.
        QCOMPARE(stops.texts, returned);
        QCOMPARE(listener->problem().value_or(QString()), problem);
        QCOMPARE(listener->listening(), listening);
        QCOMPARE(listener->heard(), heard);
        QCOMPARE(recognizers->asked, asked);
        // The fetched count hides the method of the same name, hence the explicit this.
        QCOMPARE(this->recognitions().size(), recognitions);
        QCOMPARE(microphones->journal, microphone);
        QCOMPARE(audioSession->calls, session);
        // Whatever happened, a microphone is open only while the listener listens.
        QCOMPARE(microphones->opened && microphones->opened->isRunning(), listening);
        // first() needs at least one entry, so only rows sure to reach the wait look at its
        // length.
        if (!wait.isEmpty() || returned.contains("Hello there"))
            QCOMPARE(sleeper->asked().first(), 450ms);
    }

    // The published fields tell QML when they change, and only then.
    void changesAreSignalledOnce()
    {
        QSignalSpy listeningChanged(listener.get(), &PhoneListener::listeningChanged);
        QSignalSpy heardChanged(listener.get(), &PhoneListener::heardChanged);
        QSignalSpy problemChanged(listener.get(), &PhoneListener::problemChanged);
        // A press alone does not count as listening; that begins with the grant.
        run("press:en");
        QCOMPARE(listeningChanged.size(), 0);
        run("grant");
        QCOMPARE(listeningChanged.size(), 1);
        run("hear:one");
        // The same words again must not signal: three steps, two changes.
        run("hear:one");
        run("hear:one two");
        QCOMPARE(heardChanged.size(), 2);
        QCOMPARE(listener->property("heard").toString(), "one two");
        QVERIFY(listener->property("listening").toBool());
        run("release");
        QCOMPARE(listeningChanged.size(), 2);
        QCOMPARE(problemChanged.size(), 0);
        // No problem reaches QML as an invalid value, not as an empty string.
        QVERIFY(!listener->property("problem").isValid());

        run("press:he");
        run("grant");
        QCOMPARE(problemChanged.size(), 1);
        QCOMPARE(listener->property("problem").toString(), "Listening in Hebrew isn't available on this iPhone.");
        // Still 2, from the start and end of the first press: the failed press never switched
        // listening on.
        QCOMPARE(listeningChanged.size(), 2);
    }

    // The microphone's audio reaches the recognition while the listener listens, and no longer
    // once it is let go.
    void theAudioGoesToTheRecognition()
    {
        run("press:en");
        run("grant");
        const platform::AudioFormat format = microphones->inputFormat;
        const platform::AudioBlock audio(QByteArray(1024 * format.bytesPerFrame(), '\x11'), format);
        microphones->opened->hear(audio);
        microphones->opened->hear(audio);
        // Held on to here so that it can still be examined after the release.
        const std::shared_ptr<FakeRecognition> recognition = recognitions().first();
        QCOMPARE(recognition->buffers.size(), 2);
        QVERIFY(recognition->options.partialResults);
        QVERIFY(recognition->options.addsPunctuation);
        QCOMPARE(recognition->options.contextualStrings, QList<QString>{});
        run("release");
        QVERIFY(recognition->ended);
        // The microphone still delivers a block, but the count stays at 2.
        microphones->opened->hear(audio);
        QCOMPARE(recognition->buffers.size(), 2);
    }

    // A listener that goes while it waits for the last words ends its stop() with nothing, and
    // its microphone goes with it.
    void aListenerGoneInTheWait()
    {
        run("press:en");
        run("grant");
        run("hear:bye");
        // Called directly instead of through release(), so the wait stays open until the test
        // wakes it.
        stops.keep(listener->stop());
        QCOMPARE(sleeper->waiting(), 1);
        // The listener must go before the sleeper is woken: stop() then resumes without it and
        // gives "", although "bye" had been heard.
        listener.reset();
        QVERIFY(sleeper->wake());
        QTRY_COMPARE(stops.texts.size(), 1);
        QCOMPARE(stops.texts.first(), "");
        QCOMPARE(microphones->journal.last(), "closed");
    }
};

QTEST_GUILESS_MAIN(PhoneListenerTest)
#include "tst_phone_listener.moc"
