#include "support/Await.h"

#include "platform/AudioSession.h"
#include "platform/Dictation.h"
#include "platform/Permissions.h"
#include "platform/PocketSphinx.h"
#include "platform/QtAudioInput.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

const QString phrase = QStringLiteral("what is the weather like today");

// 16-bit PCM from a WAV file as espeak-ng writes it, with its rate; nothing when it is not one.
std::optional<std::pair<QList<qint16>, int>> readWav(const QByteArray &file)
{
    if (!file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return std::nullopt;
    int rate = 0;
    for (qsizetype at = 12; at + 8 <= file.size();) {
        const QByteArray id = file.mid(at, 4);
        const auto size = qsizetype(qFromLittleEndian<quint32>(file.constData() + at + 4));
        const char *body = file.constData() + at + 8;
        if (id == "fmt ")
            rate = int(qFromLittleEndian<quint32>(body + 4));
        if (id == "data") {
            const qsizetype bytes = std::min(size, file.size() - at - 8);
            QList<qint16> samples(bytes / 2);
            memcpy(samples.data(), body, size_t(samples.size()) * 2);
            return std::pair{samples, rate};
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

// A microphone that hears a recording in real time: one buffer of the tap's size every time so
// many frames would have been heard, in stereo, as a desktop's input often is.
class RecordingInput final : public platform::AudioInput
{
public:
    RecordingInput(QList<qint16> mono, int rate) : m_mono(std::move(mono))
    {
        m_format.setSampleRate(rate);
        m_format.setChannelCount(2);
        m_format.setSampleFormat(QAudioFormat::Int16);
        QObject::connect(&m_clock, &QTimer::timeout, [this] { tick(); });
    }

    QAudioFormat format() const override { return m_format; }
    void installTap(int frames, Tap tap) override
    {
        m_frames = frames;
        m_tap = std::move(tap);
    }
    void removeTap() override { m_tap = nullptr; }
    std::optional<QString> start() override
    {
        m_clock.start(1000 * m_frames / m_format.sampleRate());
        return std::nullopt;
    }
    void stop() override { m_clock.stop(); }
    bool isRunning() const override { return m_clock.isActive(); }

    bool heardItAll() const { return m_next + m_frames > m_mono.size(); }

private:
    void tick()
    {
        if (heardItAll() || !m_tap)
            return;
        QByteArray bytes(qsizetype(m_frames) * m_format.bytesPerFrame(), Qt::Uninitialized);
        auto *stereo = reinterpret_cast<qint16 *>(bytes.data());
        for (int i = 0; i < m_frames; ++i)
            stereo[2 * i] = stereo[2 * i + 1] = m_mono[m_next + i];
        m_next += m_frames;
        m_tap(QAudioBuffer(bytes, m_format));
    }

    QList<qint16> m_mono;
    QAudioFormat m_format;
    QTimer m_clock;
    int m_frames = 0;
    qsizetype m_next = 0;
    Tap m_tap;
};

} // namespace

// Dictation end to end with pocketsphinx and Debian's US English model, on a phrase espeak-ng
// speaks for the test.
class DictationPocketSphinxTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir scratch;
    // The desktop's own layers, as the program has them.
    platform::DesktopAudioSession session;
    const platform::AudioSession::Scope sessionInPlace{session};
    platform::DesktopPermissions permissions;
    const platform::Permissions::Scope permissionsInPlace{permissions};
    platform::PocketSphinxRecognizers recognizers;
    const platform::SpeechRecognizers::Scope recognizersInPlace{recognizers};

private slots:
    void aSpokenPhraseIsRecognised()
    {
        QVERIFY(scratch.isValid());
        const QString wav = scratch.filePath("phrase.wav");
        QCOMPARE(QProcess::execute("espeak-ng", {"-v", "en-us", "-s", "150", "-w", wav, phrase}), 0);
        QFile file(wav);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto recording = readWav(file.readAll());
        QVERIFY(recording);

        // A British phone: there is no British model, nor an Australian one, so US English it is.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        auto input = std::make_unique<RecordingInput>(recording->first, recording->second);
        RecordingInput *microphone = input.get();
        platform::Dictation dictation(std::move(input), platform::Dictation::phoneLocales(), 600ms);
        QSignalSpy heard(&dictation, &platform::Dictation::transcriptChanged);
        dictation.start();
        QTRY_VERIFY(dictation.isListening());
        QTRY_VERIFY_WITH_TIMEOUT(microphone->heardItAll(), 15000);
        QVERIFY2(heard.count() > 0, "no partial result while speaking");

        const QString text = testsupport::await(dictation.finish());
        QVERIFY(!dictation.isListening());
        // The recogniser is no transcriber of synthetic voices: most of the words will do.
        const QList<QString> expected = phrase.split(u' ');
        int found = 0;
        const QList<QString> words = text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        for (const QString &word : expected)
            found += words.contains(word);
        QVERIFY2(found * 2 >= expected.size(), qPrintable("heard: " + text));
    }

    void withoutAModelThereIsNoRecogniser()
    {
        QVERIFY(scratch.isValid());
        platform::PocketSphinxRecognizers none(scratch.path());
        QVERIFY(!none.recognizer(QLocale(QLocale::English, QLocale::UnitedStates)));
        QVERIFY(platform::PocketSphinxRecognizers().recognizer(QLocale(QLocale::English, QLocale::UnitedStates)));
        QVERIFY(!platform::PocketSphinxRecognizers().recognizer(QLocale(QLocale::English, QLocale::Australia)));

        const platform::SpeechRecognizers::Scope noneInPlace(none);
        platform::Dictation dictation(platform::DesktopAudioInputs().open(), platform::Dictation::phoneLocales(),
                                      600ms);
        dictation.start();
        QTRY_COMPARE(dictation.problem(), platform::Dictation::unavailableProblem);
        QVERIFY(!dictation.isListening());
    }

    // The chat and the translator listen through one loaded model while either holds it.
    void everyoneSharesALanguagesRecogniserWhileItIsHeld()
    {
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        platform::PocketSphinxRecognizers own;
        std::shared_ptr<platform::SpeechRecognizer> first = own.recognizer(us);
        QVERIFY(first);
        QCOMPARE(own.recognizer(QLocale("en_US")).get(), first.get());
        const std::weak_ptr<platform::SpeechRecognizer> gone = first;
        first.reset();
        QVERIFY(gone.expired());
        QVERIFY(own.recognizer(us));
    }
};

QTEST_GUILESS_MAIN(DictationPocketSphinxTest)
#include "tst_dictation_pocketsphinx.moc"
