/*
 * Feeds shared items to the model's load() and checks what it makes of them: picks with a kind, a
 * name, a size and perhaps a preview, each file copied into a private working folder. A typical
 * test describes its items, either as plain arguments turned into providers or as a FakeProvider,
 * awaits the load, then compares the picks, the stage and the problem text. Disk objects declared
 * in a test replace the real disk while they are in scope, so they have to be created before the
 * load starts. The share is started afresh before every test and data row and stopped after it.
 */
#include "ShareFixture.h"
#include "support/FakeVideoThumbnailer.h"
#include "support/FullDisk.h"
#include "support/Jpeg.h"

#include "platform/FileNames.h"
#include "share/ShareCopy.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QThreadPool>
#include <QtTest>

#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// A shared item as a test describes it: the types it conforms to, the file it hands over for
// each (none: that load fails), a suggested name and a link.
class FakeProvider final : public share::ItemProvider
{
public:
    QList<share::ItemType> types;
    // Independent of types: a type listed there with no entry here is one the item claims but
    // fails to deliver.
    QMap<share::ItemType, share::ProvidedFile> files;
    std::optional<QString> suggested;
    std::optional<QUrl> link;

    bool conformsTo(share::ItemType type) const override { return types.contains(type); }
    std::optional<QString> suggestedName() const override { return suggested; }
    // Answers from files alone, without looking at types, so a caller can get a file for a type
    // that conformsTo() denies.
    std::optional<share::ProvidedFile> file(share::ItemType type) const override
    {
        const auto found = files.constFind(type);
        return found == files.constEnd() ? std::nullopt : std::optional(*found);
    }
    std::optional<QUrl> url() const override { return link; }
};

// An item that hands over its bytes directly under the given name, with an optional suggested
// name.
std::shared_ptr<FakeProvider> handedOver(QString name, QByteArray bytes, std::optional<QString> suggested = {})
{
    auto provider = std::make_shared<FakeProvider>();
    // FileUrl is claimed but has no entry in files, so asking for it gives nothing; the bytes can
    // be had as Item or as Data.
    provider->types = {share::ItemType::FileUrl, share::ItemType::Data};
    provider->files.insert(share::ItemType::Item, {name, {}, bytes});
    provider->files.insert(share::ItemType::Data, {name, {}, bytes});
    provider->suggested = std::move(suggested);
    return provider;
}

// A disk of endless room that keeps nothing: it counts the bytes it was given.
class BottomlessDisk final : public platform::Disk
{
public:
    // Reports the full size as written, so the copy goes on as if all were well, although neither
    // the descriptor nor the bytes are used.
    qint64 write(int, const char *, qint64 size) override
    {
        taken += size;
        return size;
    }
    qint64 room(const QString &) override { return std::numeric_limits<qint64>::max(); }

    // Atomic because the copying can run on a pool thread while the test polls the count from its
    // own.
    std::atomic<qint64> taken = 0;

private:
    // Puts this disk in use for as long as the object lives. Declared after taken, it is set up
    // later and torn down earlier, so a write cannot reach a counter that does not exist.
    const Scope m_scope{*this};
};

// Lets a test start a load without awaiting it and still see when it ends. The providers are taken
// by value, since the coroutine outlives the call; model and loaded are pointers and must stay
// valid until it finishes.
QCoro::Task<void> loadAndTell(ShareModel *model, share::Providers providers, bool *loaded)
{
    co_await model->load(std::move(providers));
    *loaded = true;
}

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

} // namespace

class ShareIntakeTest : public QObject, testsupport::ShareFixture
{
    Q_OBJECT

    // Each pick as "kind name size", with "+thumb" when it has a preview, in order.
    QString picksOf() const
    {
        QStringList out;
        for (const SharePick &pick : model->picks())
            out << SharePick::kindName(pick.kind) + u' ' + pick.name + u' ' + QString::number(pick.size)
                    + (pick.thumb.isNull() ? QString() : QStringLiteral(" +thumb"));
        // No picks give an empty string, which is how the data rows write "nothing was taken".
        return out.join(u", ");
    }

private slots:
    void init() { QVERIFY(startShare()); }
    void cleanup() { stopShare(); }

