// The photo picker: the desktop's chooser when there is one, else the kit's own sheet, shown in
// real QML at a phone's width in every look; its screenshots are left in the build folder.
#include "support/Contrast.h"
#include "support/NotUtf8Names.h"
#include "support/QuickItems.h"

#include "kit/AppLook.h"
#include "kit/NameKeys.h"
#include "kit/PhotoPickerModel.h"
#include "platform/FileChooser.h"
#include "platform/FileNames.h"
#include "platform/FolderReading.h"

#include <QCollator>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "KestrelModules.h"

using testsupport::findItem;
using testsupport::shownTexts;

namespace {

// A desktop with a chooser that answers every request with `files`, or with none.
class FakeChooser final : public platform::FileChooser
{
public:
    // Read when the queued answer runs, not when open() is called, so a test sets it before the
    // event loop turns.
    std::optional<QList<QUrl>> files; // none: the desktop has no chooser
    // Every request in the order it came, so a test can check how often the desktop was asked and
    // with what.
    QList<Request> asked;

    // Records the request at once but answers from the event loop, so the caller has returned from
    // open() before picked or absent reaches it. Exactly one of the two is emitted for a request.
    void open(const Request &request, QObject *tag) override
    {
        asked << request;
        // The fake is the context object of the queued call, so an answer still waiting when
        // cleanup() destroys the fake is dropped rather than run on a dead object.
        QMetaObject::invokeMethod(
            this,
            [this, tag] {
                if (files)
                    emit picked(tag, *files);
                else
                    emit absent(tag);
            },
            Qt::QueuedConnection);
    }

private:
    // Lives exactly as long as the fake, so it begins with chooser.emplace() in init() and ends
    // with chooser.reset() in cleanup().
    const Scope m_scope{*this};
};

// Sorts ahead of the IMG names and passes the filter by its .jpeg ending. Its length is what puts
// the row's layout to the test in a window 390 wide.
const QString longName = QStringLiteral(
    "A photo from a camera that names everything at length, 2026-12-24 at 17.45.03.jpeg");

} // namespace

// One folder of pictures is made once and only read by the tests that share it; tests that need
// other names make a temporary folder of their own. Some tests drive the sheet through open() and
// clicks, others use PhotoPickerModel or NameKeys directly with no window. The chooser, engine and
// window are new for each test, so no answer or mark carries over.
class PhotoPickerTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    // Optional so that init() can build a new one in place for each test and cleanup() can end it
    // at a chosen moment.
    std::optional<FakeChooser> chooser;
    // Declared before the window, so that even without cleanup() the members' reverse destruction
    // takes the window down while its engine still exists.
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;

    QQuickItem *root() const { return window->contentItem(); }
    // Needs a window, so it is of use only after open(). The properties accepts, selectedFile and
    // selectedFiles are read through it by name.
    QObject *picker() const { return window->findChild<QObject *>(QStringLiteral("photoPicker")); }
    QString path(const QString &name) const { return folder.filePath(name); }

    // Makes any parent folder first, so a name such as receipts/till.png works. The file gets its
    // length from resize() without any picture data being written, as the listing shows sizes and
    // not contents.
    void touch(const QString &name, qint64 size = 2400)
    {
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
    }

    // Shows a window holding a closed picker, then opens it. The chooser's answer is queued, so
    // neither the sheet nor a result is there when this returns and callers wait with the QTRY
    // macros.
    void open(bool multiple)
    {
        engine = std::make_unique<QQmlEngine>();
        // Both context properties are set before the QML is loaded, because its bindings for
        // currentFolder and multiple read them as the window is created.
        engine->rootContext()->setContextProperty(QStringLiteral("pictures"), QUrl::fromLocalFile(folder.path()));
        engine->rootContext()->setContextProperty(QStringLiteral("several"), multiple);
        QString problem;
        // The accepts counter lives in the QML itself, so a test can tell one acceptance from two
        // and can check that none has happened yet.
        window = testsupport::showWindow(*engine,
                                         "import QtQuick\nimport Kestrel.Kit\n"
                                         "Window { width: 390; height: 760; visible: true\n"
                                         "  PhotoPicker { objectName: 'photoPicker'; title: 'Photo'\n"
                                         "    nameFilters: ['Images (*.jpg *.jpeg *.png)']\n"
                                         "    currentFolder: pictures; multiple: several\n"
                                         "    property int accepts: 0\n"
                                         "    onAccepted: accepts += 1 } }",
                                         &problem);
        QVERIFY2(window, qPrintable(problem));
        QMetaObject::invokeMethod(picker(), "open");
    }

    // The names as the sheet shows them, not as the model holds them; the tests compare them in
    // order.
    QStringList rows() const { return shownTexts(root(), QStringLiteral("pickerName")); }

    // Null while no such row is on show, so QTRY_VERIFY(row(name)) is also the wait for a listing.
    // An item with the right name that is hidden or has left the window is passed over, since a
    // click on it would do nothing useful.
    QQuickItem *row(const QString &name) const
    {
        for (QQuickItem *item : testsupport::everyItem(root()))
            if (item->objectName() == QLatin1String("pickerRow") && item->property("name").toString() == name
                && item->window() && item->isVisible())
                return item;
        return nullptr;
    }

    // May be null as well as hidden when the sheet is not in use, so callers test the pointer
    // before asking for its visibility.
    QQuickItem *sheetBar() const { return findItem(root(), QStringLiteral("sheetBar")); }

