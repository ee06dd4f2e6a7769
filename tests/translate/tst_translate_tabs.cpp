// The translator page's models without a window, on a fake translation backend: the languages
// and tabs as stored, the Text tab's timing, detection, dropped and kept outcomes and the star,
// the Photo tab's readings, and the phrasebook's cards, lists and what its rows show.

#include "support/FakeBackends.h"
#include "support/FakePickedItem.h"
#include "support/FakeShareSheet.h"
#include "support/FakeTranslationBackend.h"
#include "support/ManualSleeper.h"
#include "support/Png.h"
#include "support/RecordingHaptics.h"

#include "platform/Defaults.h"
#include "translate/EntryPreview.h"
#include "translate/LanguageName.h"
#include "translate/LanguageTable.h"
#include "translate/PhoneLanguages.h"
#include "translate/PhoneListener.h"
#include "translate/PhoneTranslator.h"
#include "translate/PhotoTabModel.h"
#include "translate/Romanization.h"
#include "translate/SavedTabModel.h"
#include "translate/TalkTabModel.h"
#include "translate/TextTabModel.h"
#include "translate/TranslateLanguages.h"
#include "translate/TranslateScreenModel.h"

#include <algorithm>
#include <atomic>

#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QMutex>
#include <QPainter>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

namespace {

// The `i`th of a heavy user's questions, from English to Japanese.
PhoneTranslation stationEntry(int i, qint64 date)
{
    PhoneTranslation entry;
    entry.id = QUuid::createUuid();
    entry.source = QStringLiteral("Where is the station number %1?").arg(i);
    entry.result = QStringLiteral("[ja] %1").arg(i);
    entry.from = "en";
    entry.to = "ja";
    entry.date = date;
    return entry;
}

QStringList sources(const QList<PhoneTranslation> &entries)
{
    QStringList found;
    for (const PhoneTranslation &entry : entries)
        found << entry.source + QStringLiteral(" → ") + entry.to;
    return found;
}

// A picture of dark lines of text on white; no lines for a blank one.
QImage printed(const QStringList &lines)
{
    QImage image(900, 120 + 110 * int(lines.size()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(56);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(60, 120 + 110 * int(i), lines.at(i));
    return image;
}

// A romanizer that notes each text it is asked for and the thread it runs on, and holds the
// reading of the text that contains `held` until released.
class RecordingRomanizer
{
public:
    explicit RecordingRomanizer(QString held) : m_held(std::move(held)) {}

    Romanization::Romanizer romanizer()
    {
        return [this](const QString &text) {
            {
                const QMutexLocker locked(&m_lock);
                m_asked.append({text, QThread::currentThread()});
            }
            if (text.contains(m_held))
                m_waiting.acquire();
            return PhoneLanguages::romanized(text);
        };
    }

    qsizetype askedCount()
    {
        const QMutexLocker locked(&m_lock);
        return m_asked.size();
    }

    QStringList texts()
    {
        const QMutexLocker locked(&m_lock);
        QStringList texts;
        for (const Asked &one : m_asked)
            texts << one.text;
        return texts;
    }

    bool allOffTheMainThread()
    {
        const QMutexLocker locked(&m_lock);
        return std::ranges::none_of(m_asked, [](const Asked &one) { return one.thread == qApp->thread(); });
    }

    // Lets the held reading finish and delivers what it sends back.
    bool releaseHeld()
    {
        m_waiting.release();
        const bool done = QThreadPool::globalInstance()->waitForDone(5000);
        QCoreApplication::processEvents();
        return done;
    }

private:
    struct Asked
    {
        QString text;
        QThread *thread;
    };

    QString m_held;
    QMutex m_lock;
    QList<Asked> m_asked;
    QSemaphore m_waiting;
};

} // namespace

class TranslateTabsTest : public QObject
{
    Q_OBJECT

    // Everything a test changes is made afresh for it.
    struct World
    {
        FakeBackends backends;
        RecordingHaptics haptics;
        FakeShareSheet shares;
        FakeTranslationBackend backend;
        PhoneTranslator translator;
        PhoneTranslator::Scope scope{translator};
        testsupport::ManualSleeper pauses;
        testsupport::ManualSleeper batches;
        testsupport::ManualSleeper lastWords;
        double now = 800000000;

        World()
        {
            translator.setClock([this] { return QDateTime::fromSecsSinceEpoch(qint64(now += 1) + 978307200); });
        }
    };

    std::unique_ptr<World> world;
    std::unique_ptr<TranslateScreenModel> view;

    PhoneTranslator &translator() { return world->translator; }
    FakeTranslationBackend &backend() { return world->backend; }
    TextTabModel &text() { return *view->textTab(); }

    // The page as it is opened: on view, typing paused through the test's sleeper.
    void open()
    {
        view = std::make_unique<TranslateScreenModel>();
        view->textTab()->setSleeper(world->pauses.sleeper());
        view->talkTab()->listener().setSleeper(world->lastWords.sleeper());
        view->appear();
    }

    static void store(const QString &key, const QVariant &value) { platform::standardDefaults()->setValue(key, value); }

    // Types `text` and lets the pause pass.
    void typed(const QString &words)
    {
        text().setInput(words);
        QVERIFY(world->pauses.wake());
    }

    // One press and release of a side's button, with permission given and `words` heard.
    void said(bool mine, const QString &words)
    {
        TalkTabModel &talk = *view->talkTab();
        const QString language = talk.language(mine);
        std::shared_ptr<FakeSpeechRecognizer> &recognizer =
            world->backends.recognizers.offered[QLocale(language).name()];
        if (!recognizer)
            recognizer = std::make_shared<FakeSpeechRecognizer>();
        talk.press(mine);
        QVERIFY(world->backends.permissions.answerSpeech(true));
        QVERIFY(world->backends.permissions.answerMicrophone(true));
        QTRY_VERIFY(talk.listening());
        QCOMPARE(talk.mineActive(), mine);
        QCOMPARE(talk.theirsActive(), !mine);
        QCOMPARE(talk.hearing(), "Listening…");
        talk.press(!mine); // the other button changes nothing while this one listens
        QCOMPARE(talk.mineActive(), mine);
        if (!words.isEmpty()) {
            recognizer->recognitions.last()->hear(words);
            QTRY_COMPARE(talk.hearing(), words);
        }
        talk.release(mine);
        QVERIFY(world->lastWords.wake());
        QTRY_VERIFY(!talk.listening());
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void init()
    {
        for (const QString &key : {TranslateScreenModel::tabKey, TranslateLanguages::fromKey, TranslateLanguages::toKey,
                                   PhoneTranslator::key})
            platform::standardDefaults()->remove(key);
        world = std::make_unique<World>();
    }

    void cleanup()
    {
        view.reset();
        world.reset();
        QCoreApplication::processEvents();
    }

    // What the stored settings open the page on; whatever is not a tab or a code counts as unset.
    void storedSettings_data()
    {
        QTest::addColumn<QVariant>("tab");
        QTest::addColumn<QVariant>("from");
        QTest::addColumn<QVariant>("to");
        QTest::addColumn<TranslateScreenModel::Tab>("shownTab");
        QTest::addColumn<QString>("shownFrom");
        QTest::addColumn<QString>("shownTo");
        QTest::addColumn<QStringList>("extras");
        using Tab = TranslateScreenModel::Tab;
        QTest::newRow("first start") << QVariant() << QVariant() << QVariant() << Tab::Text << "auto"
                                     << "ja" << QStringList();
        QTest::newRow("talk, Swedish") << QVariant("talk") << QVariant("sv") << QVariant("ja") << Tab::Talk << "sv"
                                       << "ja" << QStringList{"sv"};
        QTest::newRow("Swedish both ways")
            << QVariant("phrasebook") << QVariant("sv") << QVariant("sv") << Tab::Phrasebook << "sv"
            << "sv" << QStringList{"sv"};
        QTest::newRow("two extras") << QVariant("photo") << QVariant("sv") << QVariant("fi") << Tab::Photo << "sv"
                                    << "fi" << QStringList{"sv", "fi"};
        QTest::newRow("no such tab") << QVariant("Text") << QVariant("de") << QVariant("he") << Tab::Text << "de"
                                     << "he" << QStringList();
        QTest::newRow("not codes") << QVariant("text") << QVariant("<b>x</b>") << QVariant("../../etc") << Tab::Text
                                   << "auto"
                                   << "ja" << QStringList();
        QTest::newRow("detect as a target")
            << QVariant("text") << QVariant("auto") << QVariant("auto") << Tab::Text << "auto"
            << "ja" << QStringList();
        QTest::newRow("too many subtags")
            << QVariant("talk") << QVariant("zh-Hans-CN-x") << QVariant("ja") << Tab::Talk << "auto"
            << "ja" << QStringList();
    }

    void storedSettings()
    {
        QFETCH(QVariant, tab);
        QFETCH(QVariant, from);
        QFETCH(QVariant, to);
        QFETCH(TranslateScreenModel::Tab, shownTab);
        QFETCH(QString, shownFrom);
        QFETCH(QString, shownTo);
        QFETCH(QStringList, extras);
        if (tab.isValid())
            store(TranslateScreenModel::tabKey, tab);
        if (from.isValid())
            store(TranslateLanguages::fromKey, from);
        if (to.isValid())
            store(TranslateLanguages::toKey, to);
        open();
        QCOMPARE(view->tab(), shownTab);
        QCOMPARE(view->from(), shownFrom);
        QCOMPARE(view->to(), shownTo);
        QCOMPARE(view->choices(), LanguageTable::codes() + extras);
        QCOMPARE(view->canSwap(), shownFrom != "auto");
        const QVariantList fromOptions = view->fromOptions();
        QCOMPARE(fromOptions.first().toMap().value("name").toString(), "Detect");
        QCOMPARE(fromOptions.at(view->fromIndex()).toMap().value("code").toString(), shownFrom);
        QCOMPARE(view->toOptions().at(view->toIndex()).toMap().value("code").toString(), shownTo);
        // The pickers show the chosen entries' own names.
        QCOMPARE(view->fromName(), fromOptions.at(view->fromIndex()).toMap().value("name").toString());
        QCOMPARE(view->toName(), view->toOptions().at(view->toIndex()).toMap().value("name").toString());
    }

    // What reads as a language code: a language of two or three letters, then at most two parts
    // of two to eight letters or digits.
    void languageCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("code");
        QTest::newRow("language") << "ja" << true;
        QTest::newRow("three letters") << "yue" << true;
        QTest::newRow("capitals") << "EN" << true;
        QTest::newRow("region") << "pt-BR" << true;
        QTest::newRow("script") << "zh-Hant" << true;
        QTest::newRow("script and region") << "sr-Latn-RS" << true;
        QTest::newRow("digits") << "es-419" << true;
        QTest::newRow("eight") << "de-abcdefgh" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("one letter") << "e" << false;
        QTest::newRow("four letters") << "engl" << false;
        QTest::newRow("digit first") << "1e" << false;
        QTest::newRow("bare hyphen") << "en-" << false;
        QTest::newRow("short part") << "en-a" << false;
        QTest::newRow("nine") << "de-abcdefghi" << false;
        QTest::newRow("three parts") << "sr-Latn-RS-x1" << false;
        QTest::newRow("underscore") << "en_US" << false;
        QTest::newRow("space") << "en US" << false;
        QTest::newRow("line break after") << "en\n" << false;
        QTest::newRow("not ascii") << "é" << false;
    }

    void languageCodes()
    {
        QFETCH(QString, text);
        QFETCH(bool, code);
        QCOMPARE(LanguageTable::isCode(text), code);
    }

    void languageNames_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("ja") << "ja"
                            << "Japanese";
        QTest::newRow("he") << "he"
                            << "Hebrew";
        QTest::newRow("zh-Hant") << "zh-Hant"
                                 << "Chinese (Traditional)";
        QTest::newRow("pt-BR, two words") << "pt-BR"
                                          << "Portuguese (Brazil)";
        QTest::newRow("no name") << "qx"
                                 << "qx";
    }

    void languageNames()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QCOMPARE(languageName(code), name);
    }