    void argumentsBecomeItems_data()
    {
        // The other prefixes are fileurl, jpeg, fifo, folder, folderurl, missing and missingurl;
        // an argument with none of them is passed on unchanged.
        QTest::addColumn<QStringList>("arguments"); // "file:NAME:BYTES" writes a file and passes its path
        QTest::addColumn<QString>("picks");

        // A link is named after its host and counts as size 0, because no file is made for it.
        QTest::newRow("a link") << QStringList{"https://example.com/a?b=1"} << "link example.com 0";
        QTest::newRow("a link without a web scheme is text")
            << QStringList{"ftp://example.com/a"} << "file Text.txt 19";
        QTest::newRow("an address without a host is text") << QStringList{"https:///path"} << "file Text.txt 13";
        QTest::newRow("text") << QStringList{"hello"} << "file Text.txt 5";
        // The sources sit in separate folders so that they can share a name. In the single working
        // folder they must differ, and the number goes before the extension.
        QTest::newRow("Report.pdf three times")
            << QStringList{"file:a/Report.pdf:%PDF-1.4", "file:b/Report.pdf:%PDF-1.4", "file:c/Report.pdf:%PDF-1.4"}
            << "file Report.pdf 8, file Report 2.pdf 8, file Report 3.pdf 8";
        // The last number of each entry is the size: the picks are named "Report" and "Report 2.",
        // both of 3 bytes.
        QTest::newRow("a name without an extension, twice")
            << QStringList{"file:a/Report:abc", "file:b/Report:abc"} << "file Report 3, file Report 2. 3";
        QTest::newRow("a file URL") << QStringList{"fileurl:notes.txt:abc"} << "file notes.txt 3";
        // The encoded size is not known in advance, so SIZE is replaced by the real byte count
        // before comparing.
        QTest::newRow("a picture") << QStringList{"jpeg:IMG_0001.jpeg"} << "photo IMG_0001.jpeg SIZE +thumb";
        // The kind does not depend on decoding: the 13 bytes are no image, yet the item is still a
        // photo, only without a preview.
        QTest::newRow("a picture that does not read")
            << QStringList{"file:broken.jpeg:not a picture"} << "photo broken.jpeg 13";
        // Opening a FIFO for plain reading blocks until someone writes to it, so a load that did
        // so would hang here instead of failing.
        QTest::newRow("a FIFO") << QStringList{"fifo:pipe"} << "";
        QTest::newRow("a path of nothing") << QStringList{"missing:Report.pdf"} << "";
        QTest::newRow("a file URL of nothing") << QStringList{"missingurl:Report.pdf"} << "";
        // An item that cannot be read drops out alone; the file beside it is taken and the share
        // is ready to send.
        QTest::newRow("a file URL of nothing beside a file")
            << QStringList{"missingurl:a.txt", "file:b.txt:bee"} << "file b.txt 3";
        QTest::newRow("a relative path of nothing") << QStringList{"./no such file.txt"} << "";
        QTest::newRow("a file URL of a folder") << QStringList{"folderurl:"} << "";
        // A slash alone does not make a path: this is taken as text, while "./no such file.txt"
        // above is treated as a path and yields nothing.
        QTest::newRow("text with slashes") << QStringList{"and/or"} << "file Text.txt 6";
        QTest::newRow("a folder") << QStringList{"folder:"} << "";
    }

