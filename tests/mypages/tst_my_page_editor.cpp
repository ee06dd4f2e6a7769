// The page editor's copy and what "Done" and "Delete page" store, and the sheet that makes a
// page: its preview and what "Make it" stores.

#include "support/TestSupport.h"

#include "kit/LookColors.h"
#include "mypages/MakePageSheetModel.h"
#include "mypages/MyPageEditorModel.h"
#include "mypages/MyPages.h"
#include "platform/Defaults.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

class TestPages : public MyPages
{
    const Scope m_scope{*this};
};

QVariant stored()
{
    return platform::standardDefaults()->value(MyPages::storedKey);
}

QStringList column(KeyedListModel *list, const char *role)
{
    QStringList values;
    for (int row = 0; row < list->rowCount(); ++row)
        values << list->get(row).value(role).toString();
    return values;
}

} // namespace

class MyPageEditorTest : public QObject
{
    Q_OBJECT

    std::optional<TestPages> pages;
    MyPage page;
    std::unique_ptr<MyPageEditorModel> editor;

    // A stored page from the sample, and its editor shown.
    void edit()
    {
        page = MyPages::build("YouTube, example.com, note: popcorn", "Movie night", [](int) { return 0; });
        pages->setPages({page});
        pages->save();
        editor = std::make_unique<MyPageEditorModel>();
        editor->setPageID(page.id.toString(QUuid::WithoutBraces));
        editor->appear();
    }

private slots:
    void init()
    {
        testsupport::clearDefaults();
        pages.emplace();
    }

    void cleanup()
    {
        editor.reset();
        pages.reset();
    }

