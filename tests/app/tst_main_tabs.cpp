/*
 * Checks the model behind the main tabs without any view: the titles and symbols it gives for the
 * stored words, and when it signals, plays a haptic or settles. Each test function starts from
 * cleared defaults and a new LinkClient with a Scope on it. Words are stored before the
 * MainTabsModel is built; the test then drives the model through setTab, made or the client's
 * unpair, and reads the outcome from the model, a signal spy or the recorded haptics.
 */
#include "support/MemorySecretStore.h"
#include "support/RecordingHaptics.h"
#include "support/TestSupport.h"

#include "app/MainTabsModel.h"
#include "client/LinkClient.h"
#include "platform/Defaults.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A null value writes nothing, so the key stays absent; an empty string that is not null is still
// written.
void store(const char *key, const QString &value)
{
    if (!value.isNull())
        platform::standardDefaults()->setValue(QString::fromLatin1(key), value);
}

// One field of every entry, in their order.
QStringList each(const QList<ScreenEntry> &entries, QString ScreenEntry::*field)
{
    QStringList values;
    for (const ScreenEntry &entry : entries)
        values << entry.*field;
    return values;
}

} // namespace

class MainTabsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<LinkClient> client;
    // Refers to *client, so it must end first. Being declared after the client keeps that order on
    // destruction too.
    std::optional<LinkClient::Scope> inPlace;

