// The hub's pages, their stored layout, and the folders and tiles made from them.

#include "support/MemorySecretStore.h"
#include "support/TestSupport.h"

#include "app/HubFolder.h"
#include "app/HubLayout.h"
#include "app/HubPage.h"
#include "app/PagesSettingsModel.h"
#include "client/LinkClient.h"
#include "kit/AppLook.h"
#include "kit/QuillLook.h"
#include "mypages/MakePageSheetModel.h"
#include "mypages/MyPages.h"
#include "platform/Defaults.h"

#include <QColor>
#include <QSignalSpy>
#include <QtTest>

struct HubLayoutTestAccess
{
    // A layout that reads what is stored now, as the program's first use does.
    static std::unique_ptr<HubLayout> fresh() { return std::unique_ptr<HubLayout>(new HubLayout); }
};

namespace {

class FakeMyPages : public MyPages
{
    const Scope m_scope{*this};
};

MyPage pageOf(const QString &title, const QString &symbol, quint32 color, int buttons)
{
    MyPage page;
    page.id = QUuid::createUuid();
    page.title = title;
    page.symbol = symbol;
    page.color = color;
    for (int i = 0; i < buttons; ++i)
        page.blocks.append(MyBlock{{}, QUuid::createUuid(), MyBlock::Kind::command, "Lock", "lock", "lock.fill"});
    return page;
}

QVariant stored(const QString &key)
{
    return platform::standardDefaults()->value(key);
}

void store(const QString &key, const QString &value)
{
    if (!value.isNull())
        platform::standardDefaults()->setValue(key, value);
}

QStringList names(const QList<HubPage> &pages)
{
    QStringList list;
    for (HubPage page : pages)
        list << HubPages::rawValue(page);
    return list;
}

const QStringList everyPage{"deck",     "toss",    "wingman",   "translate", "parcels", "weather",
                            "trackpad", "printer", "shortcuts", "sound",     "tapIn",   "googleHome"};

// `first` followed by every page it leaves out, in declaration order.
QStringList startingWith(const QStringList &first)
{
    QStringList order = first;
    for (const QString &page : everyPage) {
        if (!first.contains(page))
            order << page;
    }
    return order;
}

} // namespace

class HubTest : public QObject
{
    Q_OBJECT

    // The tiles follow the names the connection learns.
    LinkClient client{std::make_shared<MemorySecretStore>()};
    const LinkClient::Scope clientInPlace{client};
    std::unique_ptr<HubLayout> layout;
    std::optional<HubLayout::Scope> layoutInPlace;

    // A layout read from what is stored now, in place as the program's one.
    HubLayout &freshLayout()
    {
        layoutInPlace.reset();
        layout = HubLayoutTestAccess::fresh();
        layoutInPlace.emplace(*layout);
        return *layout;
    }

    QStringList tileTitles(const HubGridModel &grid)
    {
        QStringList titles;
        for (const QVariant &tile : grid.tiles())
            titles << tile.toMap().value("title").toString();
        return titles;
    }

private slots:
    void init()
    {
        testsupport::clearDefaults();
        freshLayout();
    }

    void cleanup()
    {
        layoutInPlace.reset();
        layout.reset();
    }