    // Typing letter by letter, each within the pause, translates once, after the last.
    void typingTranslatesOncePaused()
    {
        open();
        const QString word = QStringLiteral("Hello");
        for (int i = 1; i <= word.size(); ++i)
            text().setInput(word.left(i));
        QTRY_COMPARE(world->pauses.cancelled(), 4);
        QCOMPARE(world->pauses.asked(), QList<std::chrono::milliseconds>(5, TextTabModel::typingPause));
        QCoreApplication::processEvents();
        QVERIFY(backend().batches.isEmpty());
        QVERIFY(world->pauses.wake());
        QTRY_COMPARE(text().output(), "[ja] Hello");
        QCOMPARE(backend().batches.size(), 1);
        QCOMPARE(backend().batches.first().first().text, "Hello");
        QCOMPARE(sources(translator().history()), QStringList{"Hello → ja"});
    }

    // A result's Latin letters are worked out once, on the thread pool, and shown when ready; the
    // reading of a result that has since been replaced is dropped when it comes.
    void romanisedOnceAwayFromTheMainThread()
    {
        open();
        RecordingRomanizer romanizer(QStringLiteral("一"));
        text().setRomanizer(romanizer.romanizer());

        typed(QStringLiteral("一"));
        QTRY_COMPARE(text().output(), "[ja] 一");
        QTRY_COMPARE(romanizer.askedCount(), 1);
        QCOMPARE(text().romanized(), ""); // not ready yet
        QSignalSpy romanizedChanged(&text(), &TextTabModel::romanizedChanged);

        typed(QStringLiteral("二"));
        QTRY_COMPARE(text().output(), "[ja] 二");
        const QString second = PhoneLanguages::romanized(QStringLiteral("[ja] 二")).value_or(QString());
        QVERIFY(!second.isEmpty());
        QTRY_COMPARE(text().romanized(), second);
        QCOMPARE(romanizedChanged.size(), 1);

        // The first reading comes late and is dropped.
        QVERIFY(romanizer.releaseHeld());
        QCOMPARE(text().romanized(), second);
        QCOMPARE(romanizedChanged.size(), 1);

        // Reading the property works nothing out again.
        for (int read = 0; read < 3; ++read)
            QCOMPARE(text().romanized(), second);
        QCOMPARE(romanizer.texts(), (QStringList{"[ja] 一", "[ja] 二"}));
        QVERIFY(romanizer.allOffTheMainThread());
    }

