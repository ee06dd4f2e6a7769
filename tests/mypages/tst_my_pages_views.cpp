// The user's pages in real QML, offscreen against the test computer, as a user reaches them:
// a page from the hub with its tiles, note, failure and banner, its editor as a sheet, the
// settings' Pages tab with a save that failed, the sheet that makes a page and the editor pushed from the tab.
// Screenshots are left in the build folder.

#include "support/FakeUrlOpener.h"
#include "support/FullDisk.h"
#include "support/ViewFixture.h"

#include "app/HubLayout.h"
#include "mypages/MyPages.h"
#include "platform/Defaults.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QtTest>

#include <functional>

#include "KestrelModules.h"

using namespace testsupport;

namespace {

class TestPages : public MyPages
{
    const Scope m_scope{*this};
};

} // namespace

class MyPagesViewsTest : public QObject, public ViewFixture
{
    Q_OBJECT

    std::optional<TestPages> pages;
    std::optional<FakeUrlOpener> opener;

    void tap(const char *name)
    {
        QQuickItem *item = shownItem(window.get(), name);
        QVERIFY2(item, name);
        click(item);
    }

    // Types `text` into the field named `name`.
    void type(const char *name, const QString &text)
    {
        QQuickItem *field = shownItem(window.get(), name);
        QVERIFY2(field, name);
        field->forceActiveFocus();
        for (const char key : text.toLatin1())
            QTest::keyClick(window.get(), key);
    }

    // The page the hub shows in its folder of the user's pages, opened from More.
    void openPage()
    {
        QTRY_VERIFY(shownItem(window.get(), "moreScreen"));
        QQuickItem *yours = nullptr;
        QTRY_VERIFY((yours = shownItem(window.get(), "folderTile4")));
        click(yours);
        settle();
        QTRY_VERIFY(shownItem(window.get(), "pageTile0"));
        tap("pageTile0");
        settle();
        QTRY_VERIFY(shownItem(window.get(), "myPageScreen"));
    }

    // More, then Settings, then its Pages tab.
    void openPagesTab()
    {
        QTRY_VERIFY(shownItem(window.get(), "settingsRow"));
        tap("settingsRow");
        settle();
        QTRY_VERIFY(shownItem(window.get(), "tab-pages"));
        QQuickItem *strip = shownItem(window.get(), "tabStripScroll");
        strip->setProperty("contentX", strip->property("contentWidth").toReal() - strip->width());
        settle();
        tap("tab-pages");
        QTRY_VERIFY(shownItem(window.get(), "pagesSettings"));
    }

    // A page of `count` entries of one kind, each titled and valued by its place.
    static MyPage longPage(int count, MyBlock::Kind kind)
    {
        MyPage page;
        page.id = QUuid::createUuid();
        page.title = QStringLiteral("Long");
        page.symbol = QStringLiteral("star");
        page.color = 0x3987E5;
        for (int i = 0; i < count; ++i) {
            MyBlock block;
            block.id = QUuid::createUuid();
            block.kind = kind;
            block.title = QStringLiteral("Entry %1").arg(i);
            block.value = QStringLiteral("Value %1").arg(i);
            block.symbol = QStringLiteral("sparkle");
            page.blocks.append(block);
        }
        return page;
    }

    // A list of 20,000 rows on screen: a screenful of the items named from `prefix` are made, and
    // `scroller` scrolled to its end shows the item `last` finds.
    void madeLazily(const QString &prefix, const QString &scroller, const std::function<QQuickItem *()> &last)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!itemsNamedFrom(root(), prefix).isEmpty(), 20000);
        QTest::qWait(100);
        QVERIFY2(itemsNamedFrom(root(), prefix).size() < 60,
                 qPrintable(QString::number(itemsNamedFrom(root(), prefix).size())));
        QQuickItem *page = shownItem(window.get(), scroller);
        QVERIFY2(page, qPrintable(scroller));
        QVERIFY(scrollToEnd(page));
        QTRY_VERIFY(last() && onScreen(last()));
        QVERIFY(itemsNamedFrom(root(), prefix).size() < 60);
    }

    // The item named `name` whose text is `text`.
    QQuickItem *withText(const QString &name, const QString &text)
    {
        for (QQuickItem *item : itemsNamed(root(), name)) {
            if (item->property("text").toString() == text)
                return item;
        }
        return nullptr;
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        pages.emplace();
        opener.emplace();
        MyPage page = MyPages::build("YouTube, Netflix, Prime Video, volume 30, lock my Mac, example.com, "
                                     "note: popcorn in the pantry <b>top shelf</b>",
                                     "Movie <i>night</i>", [](int) { return 4; });
        pages->setPages({page});
    }

