// The translator's queue on a fake backend, with a stand-in for the screen that serves each
// session it is asked for: what each request gives back, which sessions, preparations and
// batches it takes, the 25-second watchdog on a sleeper the test wakes, which pairs go to the
// computer, and what the computer's replies of odd shapes give.

#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/FakeTranslationBackend.h"
#include "support/ManualSleeper.h"

#include "areas/TranslateArea.h"
#include "link/CallOutcome.h"
#include "translate/PhoneLanguages.h"
#include "translate/PhoneTranslator.h"

#include <QMutex>
#include <QThread>

#include <QtTest>

#include <memory>

namespace {

using Availability = TranslationBackend::Availability;
using Result = CallOutcome<QList<QString>>;

// Keeps how a translation ended.
QCoro::Task<void> keep(QCoro::Task<QList<QString>> call, std::shared_ptr<std::optional<Result>> into)
{
    // A failure or cancellation comes back inside the outcome, not as an exception, so the slot is
    // filled however the call ends. Until then it stays empty, and the tests poll has_value() for
    // that reason.
    Result outcome = co_await outcomeOf(std::move(call));
    *into = std::move(outcome);
}

// The one text of `one` as a list of it.
QCoro::Task<QList<QString>> listOf(QCoro::Task<QString> one)
{
    // An exception from the awaited call passes straight through to keep(), so the one-text form
    // can be recorded the same way as the list form.
    QString text = co_await std::move(one);
    co_return QList<QString>{text};
}

// What the screen does for the translator: on every asked-for pair, a session on the backend for
// serve(). It serves only while attached, as a screen only while shown; attaching serves the
// pair already asked for.
class Screen
{
public:
    Screen(PhoneTranslator &translator, FakeTranslationBackend &backend) : m_translator(translator), m_backend(backend)
    {
        // The connection hangs on m_context, so it ends when the screen is destroyed. Requests are
        // counted before the check of attached, which lets a test count them while nothing serves.
        QObject::connect(&translator, &PhoneTranslator::configurationChanged, &m_context, [this] {
            ++asked;
            if (attached)
                serve();
        });
    }

    // Opens a session only if a configuration is already set. On a fresh translator it opens
    // nothing, so tests that attach first see just the sessions their own requests cause. Since
    // the translator keeps its last configuration, attaching again later serves that pair once
    // more.
    void attach()
    {
        attached = true;
        if (m_translator.configuration())
            serve();
    }

    // Tests also clear this directly to hide the screen; a session already being served is not
    // touched by that.
    bool attached = false;
    // Counts the configurationChanged signals, served or not.
    int asked = 0;

private:
    // Needs a configuration to be set: attach() checks for one, and the signal handler relies on
    // the signal coming with one.
    void serve() { m_translator.serve(m_backend.open(*m_translator.configuration())); }

    PhoneTranslator &m_translator;
    FakeTranslationBackend &m_backend;
    // Declared last, so it is destroyed first and the signal is disconnected before the rest of
    // the screen goes.
    QObject m_context;
};

TranslationPair pairOf(std::optional<QString> source, QString target)
{
    return {std::move(source), std::move(target)};
}

} // namespace

// Test data columns carry their values through Qt's metatype system. An optional column lets a row
// tell "no source" from any source text.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(TranslationResponse)

class TranslatorTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    std::unique_ptr<FakeTranslationBackend> backend;
    std::unique_ptr<PhoneTranslator> translator;
    std::unique_ptr<Screen> screen;
    // Stands in for the 25-second wait: asked() lists the durations requested, and a wait ends
    // only when a test calls wake(). Its size therefore also tells how many jobs began waiting for
    // a session.
    testsupport::ManualSleeper watchdog;
    testsupport::ManualSleeper held; // the fake's batches, when a test holds them

    // Starts a request without waiting for it. QCoro tasks run at once and go on after their
    // handle is dropped, so keep() finishes by itself, and the returned slot is where its end
    // shows up. Tests use this to have several jobs pending together.
    std::shared_ptr<std::optional<Result>> ask(QList<QString> texts, std::optional<QString> from, QString to)
    {
        auto into = std::make_shared<std::optional<Result>>();
        keep(translator->translate(std::move(texts), std::move(from), std::move(to)), into);
        return into;
    }

    static QList<QString> textsOf(const QList<TranslationRequest> &batch)
    {
        QList<QString> texts;
        for (const TranslationRequest &request : batch)
            texts.append(request.text);
        return texts;
    }

    peer::TranslateArea &area() { return computer->area<peer::TranslateArea>(); }

