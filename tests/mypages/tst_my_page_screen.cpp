// A user page's model against the test computer: what its tiles show, what a button sends and
// shows, and which links open on the phone.

#include "support/ClientFixture.h"
#include "support/FakeUrlOpener.h"
#include "support/ManualSleeper.h"
#include "support/RecordingHaptics.h"

#include "mypages/MyPageScreenModel.h"
#include "mypages/MyPages.h"
#include "platform/Defaults.h"

#include <QSignalSpy>
#include <QtTest>

using peer::Fault;
using peer::Outcome;

namespace {

// The model is made with no store passed to it, so the scope is what puts these pages where it
// looks. It ends with the object, which cleanup() destroys after each test.
class TestPages : public MyPages
{
    const Scope m_scope{*this};
};

// Each block gets a new id, so two tiles with the same words stay separate. The symbol is the same
// for all, as no test here reads it.
MyBlock blockOf(MyBlock::Kind kind, const QString &title, const QString &value)
{
    return MyBlock{{}, QUuid::createUuid(), kind, title, value, QStringLiteral("sparkle")};
}

// Reads one role from each row in order, so a single comparison checks the count, the order and
// the text. A misspelt role gives empty strings, not an error.
QStringList roleValues(KeyedListModel *list, const char *role)
{
    QStringList values;
    for (int row = 0; row < list->rowCount(); ++row)
        values << list->get(row).value(role).toString();
    return values;
}

} // namespace

class MyPageScreenTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    std::optional<TestPages> pages;
    // Like the opener, this is never handed to the model: it only has to exist while the model
    // runs, and the test then reads what it recorded.
    std::optional<RecordingHaptics> haptics;
    std::optional<FakeUrlOpener> opener;
    // Time stands still here: a banner's wait ends when a test calls wake(), so no test has to sit
    // through the real delay.
    testsupport::ManualSleeper sleeper;
    // Held by pointer so that a test can destroy the screen in the middle of a call or a banner.
    std::unique_ptr<MyPageScreenModel> model;
    MyPage page;

    // The page's tiles in order: a command, a link, an empty command; and one note between them.
    void show(QList<MyBlock> blocks)
    {
        // An empty description gives a page with an id and a title but no blocks. The blocks are
        // then set by hand, which keeps the builder's parsing rules out of these tests.
        page = MyPages::build("", "Lights");
        page.blocks = std::move(blocks);
        pages->setPages({page});
        model = std::make_unique<MyPageScreenModel>();
        // This has to come before the first press, since a successful send starts the banner's
        // wait.
        model->setSleeper(sleeper.sleeper());
        // The hub gives the id in lower case.
        model->setPageID(page.id.toString(QUuid::WithoutBraces));
    }

    // Counts what really reached the computer, whatever the model claims in its notice or problem.
    QList<peer::Call> sends() const { return computer->calls("assistant.send"); }

