#include "support/FakeSpeechOutputs.h"

#include "platform/EspeakVoice.h"

#include <QSignalSpy>
#include <QThreadPool>
#include <QtEndian>
#include <QtTest>

namespace {

const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog by the river. ");

QString repeated(int times)
{
    return sentence.repeated(times).trimmed();
}

std::optional<SynthesisedSpeech> synthesised(const QString &text, const QString &language = QStringLiteral("en-GB"))
{
    const std::atomic<bool> cancelled = false;
    return synthesiseSpeech(text, language, cancelled);
}

// The length of a mono 16-bit WAV file as SynthesisedSpeech writes it.
double wavSeconds(const QByteArray &file)
{
    if (file.size() < 44 || !file.startsWith("RIFF") || file.mid(8, 8) != "WAVEfmt " || file.mid(36, 4) != "data")
        return -1;
    const auto rate = qFromLittleEndian<quint32>(file.constData() + 24);
    const auto bytes = qFromLittleEndian<quint32>(file.constData() + 40);
    if (rate == 0 || bytes != quint32(file.size() - 44))
        return -1;
    return bytes / 2.0 / rate;
}

// espeak-ng carries a little state from one text to the next: the same text may come out a
// buffer longer or shorter.
bool aboutAsLong(double seconds, double expected)
{
    return std::abs(seconds - expected) < 0.02 * expected;
}

// Every synthesis has ended and its result reached the main thread's event loop.
void synthesesDone()
{
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

// espeak-ng's synthesis on its own, and the phone's voice over fake players: what a player gets
// is the whole text, and what a stopped utterance had under way never plays or ends anything.
class EspeakVoiceTest : public QObject
{
    Q_OBJECT

private:
    FakeSpeechOutputs outputs;

    std::unique_ptr<EspeakUtterance> utterance(const QString &text)
    {
        return std::make_unique<EspeakUtterance>(text, QStringLiteral("en-GB"), outputs.outputs().player);
    }

private slots:
    void cleanup()
    {
        synthesesDone();
        outputs = {};
    }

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
        const std::optional<SynthesisedSpeech> one = synthesised(repeated(1));
        const std::optional<SynthesisedSpeech> many = synthesised(repeated(sentences));
        QVERIFY(one && many);
        QVERIFY2(one->seconds() > 1.5, qPrintable(QString::number(one->seconds())));
        const double perSentence = many->seconds() / sentences;
        QVERIFY2(
            perSentence > 0.85 * one->seconds() && perSentence < 1.15 * one->seconds(),
            qPrintable(
                QStringLiteral("%1 s alone, %2 s each of %3").arg(one->seconds()).arg(perSentence).arg(sentences)));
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
        const std::optional<SynthesisedSpeech> speech = synthesised(repeated(1), language);
        QVERIFY(speech);
        QVERIFY2(speech->seconds() > 1.5, qPrintable(QString::number(speech->seconds())));
    }

    // Markup is not obeyed: the pause asked for does not come, its text is read out instead.
    void markupIsSpokenAsWords()
    {
        const std::optional<SynthesisedSpeech> plain = synthesised(QStringLiteral("Hello there"));
        const std::optional<SynthesisedSpeech> marked = synthesised(
            QStringLiteral("Hello <break time=\"20s\"/> there"));
        QVERIFY(plain && marked);
        QVERIFY2(marked->seconds() > plain->seconds() + 1 && marked->seconds() < 10,
                 qPrintable(QStringLiteral("%1 s beside %2 s").arg(marked->seconds()).arg(plain->seconds())));
    }

    void anUtterancePlaysItsWholeTextThenEnds()
    {
        const std::unique_ptr<EspeakUtterance> voice = utterance(repeated(16));
        QSignalSpy finished(voice.get(), &Utterance::finished);
        voice->speak();
        QTRY_COMPARE_WITH_TIMEOUT(outputs.players.size(), 1, 30000);
        const std::optional<SynthesisedSpeech> whole = synthesised(repeated(16));
        QVERIFY(whole);
        const double played = wavSeconds(outputs.played.at(0));
        QVERIFY2(aboutAsLong(played, whole->seconds()),
                 qPrintable(QStringLiteral("%1 s of %2 s").arg(played).arg(whole->seconds())));
        QVERIFY(outputs.players.at(0)->playing);
        QCOMPARE(finished.size(), 0);
        outputs.players.at(0)->finish();
        QCOMPARE(finished.size(), 1);
    }

    void aStopBeforeTheSynthesisIsTakenDropsIt_data()
    {
        QTest::addColumn<bool>("synthesisEnded");
        QTest::newRow("while it runs") << false;
        QTest::newRow("after it ended, before its result came") << true;
    }

    void aStopBeforeTheSynthesisIsTakenDropsIt()
    {
        QFETCH(bool, synthesisEnded);
        const std::unique_ptr<EspeakUtterance> voice = utterance(repeated(40));
        QSignalSpy finished(voice.get(), &Utterance::finished);
        voice->speak();
        if (synthesisEnded)
            QThreadPool::globalInstance()->waitForDone();
        voice->stop();
        synthesesDone();
        QCOMPARE(outputs.players.size(), 0);
        QCOMPARE(finished.size(), 0);
    }

    // As the speaker does it: the first is stopped and dropped at once, the second speaks; the
    // second's end is its own.
    void twoUtterancesInARowKeepApart()
    {
        auto first = utterance(repeated(40));
        QSignalSpy firstFinished(first.get(), &Utterance::finished);
        first->speak();
        first->stop();
        first.release()->deleteLater();
        const std::unique_ptr<EspeakUtterance> second = utterance(repeated(2));
        QSignalSpy secondFinished(second.get(), &Utterance::finished);
        second->speak();
        QTRY_COMPARE_WITH_TIMEOUT(outputs.players.size(), 1, 30000);
        synthesesDone();
        QCOMPARE(outputs.players.size(), 1);
        const std::optional<SynthesisedSpeech> secondsSpeech = synthesised(repeated(2));
        QVERIFY(secondsSpeech);
        const double played = wavSeconds(outputs.played.at(0));
        QVERIFY2(aboutAsLong(played, secondsSpeech->seconds()),
                 qPrintable(QStringLiteral("%1 s of %2 s").arg(played).arg(secondsSpeech->seconds())));
        QCOMPARE(firstFinished.size(), 0);
        QCOMPARE(secondFinished.size(), 0);
        outputs.players.at(0)->finish();
        QCOMPARE(secondFinished.size(), 1);
    }

    // A player that cannot play the file ends the utterance rather than leaving it speaking.
    void anUnplayableFileEndsTheUtterance()
    {
        const auto voice = std::make_unique<EspeakUtterance>(repeated(1), QStringLiteral("en-GB"), [this](QByteArray) {
            return outputs.outputs().player(FakeSoundPlayer::notAudio);
        });
        QSignalSpy finished(voice.get(), &Utterance::finished);
        voice->speak();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    }
};

QTEST_GUILESS_MAIN(EspeakVoiceTest)
#include "tst_espeak_voice.moc"
