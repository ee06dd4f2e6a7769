#include "support/FakeSpeechOutputs.h"

#include "platform/EspeakVoice.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog by the river. ");

QString repeated(int times)
{
    return sentence.repeated(times).trimmed();
}

// The whole of `text` as espeak-ng makes it, in seconds; -1 when it made nothing.
double synthesisedSeconds(const QString &text, const QString &language = QStringLiteral("en-GB"),
                          double pace = platform::SpeechOutputs::normalRate)
{
    qsizetype samples = 0;
    const bool made = platform::synthesiseSpeech(
        text, language,
        [&samples](const qint16 *, qsizetype count) {
            samples += count;
            return true;
        },
        pace);
    const int rate = platform::speechSampleRate();
    return made && rate > 0 ? double(samples) / rate : -1;
}

// espeak-ng carries a little state from one text to the next: the same text may come out a
// buffer longer or shorter.
bool aboutAsLong(double seconds, double expected)
{
    return std::abs(seconds - expected) < 0.02 * expected;
}

// Takes what comes until the stream is at its end.
bool hearToTheEnd(FakeStreamPlayer &player)
{
    return QTest::qWaitFor([&player] { return player.takeWhatCame(); }, 60000);
}

// Far more speech than a stream holds: about twenty minutes.
const QString longText = repeated(400);

} // namespace

// espeak-ng's synthesis on its own, and the phone's voice over fake players that take the speech
// only when the test says: the speech is heard while it is made, never held whole, and a stopped
// utterance's synthesis ends at once and never plays into or ends the next one.
class EspeakVoiceTest : public QObject
{
    Q_OBJECT

private:
    QList<QPointer<FakeStreamPlayer>> players;

    std::unique_ptr<platform::EspeakUtterance> utterance(const QString &text,
                                                         double rate = platform::SpeechOutputs::normalRate)
    {
        return std::make_unique<platform::EspeakUtterance>(
            text, QStringLiteral("en-GB"), rate, [this](std::shared_ptr<platform::SpeechStream> speech) {
                auto player = std::make_unique<FakeStreamPlayer>(std::move(speech));
                players << player.get();
                return std::unique_ptr<platform::SoundPlayer>(std::move(player));
            });
    }

private slots:
    void cleanup() { players.clear(); }

    void longTextsAreSynthesisedWhole_data()
    {
        QTest::addColumn<int>("sentences");
        QTest::newRow("4 sentences") << 4;
        QTest::newRow("16 sentences") << 16;
        QTest::newRow("40 sentences") << 40;
    }

    // Each sentence takes about as long as the one alone, however many come before it.
    void longTextsAreSynthesisedWhole()
    {
        QFETCH(int, sentences);
        const double one = synthesisedSeconds(repeated(1));
        const double many = synthesisedSeconds(repeated(sentences));
        QVERIFY2(one > 1.5, qPrintable(QString::number(one)));
        const double perSentence = many / sentences;
        QVERIFY2(perSentence > 0.85 * one && perSentence < 1.15 * one,
                 qPrintable(QStringLiteral("%1 s alone, %2 s each of %3").arg(one).arg(perSentence).arg(sentences)));
    }