    void rawValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("page"); // empty: no page
        for (const QString &page : everyPage)
            QTest::newRow(qPrintable(page)) << page << page;
        QTest::newRow("first letter upper") << "TapIn"
                                            << "";
        QTest::newRow("all lower") << "tapin"
                                   << "";
        QTest::newRow("blank inside") << "tap In"
                                      << "";
        QTest::newRow("blank beside") << "deck "
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("folder name") << "control"
                                     << "";
    }

    void rawValues()
    {
        QFETCH(QString, text);
        QFETCH(QString, page);
        const auto made = HubPages::fromRawValue(text);
        QCOMPARE(made.has_value(), !page.isEmpty());
        if (made)
            QCOMPARE(HubPages::rawValue(*made), page);
    }

    void allCasesInDeclarationOrder() { QCOMPARE(names(HubPages::allCases()), everyPage); }

    void info_data()
    {
        QTest::addColumn<QString>("word"); // null: nothing stored
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<uint>("color");
        const QString none;
        QTest::newRow("deck, nothing stored") << none << "deck"
                                              << "Deck"
                                              << "Buttons for your Mac"
                                              << "square.grid.3x3.fill" << 0x7B4FD6u;
        QTest::newRow("deck, PC") << "PC"
                                  << "deck"
                                  << "Deck"
                                  << "Buttons for your PC"
                                  << "square.grid.3x3.fill" << 0x7B4FD6u;
        // An empty stored word is used as it is, trailing blank and all.
        QTest::newRow("deck, empty word") << ""
                                          << "deck"
                                          << "Deck"
                                          << "Buttons for your "
                                          << "square.grid.3x3.fill" << 0x7B4FD6u;
        QTest::newRow("toss, PC") << "PC"
                                  << "toss"
                                  << "Toss"
                                  << "Send to your PC"
                                  << "paperplane.fill" << 0xE8830Cu;
        QTest::newRow("shortcuts, nothing stored") << none << "shortcuts"
                                                   << "Shortcuts"
                                                   << "Run on the Mac"
                                                   << "square.stack.3d.up.fill" << 0x9B5DE5u;
        QTest::newRow("shortcuts, PC") << "PC"
                                       << "shortcuts"
                                       << "Shortcuts"
                                       << "Run on the PC"
                                       << "square.stack.3d.up.fill" << 0x9B5DE5u;
        QTest::newRow("tapIn keeps its title") << "PC"
                                               << "tapIn"
                                               << "Red Av"
                                               << "Home or away"
                                               << "sensor.tag.radiowaves.forward.fill" << 0x4A4F5Au;
        QTest::newRow("googleHome") << none << "googleHome"
                                    << "Google Home"
                                    << "Lights, TV and more"
                                    << "homekit" << 0x1A8F5Cu;
    }

    void info()
    {
        QFETCH(QString, word);
        QFETCH(QString, page);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, symbol);
        QFETCH(uint, color);
        store("words.computer", word);
        const HubPages::Info info = HubPages::info(*HubPages::fromRawValue(page));
        QCOMPARE(info, (HubPages::Info{title, subtitle, symbol, color}));
        // Every page opens its own screen of the table.
        QCOMPARE(HubPages::screen(*HubPages::fromRawValue(page)), page);
    }

    void theWordIsReadAtEachCall()
    {
        QCOMPARE(HubPages::info(HubPage::deck).subtitle, QStringLiteral("Buttons for your Mac"));
        store("words.computer", "PC");
        QCOMPARE(HubPages::info(HubPage::deck).subtitle, QStringLiteral("Buttons for your PC"));
        QCOMPARE(HubFolders::title(HubFolder::control), QStringLiteral("Control the PC"));
    }

    void storedLayout_data()
    {
        QTest::addColumn<QString>("order");  // null: absent
        QTest::addColumn<QString>("hidden"); // null: absent
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("expectedHidden"); // sorted
        const QString none;
        QTest::newRow("nothing stored") << none << none << everyPage << QStringList();
        QTest::newRow("sound, deck") << "sound,deck" << none << startingWith({"sound", "deck"}) << QStringList();
        QTest::newRow("unknown name") << "sound,nothing,deck" << none << startingWith({"sound", "deck"})
                                      << QStringList();
        QTest::newRow("other letter case") << "Sound,deck" << none << startingWith({"deck"}) << QStringList();
        QTest::newRow("blank beside a name") << "sound ,deck" << none << startingWith({"deck"}) << QStringList();
        QTest::newRow("empty pieces") << ",,deck," << none << everyPage << QStringList();
        QTest::newRow("empty text") << ""
                                    << "" << everyPage << QStringList();
        QTest::newRow("a page twice") << "printer,deck,printer" << none
                                      << QStringList{"printer", "deck", "printer"}
                + startingWith({"printer", "deck"}).mid(2)
                                      << QStringList();
        QTest::newRow("hidden twice, unknown piece")
            << none << "printer,,nothing,printer,Deck" << everyPage << QStringList{"printer"};
        QTest::newRow("hidden pages") << none << "sound,deck" << everyPage << QStringList{"deck", "sound"};
    }

    void storedLayout()
    {
        QFETCH(QString, order);
        QFETCH(QString, hidden);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, expectedHidden);
        store(HubLayout::orderKey, order);
        store(HubLayout::hiddenKey, hidden);
        const HubLayout &read = freshLayout();
        QCOMPARE(names(read.order()), expected);
        QStringList hiddenNames = names(QList<HubPage>(read.hidden().begin(), read.hidden().end()));
        hiddenNames.sort();
        QCOMPARE(hiddenNames, expectedHidden);
        // A hidden page keeps its place in the order and is only left out of the visible ones.
        QStringList visible = expected;
        for (const QString &page : expectedHidden)
            visible.removeAll(page);
        QCOMPARE(names(read.visible()), visible);
        // Reading writes nothing.
        QCOMPARE(stored(HubLayout::orderKey).isValid(), !order.isNull());
        QCOMPARE(stored(HubLayout::hiddenKey).isValid(), !hidden.isNull());
    }

    void move_data()
    {
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<int>("destination");
        QTest::addColumn<QStringList>("expected"); // empty: nothing moved and nothing stored
        QTest::newRow("first to the end")
            << QList<int>{0} << 12
            << QStringList{"toss",    "wingman",   "translate", "parcels", "weather",    "trackpad",
                           "printer", "shortcuts", "sound",     "tapIn",   "googleHome", "deck"};
        // Down by one: it lands before the page that stood two places on.
        QTest::newRow("down past one") << QList<int>{0} << 2 << startingWith({"toss", "deck"});
        QTest::newRow("onto itself") << QList<int>{3} << 3 << everyPage;
        QTest::newRow("just below itself") << QList<int>{3} << 4 << everyPage;
        QTest::newRow("sound before deck") << QList<int>{9} << 0 << startingWith({"sound"});
        QTest::newRow("several up, keeping their order")
            << QList<int>{10, 2, 9} << 1
            << QStringList{"deck",    "wingman", "sound",    "tapIn",   "toss",      "translate",
                           "parcels", "weather", "trackpad", "printer", "shortcuts", "googleHome"};
        QTest::newRow("several down") << QList<int>{0, 2} << 5
                                      << QStringList{"toss",      "translate", "parcels",  "deck",
                                                     "wingman",   "weather",   "trackpad", "printer",
                                                     "shortcuts", "sound",     "tapIn",    "googleHome"};
        QTest::newRow("positions outside the order are ignored")
            << QList<int>{-1, 0, 12, 40} << 2 << startingWith({"toss", "deck"});
        QTest::newRow("destination beyond the end") << QList<int>{0} << 13 << QStringList();
        QTest::newRow("destination before the start") << QList<int>{0} << -1 << QStringList();
    }

    void move()
    {
        QFETCH(QList<int>, positions);
        QFETCH(int, destination);
        QFETCH(QStringList, expected);
        QSignalSpy changed(layout.get(), &HubLayout::changed);
        layout->move(positions, destination);
        if (expected.isEmpty()) {
            QCOMPARE(names(layout->order()), everyPage);
            QVERIFY(!stored(HubLayout::orderKey).isValid());
            QCOMPARE(changed.count(), 0);
            return;
        }
        QCOMPARE(names(layout->order()), expected);
        QCOMPARE(stored(HubLayout::orderKey).toString(), expected.join(','));
        QVERIFY(!stored(HubLayout::hiddenKey).isValid());
        QCOMPARE(changed.count(), 1);
        // What was stored reads back the same.
        QCOMPARE(names(freshLayout().order()), expected);
    }

    void moveKeepsADoubleNamedPageByPosition()
    {
        store(HubLayout::orderKey, "deck,toss,deck");
        freshLayout().move({2}, 0);
        QCOMPARE(names(layout->order()).mid(0, 3), (QStringList{"deck", "deck", "toss"}));
        QCOMPARE(layout->order().size(), 13);
    }

    void showAndHide()
    {
        QSignalSpy changed(layout.get(), &HubLayout::changed);
        layout->set(HubPage::printer, false);
        QCOMPARE(stored(HubLayout::hiddenKey).toString(), QStringLiteral("printer"));
        QVERIFY(!layout->visible().contains(HubPage::printer));
        layout->set(HubPage::printer, true);
        // Shown again: an empty text, not absent, and back in its place.
        QCOMPARE(stored(HubLayout::hiddenKey), QVariant(QString()));
        QCOMPARE(names(layout->visible()), everyPage);
        // Showing a shown page changes nothing but still stores the key.
        platform::standardDefaults()->remove(HubLayout::hiddenKey);
        layout->set(HubPage::deck, true);
        QCOMPARE(stored(HubLayout::hiddenKey), QVariant(QString()));
        layout->set(HubPage::sound, false);
        layout->set(HubPage::sound, false);
        QCOMPARE(stored(HubLayout::hiddenKey).toString(), QStringLiteral("sound"));
        QCOMPARE(changed.count(), 5);
        QVERIFY(!stored(HubLayout::orderKey).isValid());
        // From views, by raw value; a name of no page is ignored.
        layout->set(QStringLiteral("sound"), true);
        layout->set(QStringLiteral("Sound"), false);
        QVERIFY(layout->hidden().isEmpty());
    }

    void folders()
    {
        QCOMPARE(HubFolders::allCases().size(), 4);
        QStringList titles;
        QList<HubPage> all;
        for (HubFolder folder : HubFolders::allCases()) {
            titles << HubFolders::title(folder);
            all += HubFolders::members(folder);
            QCOMPARE(HubFolders::fromRawValue(HubFolders::rawValue(folder)), folder);
        }
        QCOMPARE(titles, (QStringList{"Control the Mac", "Home & Devices", "Out & About", "Talk & Share"}));
        QVERIFY(!HubFolders::fromRawValue("Control"));
        // Every page is in exactly one folder.
        QCOMPARE(all.size(), 12);
        QCOMPARE(QSet<HubPage>(all.begin(), all.end()).size(), 12);
        store("words.computer", "");
        QCOMPARE(HubFolders::title(HubFolder::control), QStringLiteral("Control the "));
    }

    void counts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<QString>("buttons");
        QTest::newRow("none") << 0 << "0 pages"
                              << "0 buttons";
        QTest::newRow("one") << 1 << "1 page"
                             << "1 button";
        QTest::newRow("five") << 5 << "5 pages"
                              << "5 buttons";
    }

    void counts()
    {
        QFETCH(int, count);
        QFETCH(QString, pages);
        QFETCH(QString, buttons);
        QCOMPARE(HubFolders::pagesText(count), pages);
        QCOMPARE(HubFolders::buttonsText(count), buttons);
    }

    void grid_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("hidden");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("controlSymbols"); // when the control folder shows
        QTest::addColumn<QString>("controlCount");
        const QStringList control{"square.grid.3x3.fill", "rectangle.and.hand.point.up.left.filled",
                                  "square.stack.3d.up.fill", "speaker.wave.2.fill",
                                  "sensor.tag.radiowaves.forward.fill"};
        const QStringList folders{"Control the Mac", "Home & Devices", "Out & About", "Talk & Share"};
        QTest::newRow("nothing stored") << QString() << QString() << folders << control << "5 pages";
        QTest::newRow("sound before deck")
            << "sound,deck" << QString() << folders
            << QStringList{control[3], control[0], control[1], control[2], control[4]} << "5 pages";
        // Past pages of other folders only: nothing changes.
        QTest::newRow("deck past other folders")
            << "toss,wingman,translate,deck" << QString() << folders << control << "5 pages";
        QTest::newRow("one control page shown")
            << QString() << "deck,trackpad,shortcuts,tapIn" << folders << QStringList{control[3]} << "1 page";
        QTest::newRow("a folder all hidden")
            << QString() << "googleHome,printer" << QStringList{"Control the Mac", "Out & About", "Talk & Share"}
            << control << "5 pages";
        QTest::newRow("everything hidden") << QString() << everyPage.join(',') << QStringList() << QStringList() << "";
    }

    void grid()
    {
        QFETCH(QString, order);
        QFETCH(QString, hidden);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, controlSymbols);
        QFETCH(QString, controlCount);
        store(HubLayout::orderKey, order);
        store(HubLayout::hiddenKey, hidden);
        freshLayout();
        const HubGridModel grid;
        QCOMPARE(tileTitles(grid), titles);
        if (controlSymbols.isEmpty())
            return;
        const QVariantMap control = grid.tiles().first().toMap();
        // The tile holds the first four, which it draws, and counts them all.
        const qsizetype drawn = std::min<qsizetype>(4, controlSymbols.size());
        QCOMPARE(control.value("symbols").toStringList(), controlSymbols.first(drawn));
        QCOMPARE(control.value("colors").toList().size(), drawn);
        QCOMPARE(control.value("count").toString(), controlCount);
        QVERIFY(control.value("mine").toStringList().isEmpty());
        // The folder screen opens on these pages in this order.
        HubFolderModel folder;
        folder.setPages(control.value("pages").toStringList());
        QStringList shown;
        for (const QVariant &tile : folder.tiles())
            shown << tile.toMap().value("symbol").toString();
        QCOMPARE(shown, controlSymbols);
    }

    void gridFollowsTheLayout()
    {
        const HubGridModel grid;
        QSignalSpy changed(&grid, &HubGridModel::tilesChanged);
        layout->set(HubPage::googleHome, false);
        layout->set(HubPage::printer, false);
        QCOMPARE(tileTitles(grid), (QStringList{"Control the Mac", "Out & About", "Talk & Share"}));
        layout->set(HubPage::printer, true);
        QCOMPARE(tileTitles(grid).at(1), QStringLiteral("Home & Devices"));
        QCOMPARE(changed.count(), 3);
    }

    // A user page's tile says its count of buttons as the tile reads it, and a page that gains
    // or loses buttons changes that tile's subtitle, and only that role of it.
    void userPageSubtitlesFollowTheirButtons()
    {
        FakeMyPages mine;
        MyPage lights = pageOf("Lights", "lightbulb.fill", 0x123456, 1);
        const MyPage empty = pageOf("Empty", "star", 0xABCDEF, 0);
        mine.setPages({lights, empty});
        HubFolderModel folder;
        folder.setMine({lights.id.toString(QUuid::WithoutBraces), empty.id.toString(QUuid::WithoutBraces)});
        QAbstractItemModel &rows = *folder.rows();
        const int subtitle = rows.roleNames().key("subtitle");
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.index(0, 0).data(subtitle).toString(), QStringLiteral("1 button"));
        QCOMPARE(rows.index(1, 0).data(subtitle).toString(), QStringLiteral("0 buttons"));

        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
        lights.blocks.append(pageOf("", "", 0, 1).blocks);
        mine.setPages({lights, empty});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
        QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{subtitle});
        QCOMPARE(rows.index(0, 0).data(subtitle).toString(), QStringLiteral("2 buttons"));
        QCOMPARE(folder.tiles().first().toMap().value("subtitle").toString(), QStringLiteral("2 buttons"));
    }

    void userPages()
    {
        FakeMyPages mine;
        const HubGridModel grid;
        QSignalSpy changed(&grid, &HubGridModel::tilesChanged);
        QCOMPARE(grid.tiles().size(), 4);
        const MyPage lights = pageOf("Lights", "lightbulb.fill", 0x123456, 1);
        const MyPage empty = pageOf("Empty <b>page</b>", "star", 0xABCDEF, 0);
        mine.setPages({lights, empty});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(grid.tiles().size(), 5);
        const QVariantMap yours = grid.tiles().last().toMap();
        QCOMPARE(yours.value("title").toString(), QStringLiteral("Your pages"));
        QCOMPARE(yours.value("symbols").toStringList(), (QStringList{"lightbulb.fill", "star"}));
        QCOMPARE(yours.value("colors").toList().first().value<QColor>(), QColor(0x12, 0x34, 0x56));
        QCOMPARE(yours.value("count").toString(), QStringLiteral("2 pages"));
        QVERIFY(yours.value("pages").toStringList().isEmpty());

        // The folder screen lists them in the user's order, whatever order it was given.
        HubFolderModel folder;
        QStringList ids = yours.value("mine").toStringList();
        std::reverse(ids.begin(), ids.end());
        folder.setMine(ids);
        QCOMPARE(folder.tiles().size(), 2);
        const QVariantMap first = folder.tiles().first().toMap();
        QCOMPARE(first.value("title").toString(), QStringLiteral("Lights"));
        QCOMPARE(first.value("subtitle").toString(), QStringLiteral("1 button"));
        QCOMPARE(first.value("screen").toString(), QStringLiteral("myPage"));
        QCOMPARE(first.value("pageID").toString(), lights.id.toString(QUuid::WithoutBraces));
        QCOMPARE(folder.tiles().last().toMap().value("subtitle").toString(), QStringLiteral("0 buttons"));

        // A page deleted meanwhile leaves the folder screen at once; the last one takes the tile.
        QSignalSpy folderChanged(&folder, &HubFolderModel::tilesChanged);
        mine.setPages({empty});
        QCOMPARE(folderChanged.count(), 1);
        QCOMPARE(folder.tiles().size(), 1);
        mine.setPages({});
        QCOMPARE(grid.tiles().size(), 4);
        QVERIFY(folder.tiles().isEmpty());
    }

    // Thousands of user pages: the tile holds what it draws and hands its screen the store's list
    // itself; the screen's rows are made on the pool and follow the store, a deleted page leaving
    // as one removal and a page made since (not among the ids it was given) never coming.
    void manyUserPages()
    {
        FakeMyPages mine;
        const int count = int(KeyedRows<MyPage, QUuid>::madeElsewhereFrom) + 10;
        QList<MyPage> many;
        for (int i = 0; i < count; ++i)
            many.append(pageOf(QStringLiteral("Page %1").arg(i), i % 2 ? "star" : "bolt", 0x100000 + i, i % 3));
        mine.setPages(many);
        const HubGridModel grid;
        const QVariantMap yours = grid.tiles().last().toMap();
        QCOMPARE(yours.value("symbols").toStringList(), (QStringList{"bolt", "star", "bolt", "star"}));
        QCOMPARE(yours.value("colors").toList().size(), 4);
        QCOMPARE(yours.value("colors").toList().at(3).value<QColor>(), QColor(0x10, 0x00, 0x03));
        QCOMPARE(yours.value("count").toString(), QStringLiteral("%1 pages").arg(count));
        const PageIds ids = yours.value("mine").value<PageIds>();
        QCOMPARE(ids.count(), count);
        QVERIFY(ids.takenFrom(mine.pages()));
        QCOMPARE(ids.ids().at(count - 1), many.last().id);
        QCOMPARE(yours.value("mine").toStringList().at(1), many.at(1).id.toString(QUuid::WithoutBraces));

        HubFolderModel folder;
        folder.setMine(ids);
        // More than a screenful at once, in the store's order; the rest as one insertion after.
        KeyedListModel &rows = *folder.rows();
        QVERIFY2(rows.rowCount() >= 32 && rows.rowCount() < count, qPrintable(QString::number(rows.rowCount())));
        QCOMPARE(rows.get(rows.rowCount() - 1).value("title").toString(),
                 QStringLiteral("Page %1").arg(rows.rowCount() - 1));
        QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
        QTRY_COMPARE(rows.rowCount(), count);
        QCOMPARE(inserted.count(), 1);
        const QVariantMap last = rows.get(count - 1);
        QCOMPARE(last.value("title").toString(), QStringLiteral("Page %1").arg(count - 1));
        QCOMPARE(last.value("subtitle").toString(), HubFolders::buttonsText((count - 1) % 3));
        QCOMPARE(last.value("screen").toString(), QStringLiteral("myPage"));
        QCOMPARE(last.value("pageID").toString(), many.last().id.toString(QUuid::WithoutBraces));
        QCOMPARE(last.value("color").value<QColor>(), QColor::fromRgb(0x100000 + count - 1));

        QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
        QList<MyPage> next = many;
        next.removeAt(1);
        next.prepend(pageOf("Made since", "star", 0, 0));
        mine.setPages(next);
        QTRY_COMPARE(rows.rowCount(), count - 1);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(rows.get(0).value("title").toString(), QStringLiteral("Page 0"));
        QCOMPARE(rows.get(1).value("title").toString(), QStringLiteral("Page 2"));

        // A few of the many given as texts, after a hub page: those, in the store's order.
        HubFolderModel some;
        some.setPages({"toss"});
        some.setMine(QStringList{next.last().id.toString(QUuid::WithoutBraces), next.at(1).id.toString()});
        QTRY_COMPARE(some.rows()->rowCount(), 3);
        QCOMPARE(some.rows()->get(0).value("screen").toString(), QStringLiteral("toss"));
        QCOMPARE(some.rows()->get(0).value("pageID").toString(), QString());
        QCOMPARE(some.rows()->get(1).value("title").toString(), QStringLiteral("Page 0"));
        QCOMPARE(some.rows()->get(2).value("title").toString(), QStringLiteral("Page %1").arg(count - 1));
    }

    void border_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<bool>("cyan");
        QTest::newRow("quill") << "quill" << true;
        QTest::newRow("system") << "system" << false;
        QTest::newRow("black") << "black" << false;
        QTest::newRow("no such swatch") << "plaid" << false;
    }

    void border()
    {
        QFETCH(QString, background);
        QFETCH(bool, cyan);
        const HubGridModel grid;
        QSignalSpy changed(&grid, &HubGridModel::borderChanged);
        AppLook::shared().setBackground(background);
        QColor expected = QuillLook::cyan();
        expected.setAlphaF(0.25f);
        QCOMPARE(grid.border(), cyan ? expected : QColor(Qt::transparent));
        AppLook::shared().setBackground(QStringLiteral("system"));
    }

    // The Pages tab: a switch shows or hides its hub page, a drop moves it, rows are positions
    // (a stored order may name a page twice), and titles follow the computer word.
    void pagesTabHubRows()
    {
        store(HubLayout::orderKey, "deck,toss,deck");
        freshLayout();
        PagesSettingsModel tab;
        KeyedListModel *rows = tab.hubPages();
        QCOMPARE(rows->rowCount(), 13); // the stored three, then the ten it does not name
        QCOMPARE(rows->get(0).value("page").toString(), QStringLiteral("deck"));
        QCOMPARE(rows->get(2).value("page").toString(), QStringLiteral("deck"));
        QCOMPARE(rows->get(2).value("title").toString(), QStringLiteral("Deck"));

        tab.setShown(1, false);
        QVERIFY(layout->hidden().contains(HubPage::toss));
        QCOMPARE(stored(HubLayout::hiddenKey).toString(), QStringLiteral("toss"));
        QCOMPARE(rows->get(1).value("shown").toBool(), false);
        tab.setShown(1, true);
        QCOMPARE(stored(HubLayout::hiddenKey).toString(), QString());

        // A hidden page can still be moved; to the end, the others keep their order.
        platform::standardDefaults()->remove(HubLayout::orderKey);
        freshLayout();
        PagesSettingsModel fresh;
        fresh.setShown(0, false);
        QStringList expected = layout->property("order").toStringList();
        expected.append(expected.takeFirst());
        fresh.moveHubPage(0, 11);
        QCOMPARE(stored(HubLayout::orderKey).toString(), expected.join(','));
        QCOMPARE(fresh.hubPages()->get(11).value("page").toString(), expected.last());
        QCOMPARE(fresh.hubPages()->get(11).value("shown").toBool(), false);
        // And back to the start.
        fresh.moveHubPage(11, 0);
        expected.prepend(expected.takeLast());
        QCOMPARE(stored(HubLayout::orderKey).toString(), expected.join(','));
    }

    // The user's pages: a swipe removes the row's page and stores the rest, the last leaving an
    // empty list; a page made elsewhere brings the hub's tile.
    void pagesTabMyPages()
    {
        FakeMyPages mine;
        const MyPage a = pageOf("A", "star", 1, 1);
        const MyPage b = pageOf("B", "star", 2, 0);
        mine.setPages({a, b, a});
        PagesSettingsModel tab;
        tab.removeMyPage(1);
        QCOMPARE(mine.pages(), (QList<MyPage>{a, a}));
        tab.removeMyPage(5);
        QCOMPARE(mine.pages().size(), 2);
        tab.removeMyPage(0);
        tab.removeMyPage(0);
        QCOMPARE(stored(MyPages::storedKey), QVariant(QByteArray("[]")));

        const HubGridModel grid;
        QCOMPARE(grid.tiles().size(), 4);
        MakePageSheetModel sheet;
        sheet.setDescribe("lock my Mac");
        sheet.make();
        QCOMPARE(grid.tiles().size(), 5);
        QCOMPARE(grid.tiles().last().toMap().value("title").toString(), QStringLiteral("Your pages"));
    }
};

QTEST_GUILESS_MAIN(HubTest)
#include "tst_hub.moc"