    void argumentsBecomeItems()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, picks);
        qint64 jpegSize = 0;
        QStringList passed;
        for (const QString &argument : arguments) {
            // The bytes in a row must not contain a colon: parts[2] ends at the next one and the
            // rest would be lost silently.
            const QStringList parts = argument.split(u':');
            const QString kind = parts.first();
            if (kind == "file") {
                // Splits "a/Report.pdf" into the name "Report.pdf" and the folder "a"; a bare name
                // gives the folder ".".
                const QFileInfo at(parts[1]);
                passed << file(at.fileName(), parts[2].toUtf8(), at.path());
            } else if (kind == "fileurl") {
                passed << QUrl::fromLocalFile(file(parts[1], parts[2].toUtf8())).toString();
            } else if (kind == "jpeg") {
                const QByteArray bytes = testsupport::jpegOf(picture(1600, 1200));
                jpegSize = bytes.size();
                passed << file(parts[1], bytes);
            } else if (kind == "fifo") {
                const QString path = sources.filePath(parts[1]);
                QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
                passed << path;
            } else if (kind == "folder") {
                passed << sources.path();
            } else if (kind == "folderurl") {
                passed << QUrl::fromLocalFile(sources.path()).toString();
            } else if (kind == "missing") {
                // The folder "gone" is not created, so the path cannot lead to a file.
                passed << sources.filePath("gone/" + parts[1]);
            } else if (kind == "missingurl") {
                passed << QUrl::fromLocalFile(sources.filePath("gone/" + parts[1])).toString();
            } else {
                passed << argument;
            }
        }

        testsupport::await(model->load(share::providersOf(passed)));

        QCOMPARE(picksOf(), QString(picks).replace("SIZE", QString::number(jpegSize)));
        if (picks.isEmpty()) {
            QCOMPARE(model->stage(), ShareModel::Stage::Failed);
            QCOMPARE(model->problem(), ShareModel::nothingToSend);
        } else {
            QCOMPARE(model->stage(), ShareModel::Stage::Ready);
        }
        for (const SharePick &pick : model->picks()) {
            // Links have no copy to examine.
            if (!pick.file)
                continue;
            // Copies lie directly in the working folder, not in subfolders, and neither the group
            // nor others may read them.
            QCOMPARE(QFileInfo(*pick.file).absolutePath(), model->temp());
            QCOMPARE(QFileInfo(*pick.file).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
        }
    }

    // A file whose name is not UTF-8 (Latin-1, from an old disk) is read by its own bytes and
    // offered under the name it shows.
    void aNameThatIsNotUtf8IsTaken()
    {
        // 0xE9 is é in Latin-1, but on its own it is not valid UTF-8. A hex escape takes in every
        // hex digit that follows; here "s" and "." end it, so a changed name may need the literal
        // split.
        const QByteArray bytes = QFile::encodeName(sources.path()) + QByteArrayLiteral("/r\xe9sum\xe9.txt");
        // The POSIX call takes the bytes as they are, whereas QFile would encode a QString and
        // could not produce this name. O_EXCL makes the test fail rather than reuse an existing
        // file.
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "cv", 2), 2);
        ::close(fd);
        // Removes the file by the same raw bytes, even when a check below returns early.
        const auto gone = qScopeGuard([&] { ::unlink(bytes.constData()); });

        testsupport::await(model->load(share::providersOf({platform::fileNames::fromBytes(bytes)})));

        const QString bad(QChar::ReplacementCharacter);
        // Both stray bytes show as the replacement character. The final 2 is the size of "cv", and
        // reading the copy back proves that the right file was found.
        QCOMPARE(picksOf(), "file r" + bad + "sum" + bad + ".txt 2");
        QFile copy(*model->picks().first().file);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("cv"));
    }

    void aPreviewFitsItsBoxWithItsAspect()
    {
        testsupport::await(
            model->load(share::providersOf({file("wide.jpeg", testsupport::jpegOf(picture(2800, 1400)))})));

        // The longer side is brought down to 700: 2800 / 4 = 700, and by the same factor 1400 / 4
        // = 350.
        QCOMPARE(model->picks().first().thumb.size(), QSize(700, 350));
    }

    void theFirstHundredItemsAreTaken()
    {
        QStringList arguments;
        for (int i = 0; i < 150; ++i)
            arguments << QStringLiteral("note %1").arg(i);

        testsupport::await(model->load(share::providersOf(arguments)));

        QCOMPARE(model->count(), 100);
        QCOMPARE(model->picks().first().name, "Text.txt");
        // Equal names are numbered from the second on, so the hundredth is "Text 100.txt". The
        // texts count from 0, so it holds "note 99"; together these show that the first hundred
        // are kept, in order.
        QCOMPARE(model->picks().last().name, "Text 100.txt");
        QFile last(*model->picks().last().file);
        QVERIFY(last.open(QIODevice::ReadOnly));
        QCOMPARE(last.readAll(), "note 99");
    }

    void suggestedNames_data()
    {
        QTest::addColumn<QString>("provided");
        QTest::addColumn<QString>("suggested"); // empty: none
        QTest::addColumn<QString>("name");
        QTest::newRow("none") << "IMG_0001.jpeg"
                              << ""
                              << "IMG_0001.jpeg";
        // A suggestion without an extension borrows the one of the provided file; one that has its
        // own keeps it, as the next row shows.
        QTest::newRow("without an extension") << "IMG_0001.jpeg"
                                              << "Holiday"
                                              << "Holiday.jpeg";
        QTest::newRow("with its own") << "IMG_0001.jpeg"
                                      << "Holiday.png"
                                      << "Holiday.png";
        QTest::newRow("neither has one") << "IMG_0001"
                                         << "Holiday"
                                         << "Holiday";
        // Only the part after the last slash counts, so a suggestion cannot lead out of the
        // working folder. When nothing is left, as with "notes/", the provided name is used.
        QTest::newRow("with folder parts") << "x.txt"
                                           << "../notes.txt"
                                           << "notes.txt";
        QTest::newRow("only folder parts") << "x.txt"
                                           << "notes/"
                                           << "x.txt";
        QTest::newRow("control characters") << "x.txt"
                                            << "a\nb\tc.txt"
                                            << "abc.txt";
        // ".." has no slash to cut at, but it means the parent folder and cannot name a file, so
        // the provided name is used.
        QTest::newRow("dots") << "x.txt"
                              << ".."
                              << "x.txt";
    }

    void suggestedNames()
    {
        QFETCH(QString, provided);
        QFETCH(QString, suggested);
        QFETCH(QString, name);
        const auto suggestion = suggested.isEmpty() ? std::nullopt : std::optional(suggested);
        testsupport::await(model->load({handedOver(provided, "bytes", suggestion)}));

        QCOMPARE(model->picks().first().name, name);
        QVERIFY(QFileInfo::exists(model->temp() + u'/' + name));
    }

    void aLongNameStaysWithinAFileNamesLength()
    {
        // The limit is in bytes, not characters: é takes two in UTF-8, so this name is 604 bytes
        // long. At most 125 of them fit beside the extension (250 + 4 = 254), and the cut must
        // come before ".txt".
        const QString name = QString(300, u'é') + QStringLiteral(".txt");

        QVERIFY(share::chosenName(name, std::nullopt).toUtf8().size() <= 255);
        QVERIFY(share::chosenName(name, std::nullopt).endsWith(".txt"));
    }

    void aMovieThatFailsIsTakenAsAPhoto()
    {
        const QByteArray jpeg = testsupport::jpegOf(picture(400, 300));
        auto provider = std::make_shared<FakeProvider>();
        // Movie is claimed but has no file, so the load has to fall back to the image the item
        // also offers.
        provider->types = {share::ItemType::Movie, share::ItemType::Image};
        provider->files.insert(share::ItemType::Image, {QStringLiteral("clip.jpeg"), {}, jpeg});

        testsupport::await(model->load({provider}));

        QCOMPARE(picksOf(), "photo clip.jpeg " + QString::number(jpeg.size()) + " +thumb");
    }

    void aMovieGetsItsFirstFrameFittedToTheBox()
    {
        FakeVideoThumbnailer thumbnailer;
        thumbnailer.frame = picture(700, 394);
        auto provider = std::make_shared<FakeProvider>();
        provider->types = {share::ItemType::Movie};
        provider->files.insert(share::ItemType::Movie, {QStringLiteral("clip.mp4"), {}, "movie"});

        testsupport::await(model->load({provider}));

        QCOMPARE(picksOf(), "video clip.mp4 5 +thumb");
        // The thumbnailer is asked about the copy in the working folder, not about the source, so
        // the copy has to be complete by then.
        QCOMPARE(thumbnailer.asked, QStringList{model->temp() + "/clip.mp4"});
        QCOMPARE(thumbnailer.boxes, QList<int>{700});
    }

    void itemsOfNoTypeLeaveNothingToSend()
    {
        // Claims a type but has no file, link or name, so nothing can be taken from it.
        auto provider = std::make_shared<FakeProvider>();
        provider->types = {share::ItemType::Item};

        testsupport::await(model->load({provider, handedOver("gone.txt", "x")}));

        QCOMPARE(model->count(), 1);
        // A new model, because the first already holds a pick; now the unusable item is the only
        // one and the load has to fail.
        model = std::make_unique<ShareModel>(store);
        testsupport::await(model->load({provider}));
        QCOMPARE(model->stage(), ShareModel::Stage::Failed);
        QCOMPARE(model->problem(), ShareModel::nothingToSend);
    }

    void whatDoesNotFitIsNotCopied_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<qint64>("told"); // what the disk says is left; -2: the truth
        QTest::addColumn<QString>("picks");
        QTest::addColumn<QString>("problem");
        // The items: a file of 300 KiB, then one of 100 KiB.
        QTest::newRow("both fit") << qint64(500 << 10) << qint64(-2)
                                  << "file big.bin 307200, file small.bin 102400" << "";
        // The 300 KiB file is refused before a byte is written, which leaves all 200 KiB of room
        // for the 100 KiB one.
        QTest::newRow("only the second fits") << qint64(200 << 10) << qint64(-2) << "file small.bin 102400" << "";
        QTest::newRow("neither fits") << qint64(50 << 10) << qint64(-2) << "" << platform::noSpace;
        // The disk said it had room (others wrote meanwhile); the bytes written stay taken.
        QTest::newRow("the disk fills under way") << qint64(200 << 10) << qint64(1) << "" << platform::noSpace;
        QTest::newRow("the room cannot be told")
            << qint64(500 << 10) << qint64(-1) << "file big.bin 307200, file small.bin 102400" << "";
        QTest::newRow("the room cannot be told, and runs out") << qint64(64 << 10) << qint64(-1) << ""
                                                              << platform::noSpace;
    }

    void whatDoesNotFitIsNotCopied()
    {
        QFETCH(qint64, room);
        QFETCH(qint64, told);
        QFETCH(QString, picks);
        QFETCH(QString, problem);
        const QString big = file("big.bin", QByteArray(300 << 10, 'b'));
        const QString small = file("small.bin", QByteArray(100 << 10, 's'));
        FullDisk disk(room);
        // -2 leaves the disk's own account in place and -1 is passed on as "cannot tell". 1
        // becomes a claim of 1 TiB: with 200 KiB of real room the big file is started, uses it all
        // up and fails, and the small one then finds nothing left.
        if (told != -2)
            disk.told = told == 1 ? qint64(1) << 40 : told;

        testsupport::await(model->load(share::providersOf({big, small})));

        QCOMPARE(picksOf(), picks);
        QCOMPARE(model->stage(), picks.isEmpty() ? ShareModel::Stage::Failed : ShareModel::Stage::Ready);
        QCOMPARE(model->problem(), problem);
        // Nothing partial is left in the working folder.
        QStringList names;
        for (const SharePick &pick : model->picks())
            names << pick.name;
        // Hidden files are listed too, so that a leftover under a dotted name would be noticed.
        // The listing is sorted by name, which matches the order of the picks because "big.bin"
        // sorts before "small.bin".
        QCOMPARE(QDir(model->temp()).entryList(QDir::Files | QDir::Hidden, QDir::Name), names);
    }

    void nothingTakenForWantOfRoomBesideNothingToSendSaysSo()
    {
        auto provider = std::make_shared<FakeProvider>();
        provider->types = {share::ItemType::Item};
        // Ten bytes of room for a text of 19. The other item fails for a different reason, and the
        // lack of room is the problem that has to be reported.
        FullDisk disk(10);

        testsupport::await(model->load({provider, handedOver("notes.txt", "more than ten bytes")}));

        QCOMPARE(model->stage(), ShareModel::Stage::Failed);
        QCOMPARE(model->problem(), platform::noSpace);
    }

    void aCancelStopsALargeCopyAndLeavesNothing()
    {
        BottomlessDisk disk;
        const qint64 size = qint64(1) << 40;
        QFile huge(sources.filePath("huge.bin"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // Growing an empty file this way allocates hardly any blocks where the file system
        // supports sparse files, so the test needs no terabyte of space.
        QVERIFY2(huge.resize(size), "a sparse file of 1 TiB");
        huge.close();
        bool loaded = false;

        // The returned task is dropped on purpose: the load goes on by itself while the test
        // watches the disk and cancels. The second item is there to show that nothing is taken
        // after the cancel.
        loadAndTell(model.get(), share::providersOf({huge.fileName(), QStringLiteral("after it")}), &loaded);
        // Waits for more than 8 MiB to be written, so the cancel meets a copy that is truly under
        // way.
        QTRY_VERIFY(disk.taken.load() > (8 << 20));
        QVERIFY(!loaded);
        model->cancel();

        // The copy ends (at its pace, well before the file's end) and nothing is taken after it.
        QTRY_VERIFY_WITH_TIMEOUT(loaded, 30000);
        // The disk is a local object, so work still running in the pool must finish before it goes
        // out of scope.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        QVERIFY(disk.taken.load() < size);
        QCOMPARE(model->count(), 0);
        QVERIFY(!QFileInfo::exists(model->temp()));
    }

    void theWorkingFolderIsPrivateAndOutsideTheSharedTemporaryFolder()
    {
        const QFileInfo folder(model->temp());
        QVERIFY(folder.isDir());
        QVERIFY(folder.fileName().startsWith("Pitchbox-"));
        // Qt reports the owner's rights under both the Owner and the User flags. With these masked
        // out, nothing may remain for the group or for others.
        QCOMPARE(folder.permissions()
                     & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                         | QFile::ExeUser),
                 QFile::Permissions());
        QVERIFY(!model->temp().startsWith(QDir::tempPath()));
        model->cancel();
        QVERIFY(!QFileInfo::exists(model->temp()));
    }
};

// QImage works without a GUI application, so the previews can be made and tested under a plain
// core application.
QTEST_GUILESS_MAIN(ShareIntakeTest)
#include "tst_share_intake.moc"
