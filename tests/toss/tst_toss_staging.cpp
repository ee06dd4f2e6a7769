/*
 * Checks what TossSender does with files, photos and videos before anything is sent: it copies
 * them into a private staging folder and gives each pick a name, kind, size and, for some, a
 * preview. Files go in through addFiles() and picked items through add(); the tests then compare
 * picks() with what lies in TossSender::temp(). A fixed clock makes the names of photos and videos
 * predictable. Where imports must overlap, a ManualSleeper holds their loads until the test wakes
 * them. Creating a sender empties the staging folder, so a test that needs leftovers must place
 * them before it builds a new one.
 */
#include "support/Await.h"
#include "support/FakePickedItem.h"
#include "support/FakeVideoThumbnailer.h"
#include "support/FullDisk.h"
#include "support/ManualSleeper.h"
#include "support/RecordingHaptics.h"

#include "platform/FileNames.h"
#include "platform/PickedItem.h"
#include "toss/TossSender.h"

#include <QBuffer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using Items = QList<std::shared_ptr<platform::PickedItem>>;

namespace {

// Every batch of these tests is made at this time.
const QDateTime batchTime(QDate(2024, 3, 5), QTime(14, 7, 9));
// The same moment as batchTime, in the form used for names, with dots where a time has colons.
// Change the two together.
const QString stamp = QStringLiteral("2024-03-05 at 14.07.09");

// Encodes a real picture of the given size, because previews are made by decoding the bytes. The
// size must not be empty, or there is no image to save.
QByteArray png(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// Gives a marker rather than an empty array when the file cannot be opened, so a missing file is
// not mistaken for an empty one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Needs no computer, since nothing is sent here. Haptics and video thumbnails go to fakes that
// record what was asked of them.
class TossStagingTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(sources.isValid());
        haptics.emplace();
        thumbnailer.emplace();
        sender = std::make_unique<TossSender>();
        // Batches of one test therefore fall in the same second. A test that replaces the sender
        // loses this clock, so it can't compare names that carry the stamp.
        sender->setClock([] { return batchTime; });
    }

    // The sender goes first, while the fakes it may still reach exist.
    void cleanup()
    {
        sender.reset();
        thumbnailer.reset();
        haptics.reset();
    }

    void stagingIsPrivateAndWhatAnEarlierLaunchLeftIsGone()
    {
        QFile leftover(TossSender::temp() + "/left.txt");
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        // Building another sender plays the part of a new launch: the staging folder is emptied
        // during construction, before any pick is added.
        sender = std::make_unique<TossSender>();
        QVERIFY(!leftover.exists());
        const QString folder = TossSender::temp();
        QVERIFY(folder.startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
        // Qt's permission flags use one hex digit for each class of user, so the mask is
        // hexadecimal 0x0077 and not the octal 077 of chmod.
        QCOMPARE(QFile::permissions(folder) & 0x0077, QFile::Permissions()); // nothing for group or others
    }

    // Something in the staging folder's place is never written through nor emptied: the folder
    // is made anew, private.
    void whatStandsInTheStagingFoldersPlaceIsReplacedNotFollowed_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("a link to another folder") << true;
        QTest::newRow("a file") << false;
    }

