/*
 * Feeds synthesised speech through the real pocketsphinx recogniser and checks the recognised
 * words, then checks how recognisers are found and shared. The desktop's session, permissions and
 * recognisers are put in place by Scope members for as long as the test object lives, so a
 * dictation built in a test finds them without being handed them. Speech comes from a WAV file
 * that espeak-ng writes and RecordingInput plays in place of a microphone.
 */
#include "support/Await.h"
#include "support/RecordingInput.h"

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

// Lower case and without punctuation, since its words are later looked up by exact match in the
// recognised text.
const QString phrase = QStringLiteral("what is the weather like today");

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
    // Each Scope is declared after the object it refers to: members are destroyed in reverse
    // order, so the Scope goes before its object does.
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
        // Waits for espeak-ng to end. A program that is missing or crashes gives a negative
        // result, so it fails here and not later as an unreadable file.
        QCOMPARE(QProcess::execute("espeak-ng", {"-v", "en-us", "-s", "150", "-w", wav, phrase}), 0);
        QFile file(wav);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto recording = testsupport::readWav(file.readAll());
        QVERIFY(recording);

        // A British phone: there is no British model, nor an Australian one, so US English it is.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        auto input = std::make_unique<testsupport::RecordingInput>(recording->first, recording->second);
        // Kept because the dictation takes ownership of the input; valid for as long as the
        // dictation is.
        testsupport::RecordingInput *microphone = input.get();
        platform::Dictation dictation(std::move(input), platform::Dictation::phoneLocales(), 600ms);
        // Attached before start(), and counted before finish(), so that only results which came
        // during the speech can satisfy the check on partial results.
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
        // Adds one for each expected word found anywhere in the text, whatever the order. The
        // phrase has six words, so three are enough: 3 * 2 >= 6.
        for (const QString &word : expected)
            found += words.contains(word);
        QVERIFY2(found * 2 >= expected.size(), qPrintable("heard: " + text));
    }

    void withoutAModelThereIsNoRecogniser()
    {
        QVERIFY(scratch.isValid());
        // The scratch directory holds at most the WAV file of the test above, so no model can be
        // found in it.
        platform::PocketSphinxRecognizers none(scratch.path());
        QVERIFY(!none.recognizer(QLocale(QLocale::English, QLocale::UnitedStates)));
        QVERIFY(platform::PocketSphinxRecognizers().recognizer(QLocale(QLocale::English, QLocale::UnitedStates)));
        QVERIFY(!platform::PocketSphinxRecognizers().recognizer(QLocale(QLocale::English, QLocale::Australia)));

        // Takes the place of the class's own recognisers for this test. It is declared before the
        // dictation, so it outlives it.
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
        // The same language written another way must lead to the very same object, hence the
        // comparison of pointers and not of contents.
        QCOMPARE(own.recognizer(QLocale("en_US")).get(), first.get());
        const std::weak_ptr<platform::SpeechRecognizer> gone = first;
        first.reset();
        // Expiry shows that the recognisers keep no owning reference of their own: the model goes
        // with its last user, and the next request has to make a recogniser again.
        QVERIFY(gone.expired());
        QVERIFY(own.recognizer(us));
    }
};

QTEST_GUILESS_MAIN(DictationPocketSphinxTest)
#include "tst_dictation_pocketsphinx.moc"