    void theLanguagesVoiceElseTheDefault_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("British English") << "en-GB";
        QTest::newRow("a language without a voice") << "qq-ZZ";
        QTest::newRow("no language") << "";
    }

    void theLanguagesVoiceElseTheDefault()
    {
        QFETCH(QString, language);
        const double seconds = synthesisedSeconds(repeated(1), language);
        QVERIFY2(seconds > 1.5, qPrintable(QString::number(seconds)));
    }

    // Slow speech takes about 1/0.65 as long, and the pace after it is the normal one again.
    void slowSpeechTakesLongerAndTheNextIsNormalAgain()
    {
        const double normal = synthesisedSeconds(repeated(2));
        const double slow = synthesisedSeconds(repeated(2), QStringLiteral("en-GB"), platform::SpeechOutputs::slowRate);
        const double after = synthesisedSeconds(repeated(2));
        const double stretch = slow / normal;
        QVERIFY2(stretch > 1.35 && stretch < 1.75,
                 qPrintable(QStringLiteral("%1 s slowly beside %2 s").arg(slow).arg(normal)));
        QVERIFY2(aboutAsLong(after, normal),
                 qPrintable(QStringLiteral("%1 s after, %2 s before").arg(after).arg(normal)));
    }

    // An utterance asked for slowly hands its player the slow speech.
    void aSlowUtterancePlaysSlowly()
    {
        const double slow = synthesisedSeconds(repeated(2), QStringLiteral("en-GB"), platform::SpeechOutputs::slowRate);
        const std::unique_ptr<platform::EspeakUtterance> voice = utterance(repeated(2),
                                                                           platform::SpeechOutputs::slowRate);
        voice->speak();
        QVERIFY(hearToTheEnd(*players.at(0)));
        QVERIFY2(aboutAsLong(players.at(0)->heardSeconds(), slow),
                 qPrintable(QStringLiteral("%1 s of %2 s").arg(players.at(0)->heardSeconds()).arg(slow)));
    }

    // Markup is not obeyed: the pause asked for does not come, its text is read out instead.
    void markupIsSpokenAsWords()
    {
        const double plain = synthesisedSeconds(QStringLiteral("Hello there"));
        const double marked = synthesisedSeconds(QStringLiteral("Hello <break time=\"20s\"/> there"));
        QVERIFY2(plain > 0 && marked > plain + 1 && marked < 10,
                 qPrintable(QStringLiteral("%1 s beside %2 s").arg(marked).arg(plain)));
    }

    // The taker's answer is what stops espeak-ng: nothing more is made after a refused piece.
    void aRefusedPieceEndsTheSynthesis()
    {
        int pieces = 0;
        const bool whole = platform::synthesiseSpeech(longText, QStringLiteral("en-GB"),
                                                      [&pieces](const qint16 *, qsizetype) {
                                                          ++pieces;
                                                          return false;
                                                      });
        QVERIFY(!whole);
        QCOMPARE(pieces, 1);
    }

    void anUtterancePlaysItsWholeTextThenEnds()
    {
        const double whole = synthesisedSeconds(repeated(16));
        const std::unique_ptr<platform::EspeakUtterance> voice = utterance(repeated(16));
        QSignalSpy finished(voice.get(), &platform::Utterance::finished);
        voice->speak();
        QCOMPARE(players.size(), 1);
        QVERIFY(players.at(0)->playing);
        QVERIFY(hearToTheEnd(*players.at(0)));
        QVERIFY2(aboutAsLong(players.at(0)->heardSeconds(), whole),
                 qPrintable(QStringLiteral("%1 s of %2 s").arg(players.at(0)->heardSeconds()).arg(whole)));
        QCOMPARE(finished.size(), 0);
        players.at(0)->finish();
        QCOMPARE(finished.size(), 1);
    }

    // The player has the first words while the rest is still to be made, and the synthesis
    // holds no more than the stream: it waits for the player, and goes on as it takes.
    void aLongTextIsHeardWhileItIsMadeAndNeverHeldWhole()
    {
        const std::unique_ptr<platform::EspeakUtterance> voice = utterance(longText);
        voice->speak();
        QCOMPARE(players.size(), 1);
        platform::SpeechStream &speech = *players.at(0)->speech;
        QTRY_COMPARE_WITH_TIMEOUT(speech.available(), speech.capacity(), 30000);
        for (int turn = 0; turn < 3; ++turn) {
            players.at(0)->takeWhatCame();
            QTRY_COMPARE_WITH_TIMEOUT(speech.available(), speech.capacity(), 30000);
            QVERIFY(!speech.ended());
        }
        QCOMPARE(players.at(0)->heard.size(), 3 * speech.capacity());
        voice->stop();
    }

    void aStopEndsTheSynthesisAtOnce_data()
    {
        QTest::addColumn<bool>("waitingForRoom");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("stopped as it begins") << false << false;
        QTest::newRow("stopped while it waits for room") << true << false;
        QTest::newRow("dropped as it begins") << false << true;
        QTest::newRow("dropped while it waits for room") << true << true;
    }

    // Only the stop can end it: the player takes nothing, so the synthesis would wait for room.
    void aStopEndsTheSynthesisAtOnce()
    {
        QFETCH(bool, waitingForRoom);
        QFETCH(bool, dropped);
        auto voice = utterance(longText);
        QSignalSpy finished(voice.get(), &platform::Utterance::finished);
        voice->speak();
        const std::shared_ptr<platform::SpeechStream> speech = players.at(0)->speech;
        if (waitingForRoom)
            QTRY_COMPARE_WITH_TIMEOUT(speech->available(), speech->capacity(), 30000);
        if (dropped) {
            voice.reset();
        } else {
            voice->stop();
            QVERIFY(players.at(0)->stopped);
        }
        QTRY_VERIFY_WITH_TIMEOUT(speech->ended(), 10000);
        QCOMPARE(finished.size(), 0);
    }

    // As the speaker does it: the first is stopped and dropped at once, the second speaks; only
    // the second's speech reaches its player, and the second's end is its own.
    void twoUtterancesInARowKeepApart()
    {
        const double secondsSpeech = synthesisedSeconds(repeated(2));
        auto first = utterance(longText);
        QSignalSpy firstFinished(first.get(), &platform::Utterance::finished);
        first->speak();
        const std::shared_ptr<platform::SpeechStream> firstSpeech = players.at(0)->speech;
        first->stop();
        first.release()->deleteLater();
        const std::unique_ptr<platform::EspeakUtterance> second = utterance(repeated(2));
        QSignalSpy secondFinished(second.get(), &platform::Utterance::finished);
        second->speak();
        QCOMPARE(players.size(), 2);
        QVERIFY(hearToTheEnd(*players.at(1)));
        QVERIFY2(aboutAsLong(players.at(1)->heardSeconds(), secondsSpeech),
                 qPrintable(QStringLiteral("%1 s of %2 s").arg(players.at(1)->heardSeconds()).arg(secondsSpeech)));
        QTRY_VERIFY(firstSpeech->ended());
        QCOMPARE(firstFinished.size(), 0);
        QCOMPARE(secondFinished.size(), 0);
        players.at(1)->finish();
        QCOMPARE(secondFinished.size(), 1);
    }

    // A player that has nowhere to play ends the utterance rather than leaving it speaking.
    void aPlayerWithNoOutputEndsTheUtterance()
    {
        const std::unique_ptr<platform::EspeakUtterance> voice = utterance(repeated(1));
        QSignalSpy finished(voice.get(), &platform::Utterance::finished);
        voice->speak();
        players.at(0)->fail();
        QCOMPARE(finished.size(), 1);
        players.at(0)->finish();
        QCOMPARE(finished.size(), 1);
    }
};

QTEST_GUILESS_MAIN(EspeakVoiceTest)
#include "tst_espeak_voice.moc"