private slots:
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        pages.emplace();
        haptics.emplace();
        opener.emplace();
        // A new sleeper drops the waits and the requests recorded by the previous test or data
        // row, so waiting() and asked() count from zero.
        sleeper = testsupport::ManualSleeper();
    }

    void cleanup()
    {
        // The model goes first, while the opener, the haptics and the pages it works with still
        // exist. Held answers are let go before the fixture stops, because a test may fail with
        // one still held.
        model.reset();
        opener.reset();
        haptics.reset();
        pages.reset();
        computer->release();
        stop();
    }

    // Buttons and links are tiles, notes are cards; the page follows the store at once.
    void whatShows()
    {
        show({blockOf(MyBlock::Kind::command, "Lock", "lock my Mac"), blockOf(MyBlock::Kind::note, "Note", "popcorn"),
              blockOf(MyBlock::Kind::link, "Site", "https://example.com")});
        QVERIFY(model->found());
        QCOMPARE(model->title(), QStringLiteral("Lights"));
        QCOMPARE(roleValues(model->tiles(), "title"), (QStringList{"Lock", "Site"}));
        QCOMPARE(roleValues(model->tiles(), "kind"), (QStringList{"command", "link"}));
        QCOMPARE(roleValues(model->notes(), "value"), QStringList{"popcorn"});
        QVERIFY(!model->empty());
        QCOMPARE(model->commandCaption(), QStringLiteral("Quill does it on the Mac"));
        // The caption looks the word up on each call, so the same model shows the new word without
        // being told. The key is removed afterwards to bring the default word back.
        platform::standardDefaults()->setValue("words.computer", "PC");
        QCOMPARE(model->commandCaption(), QStringLiteral("Quill does it on the PC"));
        platform::standardDefaults()->remove("words.computer");

        QSignalSpy changed(model.get(), &MyPageScreenModel::pageChanged);
        // The copy keeps the page's id, which is how update() finds the page to replace. Title and
        // blocks change together, yet the model signals once.
        MyPage renamed = page;
        renamed.title = "Evening";
        renamed.blocks = {blockOf(MyBlock::Kind::note, "Note", "only a note")};
        pages->update(renamed);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model->title(), QStringLiteral("Evening"));
        QCOMPARE(model->tiles()->rowCount(), 0);
        QCOMPARE(model->notes()->rowCount(), 1);
        // Empty means no blocks of any kind: a page with one note has no tiles but still has
        // something to show.
        QVERIFY(!model->empty());

        renamed.blocks.clear();
        pages->update(renamed);
        QVERIFY(model->empty());

        // With the page gone the model falls back to its own title. It is not empty either,
        // because that state belongs to a page that exists.
        pages->setPages({});
        QVERIFY(!model->found());
        QCOMPARE(model->title(), QStringLiteral("Page"));
        QVERIFY(!model->empty());
    }

    // A model that was given no id and one given text that is not a UUID act alike: nothing is
    // found and the title is the fallback.
    void noPage()
    {
        model = std::make_unique<MyPageScreenModel>();
        QVERIFY(!model->found());
        QCOMPARE(model->title(), QStringLiteral("Page"));
        model->setPageID("not an id");
        QVERIFY(!model->found());
    }

    void commands_data()
    {
        QTest::addColumn<QString>("value");
        // No value here leaves the test computer to answer in its own way. In each row exactly one
        // of "sent" and "problem" has text.
        QTest::addColumn<std::optional<Outcome>>("answer");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("problem");
        QTest::newRow("the whole assistant record") << "lock my Mac" << std::optional<Outcome>() << "Sent: lock my Mac"
                                                    << "";
        // A refusal with the code "duplicate" counts as a success, since the computer already has
        // the sentence; its message is not shown.
        QTest::newRow("already done") << "lock my Mac"
                                      << std::optional(
                                             Outcome::refusal(QString("Seen that one."), QString("duplicate")))
                                      << "Sent: lock my Mac"
                                      << "";
        QTest::newRow("refused") << "lock my Mac"
                                 << std::optional(Outcome::refusal(QString("The assistant is asleep."))) << ""
                                 << "The assistant is asleep.";
        // The model does not stop an empty sentence itself: the call goes out with an empty text,
        // and the refusal comes from the computer.
        QTest::newRow("an empty sentence is sent too") << "" << std::optional<Outcome>() << ""
                                                       << "There was nothing to send.";
        // The call succeeds, but its body is not the record the model expects, so the user gets
        // the text for an unreadable answer.
        QTest::newRow("a note is no answer")
            << "lock my Mac" << std::optional(Outcome::success(QJsonObject{{"message", "Done."}})) << ""
            << "Your Mac sent something this app couldn't read. Make sure both apps are up to date.";
    }

    void commands()
    {
        QFETCH(QString, value);
        QFETCH(std::optional<Outcome>, answer);
        QFETCH(QString, sent);
        QFETCH(QString, problem);
        if (answer)
            computer->answer("assistant.send", *answer);
        show({blockOf(MyBlock::Kind::command, "Lock", value)});
        model->press(0);
        // Compared without waiting: the haptic belongs to the press itself and does not depend on
        // the answer.
        QCOMPARE(haptics->played, QList<QString>{"impact:light"});
        QTRY_COMPARE(sends().size(), 1);
        QCOMPARE(sends().first().params, (QJsonObject{{"text", value}}));
        // Both texts are checked in one condition, so a row passes only when the expected one is
        // set and the other is empty.
        QTRY_VERIFY2(model->notice() == sent && model->problem() == problem, qPrintable(model->problem()));
        // A failure stays on screen with no timer, so only the rows with a notice go on to the
        // banner's wait.
        if (sent.isEmpty())
            return;
        QTRY_COMPARE(sleeper.waiting(), 1);
        QCOMPARE(sleeper.asked(), QList<std::chrono::milliseconds>{MyPageScreenModel::bannerShown});
        QVERIFY(sleeper.wake());
        QTRY_COMPARE(model->notice(), QString());
    }

    // The next press clears the last failure, a link's press too; the computer is not asked.
    void aPressClearsTheFailure()
    {
        computer->answer("assistant.send", Outcome::refusal(QString("Not now.")));
        show({blockOf(MyBlock::Kind::command, "Lock", "lock"), blockOf(MyBlock::Kind::link, "Site", "https://a.io")});
        model->press(0);
        QTRY_COMPARE(model->problem(), QStringLiteral("Not now."));
        model->press(1);
        // No retry here: the press clears the old problem before it returns.
        QCOMPARE(model->problem(), QString());
        QCOMPARE(opener->asked, QList<QUrl>{QUrl("https://a.io")});
        QCOMPARE(sends().size(), 1);
    }

    // Each success shows its own text; each banner goes when its own wait ends, so the first
    // one's end takes the second's banner early.
    void bannersOverlap()
    {
        show({blockOf(MyBlock::Kind::command, "A", "first"), blockOf(MyBlock::Kind::command, "B", "second")});
        model->press(0);
        QTRY_COMPARE(model->notice(), QStringLiteral("Sent: first"));
        model->press(1);
        QTRY_COMPARE(model->notice(), QStringLiteral("Sent: second"));
        QTRY_COMPARE(sleeper.waiting(), 2);
        QVERIFY(sleeper.wake());
        QTRY_COMPARE(model->notice(), QString());
        // The second wait is still open although its banner has gone; ending it finds nothing left
        // to clear.
        QVERIFY(sleeper.wake());
    }

    // A call under way when the screen goes still reaches the computer; nothing is touched.
    void theCallOutlivesTheScreen()
    {
        computer->fault("assistant.send", Fault::hold());
        show({blockOf(MyBlock::Kind::command, "Lock", "lock")});
        model->press(0);
        // The held answer proves that the call has arrived, so the model is destroyed while the
        // call is really under way.
        QTRY_COMPARE(computer->heldAnswers(), 1);
        model.reset();
        computer->release("assistant.send");
        QTRY_COMPARE(computer->heldAnswers(), 0);
        QCOMPARE(sends().size(), 1);
        // Gives the late answer time to be handled. A success that was still acted on would start
        // a banner's wait, so a count of zero shows that it was not.
        QTest::qWait(50);
        QCOMPARE(sleeper.waiting(), 0);
    }

    // A banner's wait ends with the screen.
    void theBannerEndsWithTheScreen()
    {
        show({blockOf(MyBlock::Kind::command, "Lock", "lock")});
        model->press(0);
        // The wait must have begun before the model goes, or there would be nothing to cancel.
        QTRY_COMPARE(sleeper.waiting(), 1);
        model.reset();
        QTRY_COMPARE(sleeper.cancelled(), 1);
    }

    void links_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://example.com/a?b=c" << true;
        QTest::newRow("http") << "http://example.com" << true;
        QTest::newRow("capital scheme") << "HTTPS://Example.com" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("scheme alone") << "https://" << false;
        QTest::newRow("a space") << "https://exa mple.com" << false;
        // QUrl's tolerant parsing would accept this space and encode it, so the row holds the
        // model to a stricter reading.
        QTest::newRow("a space in the path") << "https://example.com/a b" << false;
        QTest::newRow("no scheme") << "example.com" << false;
        QTest::newRow("empty") << "" << false;
    }

    // Only web addresses with a host open, on the phone; anything else gives only the haptic.
    void links()
    {
        QFETCH(QString, value);
        QFETCH(bool, opens);
        show({blockOf(MyBlock::Kind::link, "Site", value)});
        model->press(0);
        QCOMPARE(haptics->played, QList<QString>{"impact:light"});
        QCOMPARE(opener->asked.size(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(opener->asked.first().toString().toLower(), value.toLower());
        QCOMPARE(sends().size(), 0);
    }
};

// No window system is needed, but the macro still makes an application object, whose event loop
// the waiting checks rely on.
QTEST_GUILESS_MAIN(MyPageScreenTest)
#include "tst_my_page_screen.moc"
