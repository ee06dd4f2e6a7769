/*
 * Runs Speaker against a test computer and fakes that record what would be heard, and checks which
 * voice speaks, what text it gets and when speaking ends. Before each test a client is paired and
 * the computer is set to answer "voice.speak" with a WAV made from the requested text. A speech
 * then goes to the computer or to the phone's voice, and the tests read the outcome from the
 * recorded players, utterances and session calls together with isSpeaking(). Tests end a playback
 * themselves by calling finish() on a recorded output, which lets them choose the order of late
 * reports.
 */
#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/FakeAudioSession.h"
#include "support/FakeSpeechOutputs.h"
#include "support/Wav.h"

#include "assistant/Speaker.h"
#include "platform/Defaults.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using peer::Call;
using peer::Fault;
using peer::Outcome;

namespace {

// What the computer answers "voice.speak" with: a WAV of its own for each text, so that tests
// can tell whose audio played.
QByteArray audioFor(const QString &text)
{
    // The text's length sets the first argument, so "First" gives 105 and "Second" 106. Two texts
    // of equal length would get the same bytes and could not be told apart.
    return testsupport::wavTone(100 + int(text.size()), 440);
}

QJsonObject speech(const QByteArray &base64)
{
    return QJsonObject{{"audio", QString::fromLatin1(base64)}, {"format", "wav"}};
}

// The audio is made from the text that arrived, not from what the test meant to send, so matching
// bytes also show that the right text reached the computer.
Outcome speaking(const Call &call)
{
    return Outcome::success(speech(audioFor(call.params.value(u"text").toString()).toBase64()));
}

// Base64 broken over lines, still a whole number of four-character groups.
QByteArray withLineBreaks(const QByteArray &base64)
{
    // Each full line has 76 characters, or 19 groups of four, and the two line ends together add
    // four more. The total length therefore stays divisible by four, and a check of the length
    // alone would not reject it.
    return base64.left(76) + "\r\n" + base64.mid(76, 76) + "\r\n" + base64.mid(152);
}

} // namespace

class SpeakerTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

private:
    // Kept for the whole run and declared before the speaker, so that it outlives every speaker
    // built on its outputs.
    FakeSpeechOutputs fakes;
    // Not passed to the Speaker, yet its list of calls shows what the speaker does to the session;
    // it is made before the speaker and dropped after it.
    std::unique_ptr<FakeAudioSession> session;
    std::unique_ptr<Speaker> speaker;

    // The texts the computer was asked to speak, once per request (the link may deliver one
    // twice).
    QList<QString> askedToSpeak() const
    {
        QList<QString> texts;
        QSet<QString> ids;
        for (const peer::Recorded &request : computer->requests("/rpc")) {
            if (!request.envelope || request.envelope->value(u"method").toString() != u"voice.speak")
                continue;
            const QString id = request.envelope->value(u"id").toString();
            // Duplicates are told by request id and not by text: one request delivered twice
            // counts once, while two speeches of the same words would both be listed, in order of
            // arrival.
            if (ids.contains(id))
                continue;
            ids.insert(id);
            texts << request.envelope->value(u"params").toObject().value(u"text").toString();
        }
        return texts;
    }

