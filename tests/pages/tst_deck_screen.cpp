// The deck page's model against the test computer: the grid of a page, the picker, the press
// and its light, with the light's wait held by the test.

#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/ManualSleeper.h"
#include "support/RecordingHaptics.h"

#include "areas/PagesArea.h"
#include "pages/DeckScreenModel.h"
#include "platform/Defaults.h"

#include <QJsonArray>
#include <QtTest>

using peer::Fault;

namespace {

QJsonObject key(const QString &id, int slot, int color = 0)
{
    return {{"id", id}, {"slot", slot}, {"title", "Key " + id}, {"symbol", "lock.fill"}, {"color", color}};
}

QJsonObject page(const QString &id, QJsonArray keys)
{
    return {{"id", id}, {"name", "Page " + id}, {"keys", keys}};
}

QJsonObject deckOf(QJsonArray pages, const QString &message = {})
{
    return {{"pages", pages}, {"message", message}};
}

} // namespace

class DeckScreenTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    RecordingHaptics haptics;
    testsupport::ManualSleeper sleeper;
    std::unique_ptr<DeckScreenModel> model;

    peer::DeckPart &part() { return computer->area<peer::PagesArea>().deck; }

    void load()
    {
        testsupport::await(model->feed().refresh());
        QVERIFY(model->hasRecord());
    }

    // The key ids of the fifteen cells, "" for an empty one.
    QStringList cellIds() const
    {
        QStringList ids;
        for (int row = 0; row < model->cells()->rowCount(); ++row)
            ids << model->cells()->get(row).value("id").toString();
        return ids;
    }