    // Puts a link or a plain file where the staging folder belongs, builds a sender and checks
    // that a real folder has taken its place, while the link's target keeps its file and its
    // permissions.
    void whatStandsInTheStagingFoldersPlaceIsReplacedNotFollowed()
    {
        QFETCH(bool, link);
        // The old sender is gone before its folder is taken away; the one built below has to cope
        // with what it finds.
        sender.reset();
        const QString folder = TossSender::temp();
        QVERIFY(QDir(folder).removeRecursively());
        QTemporaryDir elsewhere;
        QFile kept(elsewhere.filePath("kept.txt"));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.close();
        // Opens the other folder to everyone on purpose. If the sender tightened permissions
        // through the link, the comparison at the end would notice.
        const QFile::Permissions open = QFile::permissions(elsewhere.path()) | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(elsewhere.path(), open));
        if (link) {
            // QFile::link takes the target first and the place of the link second.
            QVERIFY(QFile::link(elsewhere.path(), folder));
        } else {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        sender = std::make_unique<TossSender>();
        const QFileInfo staging(TossSender::temp());
        QVERIFY(staging.isDir());
        QVERIFY(!staging.isSymLink());
        QCOMPARE(QFile::permissions(folder) & 0x0077, QFile::Permissions());
        QVERIFY(kept.exists());
        QCOMPARE(QFile::permissions(elsewhere.path()), open);
        // Staging a file afterwards shows that later writes do not land in the linked folder
        // either.
        testsupport::await(sender->addFiles({source("staged.txt", "x")}));
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), QStringList{"kept.txt"});
    }

    // A full disk took 64 KiB of a 300 KiB photo: the pick is added, but nothing partial is left
    // to be sent as the whole, and its name is not given to another pick.
    void aPhotoTheDiskCannotHoldIsPickedWithoutAPartialCopy()
    {
        const QByteArray photo(300 * 1024, 'p');
        {
            const FullDisk disk(64 * 1024);
            testsupport::await(sender->add({FakePickedItem::photo(photo)}));
        }
        QCOMPARE(sender->picks().size(), 1);
        // A copy, not a reference, because the import further down changes the list of picks.
        const TossPick pick = sender->picks().first();
        QCOMPARE(pick.name, QStringLiteral("Photo %1 1.png").arg(stamp));
        // The size is that of the whole photo, 307200 bytes, and not the 65536 the disk took. The
        // pick thus describes what was chosen, although its file does not exist.
        QCOMPARE(pick.size, photo.size());
        QVERIFY(!QFileInfo::exists(*pick.file));
        QCOMPARE(QDir(TossSender::temp()).entryList(QDir::Files), QStringList());
        QCOMPARE(sender->status().value_or("none"), QStringLiteral("There isn't enough space on this device."));

        // Offers a file with exactly the name of the photo that has no copy. It becomes "1 2", so
        // names are compared with the picks as well as with the folder. Otherwise the new file
        // would sit at the photo's path and be sent in its place.
        testsupport::await(sender->addFiles({source(pick.name, "other")}));
        QCOMPARE(sender->picks().last().name, QStringLiteral("Photo %1 1 2.png").arg(stamp));
        QVERIFY(!QFileInfo::exists(*pick.file));
    }

    // A file the disk cannot hold is skipped, says so, and leaves no part behind; the one before
    // it, which fitted, stays staged whole.
    void aFileTheDiskCannotHoldIsSkippedAndSaysSo()
    {
        // Both sources are written before the disk is limited, so only the staged copies can run
        // out of space. This one is a little over three times the limit.
        const QUrl big = source("big.bin", QByteArray(3 * 1024 * 1024 + 17, 'b'));
        const QUrl small = source("small.txt", "fits");
        {
            const FullDisk disk(1024 * 1024);
            testsupport::await(sender->addFiles({small, big}));
        }
        QCOMPARE(sender->status().value_or("none"), QStringLiteral("There isn't enough space on this device."));
        QCOMPARE(sender->picks().size(), 1);
        QCOMPARE(sender->picks().first().name, QStringLiteral("small.txt"));
        QCOMPARE(QDir(TossSender::temp()).entryList(QDir::Files), QStringList{"small.txt"});
        QFile staged(*sender->picks().first().file);
        QVERIFY(staged.open(QIODevice::ReadOnly));
        QCOMPARE(staged.readAll(), QByteArray("fits"));
    }

    // The number goes in front of the last dot. A name without an extension gets the dot as well,
    // so "notes" becomes "notes 2.".
    void clashingNamesGetTheNextNumberBeforeTheExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("staged");
        QTest::newRow("with an extension") << "a.jpg" << QStringList{"a.jpg", "a 2.jpg", "a 3.jpg"};
        QTest::newRow("without one") << "notes" << QStringList{"notes", "notes 2.", "notes 3."};
    }

    void clashingNamesGetTheNextNumberBeforeTheExtension()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, staged);
        const QUrl file = source(name, "bytes");
        // The same file given three times makes three picks with a copy each; repeats are not
        // merged.
        testsupport::await(sender->addFiles({file, file, file}));
        QStringList names;
        for (const TossPick &pick : sender->picks())
            names << pick.name;
        QCOMPARE(names, staged);
        // The name shown and the name on disk must agree after renumbering too.
        for (const TossPick &pick : sender->picks())
            QCOMPARE(QFileInfo(*pick.file).fileName(), pick.name);
    }

    // Three links leave 97 places for 99 files, so f0 to f96 are taken and the last two are
    // dropped. Links count towards the limit.
    void filesStopAtAHundredPicksAndTheHapticPlaysAnyway()
    {
        for (int i = 0; i < 3; ++i)
            sender->addLink(QStringLiteral("https://example.com/%1").arg(i));
        QList<QUrl> files;
        for (int i = 0; i < 99; ++i)
            files << source(QStringLiteral("f%1.txt").arg(i), "x");
        testsupport::await(sender->addFiles(files));
        QCOMPARE(sender->picks().size(), 100); // 3 links and the first 97 files
        QCOMPARE(sender->picks().last().name, "f96.txt");
        // Forgets the earlier haptics, so that only the imports with no room or no files are
        // counted below.
        haptics->played.clear();
        testsupport::await(sender->addFiles({source("more.txt", "x")}));
        QCOMPARE(sender->picks().size(), 100);
        QCOMPARE(haptics->played, QList<QString>{"selection"});
        // An import of no files still plays the haptic, unlike an empty batch given to add().
        testsupport::await(sender->addFiles({}));
        QCOMPARE(haptics->played.size(), 2);
    }

    // The contents are plain text, so the expected kinds can only follow from the extensions. The
    // missing file is passed over without costing the others their places.
    void kindsComeFromTheExtensionAndAFileThatCannotBeCopiedIsSkipped()
    {
        testsupport::await(sender->addFiles({source("p.png", "png"), source("m.mp4", "mp4"), source("d.pdf", "pdf"),
                                             QUrl::fromLocalFile(sources.filePath("missing.txt"))}));
        QCOMPARE(sender->picks().size(), 3);
        QCOMPARE(sender->picks().at(0).kind, TossPick::Kind::Photo);
        QCOMPARE(sender->picks().at(1).kind, TossPick::Kind::Video);
        QCOMPARE(sender->picks().at(2).kind, TossPick::Kind::File);
        QCOMPARE(sender->picks().at(2).size, 3);
    }

    void removingAPickWhoseCopyIsGoneStillDropsIt()
    {
        testsupport::await(sender->addFiles({source("gone.txt", "x"), source("kept.txt", "x")}));
        // Deletes the staged copy behind the sender's back. Removing the pick must not depend on
        // there being a file to delete.
        QVERIFY(QFile::remove(*sender->picks().first().file));
        sender->remove(sender->picks().first());
        QCOMPARE(sender->picks().size(), 1);
        // clear() also deletes the copies that remain, which the empty folder confirms.
        sender->clear();
        QVERIFY(sender->picks().isEmpty());
        QCOMPARE(QDir(TossSender::temp()).entryList(QDir::Files), QStringList());
    }

    // raw() and kindOf() must stay inverse for each kind. Reading is case-sensitive, so "Photo"
    // gives nothing.
    void kindsReadTheirRawValuesAndNothingElse()
    {
        for (const auto kind :
             {TossPick::Kind::Photo, TossPick::Kind::Video, TossPick::Kind::Link, TossPick::Kind::File})
            QCOMPARE(TossPick::kindOf(TossPick::raw(kind)), kind);
        QCOMPARE(TossPick::raw(TossPick::Kind::Video), "video");
        QVERIFY(!TossPick::kindOf("Photo"));
        TossPick pick;
        TossPick renamed = pick;
        renamed.name = "other";
        // Equality ignores the name but takes progress into account, so it can't be used to find
        // out whether a pick was renamed.
        QVERIFY(pick == renamed);
        renamed.progress = 0.5;
        QVERIFY(!(pick == renamed));
    }

    // 98 picks leave two places, so two of five photos are added. The row with 101 links shows
    // that addLink() does not stop at the limit, and that the room then counts as none rather than
    // as a negative number.
    void photoBatchesStopAtAHundredPicksAndTheHapticPlaysAnyway_data()
    {
        QTest::addColumn<int>("links");
        QTest::addColumn<int>("photos");
        QTest::addColumn<int>("added");
        QTest::addColumn<QStringList>("played");
        const QStringList selection{"selection"};
        QTest::newRow("98 picks, five photos") << 98 << 5 << 2 << selection;
        QTest::newRow("100 picks through links") << 100 << 2 << 0 << selection;
        QTest::newRow("more than 100 picks") << 101 << 1 << 0 << selection;
        QTest::newRow("nothing given") << 0 << 0 << 0 << QStringList();
    }

    void photoBatchesStopAtAHundredPicksAndTheHapticPlaysAnyway()
    {
        QFETCH(int, links);
        QFETCH(int, photos);
        QFETCH(int, added);
        QFETCH(QStringList, played);
        for (int i = 0; i < links; ++i)
            sender->addLink(QStringLiteral("https://example.com/%1").arg(i));
        // Only what the photo batch itself plays is to be compared.
        haptics->played.clear();
        Items items;
        for (int i = 0; i < photos; ++i)
            items << FakePickedItem::photo(png(QSize(4, 4)));
        testsupport::await(sender->add(items));
        QCOMPARE(sender->picks().size(), links + added);
        QCOMPARE(haptics->played, played);
        QStringList names;
        // Skips the links, which come first, and leaves the photos of this batch.
        for (const TossPick &pick : sender->picks().mid(links))
            names << pick.name;
        QStringList numbered; // the first items, by their places
        for (int i = 1; i <= added; ++i)
            numbered << QStringLiteral("Photo %1 %2.png").arg(stamp).arg(i);
        QCOMPARE(names, numbered);
    }

    // Imports that overlap share the room left: each takes its places when it starts, so the
    // second sees only what the first left, whichever path each comes by.
    void overlappingImportsShareTheRoomLeft_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("two file imports") << "files"
                                          << "files";
        QTest::newRow("two photo batches") << "photos"
                                           << "photos";
        QTest::newRow("photos, then files") << "photos"
                                            << "files";
        QTest::newRow("files, then photos") << "files"
                                            << "photos";
    }

    // With 98 links there are two places left and each import brings two items. The first import
    // takes both places at its start and the second adds nothing, even if its loads were to finish
    // earlier.
    void overlappingImportsShareTheRoomLeft()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        for (int i = 0; i < 98; ++i)
            sender->addLink(QStringLiteral("https://example.com/%1").arg(i));
        testsupport::ManualSleeper gate; // holds the photos' loads until both imports have begun
        // Numbers the imports, so two file imports use different sources: a1 and b1, then a2 and
        // b2.
        int made = 0;
        const auto import = [&](const QString &path) {
            ++made;
            if (path == "files")
                return sender->addFiles({source(QStringLiteral("a%1.txt").arg(made), "a"),
                                         source(QStringLiteral("b%1.txt").arg(made), "b")});
            const auto one = FakePickedItem::photo(png(QSize(4, 4)));
            const auto two = FakePickedItem::photo(png(QSize(4, 4)));
            one->gate = two->gate = &gate;
            return sender->add({one, two});
        };
        // A QCoro task runs as soon as it is called, up to its first suspension. Both imports have
        // therefore begun before the wait below lets any photo load.
        QCoro::Task<void> earlier = import(first);
        QCoro::Task<void> later = import(second);
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Each check wakes the gate again, as several loads may be waiting and more can
                // arrive while events are processed. File imports don't use the gate and simply
                // finish.
                gate.wake();
                return earlier.isReady() && later.isReady();
            },
            5000));
        QCOMPARE(sender->picks().size(), TossSender::limit);
        // In the mixed rows the kind tells which import won the places, and both places must
        // belong to the first.
        QCOMPARE(sender->picks().at(98).kind, first == "files" ? TossPick::Kind::File : TossPick::Kind::Photo);
        QCOMPARE(sender->picks().at(99).kind, sender->picks().at(98).kind);

        // Their places given back, the room that removing leaves is there for the next import.
        sender->remove(sender->picks().first());
        // Removing one pick leaves one place, so c.txt fits and d.txt does not. If the refused
        // import had kept places reserved, c.txt would be turned away as well.
        testsupport::await(sender->addFiles({source("c.txt", "c"), source("d.txt", "d")}));
        QCOMPARE(sender->picks().size(), TossSender::limit);
        QCOMPARE(sender->picks().last().name, "c.txt");
    }

    // The number in a name is the item's place in the batch, counted from one. When the first of
    // two fails the other is still "2", and the gap is not closed.
    void aBatchSharesOneStampAndAnItemKeepsItsPlacesNumber_data()
    {
        QTest::addColumn<QList<bool>>("failing");
        QTest::addColumn<QStringList>("staged");
        const QString one = QStringLiteral("Photo %1 1.png").arg(stamp);
        const QString two = QStringLiteral("Photo %1 2.png").arg(stamp);
        QTest::newRow("both load") << QList<bool>{false, false} << QStringList{one, two};
        QTest::newRow("the first fails") << QList<bool>{true, false} << QStringList{two};
        QTest::newRow("the second fails") << QList<bool>{false, true} << QStringList{one};
    }

    void aBatchSharesOneStampAndAnItemKeepsItsPlacesNumber()
    {
        QFETCH(QList<bool>, failing);
        QFETCH(QStringList, staged);
        Items items;
        for (const bool fails : failing) {
            // Each picture is one pixel taller than the one before (4 × 4, then 4 × 5), so the
            // items don't share the same bytes.
            auto item = FakePickedItem::photo(png(QSize(4, 4 + items.size())));
            item->fails = fails;
            items << item;
        }
        testsupport::await(sender->add(items));
        QStringList names;
        for (const TossPick &pick : sender->picks()) {
            names << pick.name;
            QCOMPARE(pick.kind, TossPick::Kind::Photo);
            QCOMPARE(*pick.file, TossSender::temp() + u'/' + pick.name);
            // The recorded size must match the bytes on disk, since progress during a send is
            // measured against it.
            QCOMPARE(contents(*pick.file).size(), pick.size);
            QVERIFY(!pick.link);
            QCOMPARE(pick.progress, 0.0);
        }
        QCOMPARE(names, staged);
        // One haptic for the batch, whether or not one of its items failed.
        QCOMPARE(haptics->played, QStringList{"selection"});
    }

    void aSecondBatchInTheSameSecondTakesTheNextFreeNames_data()
    {
        QTest::addColumn<bool>("overlapping");
        QTest::newRow("one after the other") << false;
        QTest::newRow("loading at the same time") << true;
    }

    // Each batch would call its only photo "1". The later one has to move on to "1 2", even when
    // both ask for a name at nearly the same moment.
    void aSecondBatchInTheSameSecondTakesTheNextFreeNames()
    {
        QFETCH(bool, overlapping);
        testsupport::ManualSleeper gate;
        auto first = FakePickedItem::photo("first");
        auto second = FakePickedItem::photo("second");
        if (overlapping)
            first->gate = second->gate = &gate;
        QCoro::Task<void> firstBatch = sender->add({first});
        QCoro::Task<void> secondBatch = sender->add({second});
        if (overlapping) {
            // Both have loaded before either has written its bytes.
            QCOMPARE(gate.waiting(), 2);
            gate.wake();
            gate.wake();
        }
        testsupport::await(std::move(firstBatch));
        testsupport::await(std::move(secondBatch));
        QCOMPARE(sender->picks().size(), 2);
        QStringList names;
        QSet<QByteArray> staged;
        for (const TossPick &pick : sender->picks()) {
            names << pick.name;
            QCOMPARE(QFileInfo(*pick.file).fileName(), pick.name);
            staged << contents(*pick.file);
        }
        // Which batch gets the plain name is left open, so the names are sorted. A space sorts
        // before a dot, which puts "1 2.png" ahead of "1.png".
        names.sort();
        QCOMPARE(names,
                 (QStringList{QStringLiteral("Photo %1 1 2.png").arg(stamp),
                              QStringLiteral("Photo %1 1.png").arg(stamp)}));
        // Both contents must be present, which proves that neither photo was written over the
        // other.
        QCOMPARE(staged, (QSet<QByteArray>{"first", "second"}));
    }

    // For a photo the first image type decides the extension: gif wins over png, and the type
    // before it that is no image is skipped. With no usable image type the extension is jpg. A
    // movie keeps the extension of its own file, capitals included, and gets mov if it has none. A
    // video type makes the item a video even when an image type is listed first.
    void extensionsComeFromTheContentTypes_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("movieFile"); // empty: bytes
        QTest::addColumn<QString>("staged");
        QTest::addColumn<TossPick::Kind>("kind");
        const auto photo = [](const char *extension) { return QStringLiteral("Photo %1 1.%2").arg(stamp, extension); };
        const auto video = [](const char *extension) { return QStringLiteral("Video %1 1.%2").arg(stamp, extension); };
        const auto Photo = TossPick::Kind::Photo;
        const auto Video = TossPick::Kind::Video;
        QTest::newRow("HEIC") << QStringList{"image/heic"} << "" << photo("heic") << Photo;
        QTest::newRow("PNG") << QStringList{"image/png"} << "" << photo("png") << Photo;
        QTest::newRow("the first image type")
            << QStringList{"application/octet-stream", "image/gif", "image/png"} << "" << photo("gif") << Photo;
        QTest::newRow("an image type without an extension")
            << QStringList{"image/x-kestrel-none"} << "" << photo("jpg") << Photo;
        QTest::newRow("no image type") << QStringList{"application/octet-stream"} << "" << photo("jpg") << Photo;
        QTest::newRow("no type at all") << QStringList{} << "" << photo("jpg") << Photo;
        QTest::newRow("a movie's own extension") << QStringList{"video/mp4"} << "clip.mp4" << video("mp4") << Video;
        QTest::newRow("a movie without one") << QStringList{"video/quicktime"} << "clip" << video("mov") << Video;
        QTest::newRow("a movie among other types")
            << QStringList{"image/jpeg", "video/quicktime"} << "clip.MOV" << video("MOV") << Video;
    }

    void extensionsComeFromTheContentTypes()
    {
        QFETCH(QStringList, types);
        QFETCH(QString, movieFile);
        QFETCH(QString, staged);
        QFETCH(TossPick::Kind, kind);
        // An empty movieFile selects the photo fake, which hands over bytes; otherwise the item
        // delivers a file of that name.
        const auto item = movieFile.isEmpty() ? FakePickedItem::photo("bytes", types)
                                              : FakePickedItem::movie(movieFile, "bytes", types);
        testsupport::await(sender->add({item}));
        QCOMPARE(sender->picks().size(), 1);
        const TossPick &pick = sender->picks().first();
        QCOMPARE(pick.name, staged);
        QCOMPARE(pick.kind, kind);
        QCOMPARE(contents(*pick.file), "bytes");
        QCOMPARE(pick.size, 5);
    }

    // The picked movie arrives as a file called clip.mov, the name of a copy already waiting in
    // the staging folder. It must get there without passing over that copy, and ends under its
    // stamped name.
    void aMovieImportLeavesAWaitingPickOfItsNameIntact()
    {
        testsupport::await(sender->addFiles({source("clip.mov", "mine")}));
        // Kept by value, because the second import adds to the list.
        const TossPick waiting = sender->picks().first();
        QCOMPARE(*waiting.file, TossSender::temp() + "/clip.mov");
        testsupport::await(sender->add({FakePickedItem::movie("clip.mov", "picked")}));
        QCOMPARE(sender->picks().size(), 2);
        QCOMPARE(contents(*waiting.file), "mine");
        const TossPick &video = sender->picks().last();
        QCOMPARE(video.name, QStringLiteral("Video %1 1.mov").arg(stamp));
        QCOMPARE(contents(*video.file), "picked");
        // Nothing of the import stays behind.
        const QStringList staged =
            QDir(TossSender::temp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QCOMPARE(QSet<QString>(staged.begin(), staged.end()), (QSet<QString>{video.name, "clip.mov"}));
    }

    // The longer side is brought down to 600 and the shape is kept: 1200 × 800 is halved, 300 ×
    // 900 shrinks by a third to 200 × 600. A smaller picture is not enlarged.
    void photoPreviewsFitSixHundredPointsAndOnlyPickedVideosGetOne_data()
    {
        QTest::addColumn<QSize>("picture"); // empty: bytes that are no picture
        QTest::addColumn<QSize>("preview"); // 0 × 0: none
        QTest::newRow("wide") << QSize(1200, 800) << QSize(600, 400);
        QTest::newRow("tall") << QSize(300, 900) << QSize(200, 600);
        QTest::newRow("small stays") << QSize(100, 50) << QSize(100, 50);
        QTest::newRow("no picture") << QSize() << QSize(0, 0);
    }

    void photoPreviewsFitSixHundredPointsAndOnlyPickedVideosGetOne()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, preview);
        // The default QSize counts as empty, so that row uses bytes that cannot be decoded. The
        // photo is still picked, with a null preview whose size is 0 × 0.
        const QByteArray bytes = picture.isEmpty() ? QByteArray("not a picture") : png(picture);
        testsupport::await(sender->add({FakePickedItem::photo(bytes)}));
        QCOMPARE(sender->picks().size(), 1);
        QCOMPARE(sender->picks().first().thumb.size(), preview);
        QCOMPARE(sender->picks().first().size, bytes.size());

        thumbnailer->frame = QImage(64, 36, QImage::Format_RGB32);
        // A video that comes in as a file does not even reach the thumbnailer, although its kind
        // is video too.
        testsupport::await(sender->addFiles({source("imported.mp4", "video")}));
        QVERIFY(thumbnailer->asked.isEmpty());
        QVERIFY(sender->picks().last().thumb.isNull());
        testsupport::await(sender->add({FakePickedItem::movie("picked.mp4", "video")}));
        const TossPick &video = sender->picks().last();
        // The thumbnailer is asked once, with the path of the staged copy.
        QCOMPARE(thumbnailer->asked, QStringList{*video.file});
        QCOMPARE(video.thumb.size(), QSize(64, 36));
    }

    // Two batches overlap and end one after the other. isLoading() has to cover the whole span, so
    // the end of the first batch must not switch it off.
    void loadingLastsFromTheFirstBatchStartingToTheLastEnding()
    {
        testsupport::ManualSleeper gate;
        auto first = FakePickedItem::photo("a");
        auto second = FakePickedItem::movie("b.mov", "b");
        first->gate = second->gate = &gate;
        QSignalSpy changes(sender.get(), &TossSender::loadingChanged);
        QVERIFY(!sender->isLoading());
        QCoro::Task<void> firstBatch = sender->add({first});
        QVERIFY(sender->isLoading());
        QCoro::Task<void> secondBatch = sender->add({second});
        // Frees the load that began to wait first, which is the photo. The movie stays held, and
        // its batch with it.
        gate.wake();
        testsupport::await(std::move(firstBatch));
        QVERIFY(sender->isLoading());
        gate.wake();
        testsupport::await(std::move(secondBatch));
        QVERIFY(!sender->isLoading());
        // One change to true and one to false. The second batch starting and the first ending are
        // not announced, because the value stays the same.
        QCOMPARE(changes.size(), 2);
        QCOMPARE(sender->picks().size(), 2);
        // A batch without items must not leave the sender marked as loading.
        testsupport::await(sender->add({}));
        QVERIFY(!sender->isLoading());
    }

    // A file and a picked photo whose names are not UTF-8 (Latin-1, from an old disk) are read by
    // their own bytes and staged under the names they show.
    void namesThatAreNotUtf8AreReadAndStaged()
    {
        // U+FFFD, the character shown in place of a byte that cannot be read as UTF-8.
        const QString bad(QChar::ReplacementCharacter);
        // Creates the file through POSIX calls, since QFile would encode the name itself and could
        // not produce a lone 0xE9 byte. An empty string reports failure. The returned name is a
        // QString that still leads back to the exact bytes.
        const auto make = [this](const QByteArray &name, const QByteArray &bytes) {
            const QByteArray path = QFile::encodeName(sources.path()) + '/' + name;
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
                return QString();
            ::close(fd);
            return platform::fileNames::fromBytes(path);
        };
        // A hex escape swallows each hex digit that follows it, so a letter from a to f must not
        // come directly after \xe9 in these names.
        const QString file = make("r\xe9sum\xe9.pdf", "pdf");
        const QString photo = make("caf\xe9.png", "png");
        QVERIFY(!file.isEmpty() && !photo.isEmpty());
        // Removes both files through the same name mapping, also when a failed check leaves the
        // test early.
        const auto gone = qScopeGuard([&] {
            platform::fileNames::remove(file);
            platform::fileNames::remove(photo);
        });

        testsupport::await(sender->addFiles({QUrl::fromLocalFile(file)}));
        const auto item = platform::PickedItem::fromFile(photo);
        QCOMPARE(testsupport::await(item->loadData(platform::PickedItem::anySize)).bytes, QByteArray("png"));
        QTemporaryDir folder;
        const std::optional<QString> copy = testsupport::await(item->loadMovie(folder.path()));
        // The copy is stored under the readable name, with U+FFFD as an ordinary character, so
        // plain QFile calls can open it.
        QCOMPARE(copy, folder.filePath("caf" + bad + ".png"));
        QCOMPARE(contents(*copy), "png");
        QCOMPARE(sender->picks().size(), 1);
        const TossPick &pick = sender->picks().first();
        QCOMPARE(pick.name, "r" + bad + "sum" + bad + ".pdf");
        QCOMPARE(contents(*pick.file), "pdf");
    }

    void desktopItemsLoadTheirFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("movie");
        QTest::newRow("a picture") << "a.png"
                                   << "image/png" << false;
        QTest::newRow("a video") << "m.mp4"
                                 << "video/mp4" << true;
    }

    // Checks items made from real files, first by loading them directly and then by way of the
    // sender. Both ways of loading work for either kind of file.
    void desktopItemsLoadTheirFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(bool, movie);
        const auto item = platform::PickedItem::fromFile(source(name, "contents").toLocalFile());
        QCOMPARE(item->contentTypes().value(0), type);
        QCOMPARE(testsupport::await(item->loadData(platform::PickedItem::anySize)).bytes, QByteArray("contents"));
        QTemporaryDir folder;
        const std::optional<QString> copy = testsupport::await(item->loadMovie(folder.path()));
        QCOMPARE(copy, folder.filePath(name));
        QCOMPARE(contents(*copy), "contents");

        // The file is never created. Both loads must come back empty, rather than with empty
        // contents or a path.
        const auto missing = platform::PickedItem::fromFile(sources.filePath("gone-" + name));
        QCOMPARE(missing->contentTypes().value(0), type); // known by its name alone
        QVERIFY(!testsupport::await(missing->loadData(platform::PickedItem::anySize)).bytes);
        QVERIFY(!testsupport::await(missing->loadMovie(folder.path())));

        // The missing item comes first and keeps place 1, so the one that loads is named with 2
        // although it is the only pick.
        testsupport::await(sender->add({missing, item}));
        QCOMPARE(sender->picks().size(), 1);
        const TossPick &pick = sender->picks().first();
        QCOMPARE(pick.kind, movie ? TossPick::Kind::Video : TossPick::Kind::Photo);
        QCOMPARE(pick.name,
                 QStringLiteral("%1 %2 2.%3").arg(movie ? "Video" : "Photo", stamp, QFileInfo(name).suffix()));
        QCOMPARE(contents(*pick.file), "contents");
    }

private:
    // Writes a file for import and returns its URL, or an empty URL if it cannot be opened. The
    // QFile closes on return, so the bytes are on disk before the caller uses the URL.
    QUrl source(const QString &name, const QByteArray &bytes)
    {
        QFile file(sources.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    }

    // Kept apart from the staging folder, so sources do not appear when that folder is listed. It
    // lasts for the whole run, and a name used again is overwritten.
    QTemporaryDir sources;
    std::optional<RecordingHaptics> haptics;
    std::optional<FakeVideoThumbnailer> thumbnailer;
    std::unique_ptr<TossSender> sender;
};

// Without a QGuiApplication, pictures here have to stay QImage; a QPixmap would need one.
QTEST_GUILESS_MAIN(TossStagingTest)
#include "tst_toss_staging.moc"