private slots:
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        computer->handle("voice.speak", speaking);
        // The fakes outlive a single test, so their records are emptied here, before the new
        // speaker takes their outputs.
        fakes = {};
        session = std::make_unique<FakeAudioSession>();
        speaker = std::make_unique<Speaker>(fakes.outputs());
    }

    void cleanup()
    {
        speaker.reset();
        session.reset();
        stop();
    }

    void cleaning_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spoken"); // empty: nothing

        QTest::newRow("bold") << "A **bold** move"
                              << "A bold move";
        QTest::newRow("heading") << "# Today\nThree tasks"
                                 << "Today\nThree tasks";
        QTest::newRow("sign inside a word") << "C# and F#m"
                                            << "C and Fm";
        // Only the ends are trimmed. The sign between two spaces goes and both spaces stay, so
        // "tab * ok" ends up with a double space.
        QTest::newRow("inside left alone") << "\t Two  spaces,\ttab * ok \n"
                                           << "Two  spaces,\ttab  ok";
        // Trimming has to come after the signs are removed: trimmed first, this text would still
        // leave spaces and a line break from between the signs.
        QTest::newRow("only signs and space") << " *#* \n ## \r\n"
                                              << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    // Both voices get the same cleaned text; a text that cleans to nothing speaks nothing and
    // still stops what was playing.
    void cleaning()
    {
        QFETCH(QString, text);
        QFETCH(QString, spoken);
        for (const bool inMacVoice : {false, true}) {
            // Gives the speech under test something to stop in each round; the records are cleared
            // afterwards so that only the second speak() shows.
            testsupport::await(speaker->speak("Before", false));
            fakes.said.clear();
            fakes.played.clear();
            fakes.stopped.clear();
            computer->clearRecords();

            testsupport::await(speaker->speak(text, inMacVoice));
            QCOMPARE(fakes.stopped, QList<QString>{"Before"});
            if (spoken.isEmpty()) {
                QVERIFY(fakes.said.isEmpty());
                QVERIFY(fakes.played.isEmpty());
                QVERIFY(askedToSpeak().isEmpty());
                QVERIFY(!speaker->isSpeaking());
            } else if (inMacVoice) {
                QCOMPARE(askedToSpeak(), QList<QString>{spoken});
                QCOMPARE(fakes.played, QList<QByteArray>{audioFor(spoken)});
                QVERIFY(speaker->isSpeaking());
            } else {
                QCOMPARE(fakes.said, QList<QString>{"en-GB: " + spoken});
                QVERIFY(speaker->isSpeaking());
            }
        }
    }

    void whoSpeaks_data()
    {
        QTest::addColumn<bool>("inMacVoice");
        QTest::addColumn<QString>("answer"); // how the computer answers "voice.speak"
        QTest::addColumn<bool>("asks");      // the computer is asked
        QTest::addColumn<int>("players");    // players made from the computer's bytes
        QTest::addColumn<bool>("phone");     // the phone's voice speaks

        QTest::newRow("the computer's audio") << true << "audio" << true << 1 << false;
        QTest::newRow("the phone's voice asked for") << false << "audio" << false << 0 << true;
        QTest::newRow("null") << true << "null" << true << 0 << true;
        QTest::newRow("not base64") << true << "not base64" << true << 0 << true;
        // Decoding is strict: line breaks make the reply unusable even though the audio inside is
        // whole, so no player is made.
        QTest::newRow("base64 over lines") << true << "line breaks" << true << 0 << true;
        // The only row with both a player and the phone's voice: the bytes decode, and the failure
        // shows only once they are played.
        QTest::newRow("bytes that are not audio") << true << "not audio" << true << 1 << true;
        QTest::newRow("refused") << true << "refused" << true << 0 << true;
        QTest::newRow("a record without format") << true << "no format" << true << 0 << true;
        QTest::newRow("unreachable") << true << "unreachable" << true << 0 << true;
        QTest::newRow("not paired") << true << "unpaired" << false << 0 << true;
    }

    // Every way the computer's voice can fail ends in the phone's voice, with the same text.
    void whoSpeaks()
    {
        QFETCH(bool, inMacVoice);
        QFETCH(QString, answer);
        QFETCH(bool, asks);
        QFETCH(int, players);
        QFETCH(bool, phone);

        const QByteArray audio = audioFor("Hello there").toBase64();
        // The answer "audio" matches none of these branches and leaves the handler from init() in
        // place.
        if (answer == "null")
            computer->answer("voice.speak", Outcome::success(QJsonValue::Null));
        else if (answer == "not base64")
            computer->answer("voice.speak", Outcome::success(speech("UklGR*not-base64!")));
        else if (answer == "line breaks")
            computer->answer("voice.speak", Outcome::success(speech(withLineBreaks(audio))));
        else if (answer == "not audio")
            computer->answer("voice.speak",
                             Outcome::success(speech((FakeSoundPlayer::notAudio + " at all").toBase64())));
        else if (answer == "refused")
            computer->answer("voice.speak", Outcome::refusal(QStringLiteral("No voice here.")));
        else if (answer == "no format")
            computer->answer("voice.speak", Outcome::success(QJsonObject{{"audio", QString::fromLatin1(audio)}}));
        else if (answer == "unreachable")
            computer->fault("voice.speak", Fault::of(Fault::Kind::Drop), -1);
        else if (answer == "unpaired")
            client->unpair();
        computer->clearRecords();

        QSignalSpy speaking(speaker.get(), &Speaker::isSpeakingChanged);
        testsupport::await(speaker->speak("**Hello** there", inMacVoice));
        QCOMPARE(askedToSpeak(), asks ? QList<QString>{"Hello there"} : QList<QString>{});
        QCOMPARE(fakes.played.size(), players);
        if (players && !phone)
            QCOMPARE(fakes.played.first(), audioFor("Hello there"));
        // Bytes found unplayable are reported a moment after playback starts.
        QTRY_COMPARE(fakes.said, phone ? QList<QString>{"en-GB: Hello there"} : QList<QString>{});
        QVERIFY(speaker->isSpeaking());
        // The one change is from silent to speaking; a fallback that passed through silence would
        // make it three.
        QCOMPARE(speaking.count(), 1); // the fallback does not flicker
        // Only the first two calls are compared, so a fallback may add more, but none of them may
        // give the session up.
        QCOMPARE(session->calls.mid(0, 2), (QList<QString>{"use:playback", "activate"}));
        QVERIFY(!session->calls.contains("deactivate"));
    }

    void readingTheStoredSwitch_data()
    {
        QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
        QTest::addColumn<bool>("on");

        QTest::newRow("nothing") << QVariant() << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("false as the file keeps it") << QVariant(QStringLiteral("false")) << false;
        QTest::newRow("a text") << QVariant(QStringLiteral("loud")) << true;
        // QVariant(0).toBool() would be false, so this row shows that a stored number is not
        // converted but leaves the switch on.
        QTest::newRow("a number") << QVariant(0) << true;
    }

    void readingTheStoredSwitch()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, on);
        testsupport::clearDefaults();
        if (stored.isValid())
            platform::standardDefaults()->setValue(Speaker::speakRepliesKey, stored);
        QCOMPARE(Speaker(fakes.outputs()).speakReplies(), on);
    }

    void everyAssignmentIsStored()
    {
        testsupport::clearDefaults();
        Speaker fresh(fakes.outputs());
        QSignalSpy changes(&fresh, &Speaker::speakRepliesChanged);
        fresh.setSpeakReplies(true); // unchanged, still written
        // A missing value would read false here, so true proves that the unchanged assignment was
        // written.
        QCOMPARE(platform::standardDefaults()->value(Speaker::speakRepliesKey).toBool(), true);
        QCOMPARE(changes.count(), 0);
        fresh.setSpeakReplies(false);
        QCOMPARE(platform::standardDefaults()->value(Speaker::speakRepliesKey).toBool(), false);
        QCOMPARE(changes.count(), 1);
        // An absent switch reads on, so a new speaker that reads off shows that false itself was
        // stored.
        QVERIFY(!Speaker(fakes.outputs()).speakReplies());

        // Switching off does not silence a speech under way.
        testsupport::await(fresh.speak("Still talking", false));
        fresh.setSpeakReplies(true);
        fresh.setSpeakReplies(false);
        QVERIFY(fresh.isSpeaking());
    }

    void aStopWhileTheComputerWorksLeavesSilence()
    {
        computer->fault("voice.speak", Fault::delay(300));
        const qint64 before = speaker->generation();
        auto speaking = speaker->speak("Slow reply", true);
        speaker->stop();
        // speak() has already run its own stop when it returns, before anything is awaited. From a
        // generation of 0, speak() makes it 1 and stop() makes it 2.
        QCOMPARE(speaker->generation(), before + 2); // the speech's own stop, then this one
        // Waits until the late answer has been dealt with; checked any earlier, the silence would
        // prove nothing.
        testsupport::await(std::move(speaking));
        QCOMPARE(askedToSpeak(), QList<QString>{"Slow reply"});
        QVERIFY(fakes.played.isEmpty());
        QVERIFY(fakes.said.isEmpty()); // and the phone does not step in
        QVERIFY(!speaker->isSpeaking());
    }

    void theNewestSpeechWins()
    {
        computer->fault("voice.speak", Fault::delay(300));
        auto first = speaker->speak("First", true);
        testsupport::await(speaker->speak("Second", true));
        // The first speech is awaited last, so that its answer has been dealt with before the
        // players are examined.
        testsupport::await(std::move(first));
        QCOMPARE(fakes.played, QList<QByteArray>{audioFor("Second")});
        QVERIFY(fakes.said.isEmpty());
        QVERIFY(speaker->isSpeaking());
    }

    void onlyTheCurrentSpeechEnds_data()
    {
        QTest::addColumn<bool>("oldInMacVoice");
        QTest::newRow("a player replaced") << true;
        QTest::newRow("an utterance replaced") << false;
    }

    // A replaced speech that reports its end late changes nothing; the current one's end, played
    // out or failed half-way, ends the speaking and gives the sound back.
    void onlyTheCurrentSpeechEnds()
    {
        QFETCH(bool, oldInMacVoice);
        testsupport::await(speaker->speak("Old", oldInMacVoice));
        // Bound to the old output while it is still the only one, and called after the new speech
        // began, to act as the late report.
        std::function<void()> endOld;
        if (oldInMacVoice)
            endOld = [player = fakes.players.value(0)] { player->finish(); };
        else
            endOld = [utterance = fakes.utterances.value(0)] { utterance->finish(); };
        // The phone's voice starts without waiting, so the old one is not deleted yet.
        testsupport::await(speaker->speak("New", false));
        QPointer<FakeUtterance> current = fakes.utterances.last();
        QCOMPARE(current->text, "New");

        endOld();
        QVERIFY(speaker->isSpeaking());
        QVERIFY(!session->calls.contains("deactivate"));
        current->finish();
        QVERIFY(!speaker->isSpeaking());
        QCOMPARE(session->calls.last(), "deactivate");

        // The computer's voice ends alike.
        testsupport::await(speaker->speak("Third", true));
        QVERIFY(speaker->isSpeaking());
        fakes.players.last()->finish();
        QVERIFY(!speaker->isSpeaking());
        QCOMPARE(session->calls.last(), "deactivate");
    }

    void aStopKeepsTheSessionActive()
    {
        testsupport::await(speaker->speak("Hello", false));
        speaker->stop();
        QVERIFY(!speaker->isSpeaking());
        QCOMPARE(fakes.stopped, QList<QString>{"Hello"});
        // The list is compared whole, so a "deactivate" would fail it. A speech that ends by
        // itself does give the session up, unlike one that is stopped.
        QCOMPARE(session->calls, (QList<QString>{"use:playback", "activate"}));
        // A stop while idle publishes nothing.
        QSignalSpy speaking(speaker.get(), &Speaker::isSpeakingChanged);
        speaker->stop();
        QCOMPARE(speaking.count(), 0);
    }

    void unplayableBytesAfterAStopSpeakNothing()
    {
        computer->answer("voice.speak", Outcome::success(speech(FakeSoundPlayer::notAudio.toBase64())));
        testsupport::await(speaker->speak("Broken", true));
        // The player exists by now, but its failure report is still to come; after the stop, that
        // report must not start the phone's voice.
        QCOMPARE(fakes.played.size(), 1);
        speaker->stop();
        QTest::qWait(50); // the player's late report would have come by now
        QVERIFY(fakes.said.isEmpty());
        QVERIFY(!speaker->isSpeaking());
    }
};

QTEST_GUILESS_MAIN(SpeakerTest)
#include "tst_speaker.moc"