private slots:
    // Runs before every test function and every data row, so each row starts with an empty queue
    // and no configuration.
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        backend = std::make_unique<FakeTranslationBackend>();
        translator = std::make_unique<PhoneTranslator>();
        // Qt Test uses one object for all tests, so the sleepers must be replaced here; otherwise
        // waits recorded by an earlier row would count in asked().
        watchdog = {};
        held = {};
        translator->setSleeper(watchdog.sleeper());
        // Left unattached: each test decides when, or whether, sessions are served.
        screen = std::make_unique<Screen>(*translator, *backend);
    }

    void cleanup()
    {
        // Taken down in order of dependence: the screen holds references to the translator and the
        // backend, and the translator's sessions come from the backend.
        screen.reset();
        translator.reset();
        backend.reset();
        // Lets work posted by the teardown run before the fixture stops.
        QCoreApplication::processEvents();
        stop();
    }

    // One request on a shown screen: what it gives back and what reached the session.
    void oneRequest_data()
    {
        QTest::addColumn<QList<QString>>("texts");
        QTest::addColumn<std::optional<QString>>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("prepareFailure");
        QTest::addColumn<QString>("translateFailure");
        // Stays empty in the failing rows, because a missing value is compared as an empty list.
        QTest::addColumn<QList<QString>>("expected");
        QTest::addColumn<QString>("failure");
        // The texts that must reach the session, in order; empty means that no batch may be sent
        // at all.
        QTest::addColumn<QList<QString>>("batch");
        // The source in the opened pair. It is compared only when a session is reached, so other
        // rows can leave it null.
        QTest::addColumn<std::optional<QString>>("source");

        const std::optional<QString> none;
        const std::optional<QString> en(QStringLiteral("en"));
        // Whitespace does not survive: "  " and "\n" both come back as "". Nothing is left to
        // translate, so no session is opened.
        QTest::newRow("blank texts give blanks at once")
            << QList<QString>{"", "  ", "\n"} << en << "fr"
            << ""
            << "" << QList<QString>{"", "", ""} << "" << QList<QString>{} << none;
        QTest::newRow("no texts") << QList<QString>{} << en << "fr"
                                  << ""
                                  << "" << QList<QString>{} << "" << QList<QString>{} << none;
        // Three texts go in and two reach the session, yet three come back with the blank in its
        // place. The space in front of "World" is kept, hence the two spaces in "[fr]  World ".
        QTest::newRow("blank positions kept, texts untrimmed")
            << QList<QString>{"Hello", " ", " World "} << en << "fr"
            << ""
            << "" << QList<QString>{"[fr] Hello", "", "[fr]  World "} << "" << QList<QString>{"Hello", " World "} << en;
        // No source is given, so the pair opened must carry the detected "de".
        QTest::newRow("detected source") << QList<QString>{"Guten Morgen, wie geht es dir heute?"} << none << "ja"
                                         << ""
                                         << "" << QList<QString>{"[ja] Guten Morgen, wie geht es dir heute?"} << ""
                                         << QList<QString>{"Guten Morgen, wie geht es dir heute?"}
                                         << std::optional<QString>("de");
        // Digits tell no language. The request still goes ahead, on a pair whose source is null.
        QTest::newRow("nothing detected: no source")
            << QList<QString>{"12345"} << none << "ja"
            << ""
            << "" << QList<QString>{"[ja] 12345"} << "" << QList<QString>{"12345"} << none;
        // Preparation comes before the batch, so a session is opened but no text reaches it.
        QTest::newRow("failed preparation")
            << QList<QString>{"Hello"} << en << "ja"
            << "Japanese isn't here."
            << "" << QList<QString>{} << "Japanese isn't here." << QList<QString>{} << en;
        // Unlike the row above, the batch is recorded before the failure, so the texts are
        // expected there.
        QTest::newRow("failed batch") << QList<QString>{"Hello"} << en << "ja"
                                      << ""
                                      << "It broke." << QList<QString>{} << "It broke." << QList<QString>{"Hello"}
                                      << en;
        // A malformed code is refused before a session is opened or a watchdog started.
        QTest::newRow("a code that is not one")
            << QList<QString>{"Hello"} << en << "ja;rm"
            << ""
            << "" << QList<QString>{} << PhoneTranslator::codeProblem << QList<QString>{} << none;
        QTest::newRow("auto is no code") << QList<QString>{"Hello"} << std::optional<QString>("auto") << "ja"
                                         << ""
                                         << "" << QList<QString>{} << PhoneTranslator::codeProblem << QList<QString>{}
                                         << none;
    }

    void oneRequest()
    {
        QFETCH(QList<QString>, texts);
        QFETCH(std::optional<QString>, from);
        QFETCH(QString, to);
        QFETCH(QString, prepareFailure);
        QFETCH(QString, translateFailure);
        QFETCH(QList<QString>, expected);
        QFETCH(QString, failure);
        QFETCH(QList<QString>, batch);
        QFETCH(std::optional<QString>, source);
        if (!prepareFailure.isEmpty())
            backend->prepareFailure = prepareFailure;
        if (!translateFailure.isEmpty())
            backend->translateFailure = translateFailure;
        screen->attach();

        const auto result = ask(texts, from, to);
        QTRY_VERIFY(result->has_value());
        // A success has no failure text and is compared as an empty string, so an empty column
        // means the request must succeed.
        QCOMPARE((*result)->failure.value_or(QString()), failure);
        QCOMPARE((*result)->value.value_or(QList<QString>{}), expected);
        // A session is also reached when preparation fails, although no batch follows. For "failed
        // preparation" the batch is empty but prepareFailure is not, so one opened pair and one
        // watchdog are expected.
        const bool reachedSession = !batch.isEmpty() || !prepareFailure.isEmpty();
        const QList<TranslationPair> opened = reachedSession ? QList<TranslationPair>{pairOf(source, to)}
                                                             : QList<TranslationPair>{};
        QCOMPARE(backend->opened, opened);
        QCOMPARE(backend->batches.size(), batch.isEmpty() ? 0 : 1);
        if (!batch.isEmpty()) {
            QCOMPARE(textsOf(backend->batches.at(0)), batch);
            // Identifiers count the texts in the batch, not their places in the request. With
            // "Hello", " " and " World " the last identifier is "1", although that text stood at
            // position 2.
            QCOMPARE(backend->batches.at(0).at(0).clientIdentifier, "0");
            QCOMPARE(backend->batches.at(0).last().clientIdentifier, QString::number(batch.size() - 1));
        }
        // One wait for each request that needs a session; blank and refused requests start none.
        QCOMPARE(watchdog.asked().size(), reachedSession ? 1 : 0);
        QCOMPARE(callsOf("translate.online"), 0);
    }

    // A request without a source has its language told once, from its texts joined by line
    // feeds, on the thread pool; one with a source, or one detected already, is not told again.
    void detectionOnceOffTheMainThread()
    {
        // The detector appends from a pool thread while the test reads on the main one, so both
        // sides take this lock.
        QMutex lock;
        QList<std::pair<QString, bool>> told; // the text, and whether on the main thread
        translator->setDetector([&](const QString &text) {
            const QMutexLocker locked(&lock);
            told.append({text, QThread::currentThread() == qApp->thread()});
            return PhoneLanguages::detect(text);
        });
        screen->attach();
        // The blank middle text must not show in what the detector is told: the two sentences are
        // joined by a single line feed.
        const auto detected = ask({"Guten Morgen, wie geht es dir heute?", " ", "Ich hoffe, es geht dir gut."},
                                  std::nullopt, "ja");
        QTRY_VERIFY(detected->has_value());
        QCOMPARE(backend->opened, QList<TranslationPair>{pairOf(QStringLiteral("de"), "ja")});
        // The given source is taken as it is, even though the text is German, so the detector must
        // stay silent.
        const auto given = ask({"Guten Morgen"}, QStringLiteral("fr"), "ja");
        QTRY_VERIFY(given->has_value());
        auto into = std::make_shared<std::optional<Result>>();
        // Here a null source means that detection has already run and found nothing. The pair
        // opens with no source, and "Hallo" must not reach the detector.
        keep(listOf(translator->translateDetected(QStringLiteral("Hallo"), std::nullopt, "ja")), into);
        QTRY_VERIFY(into->has_value());
        QCOMPARE((*into)->value.value_or(QList<QString>{}), QList<QString>{"[ja] Hallo"});
        QCOMPARE(backend->opened.last(), pairOf(std::nullopt, "ja"));
        const QMutexLocker locked(&lock);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().first, "Guten Morgen, wie geht es dir heute?\nIch hoffe, es geht dir gut.");
        QVERIFY(!told.first().second);
    }

    // Answers the session could not place, or placed outside the batch, leave their positions empty.
    void answersMatchedByIdentifier_data()
    {
        QTest::addColumn<QList<TranslationResponse>>("responses");
        QTest::addColumn<QList<QString>>("expected");
        using R = TranslationResponse;
        QTest::newRow("reversed") << QList<R>{{"2", "c"}, {"0", "a"}, {"1", "b"}} << QList<QString>{"a", "b", "c"};
        QTest::newRow("short") << QList<R>{{"0", "a"}} << QList<QString>{"a", "", ""};
        QTest::newRow("no identifier") << QList<R>{{std::nullopt, "x"}, {"1", "b"}} << QList<QString>{"", "b", ""};
        // The batch has identifiers "0" to "2". "3" and "-1" are out of range; " 1", "+2" and
        // "0x1" would pass a lenient number parser, yet must match nothing, because only the exact
        // text of an identifier counts.
        QTest::newRow("outside") << QList<R>{{"3", "x"}, {"-1", "y"}, {" 1", "z"}, {"+2", "w"}, {"0x1", "v"}}
                                 << QList<QString>{"", "", ""};
        QTest::newRow("empty") << QList<R>{} << QList<QString>{"", "", ""};
    }

    void answersMatchedByIdentifier()
    {
        QFETCH(QList<TranslationResponse>, responses);
        QFETCH(QList<QString>, expected);
        // Replaces the fake's own answers with the row's, whatever was asked.
        backend->answer = [responses](const TranslationPair &, const QList<TranslationRequest> &) { return responses; };
        screen->attach();
        const auto result = ask({"one", "two", "three"}, QStringLiteral("en"), QStringLiteral("es"));
        QTRY_VERIFY(result->has_value());
        QCOMPARE((*result)->value, expected);
    }

    void oneTextForm()
    {
        screen->attach();
        QCOMPARE(waitSettled(translator->translate(QStringLiteral("Hi"), QStringLiteral("en"), QStringLiteral("es")))
                     .value.value_or(QString()),
                 "[es] Hi");
        // A blank text succeeds with an empty string instead of failing, and the batch count below
        // shows it never reached the session.
        QCOMPARE(
            waitSettled(translator->translate(QStringLiteral(" \n"), QStringLiteral("en"), QStringLiteral("es"))).value,
            QString(""));
        QCOMPARE(backend->batches.size(), 1);
    }

    // With no screen, each job fails after its own 25 seconds, one after the other.
    void noScreenFailsEachJobInTurn()
    {
        const auto first = ask({"one"}, QStringLiteral("en"), QStringLiteral("es"));
        const auto second = ask({"two"}, QStringLiteral("en"), QStringLiteral("fr"));
        QCoreApplication::processEvents();
        // Two jobs are queued but only one wait is running: a job's 25 seconds start when it
        // reaches the head of the queue, not when it is asked for.
        QCOMPARE(watchdog.asked(), QList<std::chrono::milliseconds>{std::chrono::seconds(25)});
        QCOMPARE(translator->configuration(), pairOf(QStringLiteral("en"), "es"));

        QVERIFY(watchdog.wake());
        QTRY_VERIFY(first->has_value());
        QCOMPARE((*first)->failure, PhoneTranslator::startProblem);
        QVERIFY(!second->has_value());
        // The first failure moves the queue on, which starts the second job's own wait and sets
        // its pair.
        QCOMPARE(watchdog.asked().size(), 2);
        QCOMPARE(translator->configuration(), pairOf(QStringLiteral("en"), "fr"));

        QVERIFY(watchdog.wake());
        QTRY_VERIFY(second->has_value());
        QCOMPARE((*second)->failure, PhoneTranslator::startProblem);
        // Both pairs were announced, though the screen was never attached and so opened nothing.
        QCOMPARE(screen->asked, 2);
        QCOMPARE(backend->opened.size(), 0);
    }

    void startErrorHasItsDomainAndCode()
    {
        // Awaited directly instead of through ask(), because the exception itself is needed for
        // its domain and code.
        auto call = translator->translate(QList<QString>{"one"}, QStringLiteral("en"), QStringLiteral("es"));
        QCoreApplication::processEvents();
        QVERIFY(watchdog.wake());
        try {
            testsupport::await(std::move(call));
            QFAIL("the job did not fail");
        } catch (const TranslationError &error) {
            QCOMPARE(error.domain(), "Translate");
            QCOMPARE(error.code(), 1);
            QCOMPARE(error.userText(), "Translation didn't start. Try again.");
        }
    }

    // A screen shown after the request still serves it. The served job's watchdog, waking while
    // the next job waits, leaves that job alone: it has its own 25 seconds.
    void lateSessionServesAndWatchdogStandsDown()
    {
        // The request comes before the screen, so its pair is already set when attach() looks for
        // one.
        const auto result = ask({"late"}, QStringLiteral("en"), QStringLiteral("es"));
        QCoreApplication::processEvents();
        screen->attach();
        QTRY_VERIFY(result->has_value());
        QCOMPARE((*result)->value, QList<QString>{"[es] late"});

        // Hidden again, so the next job has to wait and its watchdog runs beside the first job's,
        // which was never woken.
        screen->attached = false;
        const auto next = ask({"next"}, QStringLiteral("en"), QStringLiteral("es"));
        // The second wait shows that the next job is now at the head, which is the moment when a
        // stale watchdog could fail the wrong job.
        QTRY_COMPARE(watchdog.asked().size(), 2);
        QVERIFY(watchdog.wake()); // the first job's
        // Gives the woken watchdog time to act; without this the check below would pass before it
        // had run.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(!next->has_value());
        screen->attach();
        QTRY_VERIFY(next->has_value());
        QCOMPARE((*next)->value, QList<QString>{"[es] next"});
    }

    // Jobs of one pair queued while a batch runs are served by the same loop on the same session,
    // each with a preparation of its own; a job of another pair waits for a new configuration.
    void samePairSharesTheSession()
    {
        backend->hold = held.sleeper();
        screen->attach();
        const auto first = ask({"a"}, QStringLiteral("en"), QStringLiteral("es"));
        // The first batch must be under way before the others are queued, so that they find a busy
        // session.
        QTRY_COMPARE(backend->batches.size(), 1);
        const auto second = ask({"b"}, QStringLiteral("en"), QStringLiteral("es"));
        const auto other = ask({"c"}, QStringLiteral("en"), QStringLiteral("fr"));
        const auto third = ask({"d"}, QStringLiteral("en"), QStringLiteral("es"));
        QCoreApplication::processEvents();
        // Queueing behind a running job asks for no new configuration, whatever the pair.
        QCOMPARE(screen->asked, 1);
        // Must come before wake(): the loop goes on to "b" as soon as the first batch is released,
        // and would be held there again.
        backend->hold.reset(); // the batches after the first answer at once
        QVERIFY(held.wake());
        QTRY_VERIFY(first->has_value() && second->has_value() && other->has_value() && third->has_value());
        QCOMPARE((*first)->value, QList<QString>{"[es] a"});
        QCOMPARE((*second)->value, QList<QString>{"[es] b"});
        QCOMPARE((*third)->value, QList<QString>{"[es] d"});
        QCOMPARE((*other)->value, QList<QString>{"[fr] c"});
        // FIFO: "c" heads the queue once "b" is served, so "d" waits behind it for a session of its own.
        QCOMPARE(backend->opened,
                 (QList<TranslationPair>{pairOf(QStringLiteral("en"), "es"), pairOf(QStringLiteral("en"), "fr"),
                                         pairOf(QStringLiteral("en"), "es")}));
        // Four jobs make four preparations on three sessions, since "a" and "b" share the first.
        QCOMPARE(backend->prepared, 4);
        QCOMPARE(screen->asked, 3);
    }

    // The same pair as the last one asks again (a fresh session) with the configuration
    // unchanged; another pair replaces it.
    void samePairInvalidatesAnotherSets()
    {
        screen->attach();
        // Holds the configuration as it stood at each signal, which shows whether it was already
        // set when listeners heard of it.
        QList<std::optional<TranslationPair>> seen;
        connect(translator.get(), &PhoneTranslator::configurationChanged, this,
                [&] { seen.append(translator->configuration()); });
        QCOMPARE(
            waitSettled(translator->translate(QList<QString>{"a"}, QStringLiteral("en"), QStringLiteral("es"))).kind(),
            "value");
        QCOMPARE(
            waitSettled(translator->translate(QList<QString>{"b"}, QStringLiteral("en"), QStringLiteral("es"))).kind(),
            "value");
        QCOMPARE(
            waitSettled(translator->translate(QList<QString>{"c"}, QStringLiteral("en"), QStringLiteral("fr"))).kind(),
            "value");
        const TranslationPair es = pairOf(QStringLiteral("en"), "es");
        const TranslationPair fr = pairOf(QStringLiteral("en"), "fr");
        // The second es is a signal with an equal configuration. A check that skipped equal values
        // would leave the second job without a session.
        QCOMPARE(seen, (QList<std::optional<TranslationPair>>{es, es, fr}));
        QCOMPARE(backend->opened, (QList<TranslationPair>{es, es, fr}));
        QCOMPARE(translator->configuration(), fr); // kept after the last job
    }

    // Two sessions serving at once never serve a job twice.
    void twoLoopsServeEachJobOnce()
    {
        backend->hold = held.sleeper();
        screen->attach();
        const auto first = ask({"a"}, QStringLiteral("en"), QStringLiteral("es"));
        const auto second = ask({"b"}, QStringLiteral("en"), QStringLiteral("es"));
        QTRY_COMPARE(backend->batches.size(), 1);
        // A second loop is started by hand on the same pair while the first is held in its batch.
        // It must pass over "a", already taken, and serve "b".
        translator->serve(backend->open(*translator->configuration()));
        QTRY_COMPARE(backend->batches.size(), 2);
        // Each held batch needs a wake of its own.
        QVERIFY(held.wake());
        QVERIFY(held.wake());
        QTRY_VERIFY(first->has_value() && second->has_value());
        QCOMPARE((*first)->value, QList<QString>{"[es] a"});
        QCOMPARE((*second)->value, QList<QString>{"[es] b"});
        QCOMPARE(backend->batches.size(), 2);
    }

    // A job still waiting when the translator goes ends as cancelled, which nothing shows.
    void pendingJobsEndWithTheTranslator()
    {
        // No screen is attached, so the job is still waiting for a session when the translator is
        // destroyed.
        const auto result = ask({"a"}, QStringLiteral("en"), QStringLiteral("es"));
        QCoreApplication::processEvents();
        translator.reset();
        QTRY_VERIFY(result->has_value());
        QVERIFY((*result)->cancelled);
    }

    void needsMac_data()
    {
        QTest::addColumn<std::optional<QString>>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("availability");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("askedFrom"); // empty: availability is not asked

        const std::optional<QString> none;
        const int unsupported = int(Availability::unsupported);
        const int supported = int(Availability::supported);
        const int installed = int(Availability::installed);
        // Marked unsupported, yet the answer is false: without Hebrew on either side the phone's
        // support is not even looked up.
        QTest::newRow("no Hebrew, never asked") << std::optional<QString>("en") << "ja" << unsupported << false << "";
        QTest::newRow("he unsupported") << std::optional<QString>("en") << "he" << unsupported << true << "en";
        QTest::newRow("from he") << std::optional<QString>("he") << "ja" << unsupported << true << "he";
        // An older code for Hebrew counts as Hebrew too, and is passed on to the availability
        // check unchanged.
        QTest::newRow("iw") << std::optional<QString>("iw") << "en" << unsupported << true << "iw";
        QTest::newRow("he with region") << std::optional<QString>("he-IL") << "en" << unsupported << true << "he-IL";
        // Availability needs a source, so English stands in for the missing one.
        QTest::newRow("no from asks from English") << none << "he" << unsupported << true << "en";
        QTest::newRow("supported stays") << std::optional<QString>("en") << "he" << supported << false << "en";
        QTest::newRow("installed stays") << std::optional<QString>("en") << "he" << installed << false << "en";
        // Begins with "he" but is another code, so matching on the first letters would send it to
        // the computer wrongly.
        QTest::newRow("hebrew-ish name is not he")
            << std::optional<QString>("hei") << "en" << unsupported << false << "";
    }

    void needsMac()
    {
        QFETCH(std::optional<QString>, from);
        QFETCH(QString, to);
        QFETCH(int, availability);
        QFETCH(bool, expected);
        QFETCH(QString, askedFrom);
        // Uses the same English default as the code under test; otherwise the row without a source
        // would set up a pair that is never looked up.
        backend->availabilities.insert({from.value_or(QStringLiteral("en")), to}, Availability(availability));
        QCOMPARE(waitSettled(PhoneTranslator::needsMac(from, to)).value, std::optional<bool>(expected));
        using Asked = QList<QPair<QString, QString>>;
        const Asked expectedAsked = askedFrom.isEmpty() ? Asked{} : Asked{{askedFrom, to}};
        QCOMPARE(backend->asked, expectedAsked);
    }

    // Hebrew that the phone lacks goes to the computer: the non-blank texts in order, "from" as
    // given or null, and no session at all.
    void hebrewGoesToTheComputer_data()
    {
        QTest::addColumn<std::optional<QString>>("from");
        QTest::addColumn<QJsonValue>("sentFrom");
        QTest::newRow("with a source") << std::optional<QString>("en") << QJsonValue("en");
        QTest::newRow("nothing detected") << std::optional<QString>() << QJsonValue(QJsonValue::Null);
    }

    void hebrewGoesToTheComputer()
    {
        QFETCH(std::optional<QString>, from);
        QFETCH(QJsonValue, sentFrom);
        // Serves both rows: with nothing detected, availability is still asked from "en", while
        // the computer is sent null.
        backend->availabilities.insert({QStringLiteral("en"), QStringLiteral("he")}, Availability::unsupported);
        screen->attach();
        // The texts are digits, so the row without a source has nothing to detect and stays
        // without one.
        const auto result = waitSettled(translator->translate(QList<QString>{"123", " ", "456"}, from, "he"));
        QCOMPARE(result.value, (QList<QString>{"[he] 123", "", "[he] 456"}));
        const auto calls = computer->calls("translate.online");
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.at(0).params.value("texts"), QJsonValue(QJsonArray{"123", "456"}));
        // The key must be present even when its value is null.
        QVERIFY(calls.at(0).params.contains("from"));
        QCOMPARE(calls.at(0).params.value("from"), sentFrom);
        QCOMPARE(calls.at(0).params.value("to"), QJsonValue("he"));
        // The attached screen makes this telling: a queued job would have opened a session at
        // once.
        QCOMPARE(backend->opened.size(), 0);
        QCOMPARE(watchdog.asked().size(), 0);
    }

    // Only the reply array's strings count, in order; any other shape leaves the texts empty.
    void oddComputerReplies_data()
    {
        QTest::addColumn<int>("reply");
        QTest::addColumn<QList<QString>>("expected");
        using Reply = peer::TranslateArea::Reply;
        QTest::newRow("array") << int(Reply::Translated) << QList<QString>{"[he] a", "", "[he] b", "[he] c"};
        QTest::newRow("object") << int(Reply::Object) << QList<QString>{"", "", "", ""};
        QTest::newRow("string") << int(Reply::String) << QList<QString>{"", "", "", ""};
        // Two strings for three texts: they fill "a" and "b", and the last position stays empty.
        QTest::newRow("short") << int(Reply::Short) << QList<QString>{"[he] a", "", "[he] b", ""};
        // What is not a string is dropped before the strings are placed, so the answer for "c"
        // moves up into the position of "b".
        QTest::newRow("mixed") << int(Reply::Mixed) << QList<QString>{"[he] a", "", "[he] c", ""};
    }

    void oddComputerReplies()
    {
        QFETCH(int, reply);
        QFETCH(QList<QString>, expected);
        area().reply = peer::TranslateArea::Reply(reply);
        backend->availabilities.insert({QStringLiteral("he"), QStringLiteral("en")}, Availability::unsupported);
        const auto result = waitSettled(
            translator->translate(QList<QString>{"a", "", "b", "c"}, QStringLiteral("he"), QStringLiteral("en")));
        // The list keeps the length of the request whatever the reply holds, and an odd shape is
        // no failure.
        QCOMPARE(result.value, expected);
    }

    // The computer's refusal reaches the caller as it came; nothing is queued.
    void computerFailurePassesThrough()
    {
        computer->fault("translate.online", peer::Fault::withStatus(503));
        backend->availabilities.insert({QStringLiteral("en"), QStringLiteral("he")}, Availability::unsupported);
        const auto result = waitSettled(translator->translate(QList<QString>{"a"}, QStringLiteral("en"), "he"));
        QVERIFY(result.failure);
        // Still unset, so the failed call did not fall back to a session on the phone.
        QCOMPARE(translator->configuration(), std::nullopt);
    }
};

// Supplies the main function and the application object, whose event loop the QTRY_ checks turn
// while they wait. The moc output is included below because the Q_OBJECT class is defined in a
// source file.
QTEST_MAIN(TranslatorTest)
#include "tst_translator.moc"
