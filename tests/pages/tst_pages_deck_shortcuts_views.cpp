// The deck and shortcuts pages in real QML, offscreen, opened from the hub against the test
// computer; their screenshots are left in the build folder.

#include "support/ViewFixture.h"

#include "areas/PagesArea.h"
#include "kit/Palette.h"
#include "kit/Symbols.h"
#include "pages/DeckScreenModel.h"
#include "pages/ShortcutsScreenModel.h"

#include <QJsonArray>
#include <QtTest>

#include <functional>

#include "KestrelModules.h"

using namespace testsupport;

class PagesViewsTest : public QObject, public ViewFixture
{
    Q_OBJECT

    peer::PagesArea &pages() { return computer->area<peer::PagesArea>(); }

    // More, its first folder, then the page tile at `tile`.
    void openFromTheHub(int tile, const QString &screen)
    {
        QTRY_VERIFY(shownItem(window.get(), "folderTile0"));
        click(shownItem(window.get(), "folderTile0"));
        settle();
        QTRY_VERIFY(shownItem(window.get(), "hubFolderScreen"));
        click(shownItem(window.get(), "pageTile" + QString::number(tile)));
        settle();
        QTRY_VERIFY(shownItem(window.get(), screen));
    }

    // The names the shown shortcut rows of one card hold, top to bottom.
    QStringList cardNames(bool pinned)
    {
        QList<QQuickItem *> rows;
        for (QQuickItem *item : everyItem(window->contentItem()))
            if (item->objectName() == "shortcutRow" && item->isVisible() && item->property("pinned").toBool() == pinned)
                rows << item;
        std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        QStringList names;
        for (QQuickItem *row : rows)
            names << row->property("name").toString();
        return names;
    }

    // How many items named `name` the views have made.
    int made(const QString &name)
    {
        int count = 0;
        for (QQuickItem *item : everyItem(window->contentItem()))
            count += item->objectName() == name;
        return count;
    }

    // Whether `item` lies wholly within the window.
    bool inWindow(QQuickItem *item)
    {
        const QRectF shown = item->mapRectToScene(item->boundingRect());
        return shown.left() >= 0 && shown.right() <= window->width() && shown.top() >= 0
            && shown.bottom() <= window->height();
    }

    // Scrolls the list named `list` to its end until the item `last` finds shows in the window:
    // the rows' sizes are estimates until they are made.
    void scrollToTheEnd(const QString &list, const std::function<QQuickItem *()> &last)
    {
        QQuickItem *view = shownItem(window.get(), list);
        QVERIFY(view);
        QTRY_VERIFY(QMetaObject::invokeMethod(view, "positionViewAtEnd") && last() && last()->isVisible()
                    && inWindow(last()));
    }

