/*
 * Drives platform::Dictation from press to release with fakes for the microphone, audio session,
 * permissions, recognisers and sleep. A table row lists its steps as short strings; run() turns
 * each into a call on the dictation or on a fake, and the row then compares the texts from
 * finish(), the dictation's state and the calls the fakes recorded. The session and permission
 * fakes come first, in init(), then make() builds the rest, and only then may steps run.
 * Permission answers and recognition results arrive only when a step delivers them, so a row fixes
 * their exact order.
 */
#include "support/FakeAudioInput.h"
#include "support/FakeAudioSession.h"
#include "support/FakePermissions.h"
#include "support/FakeSpeechRecognizers.h"
#include "support/HoldEndings.h"
#include "support/ManualSleeper.h"

#include "platform/Dictation.h"

#include <QSignalSpy>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// 1024 frames of the fake microphone's format, each sample its own index.
platform::AudioBlock someAudio(const platform::AudioFormat &format)
{
    QByteArray bytes(platform::Dictation::bufferFrames * format.bytesPerFrame(), Qt::Uninitialized);
    // The bytes count from 0 to 250 and start again, so byte 251 is 0. As 251 is prime, the
    // pattern does not line up with frames of 2 or 4 bytes, and a shifted block would compare
    // unequal.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 251);
    return platform::AudioBlock(bytes, format);
}

} // namespace

class DictationTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeAudioSession> audioSession;
    std::unique_ptr<FakePermissions> permissions;
    std::unique_ptr<FakeSpeechRecognizers> recognizers;
    // Set by make() and not cleared by cleanup(), so it may be used only while the dictation made
    // with it lives.
    FakeAudioInput *input = nullptr; // owned by the dictation
    std::unique_ptr<platform::Dictation> dictation;
    // Steps for release() to run inside the wait. Empty means that nothing happens between the
    // release and its end.
    QList<QString> duringWait;
    std::unique_ptr<testsupport::ManualSleeper> sleeper;
    // Gathers the text of each finish() in the order they complete, which need not be the order
    // they were called in.
    testsupport::HoldEndings finishes;

    // Needs at least one offered recogniser: a test that offers none must not call this, which is
    // why holdingToTalk() checks its setup before counting recognitions.
    FakeSpeechRecognizer &recognizer() { return *recognizers->offered.first(); }

    // A release, the row's steps running while finish() waits for the last words.
    void release()
    {
        // A step in the wait goes back through run() and may itself be a release, so run() and
        // release() can call each other.
        finishes.release(
            *sleeper, [this] { return dictation->finish(); }, duringWait, [this](const QString &step) { run(step); });
    }

    void make(const QList<QString> &offered = {QStringLiteral("en_US")})
    {
        // The recognisers must be in place before the dictation is built: it has looked for one by
        // the time make() returns, as choosingTheRecogniser() checks before any press.
        recognizers = std::make_unique<FakeSpeechRecognizers>(offered);
        auto microphone = std::make_unique<FakeAudioInput>();
        // The plain pointer is taken before the move, which leaves `microphone` empty. Tests use
        // it to set the fake's format or failure and to feed it audio.
        input = microphone.get();
        // phoneLocales() is read here, so a test that wants another phone language has to set the
        // default QLocale before it calls make().
        dictation = std::make_unique<platform::Dictation>(std::move(microphone), platform::Dictation::phoneLocales(),
                                                          600ms);
        sleeper = std::make_unique<testsupport::ManualSleeper>();
        // Replaces the sleep before any step runs, so that the steps of the wait are played by the
        // test and not raced against 600 ms of real time.
        dictation->setSleeper(sleeper->sleeper());
    }

    void run(const QString &step)
    {
        // A step is a word, or a word and an argument after the first colon. "hear: Hello there "
        // gives "hear" and " Hello there " with both spaces kept, which the rows about trimming
        // need; "press" gives an empty argument.
        const QString word = step.section(u':', 0, 0);
        const QString rest = step.section(u':', 1);
        if (word == "press") {
            dictation->start();
        } else if (word == "release") {
            release();
        } else if (word == "cancel") {
            dictation->cancel();
        } else if (word == "grant") {
            // Speech is answered before the microphone because the dictation asks in that order,
            // the second question coming only after the first answer. A failing QVERIFY leaves
            // run() alone: the failure is recorded, but the caller's loop goes on to the next
            // step.
            QVERIFY(permissions->answerSpeech(true));
            QVERIFY(permissions->answerMicrophone(true));
        } else if (word == "speech" || word == "mic") {
            QVERIFY(word == "speech" ? permissions->answerSpeech(rest == "yes")
                                     : permissions->answerMicrophone(rest == "yes"));
        } else if (word == "hear") {
            // Goes to the newest recognition, while "old" goes to the first one made. Both need a
            // recognition to exist, so they belong after a grant that started one.
            recognizer().recognitions.last()->hear(rest);
        } else if (word == "old") {
            recognizer().recognitions.first()->hear(rest);
        } else {
            // A misspelt step fails the row instead of being passed over, which could let it
            // succeed without testing anything.
            QFAIL(qPrintable("no such step: " + step));
        }
    }