    // A long text's start is read beside the whole and shows until the whole reading comes,
    // which replaces it; a start's reading that comes after the whole's is dropped.
    void longTextReadFromItsStartFirst()
    {
        const QString sentence = QStringLiteral("東京へ行きます。");
        const QString text = sentence.repeated(int(2 * Romanization::headLength / sentence.size()));
        const qsizetype headEnd = PhoneLanguages::headEnd(text, Romanization::headLength);
        QVERIFY(headEnd > 0 && headEnd <= Romanization::headLength);
        const QString headReading = PhoneLanguages::romanized(text.left(headEnd)).value_or(QString());
        const QString wholeReading = PhoneLanguages::romanized(text).value_or(QString());
        QVERIFY(!headReading.isEmpty());
        QVERIFY(wholeReading.size() > headReading.size());
        QVERIFY(wholeReading.startsWith(headReading.left(headReading.size() / 2)));

        for (const bool holdWhole : {true, false}) {
            QSemaphore gate;
            Romanization romanization;
            romanization.setRomanizer([&gate, &text, holdWhole](const QString &asked) {
                if ((asked.size() == text.size()) == holdWhole)
                    gate.acquire();
                return PhoneLanguages::romanized(asked);
            });
            QSignalSpy changed(&romanization, &Romanization::readingChanged);
            romanization.read(text);
            if (holdWhole) {
                QTRY_COMPARE(romanization.reading(), headReading);
            } else {
                QTRY_COMPARE(romanization.reading(), wholeReading);
                QCOMPARE(changed.size(), 1);
            }
            gate.release();
            QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
            QCoreApplication::processEvents();
            QCOMPARE(romanization.reading(), wholeReading);
            QCOMPARE(changed.size(), holdWhole ? 2 : 1);
        }
    }

    // The translator's sessions are served only while the page is on view: a translation asked
    // for while it is hidden waits, and is served the moment the page shows again.
    void servedOnlyWhileShown()
    {
        open();
        view->disappear();
        typed(QStringLiteral("Hidden"));
        QCoreApplication::processEvents();
        QVERIFY(backend().opened.isEmpty());
        QCOMPARE(text().output(), "");
        view->appear();
        QTRY_COMPARE(text().output(), "[ja] Hidden");
        QCOMPARE(backend().opened.size(), 1);
    }

    // A language change translates again at once; blank input translates nothing.
    void languagesTranslateAtOnce()
    {
        store(TranslateLanguages::fromKey, "en");
        open();
        typed(QStringLiteral("Good morning"));
        QTRY_COMPARE(text().output(), "[ja] Good morning");
        view->setTo(QStringLiteral("fr"));
        QTRY_COMPARE(text().output(), "[fr] Good morning");
        QCOMPARE(world->pauses.asked().size(), 1);
        QCOMPARE(text().resultTitle(), "French");
        QCOMPARE(platform::standardDefaults()->value(TranslateLanguages::toKey).toString(), "fr");

        view->setProblem(QStringLiteral("Earlier"));
        text().setInput(QStringLiteral(" \n "));
        QCOMPARE(text().output(), "");
        QCOMPARE(world->pauses.asked().size(), 1);
        QCOMPARE(view->problem(), "Earlier");
    }