private slots:
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        sleeper = testsupport::ManualSleeper();
        model = std::make_unique<DeckScreenModel>();
        model->setSleeper(sleeper.sleeper());
        haptics.played.clear();
    }

    void cleanup()
    {
        while (sleeper.wake())
            QCoreApplication::processEvents();
        model.reset();
        platform::standardDefaults()->remove("words.computer");
        stop();
    }

    // Keys outside 0 to 14 never show, the first of two on one slot wins, and a colour picks its
    // entry by magnitude.
    void theGridOfAPage()
    {
        part().deck = deckOf({page("a",
                                   {key("off-low", -1), key("first", 3, 10), key("second", 3, 4), key("off-high", 15),
                                    key("orange", 14, -1)})});
        load();
        QStringList expected(15, QString());
        expected[3] = "first";
        expected[14] = "orange";
        QCOMPARE(cellIds(), expected);
        QCOMPARE(model->cells()->get(3).value("color").toInt(), 2);
        QCOMPARE(model->cells()->get(14).value("color").toInt(), 1);
        QCOMPARE(model->cells()->get(3).value("title").toString(), "Key first");
        QCOMPARE(model->cells()->get(0).value("filled").toBool(), false);
        QCOMPARE(model->cells()->get(0).value("slot").toInt(), 0);
    }

    // No pages: no picker, no grid, the message and the hint. One page: its grid, no picker.
    // Two: the picker with their names.
    void thePickerAndTheGrid_data()
    {
        QTest::addColumn<QJsonArray>("pages");
        QTest::addColumn<QStringList>("segments");
        QTest::addColumn<bool>("grid");
        QTest::newRow("none") << QJsonArray() << QStringList() << false;
        QTest::newRow("one") << QJsonArray{page("a", {key("k", 0)})} << QStringList() << true;
        QTest::newRow("two") << QJsonArray{page("a", {}), page("b", {})} << QStringList{"Page a", "Page b"} << true;
    }

    void thePickerAndTheGrid()
    {
        QFETCH(QJsonArray, pages);
        QFETCH(QStringList, segments);
        QFETCH(bool, grid);
        part().deck = deckOf(pages, "Zoom is not running");
        load();
        QStringList shown;
        for (int i = 0; i < model->pages()->rowCount(); ++i)
            shown << model->pages()->get(i).value("text").toString();
        QCOMPARE(shown, segments);
        QCOMPARE(model->gridShown(), grid);
        QCOMPARE(model->cells()->rowCount(), grid ? 15 : 0);
        QCOMPARE(model->message(), "Zoom is not running");
        QCOMPARE(model->hint(), "Change buttons on the Mac, on the Deck screen.");
    }

    // The chosen index is kept when pages go: past the end, no grid, until the user picks again.
    void pagesThatVanish()
    {
        part().deck = deckOf({page("a", {key("a1", 0)}), page("b", {key("b1", 1)}), page("c", {key("c1", 2)})});
        load();
        model->setPage(2);
        QCOMPARE(cellIds().at(2), "c1");
        part().deck = deckOf({page("a", {key("a1", 0)}), page("b", {key("b1", 1)})});
        load();
        QCOMPARE(model->page(), 2);
        QVERIFY(!model->gridShown());
        QCOMPARE(model->cells()->rowCount(), 0);
        QCOMPARE(model->pages()->rowCount(), 2);
        model->setPage(1);
        QCOMPARE(cellIds().at(1), "b1");
        part().deck = deckOf({page("a", {key("a1", 0)})});
        load();
        QVERIFY(!model->gridShown());
        QCOMPARE(model->pages()->rowCount(), 0);
    }

    // The hint names the stored word as it stands, an empty one too.
    void theHintNamesTheComputer_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("hint");
        QTest::newRow("absent") << QVariant() << "Change buttons on the Mac, on the Deck screen.";
        QTest::newRow("PC") << QVariant("PC") << "Change buttons on the PC, on the Deck screen.";
        QTest::newRow("empty") << QVariant("") << "Change buttons on the , on the Deck screen.";
    }

    void theHintNamesTheComputer()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, hint);
        if (stored.isValid())
            platform::standardDefaults()->setValue("words.computer", stored.toString());
        QCOMPARE(model->hint(), hint);
    }

    // The picker's second page is sent as page 1 whatever its id, the slot as a number; the key
    // lights at once and goes out 250 ms after the reply, which is the new deck.
    void aPressSendsThePlaceAndLights()
    {
        part().deck = deckOf({page("x", {key("a", 0)}), page("y", {key("b", 1), key("c", 4)})});
        load();
        model->setPage(1);
        computer->fault("deck.press", Fault::hold());
        model->press(4);
        QCOMPARE(model->lit(), "c");
        QCOMPARE(haptics.played, QList<QString>{"impact:light"});
        QTRY_COMPARE(callsOf("deck.press"), 1);
        QCOMPARE(computer->calls("deck.press").first().params, (QJsonObject{{"page", 1}, {"slot", 4}}));
        QVERIFY(computer->calls("deck.press").first().params.value("slot").isDouble());
        QVERIFY(sleeper.asked().isEmpty()); // waiting for the reply
        computer->release("deck.press");
        QTRY_COMPARE(sleeper.waiting(), 1);
        QCOMPARE(sleeper.asked(), QList<std::chrono::milliseconds>{DeckScreenModel::litHold});
        QCOMPARE(model->message(), "Ran Key c");
        QCOMPARE(model->lit(), "c");
        sleeper.wake();
        QTRY_COMPARE(model->lit(), QString());
        QCOMPARE(part().pressed, QStringList{"c"});
    }

    // Pressing B while A is lit: A goes out at once, A's own wait leaves B lit, and B goes out
    // after B's own reply.
    void deckBPressedWhileALit()
    {
        part().deck = deckOf({page("x", {key("a", 0), key("b", 1)})});
        load();
        model->press(0);
        QCOMPARE(model->lit(), "a");
        QTRY_COMPARE(sleeper.waiting(), 1); // A's reply came: its wait runs
        computer->fault("deck.press", Fault::hold());
        model->press(1);
        QCOMPARE(model->lit(), "b");
        QTRY_COMPARE(computer->heldAnswers(), 1);
        sleeper.wake(); // A's wait ends
        QTest::qWait(20);
        QCOMPARE(model->lit(), "b");
        QCOMPARE(sleeper.waiting(), 0);
        computer->release("deck.press");
        QTRY_COMPARE(sleeper.waiting(), 1);
        QCOMPARE(model->lit(), "b");
        sleeper.wake(); // B's
        QTRY_COMPARE(model->lit(), QString());
        QCOMPARE(part().pressed, (QStringList{"a", "b"}));
    }

    // The same key twice: its light goes out after the first reply, the second still waiting.
    void theSameKeyTwice()
    {
        part().deck = deckOf({page("x", {key("a", 0)})});
        load();
        model->press(0);
        QTRY_COMPARE(callsOf("deck.press"), 1);
        computer->fault("deck.press", Fault::hold());
        model->press(0);
        QTRY_COMPARE(computer->heldAnswers(), 1);
        QTRY_COMPARE(sleeper.waiting(), 1);
        sleeper.wake();
        QTRY_COMPARE(model->lit(), QString());
        QCOMPARE(computer->heldAnswers(), 1);
        computer->release("deck.press");
        QTRY_COMPARE(sleeper.waiting(), 1);
    }

    // A failed press: the alert's notice, a warning, a fresh poll, and the light out 250 ms after
    // that poll.
    void aFailedPress()
    {
        part().deck = deckOf({page("x", {key("a", 0)})});
        load();
        const int polls = callsOf("deck.get");
        part().deck = deckOf({page("x", {})}); // the key went on the computer meanwhile
        model->press(0);
        QTRY_COMPARE(sleeper.waiting(), 1);
        QCOMPARE(model->feed().notice(), std::optional<QString>("That button isn't on the deck any more."));
        QCOMPARE(haptics.played, (QList<QString>{"impact:light", "notice:warning"}));
        QCOMPARE(callsOf("deck.get"), polls + 1);
        QCOMPARE(model->cells()->get(0).value("filled").toBool(), false);
        QCOMPARE(model->lit(), "a");
        sleeper.wake();
        QTRY_COMPARE(model->lit(), QString());
    }

    // A press in flight when its page closes is not aborted: the computer's reply is taken, the
    // wait runs, and nothing of the page is touched.
    void aPressInFlightWhenItsPageCloses()
    {
        part().deck = deckOf({page("x", {key("a", 0)})});
        load();
        const int polls = callsOf("deck.get");
        computer->fault("deck.press", Fault::hold());
        model->press(0);
        QTRY_COMPARE(computer->heldAnswers(), 1);
        model.reset();
        QTest::qWait(50);
        QVERIFY(sleeper.asked().isEmpty()); // still waiting for its reply, not cut short
        QCOMPARE(computer->release("deck.press"), 1);
        QTRY_COMPARE(sleeper.waiting(), 1);
        QCOMPARE(callsOf("deck.get"), polls); // no failure's fresh poll: the reply came
        QCOMPARE(haptics.played, QList<QString>{"impact:light"});
        sleeper.wake();
        QTest::qWait(20);
        QCOMPARE(part().pressed, QStringList{"a"});
    }

    // A tap on an empty cell, or on a page that is not there, sends nothing.
    void nothingToPress()
    {
        part().deck = deckOf({page("x", {key("a", 0)})});
        load();
        model->press(5);
        model->press(-1);
        model->press(15);
        model->setPage(3);
        model->press(0);
        QTest::qWait(50);
        QCOMPARE(callsOf("deck.press"), 0);
        QCOMPARE(model->lit(), QString());
        QVERIFY(haptics.played.isEmpty());
    }
};

QTEST_MAIN(DeckScreenTest)
#include "tst_deck_screen.moc"