private slots:
    void init()
    {
        // The default locale belongs to the whole process and choosingTheRecogniser() changes it,
        // so it is put back before each row.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        audioSession = std::make_unique<FakeAudioSession>();
        permissions = std::make_unique<FakePermissions>();
        duringWait.clear();
        finishes.clear();
    }

    void cleanup()
    {
        finishes.clear();
        // The dictation goes first, while the fakes it was working with still exist; the
        // recognisers, permissions and session follow in the reverse of the order they were made
        // in.
        dictation.reset();
        sleeper.reset();
        recognizers.reset();
        permissions.reset();
        audioSession.reset();
    }

    void holdingToTalk_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QList<QString>>("steps");
        QTest::addColumn<QList<QString>>("wait"); // what happens while finish() waits
        QTest::addColumn<QList<QString>>("returned"); // finish() results, as they come
        // Empty stands for no problem at all, as the comparison turns a missing value into an
        // empty string.
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("listening");
        QTest::addColumn<QString>("transcript");
        QTest::addColumn<int>("recognitions");
        QTest::addColumn<QList<QString>>("asks");
        QTest::addColumn<QList<QString>>("session");

        using L = QList<QString>;
        const L both{"speech", "microphone"};
        // A hold that ran to its end gives the session back with "deactivate"; `listening` is the
        // same list while the hold is still going on.
        const L recorded{"use:recording", "activate", "deactivate"};
        const L listening{"use:recording", "activate"};
        const QString permission = platform::Dictation::permissionProblem;

        // finish() returns the trimmed "Hello there", while transcript() keeps the spaces just as
        // the recogniser gave them.
        QTest::newRow("hold, speak, let go")
            << "" << L{"press", "grant", "hear: Hello there ", "release"} << L{} << L{"Hello there"} << "" << false
            << " Hello there " << 1 << both << recorded;
        QTest::newRow("a second press changes nothing")
            << "" << L{"press", "press", "grant"} << L{} << L{} << "" << true << "" << 1 << both << listening;
        // The release ends the hold with an empty text before any answer. The later grant still
        // leads to the microphone question, but starts no recognition and leaves the session
        // untouched.
        QTest::newRow("let go before permission")
            << "" << L{"press", "release", "grant"} << L{} << L{""} << "" << false << "" << 0 << both << L{};
        // The microphone is asked about even after speech was refused, so both questions appear in
        // `asks` and the "mic" step has something to answer.
        QTest::newRow("speech recognition refused")
            << "" << L{"press", "speech:no", "mic:yes"} << L{} << L{} << permission << false << "" << 0 << both << L{};
        QTest::newRow("microphone refused")
            << "" << L{"press", "speech:yes", "mic:no"} << L{} << L{} << permission << false << "" << 0 << both << L{};
        // Each press asks for itself, so two grants are needed. Only one recognition starts: the
        // first press was already ended by its release.
        QTest::newRow("let go and pressed again before permission")
            << "" << L{"press", "release", "press", "grant", "grant"} << L{} << L{""} << "" << true << "" << 1
            << L{"speech", "speech", "microphone", "microphone"} << listening;
        // A cancel in the wait throws away what was heard: finish() gives an empty text and the
        // transcript is cleared, though "almost" had come in.
        QTest::newRow("cancelled in the wait")
            << "" << L{"press", "grant", "hear:almost", "release"} << L{"cancel"} << L{""} << "" << false << "" << 1
            << both << L{"use:recording", "activate", "deactivate"};
        QTest::newRow("a result in the wait is kept")
            << "" << L{"press", "grant", "hear:hello", "release"} << L{"hear:hello there"} << L{"hello there"} << ""
            << false << "hello there" << 1 << both << recorded;
        // "stale" reaches the first recognition while the second is listening, and must not
        // replace "second". Two full holds give the session's three calls twice, six in all.
        QTest::newRow("an old request's result is dropped")
            << ""
            << L{"press", "grant", "hear:first", "release", "press", "grant", "hear:second", "old:stale", "release"}
            << L{} << L{"first", "second"} << "" << false << "second" << 2
            << L{"speech", "microphone", "speech", "microphone"} << recorded + recorded;
        QTest::newRow("a result after the end is dropped")
            << "" << L{"press", "grant", "hear:done", "release", "hear:late"} << L{} << L{"done"} << "" << false
            << "done" << 1 << both << recorded;
        // The inner release comes back first, with an empty text, and the outer one then gets
        // "once". That is why the empty string leads the list of results.
        QTest::newRow("a second release in the wait")
            << "" << L{"press", "grant", "hear:once", "release"} << L{"release"} << L{"", "once"} << "" << false
            << "once" << 1 << both << recorded;
        QTest::newRow("only spaces") << "" << L{"press", "grant", "hear: \n ", "release"} << L{} << L{""} << "" << false
                                     << " \n " << 1 << both << recorded;
        // With no recogniser the problem shows only after both permissions are answered, and the
        // audio session is not touched.
        QTest::newRow("no recogniser") << "no recogniser" << L{"press", "grant"} << L{} << L{}
                                       << platform::Dictation::unavailableProblem << false << "" << 0 << both << L{};
        QTest::newRow("recogniser not available now")
            << "unavailable" << L{"press", "grant"} << L{} << L{} << platform::Dictation::unavailableProblem << false
            << "" << 0 << both << L{};
        QTest::newRow("no microphone") << "no microphone" << L{"press", "grant"} << L{} << L{}
                                       << platform::Dictation::noMicrophoneProblem << false << "" << 0 << both
                                       << listening;
        // The refusal comes at "use:recording", so there is no "activate" and no recognition, yet
        // the session is still given back. The session's own words are appended to startProblem.
        QTest::newRow("the session refuses") << "session fails" << L{"press", "grant"} << L{} << L{}
                                             << platform::Dictation::startProblem + "The session is busy." << false
                                             << "" << 0 << both << L{"use:recording", "deactivate"};
        // By the time the microphone starts, the recognition has been made and the session
        // activated, so one recognition is counted and the session has to be deactivated.
        QTest::newRow("the microphone fails to start")
            << "input fails" << L{"press", "grant"} << L{} << L{}
            << platform::Dictation::startProblem + "The device is gone." << false << "" << 1 << both << recorded;
        // The second press stays at its unanswered speech question, which shows that the problem
        // is cleared by the press itself and not by a later success.
        QTest::newRow("a new press clears the last problem at once")
            << "session fails" << L{"press", "grant", "press"} << L{} << L{} << "" << false << "" << 0
            << L{"speech", "microphone", "speech"} << L{"use:recording", "deactivate"};
    }

    void holdingToTalk()
    {
        QFETCH(QString, setup);
        QFETCH(QList<QString>, steps);
        QFETCH(QList<QString>, wait);
        QFETCH(QList<QString>, returned);
        QFETCH(QString, problem);
        QFETCH(bool, listening);
        QFETCH(QString, transcript);
        QFETCH(int, recognitions);
        QFETCH(QList<QString>, asks);
        QFETCH(QList<QString>, session);

        make(setup == "no recogniser" ? QList<QString>{} : QList<QString>{"en_US"});
        // The fakes are altered after make() has built them and before the first step, because the
        // dictation meets these conditions when a press is granted.
        if (setup == "unavailable")
            recognizer().available = false;
        else if (setup == "no microphone")
            input->inputFormat.rate = 0;
        else if (setup == "session fails")
            audioSession->useFailure = "The session is busy.";
        else if (setup == "input fails")
            input->startFailure = "The device is gone.";
        duringWait = wait;

        for (const QString &step : steps)
            run(step);

        QCOMPARE(finishes.texts, returned);
        QCOMPARE(dictation->problem().value_or(QString()), problem);
        QCOMPARE(dictation->isListening(), listening);
        QCOMPARE(dictation->transcript(), transcript);
        QCOMPARE(setup == "no recogniser" ? 0 : recognizer().recognitions.size(), recognitions);
        QCOMPARE(permissions->asked, asks);
        QCOMPARE(audioSession->calls, session);
        // Only rows with steps in the wait check its length, which must be the 600 ms that make()
        // handed to the dictation.
        if (!wait.isEmpty())
            QCOMPARE(sleeper->asked().first(), 600ms);
    }

    // The buffers go to the recognition as the microphone gave them; the request is set up the
    // same every time, and ends as the dictation does.
    void listeningHandsTheAudioOnUnchanged()
    {
        make();
        recognizer().onDevice = false;
        run("press");
        run("grant");
        QVERIFY(dictation->isListening());
        const platform::AudioBlock audio = someAudio(input->format());
        input->hear(audio);
        input->hear(audio);

        const std::shared_ptr<FakeRecognition> recognition = recognizer().recognitions.first();
        QCOMPARE(recognition->buffers.size(), 2);
        QCOMPARE(recognition->buffers.first().format(), input->format());
        // The bytes are compared by content, since matching formats and counts alone would not
        // show that the samples came through unaltered.
        QCOMPARE(QByteArray(recognition->buffers.first().constData(), recognition->buffers.first().byteCount()),
                 QByteArray(audio.constData(), audio.byteCount()));
        QVERIFY(recognition->options.partialResults);
        QVERIFY(recognition->options.addsPunctuation);
        QVERIFY(!recognition->options.requiresOnDevice);
        // The count together with the first, eighth and last entries pins the list of hints
        // without repeating it; adding or removing a phrase means changing these lines.
        QCOMPARE(recognition->options.contextualStrings.size(), 21);
        QCOMPARE(recognition->options.contextualStrings.first(), "Quill");
        QCOMPARE(recognition->options.contextualStrings.at(7), "Red Av");
        QCOMPARE(recognition->options.contextualStrings.last(), "Terminal");
        // The tap is removed once before it is set, even on the first hold, and its size is
        // Dictation::bufferFrames.
        QCOMPARE(input->calls, (QList<QString>{"untap", "tap:1024", "start"}));

        run("release");
        QVERIFY(recognition->ended);
        QVERIFY(recognition->cancelled); // once the wait is over
        QCOMPARE(input->calls, (QList<QString>{"untap", "tap:1024", "start", "stop", "untap"}));

        // On-device recognition is asked for wherever the recogniser has it.
        recognizer().onDevice = true;
        // The same dictation is pressed again without a new make(), so the on-device setting has
        // to be read for each hold and not once at construction.
        run("press");
        run("grant");
        QVERIFY(recognizer().recognitions.last()->options.requiresOnDevice);
        run("cancel");
        QVERIFY(recognizer().recognitions.last()->cancelled);
        // The list still holds the calls of the first hold, so only its last two are compared.
        QCOMPARE(input->calls.mid(input->calls.size() - 2), (QList<QString>{"stop", "untap"}));
    }

    void choosingTheRecogniser_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QList<QString>>("offered");
        QTest::addColumn<QList<QString>>("asked");
        QTest::addColumn<bool>("available");

        using L = QList<QString>;
        const QLocale french(QLocale::French, QLocale::France);
        const QLocale british(QLocale::English, QLocale::UnitedKingdom);
        const QLocale american(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("the phone's own") << british << L{"en_GB", "en_US"} << L{"en_GB"} << true;
        QTest::newRow("then Australian") << french << L{"en_AU", "en_US"} << L{"fr_FR", "en_AU"} << true;
        QTest::newRow("US English last") << french << L{"en_US"} << L{"fr_FR", "en_AU", "en_US"} << true;
        // On a US phone en_US is already the phone's own language, so it is asked for once and not
        // again as the last resort.
        QTest::newRow("none at all") << american << L{} << L{"en_US", "en_AU"} << false;
    }

    void choosingTheRecogniser()
    {
        QFETCH(QLocale, locale);
        QFETCH(QList<QString>, offered);
        QFETCH(QList<QString>, asked);
        QFETCH(bool, available);
        QLocale::setDefault(locale);
        make(offered);
        // Checked before the press: the search stops at the first language offered, so the list
        // ends with the chosen one, or with the last one tried when there is none.
        QCOMPARE(recognizers->asked, asked);
        run("press");
        run("grant");
        QCOMPARE(dictation->isListening(), available);
        QCOMPARE(dictation->problem().has_value(), !available);
        if (available)
            QCOMPARE(recognizers->offered.value(asked.last())->recognitions.size(), 1);
    }
};

QTEST_GUILESS_MAIN(DictationTest)
#include "tst_dictation.moc"
