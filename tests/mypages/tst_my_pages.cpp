// The user pages' store in the real defaults file, and the page builder with its symbols.

#include "support/TestSupport.h"

#include "kit/LookColors.h"
#include "kit/Symbols.h"
#include "mypages/MyPages.h"
#include "platform/Defaults.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A store that reads what is stored now, as the program's first use does; the shared one while
// it lives.
class FreshPages : public MyPages
{
    // Being a member, the scope ends with the store, so closing a block in a test ends one run of
    // the program. Some tests make a second store while the first still lives, to read back what
    // it saved.
    const Scope m_scope{*this};
};

// A key that was never written gives an invalid QVariant, which the tests use as proof that
// nothing was saved or kept aside.
QVariant stored(const QString &key)
{
    return platform::standardDefaults()->value(key);
}

// Call this before making a FreshPages: a store that already exists does not look at the key
// again.
void store(const QString &key, const QVariant &value)
{
    platform::standardDefaults()->setValue(key, value);
}

// Both ids are in upper case, the form a save writes, so they can be compared directly with the
// saved text.
const QString pageID = QStringLiteral("7C7CF2AA-1234-4ABC-9DEF-0123456789AB");
const QString blockID = QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3");

// A stored list of one page of one block, with the given page's "color" and block text.
QByteArray onePage(const QString &color, const QString &block)
{
    // The color goes in without quotes, so a caller passes a raw JSON token: 8158450, 1.5, null,
    // or "1" with its own quotes to make it text.
    return QStringLiteral(R"([{"id":"%1","title":"Lights","symbol":"lightbulb.fill","color":%2,"blocks":[%3]}])")
        .arg(pageID, color, block)
        .toUtf8();
}

QString blockText(const QString &kind = "command", const QString &id = blockID)
{
    // Only the kind and the id vary; the rest stays valid, so a row that fails to load fails for
    // the one thing it changed.
    return QStringLiteral(R"({"id":"%1","kind":"%2","title":"Lock","value":"lock my Mac","symbol":"lock.fill"})")
        .arg(id, kind);
}

// One command and one note. The fixed draw gives each page the same accent, while the ids are new
// on each call, so two pages of the same title are still different pages.
MyPage pageNamed(const QString &title)
{
    return MyPages::build("lock my Mac, note: hi", title, [](int) { return 1; });
}

// Takes a pointer to a member, so one helper serves the titles, the values and the symbols.
QStringList texts(const QList<MyBlock> &blocks, QString MyBlock::*field)
{
    QStringList out;
    for (const MyBlock &block : blocks)
        out << block.*field;
    return out;
}

QStringList kinds(const QList<MyBlock> &blocks)
{
    QStringList out;
    for (const MyBlock &block : blocks)
        out << MyBlockKinds::rawValue(block.kind);
    return out;
}

} // namespace