private:
    // More in a window of `height` in the look the test's row names.
    void showMore(int height = 844)
    {
        QFETCH(QString, look);
        wear(look);
        open(QStringLiteral("more"), height);
    }

private slots:

    void cleanup()
    {
        closeViews();
        opener.reset();
        pages.reset();
        computer->release();
        stopViews();
    }

    void aPage_data() { addLookRows(); }

    // Tiles in two columns, the note as a card, a refusal in place and the "Sent" banner; the
    // titles and the note as they stand.
    void aPage()
    {
        QFETCH(QString, look);
        showMore(900);
        openPage();
        QCOMPARE(shownItem(window.get(), "stackTitle")->property("text").toString(),
                 QStringLiteral("Movie <i>night</i>"));
        QCOMPARE(shownTexts(root(), "tileTitle"),
                 (QStringList{"YouTube", "Netflix", "Prime Video", "Volume 30", "Lock my Mac", "example.com"}));
        QCOMPARE(shownTexts(root(), "tileCaption").last(), QStringLiteral("Opens on this iPhone"));
        QCOMPARE(shownTexts(root(), "tileCaption").first(), QStringLiteral("Quill does it on the Mac"));
        QCOMPARE(shownTexts(root(), "noteText"), QStringList{"popcorn in the pantry <b>top shelf</b>"});

        computer->answer("assistant.send", peer::Outcome::refusal(QString("The assistant is <b>busy</b>.")));
        tap("tile-4");
        QTRY_COMPARE(shownTexts(root(), "pageProblem"), QStringList{"The assistant is <b>busy</b>."});
        computer->answer("assistant.send", peer::Outcome::refusal(QString("Seen it."), QString("duplicate")));
        tap("tile-3");
        QTRY_COMPARE(shownTexts(root(), "sentText"), QStringList{"Sent: volume 30"});
        QVERIFY(!shownItem(window.get(), "pageProblem"));
        QTest::qWait(300); // the banner's entrance
        save(QStringLiteral("mypage-%1.png").arg(look));

        // The link opens on the phone.
        tap("tile-5");
        QCOMPARE(opener->asked, QList<QUrl>{QUrl("https://example.com")});
    }

    void theEditorSheet_data() { addLookRows(); }

    // "Edit" opens the editor over the page; "Done" stores and the page follows.
    void theEditorSheet()
    {
        QFETCH(QString, look);
        showMore();
        openPage();
        tap("stackAction");
        QTRY_VERIFY(shownItem(window.get(), "myPageEditor"));
        QTRY_VERIFY(shownItem(window.get(), "blockRow-0"));
        save(QStringLiteral("editor-sheet-%1.png").arg(look));
        // The sheet is modal: a click where a tile lies under it reaches no tile.
        click(findItem(root(), "tile-4"));
        QTest::qWait(100);
        QCOMPARE(computer->calls("assistant.send").size(), 0);

        // Its handle drags the first entry two places down.
        tap("reorderButton");
        QQuickItem *first = shownItem(window.get(), "blockRow-0");
        QTRY_VERIFY(findItem(first, "editHandle")->isVisible());
        QQuickItem *handle = findItem(first, "editHandle");
        const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        const QPoint to = from + QPoint(0, int(2 * first->height()));
        QTest::mousePress(window.get(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(window.get(), from + (to - from) * step / 10);
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, to);
        QTRY_COMPARE(findItem(shownItem(window.get(), "blockRow-2"), "titleField")->property("text").toString(),
                     QStringLiteral("YouTube"));
        tap("reorderButton");

        // A name pasted with a line break is one line, in the field and in what it stores.
        QQuickItem *name = findItem(shownItem(window.get(), "pageSection"), "nameField");
        QGuiApplication::clipboard()->setText(QStringLiteral("Film\nclub"));
        name->forceActiveFocus();
        QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(name->property("text").toString(), QStringLiteral("Film club"));
        tap("sheetConfirm");
        QTRY_VERIFY(!shownItem(window.get(), "myPageEditor"));
        QCOMPARE(pages->pages().first().title, QStringLiteral("Film club"));
        QCOMPARE(pages->pages().first().blocks.at(2).title, QStringLiteral("YouTube"));
        QTRY_COMPARE(shownItem(window.get(), "stackTitle")->property("text").toString(), QStringLiteral("Film club"));
    }

    void deletingThePage_data() { addLookRows(); }

    // The editor's header stays above its scrolled form and takes its own taps; "Delete page"
    // removes the page at once and closes the sheet; the screen then shows a page that no longer
    // exists, "Page" with only the connection strip, and its Edit opens an empty editor, never
    // the deleted page's copy, with its way back.
    void deletingThePage()
    {
        QFETCH(QString, look);
        showMore();
        openPage();
        tap("stackAction");
        QTRY_VERIFY(shownItem(window.get(), "blockRow-0"));
        settle();

        // The name field scrolled up under the header: a tap on Cancel is Cancel's.
        QQuickItem *scroller = shownItem(window.get(), "editorScroller");
        QPointer<QQuickItem> name = shownItem(window.get(), "nameField");
        QQuickItem *cancel = shownItem(window.get(), "sheetCancel");
        QVERIFY(scroller && name && cancel);
        const qreal under = name->mapToScene({0, name->height() / 2}).y()
            - cancel->mapToScene({0, cancel->height() / 2}).y();
        scroller->setProperty("contentY", scroller->property("contentY").toReal() + under);
        QTRY_COMPARE(qRound(name->mapToScene({0, name->height() / 2}).y()),
                     qRound(cancel->mapToScene({0, cancel->height() / 2}).y()));
        save(QStringLiteral("editor-scrolled-%1.png").arg(look));
        name->setProperty("text", QStringLiteral("Not kept"));
        click(cancel);
        QTRY_VERIFY(!shownItem(window.get(), "myPageEditor"));
        QTRY_VERIFY(name.isNull()); // the editor goes with the sheet: the next opening is a new one
        QCOMPARE(pages->pages().first().title, QStringLiteral("Movie <i>night</i>"));

        // Opened again, the form is the stored page, not the dropped edit; its end deletes it.
        tap("stackAction");
        QTRY_VERIFY(shownItem(window.get(), "deletePage"));
        QCOMPARE(findItem(shownItem(window.get(), "pageSection"), "nameField")->property("text").toString(),
                 QStringLiteral("Movie <i>night</i>"));
        scroller = shownItem(window.get(), "editorScroller");
        scroller->setProperty("contentY",
                              std::max(0.0, scroller->property("contentHeight").toReal() - scroller->height()));
        settle();
        tap("deletePage");
        QTRY_VERIFY(!shownItem(window.get(), "myPageEditor"));
        QVERIFY(pages->pages().isEmpty());
        QTRY_COMPARE(shownItem(window.get(), "stackTitle")->property("text").toString(), QStringLiteral("Page"));
        for (const char *gone : {"tileGrid", "noteCards", "emptyPage", "pageProblem"})
            QVERIFY2(!shownItem(window.get(), gone), gone);
        save(QStringLiteral("deleted-page-%1.png").arg(look));

        // Edit on the page that is gone: an empty form, no "Delete page", and a way back.
        tap("stackAction");
        QTRY_VERIFY(shownItem(window.get(), "myPageEditor"));
        QVERIFY(!shownItem(window.get(), "pageSection"));
        QVERIFY(!shownItem(window.get(), "deletePage"));
        save(QStringLiteral("deleted-page-editor-%1.png").arg(look));
        tap("sheetConfirm");
        QTRY_VERIFY(!shownItem(window.get(), "myPageEditor"));
        QVERIFY(pages->pages().isEmpty());
        tap("stackAction");
        QTRY_VERIFY(shownItem(window.get(), "sheetCancel"));
        tap("sheetCancel");
        QTRY_VERIFY(!shownItem(window.get(), "myPageEditor"));
    }

    void aFailedSaveIsTold_data() { addLookRows(); }

    // A save that finds the disk full is told on the Pages tab until a later write gets through;
    // the pages stay as they are meanwhile.
    void aFailedSaveIsTold()
    {
        QFETCH(QString, look);
        showMore(1300);
        openPagesTab();
        QVERIFY(shownTexts(root(), "pagesSaveProblem").isEmpty());
        {
            const FullDisk disk(0);
            pages->save();
            QTRY_COMPARE(shownTexts(root(), "pagesSaveProblem"),
                         QStringList{"Couldn't save your pages. Free some space and try again."});
            QCOMPARE(shownTexts(root(), "myPageTitle"), QStringList{"Movie <i>night</i>"});
            settle();
            save(QStringLiteral("pages-save-problem-%1.png").arg(look));
            platform::standardDefaults()->sync();
        }
        pages->save();
        QTRY_VERIFY(shownTexts(root(), "pagesSaveProblem").isEmpty());
        QCOMPARE(platform::Defaults(platform::standardDefaults()->fileName()).value(MyPages::storedKey),
                 platform::standardDefaults()->value(MyPages::storedKey));
    }

    // A page of 20,000 buttons, then one of 20,000 notes: a screenful of tiles or cards are made
    // and the last one shows at the end; the last tile still does what it does.
    void aLongPage_data()
    {
        QTest::addColumn<QString>("look");
        QTest::addColumn<bool>("notes");
        QTest::newRow("tiles, quill") << "quill" << false;
        QTest::newRow("notes, white") << "white" << true;
    }

    void aLongPage()
    {
        QFETCH(bool, notes);
        pages->setPages({longPage(20000, notes ? MyBlock::Kind::note : MyBlock::Kind::command)});
        showMore();
        openPage();
        if (notes) {
            madeLazily("noteCard", "myPageScroller", [this] { return withText("noteText", "Value 19999"); });
        } else {
            madeLazily("tile-", "myPageScroller", [this] { return findItem(root(), "tile-19999"); });
            QCOMPARE(findItem(findItem(root(), "tile-19999"), "tileTitle")->property("text").toString(), "Entry 19999");
            // Two to a row, the odd one on the right.
            QCOMPARE(findItem(root(), "tile-19999")->mapToScene({0, 0}).y(),
                     findItem(root(), "tile-19998")->mapToScene({0, 0}).y());
            QVERIFY(findItem(root(), "tile-19999")->mapToScene({0, 0}).x()
                    > findItem(root(), "tile-19998")->mapToScene({0, 0}).x());
            click(findItem(root(), "tile-19999"));
            QTRY_COMPARE(computer->calls("assistant.send").size(), 1);
            QCOMPARE(computer->calls("assistant.send").first().params.value("text").toString(), "Value 19999");
        }
        QFETCH(QString, look);
        save(QStringLiteral("mypage-long-%1.png").arg(look));
    }

    // The editor over a page of 20,000 entries: a screenful of rows are made; the last one shows
    // at the end, its edit is kept and it is dragged one place up.
    void aLongPageInTheEditor()
    {
        QFETCH(QString, look);
        pages->setPages({longPage(20000, MyBlock::Kind::command)});
        showMore();
        openPage();
        tap("stackAction");
        QTRY_VERIFY(shownItem(window.get(), "myPageEditor"));
        madeLazily("blockRow-", "editorScroller", [this] { return findItem(root(), "blockRow-19999"); });
        QQuickItem *last = findItem(root(), "blockRow-19999");
        QCOMPARE(findItem(last, "titleField")->property("text").toString(), "Entry 19999");
        findItem(last, "titleField")->setProperty("text", "Renamed");
        save(QStringLiteral("editor-long-%1.png").arg(look));

        // The list's "Edit" is at its top, far above: the model is told.
        QObject *editor = shownItem(window.get(), "myPageEditor")->property("model").value<QObject *>();
        editor->setProperty("editing", true);
        QTRY_VERIFY((last = findItem(root(), "blockRow-19999")) && findItem(last, "editHandle")->isVisible()
                    && onScreen(last));
        QQuickItem *handle = findItem(last, "editHandle");
        const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        const QPoint to = from - QPoint(0, int(last->height()));
        QTest::mousePress(window.get(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(window.get(), from + (to - from) * step / 10);
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, to);
        QTRY_COMPARE(findItem(findItem(root(), "blockRow-19998"), "titleField")->property("text").toString(),
                     "Renamed");
        editor->setProperty("editing", false);
        tap("sheetConfirm");
        QTRY_VERIFY(!shownItem(window.get(), "myPageEditor"));
        QCOMPARE(pages->pages().first().blocks.size(), 20000);
        QCOMPARE(pages->pages().first().blocks.at(19998).title, "Renamed");
        QCOMPARE(pages->pages().first().blocks.at(19999).title, "Entry 19998");
    }

    void aLongPageInTheEditor_data() { addLookRows(); }

    // 20,000 pages of the user's: the hub's folder of them and Settings > Pages each make a
    // screenful of rows, and the last page shows at the end and opens.
    void manyPages_data() { addLookRows(); }

    void manyPages()
    {
        QFETCH(QString, look);
        QList<MyPage> many;
        for (int i = 0; i < 20000; ++i) {
            MyPage page = longPage(i % 3, MyBlock::Kind::command);
            page.title = QStringLiteral("Page %1").arg(i);
            many.append(page);
        }
        pages->setPages(many);
        showMore();
        QQuickItem *yours = nullptr;
        QTRY_VERIFY((yours = shownItem(window.get(), "folderTile4")));
        click(yours);
        settle();
        madeLazily("pageTile", "folderGrid", [this] { return findItem(root(), "pageTile19999"); });
        QCOMPARE(findItem(findItem(root(), "pageTile19999"), "tileTitle")->property("text").toString(), "Page 19999");
        QCOMPARE(findItem(findItem(root(), "pageTile19999"), "tileSubtitle")->property("text").toString(), "1 button");
        save(QStringLiteral("hub-folder-many-%1.png").arg(look));
        tap("pageTile19999");
        settle();
        QTRY_COMPARE(shownItem(window.get(), "stackTitle")->property("text").toString(), QStringLiteral("Page 19999"));
        tap("stackBack");
        settle();
        tap("stackBack");
        settle();

        openPagesTab();
        madeLazily("myPageRow-", "pagesSettings", [this] { return findItem(root(), "myPageRow-19999"); });
        QCOMPARE(findItem(findItem(root(), "myPageRow-19999"), "myPageTitle")->property("text").toString(),
                 "Page 19999");
        save(QStringLiteral("pages-tab-many-%1.png").arg(look));
        click(findItem(root(), "myPageRow-19999"));
        settle();
        QTRY_VERIFY(shownItem(window.get(), "myPageEditor"));
        QCOMPARE(findItem(shownItem(window.get(), "pageSection"), "nameField")->property("text").toString(),
                 "Page 19999");
    }

    void thePagesTab_data() { addLookRows(); }

    // The hub pages with their switches, the user's pages, "Make a page" with its live preview;
    // the made page comes last and its editor opens from its row.
    void thePagesTab()
    {
        QFETCH(QString, look);
        showMore(1300);
        openPagesTab();
        QCOMPARE(shownTexts(root(), "hubTitle").size(), 12);
        QCOMPARE(shownTexts(root(), "myPageTitle"), QStringList{"Movie <i>night</i>"});
        save(QStringLiteral("pages-tab-%1.png").arg(look));

        tap("hubSectionAction");
        QTRY_VERIFY(shownItem(window.get(), "editHandle"));
        save(QStringLiteral("pages-tab-editing-%1.png").arg(look));
        // A drop past the end puts the page last; the order is stored at the drop.
        const QString firstPage = HubLayout::shared().property("order").toStringList().first();
        QQuickItem *deck = shownItem(window.get(), ("hubRow-" + firstPage).toLatin1().constData());
        QQuickItem *grip = findItem(deck, "editHandle");
        const QPoint from = grip->mapToScene(QPointF(grip->width() / 2, grip->height() / 2)).toPoint();
        const QPoint to = from + QPoint(0, int(14 * deck->height()));
        QTest::mousePress(window.get(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 14; ++step)
            QTest::mouseMove(window.get(), from + (to - from) * step / 14);
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, to);
        QTRY_VERIFY(platform::standardDefaults()->value("hub.order").toString().endsWith("," + firstPage));
        QCOMPARE(HubLayout::shared().property("order").toStringList().last(), firstPage);
        tap("hubSectionAction");

        // Escape closes the sheet as Cancel does, storing nothing; it opens again afresh.
        tap("makePage");
        QTRY_VERIFY(shownItem(window.get(), "describeField"));
        type("describeField", "mute");
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!shownItem(window.get(), "describeField"));
        QCOMPARE(pages->pages().size(), 1);
        tap("makePage");
        QTRY_VERIFY(shownItem(window.get(), "describeField"));
        QCOMPARE(shownItem(window.get(), "describeField")->property("text").toString(), QString());
        QVERIFY(!shownItem(window.get(), "sheetConfirm")->isEnabled());
        type("titleField", "Evening");
        type("describeField", "lights off, note: <b>bed</b>");
        QTRY_COMPARE(shownItem(window.get(), "previewSection") != nullptr, true);
        QVERIFY(shownItem(window.get(), "sheetConfirm")->isEnabled());
        save(QStringLiteral("make-page-%1.png").arg(look));
        tap("sheetConfirm");
        QTRY_VERIFY(!shownItem(window.get(), "describeField"));
        QTRY_COMPARE(shownTexts(root(), "myPageTitle"), (QStringList{"Movie <i>night</i>", "Evening"}));
        QCOMPARE(pages->pages().last().blocks.last().value, QStringLiteral("<b>bed</b>"));

        tap("myPageRow-1");
        settle();
        QTRY_VERIFY(shownItem(window.get(), "myPageEditor"));
        QCOMPARE(shownItem(window.get(), "stackActionTitle")->property("text").toString(), QStringLiteral("Done"));
        save(QStringLiteral("editor-pushed-%1.png").arg(look));
        tap("stackAction");
        settle();
        QTRY_VERIFY(shownItem(window.get(), "pagesSettings"));

        // Swiped to the left, a row offers "Delete"; no confirmation follows.
        QQuickItem *evening = shownItem(window.get(), "myPageRow-1");
        const QPoint start = evening->mapToScene(QPointF(evening->width() * 0.8, evening->height() / 2)).toPoint();
        QTest::mousePress(window.get(), Qt::LeftButton, {}, start);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(window.get(), start - QPoint(20 * step, 0));
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, start - QPoint(200, 0));
        QQuickItem *remove = findItem(evening, "swipeDelete");
        QTRY_VERIFY(remove->isVisible());
        QTest::qWait(300); // the row settles open
        click(remove);
        QTRY_COMPARE(shownTexts(root(), "myPageTitle"), QStringList{"Movie <i>night</i>"});

        // The last one deleted from edit mode leaves an empty list stored.
        tap("hubSectionAction");
        QTRY_VERIFY(findItem(shownItem(window.get(), "myPageRow-0"), "editDelete")->isVisible());
        click(findItem(shownItem(window.get(), "myPageRow-0"), "editDelete"));
        QTRY_VERIFY(shownTexts(root(), "myPageTitle").isEmpty());
        QCOMPARE(platform::standardDefaults()->value(MyPages::storedKey), QVariant(QByteArray("[]")));
    }
};

QTEST_MAIN(MyPagesViewsTest)
#include "tst_my_pages_views.moc"