private slots:
    void init()
    {
        // Qt Test calls init() before every data row as well, so the words of one row never reach
        // the next.
        testsupport::clearDefaults();
        client = std::make_unique<LinkClient>(std::make_shared<MemorySecretStore>());
        inPlace.emplace(*client);
    }

    void cleanup()
    {
        inPlace.reset();
        client.reset();
    }

    void namesAndSymbols_data()
    {
        QTest::addColumn<QString>("computer");
        QTest::addColumn<QString>("assistant");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("symbols");

        const QString none;
        // The two lists differ only in the third symbol, which follows the computer's word.
        const QStringList mac{"sun.horizon.fill", "circle.hexagongrid.circle.fill", "desktopcomputer", "music.note",
                              "ellipsis.circle.fill"};
        const QStringList pc{"sun.horizon.fill", "circle.hexagongrid.circle.fill", "pc", "music.note",
                             "ellipsis.circle.fill"};
        QTest::newRow("nothing stored") << none << none << QStringList{"Today", "Quill", "Mac", "Music", "More"} << mac;
        QTest::newRow("Mac") << "Mac" << none << QStringList{"Today", "Quill", "Mac", "Music", "More"} << mac;
        // With no assistant name stored, the second title depends on the computer: Quill for a Mac
        // or for nothing stored, Halden for a PC.
        QTest::newRow("PC") << "PC" << none << QStringList{"Today", "Halden", "PC", "Music", "More"} << pc;
        QTest::newRow("PC, empty name") << "PC"
                                        << "" << QStringList{"Today", "Halden", "PC", "Music", "More"} << pc;
        QTest::newRow("named assistant") << "Mac"
                                         << "Wren" << QStringList{"Today", "Wren", "Mac", "Music", "More"} << mac;
        // Shown exactly as stored.
        QTest::newRow("markup in the name")
            << "PC"
            << "<b>Ada</b>" << QStringList{"Today", "<b>Ada</b>", "PC", "Music", "More"} << pc;
    }

    void namesAndSymbols()
    {
        QFETCH(QString, computer);
        QFETCH(QString, assistant);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, symbols);
        store("words.computer", computer);
        store("words.assistant", assistant);
        MainTabsModel tabs;
        QCOMPARE(each(tabs.tabs(), &ScreenEntry::id), MainTabsModel::screens());
        QCOMPARE(each(tabs.tabs(), &ScreenEntry::title), titles);
        QCOMPARE(each(tabs.tabs(), &ScreenEntry::symbol), symbols);
        QCOMPARE(tabs.tab(), 0);
    }

    void namesAreReadAgainWhenTheyChange()
    {
        store("words.computer", QStringLiteral("PC"));
        store("words.assistant", QStringLiteral("Wren"));
        MainTabsModel tabs;
        // Checked before unpairing too, so that the defaults found afterwards prove this same
        // model has changed.
        QCOMPARE(each(tabs.tabs(), &ScreenEntry::title).at(1), QStringLiteral("Wren"));
        QCOMPARE(each(tabs.tabs(), &ScreenEntry::symbol).at(2), QStringLiteral("pc"));
        QSignalSpy changed(&tabs, &MainTabsModel::namesChanged);
        // Unpairing forgets both words.
        client->unpair();
        // The number of signals is left open; what matters is that the names read after them are
        // the new ones.
        QVERIFY(changed.count() >= 1);
        QCOMPARE(each(tabs.tabs(), &ScreenEntry::title), (QStringList{"Today", "Quill", "Mac", "Music", "More"}));
        QCOMPARE(each(tabs.tabs(), &ScreenEntry::symbol).at(2), QStringLiteral("desktopcomputer"));
    }

    void selectionHaptic()
    {
        RecordingHaptics haptics;
        MainTabsModel tabs;
        QSignalSpy changed(&tabs, &MainTabsModel::tabChanged);
        tabs.setTab(2);
        QCOMPARE(tabs.tab(), 2);
        QCOMPARE(haptics.played, QList<QString>{"selection"});
        // The tab already selected: nothing changes, nothing plays.
        tabs.setTab(2);
        QCOMPARE(haptics.played.size(), 1);
        tabs.setTab(4);
        QCOMPARE(haptics.played, (QList<QString>{"selection", "selection"}));
        // No such tab.
        tabs.setTab(5);
        tabs.setTab(-1);
        QCOMPARE(tabs.tab(), 4);
        // Of the five calls only setTab(2) and setTab(4) counted; 5 and -1 lie outside the tabs 0
        // to 4.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(haptics.played.size(), 2);
    }

    // The free pages go back once, after the last of the changes in a row has stood a while, and
    // once after the views say every tab is made; a choice of the tab already shown changes nothing.
    void settlesOnceAfterTheLastChange()
    {
        RecordingHaptics haptics;
        MainTabsModel tabs;
        QSignalSpy settled(&tabs, &MainTabsModel::settled);
        QElapsedTimer since;
        since.start();
        tabs.setTab(1);
        // Short enough that the first change has not settled yet. Were settleAfter 1000 ms, the
        // second change would come at about 400 ms, and a timer kept from the first would fire
        // some 600 ms later, below the 900 ms asked for.
        QTest::qWait(int(MainTabsModel::settleAfter.count()) * 2 / 5);
        // Restarted before the change, not after it, so the measured time cannot come out shorter
        // than the model's own wait.
        since.start();
        tabs.setTab(3);
        tabs.setTab(3);
        QVERIFY(settled.wait(int(MainTabsModel::settleAfter.count()) * 5));
        // A coarse timer may fire up to 5 % early; one left running from the first change would have
        // fired 40 % early.
        QVERIFY2(since.elapsed() >= MainTabsModel::settleAfter.count() * 9 / 10,
                 qPrintable(QString::number(since.elapsed())));
        // Long enough for a second, unwanted settling to show up in the count.
        QTest::qWait(int(MainTabsModel::settleAfter.count()) + 200);
        QCOMPARE(settled.count(), 1);

        tabs.setTab(3);
        QTest::qWait(int(MainTabsModel::settleAfter.count()) + 200);
        QCOMPARE(settled.count(), 1);

        tabs.made();
        // The spy's wait() needs a signal that arrives after it is called, so one sent from within
        // made() itself would not pass.
        QVERIFY(settled.wait(int(MainTabsModel::settleAfter.count()) * 5));
        QCOMPARE(settled.count(), 2);
    }
};

QTEST_MAIN(MainTabsTest)
#include "tst_main_tabs.moc"