// These tests need only the defaults file. It is cleared before each test and before each data
// row, so a test sees just what it stored itself.
class MyPagesTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { testsupport::clearDefaults(); }

    void loading_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("pages"); // -1: unreadable bytes, kept aside
        // The one good list. The row below stores the same characters as a string, so only the
        // stored type differs.
        const QByteArray good = onePage("8158450", blockText());
        QTest::newRow("a page") << QVariant(good) << 1;
        QTest::newRow("nothing stored") << QVariant() << 0;
        // A value of another type counts as nothing stored: the list is empty and nothing is kept
        // aside. Only bytes that fail to read are kept.
        QTest::newRow("text, not bytes") << QVariant(QString::fromUtf8(good)) << 0;
        QTest::newRow("a number") << QVariant(7) << 0;
        QTest::newRow("not JSON") << QVariant(QByteArray("[{")) << -1;
        QTest::newRow("not an array") << QVariant(QByteArray("{}")) << -1;
        // The byte FF cannot occur in UTF-8, so the list is refused as a whole even though its
        // brackets and quotes are in order.
        QTest::newRow("not UTF-8") << QVariant(QByteArray("[\"\xff\"]")) << -1;
        QTest::newRow("an unknown kind") << QVariant(onePage("1", blockText("button"))) << -1;
        // Kinds are matched exactly: "command" reads and "Command" does not.
        QTest::newRow("a kind in another case") << QVariant(onePage("1", blockText("Command"))) << -1;
        // One past the largest unsigned 32-bit number. It has to be refused, not wrapped round to
        // 0; the next row shows that 4294967295 itself still reads.
        QTest::newRow("color 2^32") << QVariant(onePage("4294967296", blockText())) << -1;
        QTest::newRow("color 2^32 - 1") << QVariant(onePage("4294967295", blockText())) << 1;
        QTest::newRow("color 1.5") << QVariant(onePage("1.5", blockText())) << -1;
        QTest::newRow("color -1") << QVariant(onePage("-1", blockText())) << -1;
        QTest::newRow("color as text") << QVariant(onePage("\"1\"", blockText())) << -1;
        QTest::newRow("a bad UUID") << QVariant(
            onePage("1", blockText("command", "0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2DX")))
                                    << -1;
        // QUuid would accept the braces by itself, so the store must check the form more strictly:
        // 36 characters with the hyphens in place, in either case of letter.
        QTest::newRow("a braced UUID") << QVariant(onePage("1", blockText("command", "{" + blockID + "}"))) << -1;
        QTest::newRow("a short UUID") << QVariant(onePage("1", blockText("command", QString(blockID).remove('-'))))
                                      << -1;
        QTest::newRow("lower-case UUIDs") << QVariant(
            onePage("1", blockText("command", blockID.toLower())).replace(pageID.toUtf8(), pageID.toLower().toUtf8()))
                                          << 1;
        // This block has no "symbol". One missing key makes the whole list unreadable; there is no
        // default for it and the block is not skipped.
        QTest::newRow("a missing key") << QVariant(
            onePage("1", R"({"id":")" + blockID + R"(","kind":"note","title":"","value":""})"))
                                       << -1;
        QTest::newRow("a null") << QVariant(onePage("null", blockText())) << -1;
        // The block's text has a single opening brace, so the replacement adds the extra key
        // exactly once. Unknown keys are passed over, nested values included.
        QTest::newRow("an unknown key") << QVariant(
            onePage("1", blockText().replace("{", R"({"extra":[1,{"deep":true}],)")))
                                        << 1;
        QTest::newRow("an empty list") << QVariant(QByteArray("[]")) << 0;
    }

    // What is stored is read once, when the store is made; anything that does not read leaves
    // the list empty and is kept aside, so the next save cannot lose it.
    void loading()
    {
        QFETCH(QVariant, value);
        QFETCH(int, pages);
        // An invalid value stands for an absent key, so nothing is written for that row.
        if (value.isValid())
            store(MyPages::storedKey, value);
        FreshPages mine;
        // The -1 of the unreadable rows becomes 0 here: a list that does not read gives no pages.
        QCOMPARE(mine.pages().size(), qMax(pages, 0));
        // Reading never rewrites the key. Even unreadable bytes stay where they were until a save
        // replaces them.
        QCOMPARE(stored(MyPages::storedKey), value);
        QCOMPARE(stored(MyPages::unreadableKey), pages < 0 ? value : QVariant());
        if (pages == 1) {
            const MyPage &page = mine.pages().first();
            QCOMPARE(page.id, QUuid::fromString(pageID));
            QCOMPARE(page.blocks.first().id, QUuid::fromString(blockID));
            QCOMPARE(page.blocks.first().kind, MyBlock::Kind::command);
            QCOMPARE(page.title, QStringLiteral("Lights"));
        }
    }

    // Every unreadable list is kept aside: what was kept first stays, a later one goes under a
    // key of its own, and the same list met again at the next start is not kept twice.
    void everyUnreadableListIsKeptAside()
    {
        // Traced: "first" goes under unreadableKey, the second start finds the same bytes there
        // and adds nothing, "second" goes to place 2 and "third" to place 3.
        store(MyPages::storedKey, QByteArray("first"));
        {
            FreshPages once;
        }
        {
            FreshPages sameAgain;
        }
        store(MyPages::storedKey, QByteArray("second"));
        {
            FreshPages twice;
            // The save puts an empty list over "second", so from here on the copy kept aside is
            // the only one.
            twice.save();
        }
        store(MyPages::storedKey, QByteArray("third"));
        FreshPages thrice;
        QCOMPARE(stored(MyPages::unreadableKey), QVariant(QByteArray("first")));
        QCOMPARE(stored(MyPages::unreadableKeyAt(2)), QVariant(QByteArray("second")));
        QCOMPARE(stored(MyPages::unreadableKeyAt(3)), QVariant(QByteArray("third")));
        // Had the repeated start kept "first" twice, the later lists would have moved up one place
        // and this key would be filled.
        QVERIFY(!stored(MyPages::unreadableKeyAt(4)).isValid());
    }

    // Whatever text a page holds, what was saved reads back at the next start: a surrogate
    // that is not half of a pair as U+FFFD, everything else as it was.
    void everyTextReadsBackAfterASave()
    {
        // The first surrogate is followed by a letter and the last one by nothing, so neither
        // forms a pair and each becomes one U+FFFD.
        MyPage page = pageNamed(QString(QChar(0xd800)) + u"Lights"_qs + QChar(0xdc00));
        // The control characters, the noncharacter U+FFFF and the emoji, which is a proper pair,
        // must come back unchanged. Only the lone surrogate at the end is replaced.
        page.blocks.first().value = QString(QChar(0)) + u"\u0001\t\uFFFF\U0001F600"_qs + QChar(0xdbff);
        {
            FreshPages mine;
            mine.setPages({page});
            mine.save();
        }
        FreshPages again;
        QCOMPARE(again.pages().size(), 1);
        QCOMPARE(again.pages().first().title, u"\ufffdLights\ufffd"_qs);
        QCOMPARE(again.pages().first().blocks.first().value,
                 QString(QChar(0)) + u"\u0001\t\uFFFF\U0001F600\ufffd"_qs);
        // The saved text was read as a valid list; had it been refused, its bytes would be here.
        QVERIFY(!stored(MyPages::unreadableKey).isValid());
    }

    // Saving writes the whole list: UUIDs in upper case, every key, an unknown key gone, and it
    // reads back as it was.
    void savingWritesTheWholeList()
    {
        // Lowering the whole block gives a lower-case id, which shows that the save restores upper
        // case, and lower-case words, which must stay as they are.
        store(MyPages::storedKey, onePage("8158450", blockText().toLower().replace("{", R"({"extra":1,)")));
        FreshPages mine;
        QCOMPARE(mine.pages().size(), 1);
        mine.setPages(mine.pages() + QList<MyPage>{pageNamed("Second")});
        // setPages() changes the list in memory only; the stored bytes stay the same until save().
        QCOMPARE(stored(MyPages::storedKey).toByteArray(),
                 onePage("8158450", blockText().toLower().replace("{", R"({"extra":1,)")));
        mine.save();
        const QByteArray text = stored(MyPages::storedKey).toByteArray();
        // Keys come out in alphabetical order, at both levels. The text stops at the second page's
        // opening brace because that page's ids are new on each run, so only the start can be
        // compared.
        const QString first = QStringLiteral(R"([{"blocks":[{"id":"%1","kind":"command","symbol":"lock.fill",)"
                                             R"("title":"lock","value":"lock my mac"}],"color":8158450,"id":"%2",)"
                                             R"("symbol":"lightbulb.fill","title":"Lights"},{)")
                                  .arg(blockID, pageID);
        QVERIFY2(text.startsWith(first.toUtf8()), text.constData());
        FreshPages again;
        QCOMPARE(again.pages(), mine.pages());
    }

    // An empty list is written as "[]" and does not remove the key; loading it gives no pages and
    // keeps nothing aside.
    void anEmptyListSavesAnEmptyArray()
    {
        FreshPages mine;
        mine.save();
        QCOMPARE(stored(MyPages::storedKey), QVariant(QByteArray("[]")));
    }

    // An update replaces the first page of that id only, in one change, and saves; an id that is
    // not there changes and writes nothing.
    void update()
    {
        FreshPages mine;
        MyPage first = pageNamed("First");
        // The twin shares the id, and only its title tells the two apart.
        MyPage twin = first;
        twin.title = "Twin";
        mine.setPages({first, twin});
        QSignalSpy changed(&mine, &MyPages::pagesChanged);

        MyPage stranger = pageNamed("Stranger");
        mine.update(stranger);
        QCOMPARE(changed.count(), 0);
        // Setting the list wrote nothing, so the key being absent shows that the update for an
        // unknown id did not save either.
        QVERIFY(!stored(MyPages::storedKey).isValid());

        first.title = "Renamed";
        mine.update(first);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(mine.pages().at(0).title, QStringLiteral("Renamed"));
        QCOMPARE(mine.pages().at(1).title, QStringLiteral("Twin"));
        QCOMPARE(mine.page(first.id)->title, QStringLiteral("Renamed"));
        // No save() was called here: the second store can only see the new title because update()
        // wrote it.
        FreshPages reread;
        QCOMPARE(reread.pages(), mine.pages());
    }

    void aLongListIsReadOnThePool_data()
    {
        QTest::addColumn<QString>("first"); // what happens before the reading is told
        QTest::newRow("nothing") << "nothing";
        QTest::newRow("a caller of pages()") << "pages";
        QTest::newRow("a new list") << "set";
        QTest::newRow("unreadable bytes") << "unreadable";
    }

    // A stored list past readElsewhereFrom is read on the pool: the rows come once it has been,
    // in one change. A caller of pages() meanwhile waits for it and gets the whole list; a list
    // set meanwhile wins over the older one read; one that does not read is kept aside.
    void aLongListIsReadOnThePool()
    {
        QFETCH(QString, first);
        QList<MyPage> many;
        for (int n = 0; many.size() < 2000; ++n)
            many.append(pageNamed(QStringLiteral("Page %1").arg(n)));
        QByteArray bytes = wire::encode(many);
        // Guards the test itself: if the limit were raised above this size, the list would be read
        // at once and the rows below would check the wrong path.
        QVERIFY(bytes.size() >= MyPages::readElsewhereFrom);
        // Cutting the last byte removes the closing bracket, so the bytes stay long enough for the
        // pool but are no longer JSON.
        if (first == "unreadable")
            bytes.chop(1);
        store(MyPages::storedKey, bytes);

        FreshPages mine;
        // The name is shared by two things: the property gives the list model for the rows, while
        // the method pages() gives the list itself.
        KeyedListModel *rows = mine.property("pages").value<KeyedListModel *>();
        QSignalSpy changed(&mine, &MyPages::pagesChanged);
        QVERIFY(!mine.pagesRead());
        QCOMPARE(rows->rowCount(), 0);
        // An unreadable list still ends in one change and counts as read, only with no rows.
        QList<MyPage> expected = first == "unreadable" ? QList<MyPage>() : many;
        if (first == "pages") {
            // This call does not return until the reading is finished, so the list is complete and
            // pagesRead() is true at once, while the rows still wait for the event loop.
            QCOMPARE(mine.pages(), many);
            QVERIFY(mine.pagesRead());
            QCOMPARE(rows->rowCount(), 0); // told from the event loop
        } else if (first == "set") {
            expected = {pageNamed("Only")};
            mine.setPages(expected);
            // The new list is announced at once, without waiting for the pool.
            QCOMPARE(changed.count(), 1);
        }
        QTRY_VERIFY(mine.pagesRead());
        QTRY_COMPARE(rows->rowCount(), expected.size());
        // Leaves time for a second announcement or for the older list to arrive late; the checks
        // after it show that neither happens.
        QTest::qWait(100);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rows->rowCount(), expected.size());
        QCOMPARE(mine.pages(), expected);
        if (!expected.isEmpty())
            QCOMPARE(rows->get(int(expected.size()) - 1).value("title").toString(), expected.last().title);
        QCOMPARE(stored(MyPages::unreadableKey), first == "unreadable" ? QVariant(bytes) : QVariant());
    }

    // The list model follows every change; two pages of one id are both rows.
    void theListModel()
    {
        FreshPages mine;
        KeyedListModel *rows = mine.property("pages").value<KeyedListModel *>();
        QVERIFY(rows);
        MyPage page = pageNamed("Lights");
        // The top byte FF is dropped; 9B, 5D and E5 are the 155, 93 and 229 expected below.
        page.color = 0xFF9B5DE5;
        mine.setPages({page, page});
        QCOMPARE(rows->rowCount(), 2);
        // The second of the twin rows, to show that it is complete and was not merged with the
        // first.
        const QVariantMap row = rows->get(1);
        QCOMPARE(row.value("id").toString(), page.id.toString(QUuid::WithoutBraces));
        QCOMPARE(row.value("title").toString(), QStringLiteral("Lights"));
        // Only the low 24 bits are the colour.
        QCOMPARE(row.value("color").value<QColor>(), QColor(155, 93, 229));
        mine.setPages({});
        QCOMPARE(rows->rowCount(), 0);
    }

    void build_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("symbols");
        // The title keeps what was typed with a capital first letter, while a site's command uses
        // the store's own spelling: "YouTube" sends "open Youtube". The word "note" is taken off
        // the note's value.
        QTest::newRow("the sample")
            << "YouTube, Netflix, Prime Video, volume 30, lock my Mac, note: popcorn in the pantry"
            << QStringList{"command", "command", "command", "command", "command", "note"}
            << QStringList{"YouTube", "Netflix", "Prime Video", "Volume 30", "Lock my Mac", "Note"}
            << QStringList{"open Youtube", "open Netflix", "open Prime Video",
                           "volume 30",    "lock my Mac",  "popcorn in the pantry"}
            << QStringList{"play.rectangle.fill", "tv.fill",   "tv.fill",
                           "speaker.wave.2.fill", "lock.fill", "note.text"};
        QTest::newRow("empty") << "" << QStringList() << QStringList() << QStringList() << QStringList();
        // Pieces that are blank after trimming are dropped, so a run of separators makes no tiles.
        QTest::newRow("only separators") << " ,;\n , ;\t" << QStringList() << QStringList() << QStringList()
                                         << QStringList();
        QTest::newRow("and separates") << "mute and pause" << QStringList{"command", "command"}
                                       << QStringList{"Mute", "Pause"} << QStringList{"mute", "pause"}
                                       << QStringList{"speaker.slash.fill", "pause.fill"};
        // Only a lower-case "and" with words on both sides splits. Here the whole text stays one
        // command, and its symbol comes from "mute", not "pause".
        QTest::newRow("And and edge ands do not")
            << "and mute And pause and" << QStringList{"command"} << QStringList{"And mute And pause and"}
            << QStringList{"and mute And pause and"} << QStringList{"speaker.slash.fill"};
        QTest::newRow("a bare domain") << "example.com/a" << QStringList{"link"} << QStringList{"example.com/a"}
                                       << QStringList{"https://example.com/a"} << QStringList{"link"};
        QTest::newRow("HTTPS in capitals")
            << "HTTPS://Example.com" << QStringList{"link"} << QStringList{"HTTPS://Example.com"}
            << QStringList{"HTTPS://Example.com"} << QStringList{"link"};
        QTest::newRow("https:// goes from the title")
            << "https://a.io/x?https://b" << QStringList{"link"} << QStringList{"a.io/x?b"}
            << QStringList{"https://a.io/x?https://b"} << QStringList{"link"};
        QTest::newRow("http stays") << "http://a.io" << QStringList{"link"} << QStringList{"http://a.io"}
                                    << QStringList{"http://a.io"} << QStringList{"link"};
        // A dot makes a link only when the piece has no space, so this stays a command. The next
        // row shows that a tab does not count as a space.
        QTest::newRow("a dot and a space") << "volume 3.5" << QStringList{"command"} << QStringList{"Volume 3.5"}
                                           << QStringList{"volume 3.5"} << QStringList{"speaker.wave.2.fill"};
        QTest::newRow("a tab is no space") << "a.b\tc" << QStringList{"link"} << QStringList{"a.b\tc"}
                                           << QStringList{"https://a.b\tc"} << QStringList{"link"};
        // Sites are found inside longer words: "standby" contains "stan", so the value becomes
        // "open Stan" although the title still says "Standby".
        QTest::newRow("a key inside a word") << "standby" << QStringList{"command"} << QStringList{"Standby"}
                                             << QStringList{"open Stan"} << QStringList{"tv.fill"};
        // A piece that already says what to do is sent as typed, without "open" in front. The
        // symbol is still the site's, not the one for "play".
        QTest::newRow("play a site") << "play spotify" << QStringList{"command"} << QStringList{"Play spotify"}
                                     << QStringList{"play spotify"} << QStringList{"music.note"};
        QTest::newRow("search a site") << "search google for cats" << QStringList{"command"}
                                       << QStringList{"Search google for cats"} << QStringList{"search google for cats"}
                                       << QStringList{"magnifyingglass"};
        QTest::newRow("open a site") << "Open GitHub" << QStringList{"command"} << QStringList{"Open GitHub"}
                                     << QStringList{"Open GitHub"}
                                     << QStringList{"chevron.left.forwardslash.chevron.right"};
        // "note" must be followed by a colon or a space, so "notes" falls through to an ordinary
        // command with the default symbol.
        QTest::newRow("notes is no note") << "notes app" << QStringList{"command"} << QStringList{"Notes app"}
                                          << QStringList{"notes app"} << QStringList{"sparkle"};
        QTest::newRow("note: alone") << "note:" << QStringList{"note"} << QStringList{"Note"} << QStringList{""}
                                     << QStringList{"note.text"};
        // The word is matched in either case, and the blanks on both sides of the text are
        // trimmed.
        QTest::newRow("Note with a space") << "Note  buy milk " << QStringList{"note"} << QStringList{"Note"}
                                           << QStringList{"buy milk"} << QStringList{"note.text"};
        // Each of the first two pieces holds two keywords: "play" wins over "music" and
        // "screenshot" over "full screen". "unlock" gets the lock because keywords match inside
        // words.
        QTest::newRow("the earliest keyword")
            << "play music; screenshot full screen; unlock" << QStringList{"command", "command", "command"}
            << QStringList{"Play music", "Screenshot full screen", "Unlock"}
            << QStringList{"play music", "screenshot full screen", "unlock"}
            << QStringList{"play.fill", "camera.viewfinder", "lock.fill"};
        // The capital of this letter is two letters, so the title is one character longer than the
        // value; replacing the first character in place would not do.
        QTest::newRow("a sharp s first") << "\u00dfdrive" << QStringList{"command"} << QStringList{"SSdrive"}
                                         << QStringList{"\u00dfdrive"} << QStringList{"sparkle"};
        // Only the base letter is raised, and the combining accent after it stays where it was.
        QTest::newRow("an accent first") << "e\u0301cran" << QStringList{"command"} << QStringList{"E\u0301cran"}
                                         << QStringList{"e\u0301cran"} << QStringList{"sparkle"};
        // The emoji takes two QChars and has no capital, so the title must come out whole and
        // equal to the value.
        QTest::newRow("an emoji first") << "\U0001F3B5 focus time" << QStringList{"command"}
                                        << QStringList{"\U0001F3B5 focus time"} << QStringList{"\U0001F3B5 focus time"}
                                        << QStringList{"scope"};
        // A carriage return with a line feed separates once: no blank tile appears and no stray
        // character stays on "enter".
        QTest::newRow("lines") << "timer\nenter\r\nscroll down" << QStringList{"command", "command", "command"}
                               << QStringList{"Timer", "Enter", "Scroll down"}
                               << QStringList{"timer", "enter", "scroll down"}
                               << QStringList{"timer", "return", "scroll.fill"};
    }

    void build()
    {
        QFETCH(QString, description);
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, values);
        QFETCH(QStringList, symbols);
        // The draw gets the number of choices and returns an index below it; returning the last
        // one makes the colour predictable and checks the upper end.
        const MyPage page = MyPages::build(description, "Movie night", [](int bound) { return bound - 1; });
        // The fetched column has the same name as the helper and hides it, hence the leading
        // colons.
        QCOMPARE(::kinds(page.blocks), kinds);
        QCOMPARE(texts(page.blocks, &MyBlock::title), titles);
        QCOMPARE(texts(page.blocks, &MyBlock::value), values);
        QCOMPARE(texts(page.blocks, &MyBlock::symbol), symbols);
        QCOMPARE(page.title, QStringLiteral("Movie night"));
        // The page takes its symbol from its first block; with no blocks it gets the grid.
        QCOMPARE(page.symbol, symbols.isEmpty() ? QStringLiteral("square.grid.2x2.fill") : symbols.first());
        QCOMPARE(page.color, LookColors::accents().last().hex);
    }

    // Spaces and tabs alone give the default title. Any other text is kept as typed, untrimmed,
    // and a lone line break counts as such text.
    void pageTitle_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("title");
        QTest::newRow("empty") << ""
                               << "My page";
        QTest::newRow("spaces") << "   \t"
                                << "My page";
        QTest::newRow("spaces kept around words") << "  Lights "
                                                  << "  Lights ";
        QTest::newRow("a line break counts") << "\n"
                                             << "\n";
    }

    void pageTitle()
    {
        QFETCH(QString, typed);
        QFETCH(QString, title);
        QCOMPARE(MyPages::build("mute", typed).title, title);
    }

    // Every build is new: its ids, and a colour drawn afresh among the accents.
    void buildsDiffer()
    {
        QList<int> bounds;
        int next = 0;
        // Records each bound and hands out 0, then 1, so the two builds get the first and the
        // second accent.
        const auto draw = [&](int bound) {
            bounds << bound;
            return next++;
        };
        const MyPage a = MyPages::build("mute, pause", "", draw);
        const MyPage b = MyPages::build("mute, pause", "", draw);
        // One draw for each build, however many blocks it has, with a bound of 11, the number of
        // accents.
        QCOMPARE(bounds, (QList<int>{11, 11}));
        QVERIFY(a.id != b.id);
        QVERIFY(a.blocks.at(0).id != b.blocks.at(0).id && a.blocks.at(1).id != b.blocks.at(1).id);
        QCOMPARE(a.color, LookColors::accents().at(0).hex);
        QCOMPARE(b.color, LookColors::accents().at(1).hex);
        QSet<quint32> seen;
        // No draw is passed here, so the built-in one is used. With 11 accents, 200 equal results
        // in a row are too unlikely to fail the test by chance.
        for (int i = 0; i < 200; ++i)
            seen.insert(MyPages::build("x", "").color);
        QVERIFY(seen.size() > 1);
        for (quint32 color : seen)
            QVERIFY(std::any_of(LookColors::accents().begin(), LookColors::accents().end(),
                                [&](const Swatch &swatch) { return swatch.hex == color; }));
    }

    // Every symbol a page can be given draws: the keywords', the sites', the fixed ones.
    void everySymbolDraws()
    {
        const QStringList keywords{"lock",        "sleep",    "volume",     "mute",  "play",  "pause",
                                   "next",        "previous", "screenshot", "dark",  "light", "search",
                                   "full screen", "split",    "music",      "timer", "focus", "email",
                                   "mail",        "open",     "brightness", "enter", "scroll"};
        const QStringList sites{"youtube", "netflix", "prime video", "disney", "stan",
                                "binge",   "spotify", "gmail",       "github", "google"};
        // Text without a keyword gives the default symbol, which has to be drawable too.
        QStringList symbols{MyPages::symbol("nothing here")};
        for (const QString &keyword : keywords)
            symbols << MyPages::symbol(keyword);
        // Sites go through the builder, since their symbols are checked on the finished tile.
        for (const QString &site : sites)
            symbols << MyPages::build(site, "").blocks.first().symbol;
        // The three fixed symbols: a note's, a link's, here read from the page that takes it over,
        // and that of a page with no blocks.
        symbols << MyPages::build("note: x, a.b", "").blocks.first().symbol << MyPages::build("a.b", "").symbol
                << MyPages::build("", "").symbol;
        // One default, 23 keywords, 10 sites and 3 fixed symbols make 37. Change this number
        // together with the lists above.
        QCOMPARE(symbols.size(), 37);
        QCOMPARE(symbols.first(), QStringLiteral("sparkle"));
        // A symbol missing from the table fails with its name in the log, which points to the row
        // to mend.
        for (const QString &symbol : symbols)
            QVERIFY2(SymbolTable::contains(symbol), qPrintable(symbol));
        // The keywords in their order: each finds its own row first.
        QCOMPARE(MyPages::symbol("timer"), QStringLiteral("timer"));
        QCOMPARE(MyPages::symbol("email"), QStringLiteral("envelope.fill"));
        QCOMPARE(MyPages::symbol("brightness"), QStringLiteral("sun.max.fill"));
    }
};

// No display is needed, but the application object is: the list read on the pool is announced from
// its event loop.
QTEST_GUILESS_MAIN(MyPagesTest)
#include "tst_my_pages.moc"