    // The swap exchanges the languages once, with one haptic; the first of its two translations is
    // cancelled by the second, and its result dropped unrecorded.
    void swapTranslatesOnce()
    {
        store(TranslateLanguages::fromKey, "de");
        open();
        typed(QStringLiteral("Hallo"));
        QTRY_COMPARE(text().output(), "[ja] Hallo");
        view->swap();
        QCOMPARE(view->from(), "ja");
        QCOMPARE(view->to(), "de");
        QCOMPARE(world->haptics.played, QList<QString>{"selection"});
        QTRY_COMPARE(text().output(), "[de] Hallo");
        QTRY_COMPARE(backend().batches.size(), 3);
        QCOMPARE(sources(translator().history()), (QStringList{"Hallo → de", "Hallo → ja"}));
        QCOMPARE(translator().history().first().from, "ja");
    }

    // The source card names the detected language before the translation comes; a text whose
    // language cannot be told is recorded as from "auto".
    void detection_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("recordedFrom");
        QTest::newRow("German") << "auto"
                                << "Guten Morgen, wie geht es dir heute? Ich hoffe, es geht dir gut."
                                << "German"
                                << "de";
        QTest::newRow("cannot tell") << "auto"
                                     << "12345 678"
                                     << "Detect language"
                                     << "auto";
        QTest::newRow("French chosen") << "fr"
                                       << "Guten Morgen, wie geht es dir heute?"
                                       << "French"
                                       << "fr";
    }

    void detection()
    {
        QFETCH(QString, from);
        QFETCH(QString, input);
        QFETCH(QString, title);
        QFETCH(QString, recordedFrom);
        store(TranslateLanguages::fromKey, from);
        backend().hold = world->batches.sleeper();
        QAtomicInt told;
        std::atomic<bool> toldOnTheMainThread = false;
        translator().setDetector([&](const QString &words) {
            told.ref();
            if (QThread::currentThread() == qApp->thread())
                toldOnTheMainThread = true;
            return PhoneLanguages::detect(words);
        });
        open();
        QCOMPARE(text().sourceTitle(), from == "auto" ? "Detect language" : title);
        typed(input);
        QTRY_COMPARE(backend().batches.size(), 1);
        QCOMPARE(text().sourceTitle(), title);
        QCOMPARE(text().output(), "");
        QVERIFY(world->batches.wake());
        QTRY_COMPARE(text().output(), "[ja] " + input);
        QCOMPARE(translator().history().first().from, recordedFrom);
        QCOMPARE(text().detected().has_value(), from == "auto" && recordedFrom != "auto");
        // Told once per translation, away from the main thread: the translator takes it as told.
        QCOMPARE(told.loadRelaxed(), from == "auto" ? 1 : 0);
        QVERIFY(!toldOnTheMainThread);
        QCOMPARE(backend().opened.first().source,
                 recordedFrom == "auto" ? std::optional<QString>() : std::optional<QString>(recordedFrom));
    }

    // A translation overtaken by newer typing shows its error but never its result.
    void overtakenTranslations()
    {
        backend().hold = world->batches.sleeper();
        backend().answer = [](const TranslationPair &pair, const QList<TranslationRequest> &requests) {
            if (requests.first().text == "fails")
                throw TranslationError(QStringLiteral("Fake"), 7, QStringLiteral("That pair is missing."));
            return QList<TranslationResponse>{
                {requests.first().clientIdentifier, FakeTranslationBackend::said(pair, requests.first().text)}};
        };
        open();
        typed(QStringLiteral("one"));
        QTRY_COMPARE(backend().batches.size(), 1);
        typed(QStringLiteral("fails"));
        QVERIFY(world->batches.wake());
        QTRY_COMPARE(backend().batches.size(), 2);
        QCOMPARE(text().output(), "");
        QVERIFY(translator().history().isEmpty());

        typed(QStringLiteral("three"));
        QVERIFY(world->batches.wake());
        QTRY_COMPARE(view->problem(), "That pair is missing.");
        QTRY_COMPARE(backend().batches.size(), 3);
        QVERIFY(world->batches.wake());
        QTRY_COMPARE(text().output(), "[ja] three");
        QVERIFY(!view->hasProblem());
        QCOMPARE(sources(translator().history()), QStringList{"three → ja"});
    }

    // A translation still running when the page closes is recorded all the same.
    void aClosedPageStillRecords()
    {
        backend().hold = world->batches.sleeper();
        open();
        typed(QStringLiteral("Late"));
        QTRY_COMPARE(backend().batches.size(), 1);
        view.reset();
        QVERIFY(world->batches.wake());
        QTRY_COMPARE(sources(translator().history()), QStringList{"Late → ja"});
    }

    // The star keeps the newest entry of exactly this text and result, and lets it go again;
    // without one it only plays its haptic. Copy and Share hand on the result.
    void theResultsButtons()
    {
        store(TranslateLanguages::fromKey, "en");
        translator().record("Hello", "[ja] Hello", "en", "ja");
        translator().record("Bye", "[ja] Bye", "en", "ja");
        translator().record("Hello", "[ja] Hello", "en", "ja");
        open();
        typed(QStringLiteral("Hello"));
        QTRY_COMPARE(text().output(), "[ja] Hello");
        QCOMPARE(translator().history().size(), 3);
        text().star();
        QCOMPARE(translator().history().at(0).saved, true);
        QCOMPARE(translator().history().at(2).saved, false);
        text().star();
        QCOMPARE(translator().history().at(0).saved, false);

        typed(QStringLiteral("Hello there"));
        QTRY_COMPARE(text().output(), "[ja] Hello there");
        translator().toggleSaved(translator().history().first());
        text().setInput(QStringLiteral("Hello"));
        text().star(); // the result is still the one of "Hello there"
        QCOMPARE(translator().history().first().saved, true);
        QCOMPARE(world->haptics.played, QList<QString>(3, QStringLiteral("notice:success")));

        text().copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), "[ja] Hello there");
        text().share();
        QCOMPARE(world->shares.texts, QStringList{"[ja] Hello there"});
        // Then the pause ends and "Hello" has its own result.
        QVERIFY(world->pauses.wake());
        QTRY_COMPARE(text().output(), "[ja] Hello");
    }

    // Paste takes the clipboard's text and translates it; an empty clipboard changes nothing.
    // Clear empties both texts and leaves the error line.
    void pasteAndClear()
    {
        open();
        QGuiApplication::clipboard()->clear();
        text().paste();
        QCOMPARE(text().input(), "");
        QGuiApplication::clipboard()->setText(QStringLiteral("Pasted"));
        text().paste();
        QCOMPARE(text().input(), "Pasted");
        QVERIFY(world->pauses.wake());
        QTRY_COMPARE(text().output(), "[ja] Pasted");
        view->setProblem(QStringLiteral("Kept"));
        text().clear();
        QCOMPARE(text().input(), "");
        QCOMPARE(text().output(), "");
        QCOMPARE(view->problem(), "Kept");
    }

    // An input longer than the field holds is shown in pieces in its place: the field's own paste
    // that would make it so comes to the model whole, over the field's selection, and a shorter
    // one the field pastes itself; clear brings the field back.
    void longInput()
    {
        open();
        text().setInput(QString(TextTabModel::editableLength, QLatin1Char('a')));
        QVERIFY(!text().longInput());
        QCOMPARE(text().longInputNote(), "");
        QCOMPARE(text().longInputPieces()->text(), "");
        text().setInput(QStringLiteral("Hello world"));
        QGuiApplication::clipboard()->setText(QStringLiteral(" there"));
        QVERIFY(!text().pasteLong(5, 5));
        QCOMPARE(text().input(), "Hello world");

        const QString pasted = QStringLiteral("Guten Morgen. ").repeated(1500);
        QGuiApplication::clipboard()->setText(pasted);
        QSignalSpy inputChanged(&text(), &TextTabModel::inputChanged);
        QVERIFY(text().pasteLong(11, 6)); // "world", selected from its end
        QCOMPARE(text().input(), "Hello " + pasted);
        QCOMPARE(inputChanged.size(), 1);
        QVERIFY(text().longInput());
        QCOMPARE(text().longInputNote(),
                 "21,006 characters, too long to edit here. Paste to replace them, or clear them to type.");
        // Its box's pieces hold the input whole, the first of them cut at once.
        QCOMPARE(text().longInputPieces()->text(), "Hello " + pasted);
        QVERIFY(text().longInputPieces()->rowCount() > 0);
        QVERIFY(world->pauses.wake());
        QTRY_COMPARE(text().output(), "[ja] Hello " + pasted);

        text().clear();
        QVERIFY(!text().longInput());
        QCOMPARE(text().input(), "");
        QCOMPARE(text().longInputPieces()->text(), "");
    }

    // Speaking cuts off what is said and speaks in the language's voice, slowly at 0.65.
    void speaking()
    {
        open();
        typed(QStringLiteral("Thanks"));
        QTRY_COMPARE(text().output(), "[ja] Thanks");
        text().speak(false);
        text().speak(true);
        FakeSpeechOutputs &speech = world->backends.speech;
        QCOMPARE(speech.said, (QList<QString>{"ja: [ja] Thanks", "ja (slow): [ja] Thanks"}));
        QCOMPARE(speech.stopped, QList<QString>{"[ja] Thanks"});
        QCOMPARE(speech.utterances.at(1)->rate, platform::SpeechOutputs::slowRate);
    }

    // A photo: the picture shows, its lines are read and translated in one request; a photo
    // without text says so and empties the pairs; a failed translation keeps the earlier pairs.
    void photos()
    {
        open();
        PhotoTabModel &photo = *view->photoTab();
        const QStringList menu{"COFFEE", "BREAD"};
        QCoro::waitFor(photo.readPhoto(FakePickedItem::photo(testsupport::pngOf(printed(menu)))));
        QVERIFY(photo.hasPicture());
        QVERIFY(!photo.busy());
        QCOMPARE(backend().batches.size(), 1);
        QCOMPARE(photo.photoLines().size(), 2);
        for (const PhotoTabModel::Line &line : photo.photoLines()) {
            QVERIFY2(menu.contains(line.read.trimmed()), qPrintable(line.read));
            QCOMPARE(line.translated, "[ja] " + line.read);
        }
        QVERIFY(translator().history().isEmpty());
        photo.copyAll();
        QCOMPARE(QGuiApplication::clipboard()->text().count(u'\n'), 1);

        const QList<PhotoTabModel::Line> pairs = photo.photoLines();
        backend().translateFailure = QStringLiteral("No pair for that.");
        QCoro::waitFor(photo.readPhoto(FakePickedItem::photo(testsupport::pngOf(printed({"TEA"})))));
        QCOMPARE(view->problem(), "No pair for that.");
        QCOMPARE(photo.photoLines().size(), pairs.size());
        QCOMPARE(photo.picture().height(), printed({"TEA"}).height());

        QCoro::waitFor(photo.readPhoto(FakePickedItem::photo(testsupport::pngOf(printed({})))));
        QCOMPARE(view->problem(), PhotoTabModel::noText);
        QVERIFY(photo.photoLines().isEmpty());
        QVERIFY(!photo.busy());

        // Bytes that do not load, or are no picture, change nothing.
        auto broken = FakePickedItem::photo(QByteArrayLiteral("not a picture"));
        QCoro::waitFor(photo.readPhoto(broken));
        auto lost = FakePickedItem::photo(testsupport::pngOf(printed(menu)));
        lost->fails = true;
        QCoro::waitFor(photo.readPhoto(lost));
        QCOMPARE(photo.picture().height(), printed({}).height());
        QCOMPARE(view->problem(), PhotoTabModel::noText);
    }

    // With only some language packs there, a photo is read with those; one whose chosen source
    // language has no pack says so under the tabs, and nothing is translated.
    void photosWithSomePacksMissing_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("problem");
        QTest::newRow("Thai, its pack missing") << "th"
                                                << "Reading Thai text needs its language pack.";
        QTest::newRow("English, its pack there") << "en" << QString();
        QTest::newRow("detected") << "auto" << QString();
    }

    void photosWithSomePacksMissing()
    {
        QFETCH(QString, from);
        QFETCH(QString, problem);
        QTemporaryDir packs; // English alone
        QVERIFY(QFile::link(QStringLiteral("/usr/share/tesseract-ocr/5/tessdata/eng.traineddata"),
                            packs.filePath("eng.traineddata")));
        store(TranslateLanguages::fromKey, from);
        open();
        PhotoTabModel &photo = *view->photoTab();
        photo.setPhotoPacks({packs.path()});
        QCoro::waitFor(photo.readPhoto(FakePickedItem::photo(testsupport::pngOf(printed({"COFFEE", "BREAD"})))));
        QVERIFY(photo.hasPicture());
        QVERIFY(!photo.busy());
        QCOMPARE(view->problem(), problem);
        QCOMPARE(backend().batches.size(), problem.isEmpty() ? 1 : 0);
        QCOMPARE(photo.photoLines().size(), problem.isEmpty() ? 2 : 0);
    }

    // Each side listens in its own language and is translated into the other's, then read out;
    // nothing heard adds nothing; a failed translation adds a turn without one.
    void talkTurns_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("mine");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("listensIn");
        QTest::addColumn<QString>("translated");
        QTest::addColumn<QStringList>("recorded");
        QTest::addColumn<QList<QString>>("spoken");
        QTest::newRow("mine, detected") << "auto" << true << "Where is the station?"
                                        << ""
                                        << "en"
                                        << "[ja] Where is the station?" << QStringList{"Where is the station? → ja"}
                                        << QList<QString>{"ja: [ja] Where is the station?"};
        QTest::newRow("theirs, detected") << "auto" << false << "駅はあそこです"
                                          << ""
                                          << "ja"
                                          << "[en] 駅はあそこです" << QStringList{"駅はあそこです → en"}
                                          << QList<QString>{"en-gb: [en] 駅はあそこです"};
        QTest::newRow("mine, German") << "de" << true << "Wo ist der Bahnhof?"
                                      << ""
                                      << "de"
                                      << "[ja] Wo ist der Bahnhof?" << QStringList{"Wo ist der Bahnhof? → ja"}
                                      << QList<QString>{"ja: [ja] Wo ist der Bahnhof?"};
        QTest::newRow("theirs into German")
            << "de" << false << "はい"
            << ""
            << "ja"
            << "[de] はい" << QStringList{"はい → de"} << QList<QString>{"de: [de] はい"};
        QTest::newRow("nothing heard") << "auto" << true << ""
                                       << ""
                                       << "en"
                                       << "" << QStringList{} << QList<QString>{};
        QTest::newRow("translation fails") << "auto" << true << "Hello"
                                           << "No pair."
                                           << "en"
                                           << "" << QStringList{} << QList<QString>{"ja: "};
    }

    void talkTurns()
    {
        QFETCH(QString, from);
        QFETCH(bool, mine);
        QFETCH(QString, words);
        QFETCH(QString, failure);
        QFETCH(QString, listensIn);
        QFETCH(QString, translated);
        QFETCH(QStringList, recorded);
        QFETCH(QList<QString>, spoken);
        store(TranslateLanguages::fromKey, from);
        if (!failure.isEmpty())
            backend().translateFailure = failure;
        open();
        TalkTabModel &talk = *view->talkTab();
        QCOMPARE(talk.language(mine), listensIn);
        said(mine, words);
        if (words.isEmpty()) {
            QCoreApplication::processEvents();
            QVERIFY(talk.talk().isEmpty());
        } else {
            QTRY_COMPARE(talk.talk().size(), 1);
            QCOMPARE(talk.talk().first().mine, mine);
            QCOMPARE(talk.talk().first().said, words);
            QCOMPARE(talk.talk().first().translated, translated);
        }
        QCOMPARE(sources(translator().history()), recorded);
        QCOMPARE(world->backends.speech.said, spoken);
        QCOMPARE(world->haptics.played, QList<QString>{"impact:light"});
        QVERIFY(!view->hasProblem());
    }

    // A listener's problem shows in its own words; the conversation keeps its turns in order.
    void talkKeepsItsTurns()
    {
        open();
        // Each turn is one row more: one insertion of one row at the end, never a reset.
        QSignalSpy inserted(view->talkTab()->turns(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(view->talkTab()->turns(), &QAbstractItemModel::modelReset);
        said(true, QStringLiteral("One"));
        QTRY_COMPARE(view->talkTab()->talk().size(), 1);
        said(false, QStringLiteral("二"));
        QTRY_COMPARE(view->talkTab()->talk().size(), 2);
        KeyedListModel *turns = view->talkTab()->turns();
        QCOMPARE(turns->get(0).value("translated").toString(), "[ja] One");
        QCOMPARE(turns->get(1).value("translated").toString(), "[en] 二");
        QCOMPARE(turns->get(1).value("mine").toBool(), false);
        QCOMPARE(inserted.size(), 2);
        for (int turn = 0; turn < 2; ++turn) {
            QCOMPARE(inserted.at(turn).at(1).toInt(), turn);
            QCOMPARE(inserted.at(turn).at(2).toInt(), turn);
        }
        QCOMPARE(reset.size(), 0);

        view->talkTab()->press(true);
        QVERIFY(world->backends.permissions.answerSpeech(false));
        world->backends.permissions.answerMicrophone(true);
        QTRY_COMPARE(view->talkTab()->listenerProblem(), PhoneListener::permissionProblem);
    }

    // Three kept entries: "Next" walks round them, each time hidden again; "Show" shows the
    // answer and becomes "Hear it", which says it in the entry's language.
    void flashcards()
    {
        for (const char *word : {"one", "two", "three"}) {
            translator().record(word, QStringLiteral("[he] ") + word, "en", "he");
            translator().toggleSaved(translator().history().first());
        }
        open();
        SavedTabModel &saved = *view->savedTab();
        QVERIFY(saved.hasCard());
        QCOMPARE(saved.savedCount(), "3");
        QVERIFY(!saved.noneSaved());
        QStringList seen;
        for (int i = 0; i < 4; ++i) {
            QVERIFY(!saved.revealed());
            seen << saved.cardSource();
            saved.next();
        }
        QCOMPARE(seen, (QStringList{"three", "two", "one", "three"}));
        saved.showOrHear();
        QVERIFY(saved.revealed());
        QCOMPARE(saved.cardResult(), "[he] two");
        QVERIFY(world->backends.speech.said.isEmpty());
        saved.showOrHear();
        QVERIFY(saved.revealed());
        QCOMPARE(world->backends.speech.said, QList<QString>{"he: [he] two"});

        // Letting all three go ends the drill.
        for (int i = 0; i < 3; ++i)
            saved.toggle(saved.saved()->get(0).value("entryId").toString());
        QVERIFY(!saved.hasCard());
        QCOMPARE(saved.savedCount(), "0");
        QVERIFY(saved.noneSaved());
        QCOMPARE(saved.recent()->rowCount(), 3);
    }

    // The card's answer in Latin letters is worked out once per card, on the thread pool, and
    // shown when ready; the reading of a card left meanwhile is dropped when it comes.
    void cardRomanisedOnceAwayFromTheMainThread()
    {
        for (const char *word : {"一", "二"}) {
            translator().record(QString::fromUtf8(word), QStringLiteral("[ja] ") + QString::fromUtf8(word), "en", "ja");
            translator().toggleSaved(translator().history().first());
        }
        open();
        SavedTabModel &saved = *view->savedTab();
        const QString second = PhoneLanguages::romanized(QStringLiteral("[ja] 二")).value_or(QString());
        QVERIFY(!second.isEmpty());
        QCOMPARE(saved.cardResult(), "[ja] 二");
        QTRY_COMPARE(saved.cardRomanized(), second);
        RecordingRomanizer romanizer(QStringLiteral("一"));
        saved.setRomanizer(romanizer.romanizer());

        saved.next();
        QCOMPARE(saved.cardResult(), "[ja] 一");
        QCOMPARE(saved.cardRomanized(), ""); // not ready yet
        QTRY_COMPARE(romanizer.askedCount(), 1);
        QSignalSpy romanizedChanged(&saved, &SavedTabModel::cardRomanizedChanged);
        saved.next();
        QCOMPARE(saved.cardResult(), "[ja] 二");
        QTRY_COMPARE(saved.cardRomanized(), second);
        QCOMPARE(romanizedChanged.size(), 1);

        // The first card's reading comes late and is dropped.
        QVERIFY(romanizer.releaseHeld());
        QCOMPARE(saved.cardRomanized(), second);
        QCOMPARE(romanizedChanged.size(), 1);

        // Showing the answer, reading it again, or a history change that leaves the card works
        // nothing out again.
        saved.showOrHear();
        translator().record(QStringLiteral("Later"), QStringLiteral("[ja] Later"), "en", "ja");
        for (int read = 0; read < 3; ++read)
            QCOMPARE(saved.cardRomanized(), second);
        QCOMPARE(saved.cardResult(), "[ja] 二");
        QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
        QCOMPARE(romanizer.texts(), (QStringList{"[ja] 一", "[ja] 二"}));
        QVERIFY(romanizer.allOffTheMainThread());
    }

    // A long stored history is read on the pool: until it has come the phrasebook shows its head
    // (the newest kept entries, not the hint of an empty one), then every kept entry, newest first.
    void aLongHistoryComesToThePhrasebook()
    {
        for (int i = 0; i < 600; ++i)
            translator().toggleSaved(stationEntry(i, 1000 + i));
        QVERIFY(platform::standardDefaults()->value(PhoneTranslator::key).toByteArray().size()
                >= PhoneTranslator::readElsewhereFrom);
        PhoneTranslator reading;
        const PhoneTranslator::Scope inPlace(reading);
        SavedTabModel saved;
        QVERIFY(!reading.historyRead());
        QCOMPARE(saved.saved()->rowCount(), PhoneTranslator::headRows);
        QVERIFY(!saved.noneSaved());
        QCOMPARE(saved.cardSource(), "Where is the station number 599?");
        QTRY_COMPARE(saved.saved()->rowCount(), 600);
        QVERIFY(!saved.noneSaved());
        QCOMPARE(saved.savedCount(), "600");
        QCOMPARE(saved.saved()->get(0).value("source").toString(), "Where is the station number 599?");
        QCOMPARE(saved.cardSource(), "Where is the station number 599?");
    }

    // While the rest of a long stored history is read, the phrasebook shows its head at once: the
    // newest kept entries and the card on the newest, the count of the whole once it has been
    // counted. A star tapped then is answered at once, and the whole, when it has come, has it.
    void aLongHistoryShowsItsHeadFirst()
    {
        constexpr int count = 10000;
        QList<PhoneTranslation> stored;
        for (int i = 0; i < count; ++i) {
            PhoneTranslation entry = stationEntry(i, 100000 - i);
            entry.saved = true;
            stored.append(entry);
        }
        platform::standardDefaults()->setValue(PhoneTranslator::key, wire::encode(stored));
        PhoneTranslator reading;
        const PhoneTranslator::Scope inPlace(reading);
        SavedTabModel saved;
        QVERIFY(!reading.historyRead());
        QCOMPARE(saved.saved()->rowCount(), PhoneTranslator::headRows);
        QCOMPARE(saved.savedCount(), ""); // not counted yet
        QVERIFY(!saved.noneSaved());
        QCOMPARE(saved.saved()->get(0).value("source").toString(), "Where is the station number 0?");
        QCOMPARE(saved.cardSource(), "Where is the station number 0?");

        saved.toggle(saved.saved()->get(0).value("entryId").toString());
        QVERIFY(!reading.historyRead());
        QCOMPARE(saved.saved()->rowCount(), PhoneTranslator::headRows - 1);
        QCOMPARE(saved.recent()->rowCount(), 1);
        QCOMPARE(saved.recent()->get(0).value("source").toString(), "Where is the station number 0?");
        QCOMPARE(saved.cardSource(), "Where is the station number 1?");
        QTRY_COMPARE_WITH_TIMEOUT(saved.savedCount(), QString::number(count - 1), 20000);

        QTRY_VERIFY_WITH_TIMEOUT(reading.historyRead(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(saved.saved()->rowCount(), count - 1, 20000);
        QCOMPARE(saved.savedCount(), QString::number(count - 1));
        QCOMPARE(saved.saved()->get(0).value("source").toString(), "Where is the station number 1?");
        QCOMPARE(saved.recent()->rowCount(), 1);
        QCOMPARE(saved.recent()->get(0).value("source").toString(), "Where is the station number 0?");
        QCOMPARE(saved.cardSource(), "Where is the station number 1?");
        QCOMPARE(reading.history().size(), count);
        QVERIFY(!reading.history().first().saved);
        QVERIFY(std::all_of(reading.history().cbegin() + 1, reading.history().cend(),
                            [](const PhoneTranslation &entry) { return entry.saved; }));
    }

    // The newest 30 unkept entries are recent; starring one moves it to the kept ones, at its place.
    void recentAndSaved()
    {
        for (int i = 0; i < 45; ++i)
            translator().record(QStringLiteral("word %1").arg(i), QStringLiteral("[ja] %1").arg(i), "en", "ja");
        open();
        SavedTabModel &saved = *view->savedTab();
        QCOMPARE(saved.recent()->rowCount(), SavedTabModel::recentCount);
        QCOMPARE(saved.recent()->get(0).value("source").toString(), "word 44");
        QCOMPARE(saved.recent()->get(29).value("source").toString(), "word 15");
        QVERIFY(!saved.hasCard());
        QVERIFY(saved.noneSaved());
        const QString third = saved.recent()->get(2).value("entryId").toString();
        saved.toggle(third);
        QVERIFY(!saved.noneSaved());
        QCOMPARE(saved.saved()->rowCount(), 1);
        QCOMPARE(saved.saved()->get(0).value("source").toString(), "word 42");
        QCOMPARE(saved.recent()->rowCount(), SavedTabModel::recentCount);
        QCOMPARE(saved.recent()->get(2).value("source").toString(), "word 41");
        QCOMPARE(saved.recent()->get(29).value("source").toString(), "word 14");
        QCOMPARE(saved.cardSource(), "word 42");
        saved.speakEntry(third);
        QCOMPARE(world->backends.speech.said, QList<QString>{"ja: [ja] 42"});
    }

    // What a row shows of a text: the text itself while it is short, else its start, cut where a
    // line may wrap and never inside a surrogate pair, over at most a few lines, with "…".
    void entryPreviews_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown"); // "" for the text itself
        const QString word = QStringLiteral("word ");
        QTest::newRow("short") << "Hello, world"
                               << "";
        QTest::newRow("as long as a row takes") << QString(EntryPreview::longest, u'x') << "";
        QTest::newRow("a few lines") << "one\ntwo\nthree\nfour"
                                     << "";
        QTest::newRow("words, cut after the last that fits")
            << word.repeated(100) << word.repeated(60).trimmed() + EntryPreview::ellipsis;
        QTest::newRow("lines beyond the few") << "one\ntwo\nthree\nfour\nfive\nsix"
                                              << "one\ntwo\nthree\nfour" + EntryPreview::ellipsis;
        QTest::newRow("a megabyte of Japanese")
            << QStringLiteral("四半期の数字を添付しました。").repeated(75000) << "bounded";
        QTest::newRow("pairs") << QStringLiteral("😀").repeated(EntryPreview::longest) << "bounded";
        QTest::newRow("one unbroken word") << QString(100000, u'x') << "bounded";
    }

    void entryPreviews()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        const QString preview = EntryPreview::of(text);
        if (shown.isEmpty()) {
            QCOMPARE(preview, text);
            return;
        }
        if (shown != QLatin1String("bounded"))
            QCOMPARE(preview, shown);
        QVERIFY(preview.endsWith(EntryPreview::ellipsis));
        const QString start = preview.chopped(EntryPreview::ellipsis.size());
        QVERIFY(!start.isEmpty() && text.startsWith(start));
        QVERIFY2(start.size() <= EntryPreview::longest + 1, qPrintable(QString::number(start.size())));
        QVERIFY(start.count(u'\n') < EntryPreview::lines);
        QVERIFY(!start.back().isHighSurrogate());
    }

    // A row of the phrasebook shows its entry's start, worked out once; the entry keeps its whole
    // text, which the card shows.
    void rowsShowTheirStart()
    {
        const QString japanese = QStringLiteral("四半期の数字を添付しました。").repeated(75000);
        translator().record("Hi", japanese, "en", "ja");
        open();
        SavedTabModel &saved = *view->savedTab();
        const QVariantMap recent = saved.recent()->get(0);
        QCOMPARE(recent.value("resultPreview").toString(), EntryPreview::of(japanese));
        QCOMPARE(recent.value("sourcePreview").toString(), "Hi");
        QCOMPARE(recent.value("result").toString(), japanese);
        saved.toggle(recent.value("entryId").toString());
        QCOMPARE(saved.saved()->get(0).value("resultPreview").toString(), EntryPreview::of(japanese));
        QCOMPARE(saved.cardResult(), japanese);
    }
};

QTEST_MAIN(TranslateTabsTest)
#include "tst_translate_tabs.moc"