    // A name is one line, on the page, on a button and on a page made anew: a pasted line break
    // becomes a space. The entry's value keeps its lines.
    void namesTakeNoLineBreak_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("one line") << "Movie night"
                                  << "Movie night";
        QTest::newRow("a pasted line break") << "Movie\nnight"
                                             << "Movie night";
        QTest::newRow("a pasted CR LF") << "Movie\r\nnight"
                                        << "Movie night";
        QTest::newRow("a paragraph separator") << QStringLiteral("Movie\u2029night") << "Movie night";
    }

    void namesTakeNoLineBreak()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        edit();
        editor->setName(typed);
        QCOMPARE(editor->name(), name);
        editor->setTitle(0, typed);
        editor->setValue(0, "first\nsecond");
        QCOMPARE(editor->blocks()->get(0).value("title").toString(), name);
        QCOMPARE(editor->blocks()->get(0).value("value").toString(), "first\nsecond");
        editor->done();
        QCOMPARE(pages->pages().first().title, name);
        QCOMPARE(pages->pages().first().blocks.first().title, name);

        MakePageSheetModel sheet;
        sheet.setTitle(typed);
        QCOMPARE(sheet.title(), name);
    }

    // "Done" gives every entry the symbol of its words, links and notes too, keeps the page's own
    // symbol and an empty name, and writes the copy back.
    void doneResymbols()
    {
        edit();
        QVERIFY(editor->hasPage());
        QCOMPARE(editor->swatch(), LookColors::accents().first().id);
        QCOMPARE(column(editor->blocks(), "kind"), (QStringList{"command", "link", "note"}));
        editor->setTitle(0, "Louder");
        editor->setValue(0, "volume up");
        editor->setKind(2, "note");
        editor->setName("");
        editor->addButton();
        editor->addButton();
        editor->choose("teal");
        QSignalSpy finished(editor.get(), &MyPageEditorModel::finished);
        // Nothing is stored before "Done".
        QCOMPARE(pages->pages().first(), page);

        editor->done();
        QCOMPARE(finished.count(), 1);
        const MyPage saved = pages->pages().first();
        QCOMPARE(saved.title, QString());
        QCOMPARE(saved.symbol, page.symbol);
        QCOMPARE(saved.color, LookColors::find(LookColors::accents(), "teal")->hex);
        QStringList symbols, titles;
        for (const MyBlock &block : saved.blocks) {
            symbols << block.symbol;
            titles << block.title;
        }
        QCOMPARE(symbols, (QStringList{"speaker.wave.2.fill", "sparkle", "sparkle", "sparkle", "sparkle"}));
        QCOMPARE(titles, (QStringList{"Louder", "example.com", "Note", "New button", "New button"}));
        QVERIFY(saved.blocks.at(3).id != saved.blocks.at(4).id);
        TestPages reread;
        QCOMPARE(reread.pages().first(), saved);
    }

    // A block turned into a note keeps its title, which still gives its symbol.
    void aNoteKeepsItsTitle()
    {
        edit();
        editor->setKind(0, "note");
        editor->setTitle(0, "lock");
        editor->done();
        QCOMPARE(pages->pages().first().blocks.first().kind, MyBlock::Kind::note);
        QCOMPARE(pages->pages().first().blocks.first().symbol, QStringLiteral("lock.fill"));
    }

    void reorderAndRemove()
    {
        edit();
        editor->move(0, 2);
        QCOMPARE(column(editor->blocks(), "kind"), (QStringList{"link", "note", "command"}));
        editor->move(2, 5); // beyond the end: nothing
        editor->remove(1);
        QCOMPARE(column(editor->blocks(), "kind"), (QStringList{"link", "command"}));
        QCOMPARE(column(editor->blocks(), "prompt"),
                 (QStringList{"Web address", "What Quill should do (e.g. open YouTube)"}));
        editor->done();
        QCOMPARE(pages->pages().first().blocks.size(), 2);
    }

    // The copy is taken once: a later showing does not reload it.
    void theCopyIsTakenOnce()
    {
        edit();
        editor->setName("Mine");
        editor->appear();
        QCOMPARE(editor->name(), QStringLiteral("Mine"));
    }

    // Leaving without "Done" stores nothing; a page deleted meanwhile stores nothing at "Done".
    void nothingStoredElsewise()
    {
        edit();
        editor->setName("Changed");
        editor.reset();
        QCOMPARE(pages->pages().first(), page);

        edit();
        const QVariant before = stored();
        editor->setName("Changed");
        pages->setPages({});
        QSignalSpy finished(editor.get(), &MyPageEditorModel::finished);
        editor->done();
        QCOMPARE(finished.count(), 1);
        QVERIFY(pages->pages().isEmpty());
        QCOMPARE(stored(), before);
    }

    // Without the page the form is empty and "Done" only closes.
    void noPage()
    {
        editor = std::make_unique<MyPageEditorModel>();
        editor->setPageID(QUuid::createUuid().toString());
        editor->appear();
        QVERIFY(!editor->hasPage());
        editor->addButton();
        QCOMPARE(editor->blocks()->rowCount(), 0);
        QSignalSpy finished(editor.get(), &MyPageEditorModel::finished);
        editor->done();
        QCOMPARE(finished.count(), 1);
        QVERIFY(!stored().isValid());
    }

    // "Delete page" removes every page of that id; the last one leaves an empty list stored.
    void deletePage()
    {
        edit();
        const MyPage other = MyPages::build("mute", "Other");
        pages->setPages({page, other, page});
        editor->deletePage();
        QCOMPARE(pages->pages(), QList<MyPage>{other});
        pages->setPages({page});
        editor->deletePage();
        QVERIFY(pages->pages().isEmpty());
        QCOMPARE(stored(), QVariant(QByteArray("[]")));
    }

    // The preview follows every keystroke; "Make it" is there only while the texts give entries.
    void preview()
    {
        MakePageSheetModel sheet;
        QVERIFY(!sheet.canMake());
        sheet.setDescribe(" , ;  ");
        QVERIFY(!sheet.canMake());
        QCOMPARE(sheet.preview()->rowCount(), 0);
        sheet.setDescribe("note: popcorn");
        QVERIFY(sheet.canMake());
        QCOMPARE(column(sheet.preview(), "text"), QStringList{"popcorn"});
        QCOMPARE(column(sheet.preview(), "symbol"), QStringList{"note.text"});
        sheet.setDescribe("note: popcorn, lock my Mac");
        QCOMPARE(column(sheet.preview(), "text"), (QStringList{"popcorn", "Lock my Mac"}));
    }

    // "Make it" builds afresh, appends the page last and has it stored already.
    void makeIt()
    {
        const MyPage first = MyPages::build("mute", "First");
        pages->setPages({first});
        MakePageSheetModel sheet;
        QSignalSpy made(&sheet, &MakePageSheetModel::made);
        sheet.make();
        QCOMPARE(made.count(), 0);
        sheet.setDescribe("lock my Mac");
        sheet.make();
        QCOMPARE(made.count(), 1);
        QCOMPARE(pages->pages().size(), 2);
        const MyPage last = pages->pages().last();
        QCOMPARE(last.title, QStringLiteral("My page"));
        QCOMPARE(last.blocks.first().value, QStringLiteral("lock my Mac"));
        TestPages reread;
        QCOMPARE(reread.pages(), pages->pages());
    }
};

QTEST_GUILESS_MAIN(MyPageEditorTest)
#include "tst_my_page_editor.moc"
