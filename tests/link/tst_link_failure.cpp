/*
 * Checks the texts and equality of link failures, and how outcomeOf turns the ending of a
 * coroutine into one CallOutcome. The text tests store a word under words.computer and look for it
 * in the messages, so the defaults have to be cleared before a test runs. The outcome test hands
 * call an ending from its table, awaits the result and compares the four fields with the row.
 */
#include "link/CallOutcome.h"
#include "link/LinkFailure.h"
#include "platform/Defaults.h"
#include "support/Await.h"
#include "support/TestSupport.h"

#include <QtTest>

#include <functional>
#include <stdexcept>

namespace {

// A call that answers 7, or throws what `ending` throws, after a turn of the event loop.
QCoro::Task<int> call(std::function<void()> ending)
{
    // QCoro tasks start running at once, so without this suspension the call would have ended
    // before outcomeOf was given its task.
    co_await sleepFor(std::chrono::milliseconds(0), CancelToken());
    // An empty function stands for a plain answer; calling it would throw std::bad_function_call.
    if (ending)
        ending();
    co_return 7;
}

} // namespace

class LinkFailureTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each row as well as each test, so a word stored by one row can't
    // reach the next.
    void init() { testsupport::clearDefaults(); }

    void textsNameTheStoredComputer_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("named");
        QTest::newRow("nothing stored") << QString() << "Mac";
        QTest::newRow("PC") << "PC"
                            << "PC";
    }

    void textsNameTheStoredComputer()
    {
        QFETCH(QString, word);
        QFETCH(QString, named);
        // The first row leaves the key unset, so it checks the fallback to "Mac" and not a stored
        // empty word.
        if (!word.isEmpty())
            platform::standardDefaults()->setValue("words.computer", word);
        QCOMPARE(LinkFailure::unreachable().userText(),
                 "Can't reach your " + named
                     + ". Check that it's awake, Kestrel is open, and both are on the same Wi-Fi.");
        QCOMPARE(LinkFailure::refused().userText(), "Your " + named + " no longer accepts this iPhone. Pair it again.");
        QCOMPARE(LinkFailure::garbled().userText(),
                 "Your " + named + " sent something this app couldn't read. Make sure both apps are up to date.");
        QCOMPARE(LinkFailure::alreadyDone().userText(), "That went through.");
    }

    void theWordIsReadWhenTheTextIsMade()
    {
        // Made before the word is stored: the same object says "Mac" first and "PC" later, so it
        // can't keep a finished text.
        const LinkFailure failure = LinkFailure::refused();
        QVERIFY(failure.userText().contains("Mac"));
        platform::standardDefaults()->setValue("words.computer", "PC");
        QVERIFY(failure.userText().contains("PC"));
        QCOMPARE(QString::fromUtf8(failure.what()), failure.userText());
    }

    void rejectedCarriesItsText()
    {
        // An empty rejection stays empty; no general text is put in its place.
        QCOMPARE(LinkFailure::rejected("").userText(), "");
        QCOMPARE(LinkFailure::rejected("No.").userText(), "No.");
    }

    void equality()
    {
        QVERIFY(LinkFailure::rejected("a") == LinkFailure::rejected("a"));
        QVERIFY(!(LinkFailure::rejected("a") == LinkFailure::rejected("b")));
        // A rejection without a text still has to differ from a failure whose text is made from
        // the stored word.
        QVERIFY(!(LinkFailure::rejected("") == LinkFailure::garbled()));
        QVERIFY(LinkFailure::garbled() == LinkFailure::garbled());
        QVERIFY(!(LinkFailure::garbled() == LinkFailure::refused()));
        QVERIFY(LinkError("x") == LinkError("x"));
        QVERIFY(LinkUnreachable("d") == LinkUnreachable("d"));
        QVERIFY(!(LinkUnreachable("d") == LinkUnreachable("e")));
    }

    void outcomes_data()
    {
        QTest::addColumn<std::function<void()>>("ending");
        QTest::addColumn<std::optional<int>>("value");
        QTest::addColumn<std::optional<QString>>("failure");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<bool>("alreadyDone");
        using Text = std::optional<QString>;
        const std::function<void()> answers;
        QTest::newRow("answered") << answers << std::optional<int>(7) << Text() << false << false;
        // A cancelled call sets its flag and leaves no failure text, so nothing is there to show
        // the user.
        QTest::newRow("cancelled") << std::function<void()>([] { throw Cancelled(); }) << std::optional<int>() << Text()
                                   << true << false;
        QTest::newRow("refused") << std::function<void()>([] { throw LinkFailure::refused(); }) << std::optional<int>()
                                 << Text(LinkFailure::refused().userText()) << false << false;
        // This ending sets the flag and a text together, so a text in failure doesn't by itself
        // mean that the work wasn't done.
        QTest::newRow("already done") << std::function<void()>([] { throw LinkFailure::alreadyDone(); })
                                      << std::optional<int>() << Text("That went through.") << false << true;
        QTest::newRow("a text of its own") << std::function<void()>([] { throw LinkError("Not now."); })
                                           << std::optional<int>() << Text("Not now.") << false << false;
        // The three escaped bytes are one en dash in UTF-8; read as Latin-1 they would become
        // three characters and the comparison would fail.
        QTest::newRow("any other error, as UTF-8")
            << std::function<void()>([] { throw std::runtime_error("Disk full \xe2\x80\x93 sorry"); })
            << std::optional<int>() << Text(QStringLiteral("Disk full – sorry")) << false << false;
    }

    // However a call ends, the code after it reads one outcome, with the one failure text.
    void outcomes()
    {
        QFETCH(std::function<void()>, ending);
        QFETCH(std::optional<int>, value);
        QFETCH(std::optional<QString>, failure);
        QFETCH(bool, cancelled);
        QFETCH(bool, alreadyDone);
        const CallOutcome<int> outcome = testsupport::await(outcomeOf(call(ending)));
        QCOMPARE(outcome.value, value);
        QCOMPARE(outcome.failure, failure);
        QCOMPARE(outcome.cancelled, cancelled);
        QCOMPARE(outcome.alreadyDone, alreadyDone);
    }
};

// Runs the tests under a QCoreApplication, which gives the timers and awaits an event loop without
// needing a display.
QTEST_GUILESS_MAIN(LinkFailureTest)
#include "tst_link_failure.moc"