private slots:
    // Runs once, before all tests. The text file and the hidden photo are there to be left out of
    // listings, the .JPG in capitals to show that filters ignore case, and the two subfolders to
    // be opened by a tap.
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        touch(QStringLiteral("IMG_0002.JPG"));
        touch(QStringLiteral("IMG_0010.jpg"), 3'400'000);
        touch(longName);
        touch(QStringLiteral("notes.txt"));
        touch(QStringLiteral(".hidden.jpg"));
        touch(QStringLiteral("receipts/till.png"));
        touch(QStringLiteral("Holiday/beach.jpeg"));
    }

    // Runs before every test and every data row. The new fake has no files set, so by default the
    // desktop counts as having no chooser and the picker falls back to its sheet.
    void init() { chooser.emplace(); }

    // The order matters: the window's QML objects must go before the engine that runs them, and
    // the chooser goes last so that it outlives the picker that may have asked it.
    void cleanup()
    {
        window.reset();
        engine.reset();
        chooser.reset();
    }

    void withoutTheDesktopsChooserItsOwnSheetIsReadable_data() { testsupport::addLookRows(); }

    void withoutTheDesktopsChooserItsOwnSheetIsReadable()
    {
        QFETCH(QString, look);
        // AppLook is shared by the whole process and a failed check returns early, so the guard is
        // what keeps one row's look from leaking into the tests after it.
        const auto back = qScopeGuard([] { AppLook::shared().setBackground(QStringLiteral("system")); });
        AppLook::shared().setBackground(look);
        open(false);

        QTRY_VERIFY(sheetBar() && sheetBar()->isVisible());
        // The desktop is asked first, and only once, even when the sheet ends up being used.
        QCOMPARE(chooser->asked.size(), 1);
        QCOMPARE(chooser->asked.first().title, "Photo");
        QCOMPARE(chooser->asked.first().folder, QUrl::fromLocalFile(folder.path()));
        // Folders first, then the photos the filter lets through, in the order of their numbers.
        QTRY_COMPARE(rows(), (QStringList{"Holiday", "receipts", longName, "IMG_0002.JPG", "IMG_0010.jpg"}));
        QCOMPARE(shownTexts(root(), "pickerFolder"), QStringList{QFileInfo(folder.path()).fileName()});
        // Five rows but three details, as folders have none. Sizes count in thousands: 2,400 bytes
        // show as 2 KB and 3,400,000 as 3.4 MB, where units of 1,024 would give 3.2.
        QCOMPARE(shownTexts(root(), "pickerDetail"), (QStringList{"2 KB", "2 KB", "3.4 MB"}));
        QVERIFY(!shownTexts(root(), "pickerLocation").first().isEmpty());
        QCOMPARE(testsupport::pastRight(root(), window->width()), QStringList());
        QTest::qWait(400); // the sheet's entrance
        // Taken after the wait, since text caught halfway through the entrance could be measured
        // as fainter than it ends up.
        const QImage frame = window->grabWindow();
        QStringList faint;
        // Each faint text is turned into words so that a failed comparison with the empty list
        // prints which texts were too faint.
        for (const testsupport::FaintText &text : testsupport::faintTexts(root(), frame))
            faint << text.describe();
        QCOMPARE(faint, QStringList());
        QVERIFY(
            testsupport::screenshot(window.get(), QStringLiteral(KX_SCREENSHOT_DIR "/photo-picker-") + look + ".png"));
    }

    // With multiple off, a tap on a photo accepts at once with no confirming step, while a tap on
    // a folder only changes the listing.
    void aTapOpensAFolderAndPicksAPhoto()
    {
        open(false);
        QTRY_VERIFY(row("Holiday"));

        testsupport::click(row("Holiday"));
        QTRY_COMPARE(rows(), QStringList{"beach.jpeg"});
        QCOMPARE(shownTexts(root(), "pickerFolder"), QStringList{"Holiday"});
        testsupport::click(findItem(root(), "pickerUp"));
        // The parent is listed again after going up, so the row has to be waited for before it can
        // be clicked.
        QTRY_VERIFY(rows().contains("receipts"));
        testsupport::click(row("receipts"));
        QTRY_VERIFY(row("till.png"));
        testsupport::click(row("till.png"));

        QTRY_COMPARE(picker()->property("accepts").toInt(), 1);
        QCOMPARE(picker()->property("selectedFile").toUrl(), QUrl::fromLocalFile(path("receipts/till.png")));
        // Closing takes its time, and the bar may end up either gone or merely hidden; both count
        // as closed.
        QTRY_VERIFY(!sheetBar() || !sheetBar()->isVisible());
    }

    // A folder and a photo whose names are not UTF-8 show readably; the folder opens and the
    // photo picked is the file itself.
    void namesThatAreNotUtf8OpenAndArePicked()
    {
        QTemporaryDir own;
        QVERIFY(own.isValid());
        const testsupport::NotUtf8Names names(own, "beach.jpg");
        QVERIFY(names.make());
        // What a byte that cannot be decoded is shown as, so the names on show are this character
        // followed by the readable rest.
        const QString bad(QChar::ReplacementCharacter);

        PhotoPickerModel model;
        model.setNameFilters({QStringLiteral("Photos (*.jpg)")});
        model.setFolder(QUrl::fromLocalFile(own.path()));
        QTRY_VERIFY(!model.listing());
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.data(model.index(0), PhotoPickerModel::NameRole).toString(), bad + " album");
        // Activating a folder's row enters it. The folder's name changes at once, while its rows
        // come with the listing that is waited for next.
        model.activate(0);
        QCOMPARE(model.folderName(), bad + " album");
        QTRY_VERIFY(!model.listing());
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.data(model.index(0), PhotoPickerModel::NameRole).toString(), bad + " beach.jpg");

        // The spy has to be in place before the row is activated, because picked is emitted within
        // activate() and is counted straight after it.
        QSignalSpy picked(&model, &PhotoPickerModel::picked);
        model.activate(0);
        QCOMPARE(picked.size(), 1);
        const QList<QUrl> files = picked.first().first().value<QList<QUrl>>();
        QCOMPARE(files.size(), 1);
        QFile file;
        // The shown name has lost the original byte, so reading the contents is the real proof
        // that the picked URL still leads to the file on the disk.
        QVERIFY(platform::fileNames::openToRead(file, files.first().toLocalFile()));
        QCOMPARE(file.readAll(), QByteArray("pixels"));
        model.up();
        QCOMPARE(model.folder(), QUrl::fromLocalFile(own.path()));
    }

    // With multiple on, a tap marks a photo or takes its mark away, and only the confirm button
    // accepts. The button is disabled while nothing is marked.
    void severalAreMarkedThenAdded()
    {
        open(true);
        QTRY_VERIFY(row("IMG_0010.jpg"));
        QVERIFY(!findItem(root(), "sheetConfirm")->isEnabled());

        testsupport::click(row("IMG_0010.jpg"));
        testsupport::click(row("IMG_0002.JPG"));
        testsupport::click(row(longName));
        testsupport::click(row(longName)); // unmarked again
        QQuickItem *add = findItem(root(), "sheetConfirm");
        // Four taps leave two marks: the long name was tapped twice, so it is not counted.
        QCOMPARE(add->property("contentItem").value<QQuickItem *>()->property("text").toString(), "Add 2");
        QVERIFY(add->isEnabled());
        QCOMPARE(picker()->property("accepts").toInt(), 0);
        testsupport::click(findItem(root(), "sheetConfirm"));

        QTRY_COMPARE(picker()->property("accepts").toInt(), 1);
        // The files come in the order they were marked, not the order of the list, which shows
        // IMG_0002 before IMG_0010.
        QCOMPARE(picker()->property("selectedFiles").value<QList<QUrl>>(),
                 (QList<QUrl>{QUrl::fromLocalFile(path("IMG_0010.jpg")), QUrl::fromLocalFile(path("IMG_0002.JPG"))}));
    }

    void theDesktopsChooserIsUsedWhereThereIsOne()
    {
        const QList<QUrl> picked{QUrl::fromLocalFile(path("IMG_0002.JPG"))};
        // Set before open(), so the queued answer is picked with this file rather than absent, and
        // the sheet is not needed.
        chooser->files = picked;
        open(true);

        QTRY_COMPARE(picker()->property("accepts").toInt(), 1);
        QCOMPARE(picker()->property("selectedFiles").value<QList<QUrl>>(), picked);
        QVERIFY(chooser->asked.first().multiple);
        // The filter reaches the desktop as it was written, label and all; it is split into
        // patterns only for the sheet's own listing.
        QCOMPARE(chooser->asked.first().nameFilters, QStringList{"Images (*.jpg *.jpeg *.png)"});
        QVERIFY(!sheetBar() || !sheetBar()->isVisible());
    }

    // The patterns of a filter let through what QDir::match does with each, in any case.
    void filtersPassWhatWildcardsMatch_data()
    {
        QTest::addColumn<QStringList>("filters");
        QTest::newRow("a dialog's filter") << QStringList{"Images (*.jpg *.jpeg *.png)"};
        QTest::newRow("upper case") << QStringList{"*.JPG"};
        // A question mark stands for exactly one character, so photo1.png passes and photo10.png
        // does not.
        QTest::newRow("one letter") << QStringList{"photo?.png"};
        QTest::newRow("a prefix") << QStringList{"IMG_*"};
        QTest::newRow("a set of letters") << QStringList{"*.[jp]*g"};
        // The semicolon parts two patterns here, while the file semi;colon.jpg has one in its name
        // and passes by *.jpg like any other photo.
        QTest::newRow("two in one, by a semicolon") << QStringList{"Some (*.jpg;*.txt)"};
        QTest::newRow("a whole name") << QStringList{"c.txt"};
        QTest::newRow("everything") << QStringList{"*"};
        QTest::newRow("two filters") << QStringList{"Photos (*.png)", "Notes (*.txt)"};
        // The brackets make a set of letters, so this lets o.jpg through and not the file that is
        // itself called [odd].jpg.
        QTest::newRow("a bracket in a name") << QStringList{"[odd].jpg"};
    }

    void filtersPassWhatWildcardsMatch()
    {
        QFETCH(QStringList, filters);
        QTemporaryDir names;
        // Besides plain matches there are near misses: x.jpg.txt has the ending in the middle, and
        // jpg has no dot, so *.jpg passes neither.
        const QStringList files{"IMG_0001.JPG", "a.jpeg", "b.png",     "c.txt", "photo1.png",     "photo10.png",
                                "x.jpg.txt",    "y.Jpg",  "[odd].jpg", "o.jpg", "semi;colon.jpg", "jpg"};
        for (const QString &name : files) {
            QFile file(names.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // A folder is listed whatever the filter says and comes before the files, so this one is
        // entry 0 in every row, even where its name matches no pattern.
        QVERIFY(QDir().mkpath(names.filePath("folder.txt")));
        const QStringList patterns = PhotoPickerModel::patternsOf(filters);
        QStringList expected;
        for (const QString &name : files)
            if (std::any_of(patterns.begin(), patterns.end(),
                            [&](const QString &pattern) { return QDir::match(pattern, name.toLower()); }))
                expected << name;
        QStringList passed;
        const QList<PhotoPickerModel::Entry> entries = PhotoPickerModel::entriesOf(names.path(), patterns);
        // Also guards the next step, as sliced(1) needs at least the folder's entry to be there.
        QVERIFY(!entries.isEmpty() && entries.first().folder);
        for (const PhotoPickerModel::Entry &entry : entries.sliced(1))
            passed << entry.name;
        // Both lists are sorted because only the choice of names is at stake here; their order has
        // tests of its own.
        expected.sort();
        passed.sort();
        QCOMPARE(passed, expected);
    }

    // A folder is listed on the pool; one that is opened while another is being listed is the
    // one shown, and the other's listing never is.
    void theNewestFolderIsShown()
    {
        PhotoPickerModel model;
        model.setNameFilters({"Images (*.jpg *.jpeg *.png)"});
        // Connected after the filters are set, so only the resets that follow from setFolder() are
        // counted.
        QList<int> shown; // the rows at each reset
        connect(&model, &QAbstractItemModel::modelReset, this, [&] { shown << model.rowCount(); });
        model.setFolder(QUrl::fromLocalFile(folder.path()));
        // The pool has finished, but the event loop has not run, so the result is still waiting to
        // be delivered when the next folder is set. That is the moment at which an old listing
        // could slip in.
        QThreadPool::globalInstance()->waitForDone(); // its listing made, and not shown yet
        model.setFolder(QUrl::fromLocalFile(path("Holiday")));
        QVERIFY(model.listing());
        // Still blank while listing, so the sheet does not call a folder empty before it knows.
        QCOMPARE(model.emptyText(), QString());
        QTRY_VERIFY(!model.listing());
        // Each setFolder() empties the rows, giving the two zeros, and Holiday's one photo gives
        // the last reset. Had the first folder's listing been shown, a reset with its five rows
        // would stand among them.
        QCOMPARE(shown, (QList<int>{0, 0, 1}));
        QCOMPARE(model.data(model.index(0), PhotoPickerModel::NameRole), "beach.jpeg");

        model.setFolder(QUrl::fromLocalFile(path("receipts")));
        // Folder, filters and folder again change without the event loop running in between; the
        // listing that counts must have the last folder and the new filters together. The parent
        // holds no .mp4, which leaves Holiday and receipts.
        model.setNameFilters({"Videos (*.mp4)"});
        model.up();
        QTRY_VERIFY(!model.listing());
        QCOMPARE(model.rowCount(), 2); // the folders alone
        QCOMPARE(model.emptyText(), QString());
        model.setFolder(QUrl::fromLocalFile(path("Holiday")));
        QTRY_VERIFY(!model.listing());
        QCOMPARE(model.emptyText(), "No photos in this folder.");
    }

    // 10,000 files, half of them photos, in the order of their numbers.
    void aBigFolder()
    {
        const QLocale before;
        // The default locale belongs to the process, so it is put back even when a check fails and
        // returns early.
        const auto back = qScopeGuard([before] { QLocale::setDefault(before); });
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QTemporaryDir many;
        for (int n = 0; n < 10000; ++n) {
            // Even numbers become photos and odd ones notes, so the filter should leave 5,000
            // rows.
            QFile file(
                many.filePath(n % 2 ? QStringLiteral("note %1.txt").arg(n) : QStringLiteral("photo %1.jpg").arg(n)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        PhotoPickerModel model;
        model.setNameFilters({"Images (*.jpg *.jpeg *.png)"});
        model.setFolder(QUrl::fromLocalFile(many.path()));
        QTRY_VERIFY(!model.listing());
        QCOMPARE(model.rowCount(), 5000);
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            names << model.data(model.index(row), PhotoPickerModel::NameRole).toString();
        QCOMPARE(names.mid(0, 3), (QStringList{"photo 0.jpg", "photo 2.jpg", "photo 4.jpg"}));
        // Only even numbers are photos, so row 5 is number 10. Compared letter by letter, photo 10
        // would have come ahead of photo 2.
        QCOMPARE(names.at(5), "photo 10.jpg");
        QCOMPARE(names.last(), "photo 9998.jpg");
    }

    // Folders first, then photos, each in the order the collator of the language gives their
    // names (numbers by their value where the language has a collation of its own, case aside
    // in every one); a link counts as what it leads to, and one to nothing, a pipe and hidden
    // entries are not shown. A name that is not UTF-8 is shown as well as it decodes.
    void entriesComeInTheCollatorsOrder_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("no language (C)") << "C";
        QTest::newRow("English") << "en_US";
        QTest::newRow("German") << "de_DE";
        QTest::newRow("Swedish") << "sv_SE";
    }

    void entriesComeInTheCollatorsOrder()
    {
        QFETCH(QString, locale);
        const QLocale before;
        const auto back = qScopeGuard([before] { QLocale::setDefault(before); });
        QLocale::setDefault(QLocale(locale));
        QTemporaryDir names;
        // Returns whether the file could be made instead of checking it here, so that QVERIFY ends
        // the test itself and not just the lambda.
        const auto make = [&names](const QString &name) {
            QFile file(names.filePath(name));
            return file.open(QIODevice::WriteOnly);
        };
        const QStringList photos{"a10.jpg", "a9.jpg", "A2.JPG", "Äpfel.jpg", "zebra.jpg", "Öl.png", "ß.jpg",
                                 "_x.jpg", "10.jpg", "9.jpg", "Zz.jpeg", "apfel.JPEG", "élan.jpg"};
        for (const QString &name : photos)
            QVERIFY(make(name));
        QVERIFY(make("notes.txt"));
        QVERIFY(make(".hidden.jpg"));
        const QStringList folders{"Zoo", "alpha", "Beta", "10 trips", "9 trips"};
        for (const QString &name : folders)
            QVERIFY(QDir(names.path()).mkdir(name));
        QVERIFY(QFile::link(names.filePath("alpha"), names.filePath("to alpha")));
        QVERIFY(QFile::link(names.filePath("zebra.jpg"), names.filePath("to zebra.jpg")));
        QVERIFY(QFile::link(names.filePath("nothing.jpg"), names.filePath("gone.jpg")));
        // The pipe's name passes the filter, so only its kind can keep it out of the listing.
        QCOMPARE(::mkfifo(QFile::encodeName(names.filePath("pipe.jpg")).constData(), 0600), 0);
        const QByteArray latin = QByteArrayLiteral("caf\xe9.jpg"); // Latin-1, as from an old disk
        // The path is put together as bytes and opened with the system call, because going through
        // a QString would encode the last part anew and lose the lone 0xE9.
        const QByteArray latinPath = QFile::encodeName(names.path() + u'/') + latin;
        const int made = ::open(latinPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        QVERIFY(made >= 0);
        ::close(made);
        // Qt's folder removal goes by decoded names, which do not find this one.
        const auto unmake = qScopeGuard([&latinPath] { ::unlink(latinPath.constData()); });

        // Made after the default locale is set, as a collator without a locale of its own takes
        // the default one.
        QCollator collator;
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const auto sorted = [&collator](QStringList list) {
            std::stable_sort(list.begin(), list.end(),
                             [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
            return list;
        };
        // Folders and photos are sorted apart and then joined. The link to a folder is sorted with
        // the folders and the link to a photo with the photos; the dangling link, the pipe, the
        // hidden file and the notes are left out.
        const QStringList expected = sorted(folders + QStringList{"to alpha"})
            + sorted(photos + QStringList{"to zebra.jpg", platform::fileNames::fromBytes(latin)});
        QStringList shown;
        QList<bool> isFolder;
        for (const PhotoPickerModel::Entry &entry :
             PhotoPickerModel::entriesOf(names.path(), PhotoPickerModel::patternsOf({"Images (*.jpg *.jpeg *.png)"}))) {
            shown << entry.name;
            isFolder << entry.folder;
            QCOMPARE(entry.path, names.path() + u'/' + entry.name);
        }
        QCOMPARE(shown, expected);
        // The five folders made above and the link that leads to one of them.
        QCOMPARE(isFolder.count(true), folders.size() + 1);
    }

    // A listing long enough that its names' keys are made in several parts comes in the same
    // order as one collator gives the whole of it. No two names compare equal, so the order is
    // the collator's alone.
    void aLongListingComesInTheCollatorsOrder_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_US";
        QTest::newRow("German") << "de_DE";
        QTest::newRow("Swedish") << "sv_SE";
    }

    void aLongListingComesInTheCollatorsOrder()
    {
        QFETCH(QString, locale);
        const QLocale before;
        const auto back = qScopeGuard([before] { QLocale::setDefault(before); });
        QLocale::setDefault(QLocale(locale));
        QTemporaryDir many;
        const QStringList stems{"a", "Äpfel", "apfel", "Öl", "ß", "_x", "élan", "elan", "Zz", "zebra", "9", "10", "Ø"};
        QStringList names;
        for (int n = 0; n < 13000; ++n) {
            // Each of the 13 stems gets the numbers 0 to 999, so no name comes twice. For n = 27
            // the stem is number 1 and the count 2, which gives "Äpfel 2.jpg".
            names << QStringLiteral("%1 %2.jpg").arg(stems.at(n % stems.size())).arg(n / stems.size());
            QFile file(many.filePath(names.last()));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCollator collator;
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // A plain sort is enough here: without equal names there is only one right order.
        std::sort(names.begin(), names.end(),
                  [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
        QStringList shown;
        for (const PhotoPickerModel::Entry &entry :
             PhotoPickerModel::entriesOf(many.path(), PhotoPickerModel::patternsOf({"Images (*.jpg)"})))
            shown << entry.name;
        // Compared first, so that a missing or extra name shows up as a count before the long
        // lists are compared.
        QCOMPARE(shown.size(), names.size());
        QCOMPARE(shown, names);
    }

    // The names' keys order every two names as the collator of the language does (numbers by
    // their value, case aside), keys of two batches alike; in the C locale, as the names case
    // folded compare. The table holds what a collation key makes of a name: case, accents
    // composed and not, letters a language sorts apart, digits and leading zeros, punctuation,
    // a name that was not UTF-8 and one outside the first plane, and names alike in more than
    // the first 16 bytes of their keys.
    void namesKeyInTheCollatorsOrder_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("no language (C)") << "C";
        QTest::newRow("English") << "en_US";
        QTest::newRow("German") << "de_DE";
        QTest::newRow("Swedish") << "sv_SE";
        QTest::newRow("Danish") << "da_DK";
        QTest::newRow("Turkish") << "tr_TR";
        QTest::newRow("Japanese") << "ja_JP";
    }

    void namesKeyInTheCollatorsOrder()
    {
        QFETCH(QString, locale);
        const QStringList names{
            "IMG_0002.JPG", "img_2.jpg", "IMG_10.jpg", "IMG_000010.jpg", "a10.jpg", "a9.jpg", "A2.JPG",
            "Äpfel.jpg", "apfel.jpg", "Apfel.JPEG", "Öl.png", "ß.jpg", "ss.jpg", "SS.jpg", "_x.jpg", "-x.jpg",
            "élan.jpg", QStringLiteral("e\u0301lan.jpg"), "elan.jpg", "Elan.jpg", "10.jpg", "9.jpg", "010.jpg",
            "Zz.jpeg", "Aa.jpg", "aa.jpg", "å.jpg", "Ø.jpg", "ø.jpg", "İstanbul.jpg", "istanbul.jpg", "ı.jpg",
            "I.jpg", "日本.jpg", "中文.jpg", "Ω.jpg", "ω.jpg", QFile::decodeName("caf\xe9.jpg"), platform::fileNames::fromBytes("caf\xe9.jpg"),
            QStringLiteral("\U0001F600.jpg"), QStringLiteral("\uFF04.jpg"), " a.jpg", "a b.jpg", "a  b.jpg",
            "holiday photo 2026-12-24 001.jpg", "holiday photo 2026-12-24 002.jpg",
            "holiday photo 2026-12-24 1.jpg", "Holiday Photo 2026-12-24 10.JPG", "holiday photo 2026-12-24.jpg",
            "photo 12345678901234567890.jpg", "photo 9.jpg", "photo 12345678901234567891.jpg"};
        QLocale::Language language = QLocale(locale).language();
        QCollator collator{QLocale(locale)};
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        NameKeys evens{QLocale(locale)};
        NameKeys odds{QLocale(locale)};
        // Names are dealt out in turn, so name n lies at n / 2 in its batch: name 4 is evens 2 and
        // name 5 is odds 2. Pairs of neighbours thus compare keys across batches.
        for (qsizetype n = 0; n < names.size(); ++n)
            (n % 2 ? odds : evens).add(names.at(n));
        const auto batchOf = [&](qsizetype n) -> const NameKeys & { return n % 2 ? odds : evens; };
        const auto sign = [](int compared) { return compared < 0 ? -1 : compared > 0 ? 1 : 0; };
        QStringList wrong;
        int alike = 0;
        // Every pair is taken both ways round and each name also against itself, so a comparison
        // that is not symmetric, or not zero for the same name, is caught too.
        for (qsizetype a = 0; a < names.size(); ++a) {
            for (qsizetype b = 0; b < names.size(); ++b) {
                const int expected = language == QLocale::C
                    ? sign(names.at(a).toCaseFolded().compare(names.at(b).toCaseFolded()))
                    : sign(collator.compare(names.at(a), names.at(b)));
                // Counts pairs of different entries that compare equal, such as elan.jpg and
                // Elan.jpg; each such pair is counted twice, once each way.
                alike += a != b && expected == 0;
                // A head may settle the order but need not: equal heads give 0 here, which leaves
                // the decision to the whole keys and is not held against them.
                const int heads = batchOf(a).head(a / 2) < batchOf(b).head(b / 2) ? -1
                    : batchOf(b).head(b / 2) < batchOf(a).head(a / 2)              ? 1
                                                                                    : 0;
                // Heads that differ order the names as their whole keys do.
                if (sign(NameKeys::compare(batchOf(a), a / 2, batchOf(b), b / 2)) != expected
                    || (heads != 0 && heads != expected))
                    wrong << names.at(a) + u'/' + names.at(b);
            }
        }
        QCOMPARE(wrong, QStringList());
        if (language != QLocale::C)
            QVERIFY(alike > 0); // names the collator holds equal (case aside) are in the table
    }

    // Names the collator holds alike (case aside) keep the folder's own order, as one stable sort
    // of the whole listing leaves them, though a long listing is sorted in parts and merged.
    void namesAlikeKeepTheFoldersOrder()
    {
        const QLocale before;
        const auto back = qScopeGuard([before] { QLocale::setDefault(before); });
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QTemporaryDir many;
        // Four spellings that differ in case alone, so each number makes a group of four equal
        // names. Numbers 4 to 7 of the loop all become photo 1.
        const QStringList cases{"photo %1.jpg", "Photo %1.JPG", "PHOTO %1.jpg", "photo %1.JPG"};
        for (int n = 0; n < 10000; ++n) {
            QFile file(many.filePath(cases.at(n % cases.size()).arg(n / cases.size())));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCollator collator;
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        QStringList expected;
        const platform::FolderReading reading(many.path());
        // Read with a filter that lets everything through and left unsorted, this is the folder's
        // own order, the one that equal names must keep.
        for (const platform::FolderEntry &entry :
             reading.entries([](const QString &, platform::FolderReading::Listed) { return true; }))
            expected << entry.name;
        QCOMPARE(expected.size(), 10000); // 2,500 numbers in four cases each
        // Stable, so the four names of a group stay as the folder gave them while the groups are
        // put in order.
        std::stable_sort(expected.begin(), expected.end(),
                         [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
        QStringList shown;
        for (const PhotoPickerModel::Entry &entry :
             PhotoPickerModel::entriesOf(many.path(), PhotoPickerModel::patternsOf({"Images (*.jpg)"})))
            shown << entry.name;
        QCOMPARE(shown, expected);
    }

    // The fallback is decided within setFolder() itself, so the folder can be checked without
    // waiting for a listing. A URL that is not a local file leads to the home folder as well, and
    // the home folder's location is shown as a tilde.
    void aFolderThatIsNotThereListsTheHomeFolder()
    {
        PhotoPickerModel model;
        model.setFolder(QUrl::fromLocalFile(path("no such folder")));
        QCOMPARE(model.folder(), QUrl::fromLocalFile(QDir::homePath()));
        QCOMPARE(model.location(), "~");
        model.setFolder(QUrl(QStringLiteral("https://example.com/photos")));
        QCOMPARE(model.folder(), QUrl::fromLocalFile(QDir::homePath()));
    }
};

// The class is declared in a source file and not a header, so the moc output has to be included
// below for its signals, slots and test functions to be known.
QTEST_MAIN(PhotoPickerTest)
#include "tst_photo_picker.moc"
