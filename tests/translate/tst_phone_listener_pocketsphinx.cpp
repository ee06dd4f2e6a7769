/*
 * Runs PhoneListener on the desktop's session and permission layers and a real recogniser, with
 * only the microphone replaced by one that plays a recording. One test has a phrase synthesised to
 * a WAV file, plays it to the listener and compares the words that come back; the other presses
 * for languages without a model and expects the problem text. The layers are put in place for the
 * lifetime of the test object, and each test makes its own listener.
 */
#include "support/Await.h"
#include "support/RecordingInput.h"

#include "platform/AudioSession.h"
#include "platform/Permissions.h"
#include "platform/PocketSphinx.h"
#include "translate/PhoneListener.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Both what is spoken and what is expected. The words are compared exactly, so it stays in lower
// case without punctuation.
const QString phrase = QStringLiteral("what is the weather like today");

// Hands out the one microphone the test made, which hears the test's recording.
class RecordingInputs final : public platform::AudioInputs
{
public:
    std::unique_ptr<platform::AudioInput> open() override
    {
        // Once the recording has been handed out, a further open() gets an empty one at 16000 Hz,
        // never null.
        if (!next)
            return std::make_unique<testsupport::RecordingInput>(QList<qint16>{}, 16000);
        return std::exchange(next, nullptr);
    }

    // Set by the test before start(); open() passes its ownership on and leaves this null.
    std::unique_ptr<testsupport::RecordingInput> next;
};

} // namespace

// The talk tab's listener end to end with pocketsphinx and Debian's US English model, on a phrase
// espeak-ng speaks for the test; Debian has no model for the other languages.
class PhoneListenerPocketSphinxTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir scratch;
    // The desktop's own layers, as the program has them.
    platform::DesktopAudioSession session;
    // Each scope is declared after its layer, so it is destroyed before the layer it put in place.
    // Keep the pairs in this order.
    const platform::AudioSession::Scope sessionInPlace{session};
    platform::DesktopPermissions permissions;
    const platform::Permissions::Scope permissionsInPlace{permissions};
    platform::PocketSphinxRecognizers recognizers;
    const platform::SpeechRecognizers::Scope recognizersInPlace{recognizers};
    RecordingInputs microphones;
    const platform::AudioInputs::Scope microphonesInPlace{microphones};

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void aSpokenPhraseIsHeard()
    {
        QVERIFY(scratch.isValid());
        const QString wav = scratch.filePath("phrase.wav");
        // Any result but 0 fails the test, including the negative one QProcess gives when the
        // program cannot be started.
        QCOMPARE(QProcess::execute("espeak-ng", {"-v", "en-us", "-s", "150", "-w", wav, phrase}), 0);
        QFile file(wav);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto recording = testsupport::readWav(file.readAll());
        QVERIFY(recording);
        microphones.next = std::make_unique<testsupport::RecordingInput>(recording->first, recording->second);
        // Taken before start(), because open() moves the input out of microphones.next. It does
        // not own the input, so it is used only while the listener still listens.
        const testsupport::RecordingInput *microphone = microphones.next.get();

        PhoneListener listener;
        QSignalSpy heard(&listener, &PhoneListener::heardChanged);
        listener.start("en");
        QTRY_VERIFY(listener.listening());
        // Everything must have been played before stop(), or the end of the phrase would be
        // missing. The limit is longer than the default of five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(microphone->heardItAll(), 15000);
        QVERIFY2(heard.count() > 0, "no partial result while speaking");

        const QString text = testsupport::await(listener.stop());
        QVERIFY(!listener.listening());
        QVERIFY(!listener.problem());
        QCOMPARE(text, text.trimmed());
        // The recogniser is no transcriber of synthetic voices: most of the words will do.
        const QList<QString> expected = phrase.split(u' ');
        const QList<QString> words = text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        // Counts expected words found anywhere in the text, whatever their order. The phrase has
        // six, so three are enough: 3 * 2 >= 6.
        const qsizetype found = std::count_if(expected.cbegin(), expected.cend(),
                                              [&words](const QString &word) { return words.contains(word); });
        QVERIFY2(found * 2 >= expected.size(), qPrintable("heard: " + text));
    }

    void otherLanguagesAreNotAvailable_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("problem");
        QTest::newRow("Japanese") << "ja"
                                  << "Listening in Japanese isn't available on this iPhone.";
        QTest::newRow("Hebrew") << "he"
                                << "Listening in Hebrew isn't available on this iPhone.";
        // English of another region is refused too, and the message names the region.
        QTest::newRow("British English") << "en-GB"
                                         << "Listening in English (United Kingdom) isn't available on this iPhone.";
    }

    void otherLanguagesAreNotAvailable()
    {
        QFETCH(QString, language);
        QFETCH(QString, problem);
        PhoneListener listener;
        listener.start(language);
        QTRY_COMPARE(listener.problem().value_or(QString()), problem);
        QVERIFY(!listener.listening());
        // A stop() after a press that failed still ends, with an empty text.
        QCOMPARE(testsupport::await(listener.stop()), "");
    }
};

QTEST_GUILESS_MAIN(PhoneListenerPocketSphinxTest)
#include "tst_phone_listener_pocketsphinx.moc"