    template<class Model>
    Model *modelOf(const QString &screen)
    {
        return shownItem(window.get(), screen)->property("model").value<Model *>();
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), QStringLiteral("value"));
        open(QStringLiteral("more"));
    }

    void cleanup() { stopViews(); }

    void theDeck_data()
    {
        testsupport::addLookRows();
    }

    // The first page's keys in their slots, the empty cells, the picker, message and hint; a
    // tapped key lit until its reply has come and gone.
    void theDeck()
    {
        QFETCH(QString, look);
        wear(look);
        openFromTheHub(0, "deckScreen");
        QQuickItem *root = window->contentItem();
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "deckGrid"), 5000);
        QCOMPARE(shownItem(window.get(), "stackTitle")->property("text").toString(), "Deck");
        QCOMPARE(shownTexts(root, "segmentText"), (QStringList{"Main", "Stream", "Meetings"}));
        QCOMPARE(shownTexts(root, "tileTitle"),
                 (QStringList{"Mute", "Camera off", "Screenshot", "Focus", "Play music", "Desk lamp", "Coffee break",
                              "Lock"}));
        int empty = 0;
        for (QQuickItem *item : everyItem(root))
            empty += item->objectName() == "emptySlot" && item->isVisible();
        QCOMPARE(empty, 7);
        QCOMPARE(shownTexts(root, "deckMessage"), QStringList{"Zoom is not running"});
        QCOMPARE(shownTexts(root, "deckHint"), QStringList{"Change buttons on the Mac, on the Deck screen."});
        save(QStringLiteral("deck-%1.png").arg(look));

        computer->fault("deck.press", peer::Fault::delay(800));
        click(shownItem(window.get(), "deckKey-k-shot"));
        QTRY_VERIFY(findItem(root, "deckTile-k-shot")->property("lit").toBool());
        save(QStringLiteral("deck-lit-%1.png").arg(look));
        QTRY_VERIFY_WITH_TIMEOUT(!findItem(root, "deckTile-k-shot")->property("lit").toBool(), 3000);
        QCOMPARE(pages().deck.pressed, QStringList{"k-shot"});
        QTRY_COMPARE(shownTexts(root, "deckMessage"), QStringList{"Ran Screenshot"});

        // Another page, by its segment.
        QQuickItem *segment = nullptr;
        for (QQuickItem *item : everyItem(root))
            if (item->objectName() == "segment" && item->property("text") == "Stream")
                segment = item;
        QVERIFY(segment);
        click(segment);
        QTRY_COMPARE(shownTexts(root, "tileTitle"), (QStringList{"Go live", "Next scene", "Save clip"}));
        save(QStringLiteral("deck-stream-%1.png").arg(look));
    }

    // Light to dark and back repaints a tile in place: no poll, the same item, the entry's other
    // value.
    void lightAndDarkRepaintATile()
    {
        wear("white");
        openFromTheHub(0, "deckScreen");
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "deckTile-k-focus"), 5000);
        QQuickItem *tile = shownItem(window.get(), "deckTile-k-focus");
        const ColorPair blue = DeckColors::all()[0];
        QCOMPARE(tile->property("fill").value<QColor>(), blue.resolve(false));
        const int polls = callsOf("deck.get");
        wear("black");
        QCOMPARE(tile->property("fill").value<QColor>(), blue.resolve(true));
        QCOMPARE(shownItem(window.get(), "deckTile-k-focus"), tile);
        save("deck-repainted-black.png");
        wear("white");
        QCOMPARE(tile->property("fill").value<QColor>(), blue.resolve(false));
        QCOMPARE(callsOf("deck.get"), polls);
    }

    void theShortcuts_data() { theDeck_data(); }

    // Pinned first, then the rest, the last result on top; the search narrows both; a tap runs
    // one, and every row waits while it runs.
    void theShortcuts()
    {
        QFETCH(QString, look);
        wear(look);
        pages().shortcuts.runTime = std::chrono::hours(1);
        openFromTheHub(2, "shortcutsScreen");
        QQuickItem *root = window->contentItem();
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "allSection"), 5000);
        QCOMPARE(shownItem(window.get(), "stackTitle")->property("text").toString(), "Shortcuts");
        QVERIFY(shownItem(window.get(), "pinnedSection"));
        QCOMPARE(cardNames(true), (QStringList{"Log water", "Start focus"}));
        QCOMPARE(cardNames(false), (QStringList{"Morning routine", "Backup photos", "Weekly report", "Resize images"}));
        QCOMPARE(shownTexts(root, "resultText"), QStringList{"Logged 250 ml"});
        save(QStringLiteral("shortcuts-%1.png").arg(look));

        QQuickItem *field = shownItem(window.get(), "shortcutsSearch");
        click(field);
        QTRY_VERIFY(field->hasActiveFocus());
        // Typed as a user types, the list laid out between keys: narrowing it keeps the field's focus.
        for (const char key : std::string("rEpOrT")) {
            QTest::keyClick(window.get(), key);
            QTest::qWait(50);
            QVERIFY(field->hasActiveFocus());
        }
        QCOMPARE(modelOf<ShortcutsScreenModel>("shortcutsScreen")->search(), "rEpOrT");
        QTRY_VERIFY(!shownItem(window.get(), "pinnedSection"));
        QCOMPARE(shownTexts(root, "shortcutName"), QStringList{"Weekly report"});
        save(QStringLiteral("shortcuts-search-%1.png").arg(look));

        click(shownItem(window.get(), "shortcut-Weekly report"));
        QTRY_COMPARE(shownTexts(root, "runningText"), QStringList{"Running Weekly report\u2026"});
        QCOMPARE(pages().shortcuts.ran, QStringList{"Weekly report"});
        QVERIFY(!shownItem(window.get(), "shortcut-Weekly report")->isEnabled());
        QVERIFY(shownItem(window.get(), "shortcutSpinner"));
        save(QStringLiteral("shortcuts-running-%1.png").arg(look));
    }

    // 20,000 shortcuts, ten of them pinned: a screenful of rows are made, and the last one shows at
    // the end of the card of all.
    void manyShortcuts()
    {
        QStringList names;
        for (int i = 0; i < 20000; ++i)
            names << QStringLiteral("Shortcut %1").arg(i);
        pages().shortcuts.names = names;
        pages().shortcuts.pinned = names.mid(0, 10);
        wear("quill");
        openFromTheHub(2, "shortcutsScreen");
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "shortcut-Shortcut 0"), 20000);
        QVERIFY2(made("shortcutRow") < 30, qPrintable(QString::number(made("shortcutRow"))));
        scrollToTheEnd("shortcutsScroller", [this] { return findItem(window->contentItem(), "shortcut-Shortcut 19999"); });
        QVERIFY(!findItem(window->contentItem(), "shortcut-Shortcut 19999")->property("pinned").toBool());
        QTRY_VERIFY2(made("shortcutRow") < 30, qPrintable(QString::number(made("shortcutRow"))));
        save("shortcuts-many-end.png");
    }

    // A deck of 20,000 pages: a stripful of segments are made, and the last page's shows at the
    // strip's end; choosing it shows its keys.
    void manyDeckPages()
    {
        QJsonArray deckPages;
        for (int i = 0; i < 20000; ++i)
            deckPages.append(QJsonObject{{"id", QStringLiteral("p%1").arg(i)},
                                         {"name", QStringLiteral("Page %1").arg(i)},
                                         {"keys",
                                          QJsonArray{QJsonObject{{"id", QStringLiteral("k%1").arg(i)},
                                                                 {"slot", 0},
                                                                 {"title", QStringLiteral("Key %1").arg(i)},
                                                                 {"symbol", "lock.fill"},
                                                                 {"color", i}}}}});
        pages().deck.deck = QJsonObject{{"pages", deckPages}, {"message", ""}};
        wear("quill");
        openFromTheHub(0, "deckScreen");
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "deckTile-k0"), 20000);
        QVERIFY2(made("segment") < 20, qPrintable(QString::number(made("segment"))));
        const auto last = [this]() -> QQuickItem * {
            for (QQuickItem *item : everyItem(window->contentItem()))
                if (item->objectName() == "segment" && item->property("text") == "Page 19999")
                    return item;
            return nullptr;
        };
        scrollToTheEnd("pageStrip", last);
        QTRY_VERIFY2(made("segment") < 20, qPrintable(QString::number(made("segment"))));
        click(last());
        QTRY_COMPARE(shownTexts(window->contentItem(), "tileTitle"), QStringList{"Key 19999"});
        save("deck-many-pages-end.png");
    }

    // A key's symbol goes through the one symbol table: one it does not hold draws the
    // placeholder; its title, markup or not, shows as it stands.
    void aKeysSymbolAndTitle()
    {
        pages().deck.deck = QJsonObject{{"pages",
                                         QJsonArray{QJsonObject{{"id", "p"},
                                                                {"name", "Only"},
                                                                {"keys",
                                                                 QJsonArray{QJsonObject{{"id", "known"},
                                                                                        {"slot", 0},
                                                                                        {"title", "<b>Lock</b>"},
                                                                                        {"symbol", "lock.fill"},
                                                                                        {"color", 7}},
                                                                            QJsonObject{{"id", "unknown"},
                                                                                        {"slot", 1},
                                                                                        {"title", "Mute"},
                                                                                        {"symbol", "no.such.symbol"},
                                                                                        {"color", 1}}}}}}},
                                        {"message", ""}};
        openFromTheHub(0, "deckScreen");
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "deckTile-unknown"), 5000);
        QCOMPARE(texts(shownItem(window.get(), "deckTile-known"), "tileSymbol"),
                 QStringList{SymbolTable::glyph("lock.fill")});
        QCOMPARE(texts(shownItem(window.get(), "deckTile-unknown"), "tileSymbol"),
                 QStringList{QString::fromUcs4(&SymbolTable::placeholder, 1)});
        QCOMPARE(texts(shownItem(window.get(), "deckTile-known"), "tileTitle"), QStringList{"<b>Lock</b>"});
        QVERIFY(!shownItem(window.get(), "pagePicker"));
        QVERIFY(!shownItem(window.get(), "deckMessage"));
        save("deck-one-page.png");
    }

    // Names and results that look like markup show as they stand.
    void outsideTextsStayPlain()
    {
        pages().shortcuts.names = QStringList{"<b>Bold</b> <img src=\"http://127.0.0.1:1/x.png\">"};
        pages().shortcuts.pinned = QStringList();
        pages().shortcuts.lastResult = QStringLiteral("<i>done</i>");
        openFromTheHub(2, "shortcutsScreen");
        QQuickItem *root = window->contentItem();
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "allSection"), 5000);
        QCOMPARE(shownTexts(root, "shortcutName"), QStringList{"<b>Bold</b> <img src=\"http://127.0.0.1:1/x.png\">"});
        QCOMPARE(shownTexts(root, "resultText"), QStringList{"<i>done</i>"});
        save("shortcuts-markup.png");
    }
};

QTEST_MAIN(PagesViewsTest)
#include "tst_pages_deck_shortcuts_views.moc"
