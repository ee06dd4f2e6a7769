/*
 * Takes offers from the test computer through TossReceiver and checks what is left afterwards: the
 * files in the library, the notice, the haptics and the calls made. A download test puts an offer
 * in the computer's TossArea, perhaps with a digest, a piece size or a fault; accept() then finds
 * it by id, decodes it and waits for the receiver to finish. The library tests write files in the
 * folder themselves and call reload(), whose read ends later, so they wait until reading() is
 * false. init() empties the folder, so names and counts start from nothing.
 */
#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/FakePhotoLibrary.h"
#include "support/FakeUrlOpener.h"
#include "support/FullDisk.h"
#include "support/RecordingHaptics.h"

#include "areas/TossArea.h"
#include "platform/Defaults.h"
#include "platform/FileNames.h"
#include "platform/OwnFiles.h"
#include "platform/PhotoLibrary.h"
#include "toss/TossReceiver.h"

#include <QDirIterator>
#include <QScopeGuard>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Fetch = peer::TossArea::FetchFault;

namespace {

// Holds only what a plain offer needs; tests insert "size", "sha256" or "link" where their case
// depends on it.
QJsonObject offerOf(const QString &id, const QString &name, const QString &kind = QStringLiteral("file"))
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("kind"), kind}};
}

// The letters repeat every 26 bytes, so pieces lost or swapped show up. With pieces of 400, the
// second starts at 'k' and the third at 'u', since 400 leaves 10 when divided by 26.
QByteArray bytesOf(qsizetype count)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < count; ++i)
        bytes += char('a' + i % 26);
    return bytes;
}

// A file that cannot be opened gives a marker instead of no bytes, so a missing file is not taken
// for an empty one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Keeps the order of the paths, which the tests on sorting rely on.
QStringList namesIn(const QList<QString> &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names << QFileInfo(path).fileName();
    return names;
}

} // namespace

class TossReceiverTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        // Before the receiver is made, so that it starts with an empty library. Names matter too:
        // a leftover "notes.txt" would send the next one to "notes 2.txt".
        QVERIFY(QDir(TossReceiver::folder()).removeRecursively());
        haptics.emplace();
        opener.emplace();
        receiver = std::make_unique<TossReceiver>();
    }

    void cleanup()
    {
        // The receiver goes first, while the opener, the haptics and the connection it works with
        // are still there.
        receiver.reset();
        opener.reset();
        haptics.reset();
        stop();
    }

    void piecesOf400_400_200MoveTakingThenTheFileArrives()
    {
        auto &toss = area();
        const QByteArray bytes = bytesOf(1000);
        QJsonObject offer = offerOf("o1", "notes.txt");
        offer.insert("sha256", peer::TossArea::sha256(bytes));
        toss.offer(offer, bytes);
        QList<double> seen;
        // Notes the share taken at each change. The last change removes the entry, so it is
        // skipped rather than read as a zero.
        connect(receiver.get(), &TossReceiver::takingChanged, this, [&] {
            if (receiver->taking().contains("o1"))
                seen << receiver->taking().value("o1");
        });
        accept("o1");
        // The entry appears at 0, then 400 of 1000 bytes make 0.4, 800 make 0.8, and the last 200
        // make 1.
        QCOMPARE(seen, (QList<double>{0, 0.4, 0.8, 1.0}));
        QVERIFY(receiver->taking().isEmpty());
        QCOMPARE(namesIn(receiver->library()), QStringList{"notes.txt"});
        QCOMPARE(contents(receiver->library().first()), bytes);
        QCOMPARE(receiver->notice().value_or("none"),
                 QStringLiteral("notes.txt is in your Toss library below. Tap Share to save it to Files."));
        QCOMPARE(callsOf("toss.taken"), 1);
        QCOMPARE(callsOf("toss.fetch"), 3); // nothing is asked for after the last piece
        QCOMPARE(haptics->played.last(), "notice:success");
    }

    // The next piece is asked for while one is written: what went wrong first is told, and
    // nothing is kept.
    void aFailureWhileTheNextPieceIsAskedForKeepsNothing_data()
    {
        // Without the bad base64 the refusal is the first thing to go wrong. With it, the first
        // piece is already spoiled when the second is refused, and the notice must be about the
        // first.
        QTest::addColumn<bool>("badFirst");
        QTest::addColumn<QString>("notice");
        QTest::newRow("the second piece refused") << false << QStringLiteral("That piece is gone.");
        QTest::newRow("bad base64, then a refusal") << true << LinkFailure::garbled().userText();
    }

    void aFailureWhileTheNextPieceIsAskedForKeepsNothing()
    {
        QFETCH(bool, badFirst);
        QFETCH(QString, notice);
        auto &toss = area();
        toss.offer(offerOf("o1", "cut.bin"), bytesOf(1000));
        if (badFirst)
            toss.fetchFaults.insert("o1", Fetch::BadBase64);
        // Takes the place of the computer's own handler: piece 0 is still served by the area, with
        // its fault if one is set, and any later piece is refused.
        computer->handle("toss.fetch", [&toss](const peer::Call &call) {
            if (call.params.value("index").toDouble() == 0)
                return toss.fetch(call);
            return peer::Outcome::refusal(QStringLiteral("That piece is gone."));
        });
        accept("o1");
        QCOMPARE(receiver->notice().value_or("none"), notice);
        // Two fetches even when the first piece is bad, since the second was asked for before the
        // first had been dealt with.
        QCOMPARE(callsOf("toss.fetch"), 2);
        QCOMPARE(callsOf("toss.taken"), 0);
        QVERIFY(receiver->taking().isEmpty());
        // Hidden files are listed too, so a partial file cannot go unnoticed under a dotted name.
        QCOMPARE(QDir(TossReceiver::folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A piece's reply is opened by the session when short, opened and read where it arrives up to
    // 128 KiB of sealed reply (a piece of 95 KiB, not 96), and on the pool beyond.
    void longPiecesArriveWhole_data()
    {
        QTest::addColumn<qint64>("piece");
        QTest::newRow("opened by the session") << qint64(47 * 1024);
        // Base64 turns 3 bytes into 4, so 48 KiB become 64 KiB of text, while the 47 KiB above
        // stay just under 63.
        QTest::newRow("sealed, read here") << qint64(48 * 1024);
        QTest::newRow("the longest read here") << qint64(95 * 1024);
        // 96 KiB make exactly 128 KiB of base64, and what surrounds it in the reply takes it past
        // the limit; 95 KiB make about 126.7 and stay below.
        QTest::newRow("the shortest read on the pool") << qint64(96 * 1024);
        QTest::newRow("on the pool") << qint64(200 * 1024);
    }

    // Pieces whose base64 is decoded straight from the reply's bytes arrive byte for byte, and a
    // reply that does not open is garbled, wherever it is read.
    void longPiecesArriveWhole()
    {
        QFETCH(qint64, piece);
        auto &toss = area();
        // Two and a half pieces, so a whole download takes three fetches and ends on a short
        // piece.
        const QByteArray bytes = bytesOf(piece * 5 / 2);
        toss.pieceSizes = {piece};
        toss.offer(offerOf("o1", "sealed.bin"), bytes);
        // The fault is for one reply only: the first offer fails on it, and the second, with the
        // same bytes, comes through.
        computer->fault("toss.fetch", peer::Fault::of(peer::Fault::Kind::WrongKey), 1);
        accept("o1");
        QCOMPARE(receiver->notice().value_or("none"), LinkFailure::garbled().userText());
        // A reply of 64 KiB or more may have the next piece asked for before it is opened (unless
        // it came while its own fetch was still being sent); that fetch has ended by the time the
        // failure is told.
        const int asked = callsOf("toss.fetch");
        // Below 48 KiB the reply is too short for an early fetch, so exactly one call is allowed
        // there; from 48 KiB on there may be two.
        QVERIFY2(asked == 1 || (piece >= 48 * 1024 && asked == 2), qPrintable(QString::number(asked)));
        QVERIFY(receiver->taking().isEmpty());
        QCOMPARE(QDir(TossReceiver::folder()).entryList(QDir::Files | QDir::Hidden), QStringList());

        // Offered again under another id and name, with a digest, to show that the failed download
        // leaves the receiver able to take the next one.
        QJsonObject offer = offerOf("o2", "long.bin");
        offer.insert("sha256", peer::TossArea::sha256(bytes));
        toss.offer(offer, bytes);
        accept("o2");
        QCOMPARE(receiver->notice().value_or("none"),
                 QStringLiteral("long.bin is in your Toss library below. Tap Share to save it to Files."));
        QCOMPARE(contents(TossReceiver::folder() + "/long.bin"), bytes);
        QCOMPARE(callsOf("toss.fetch"), asked + 3); // nothing is asked for after the last piece
    }

    // A long piece's next one is asked for before the piece is read when the file cannot end
    // with it: a file that ends before the size offered had one more asked for, whose answer
    // (served or refused) changes nothing.
    void aFileShorterThanOfferedDropsTheFetchAskedForPastItsEnd_data()
    {
        // The digest row matters because the file is shorter than its offered size: the digest of
        // the bytes that came must be enough to accept it.
        QTest::addColumn<bool>("refusedPastTheEnd");
        QTest::addColumn<bool>("digest");
        QTest::newRow("served past the end") << false << false;
        QTest::newRow("refused past the end") << true << false;
        QTest::newRow("refused past the end, with its digest") << true << true;
    }

    void aFileShorterThanOfferedDropsTheFetchAskedForPastItsEnd()
    {
        QFETCH(bool, refusedPastTheEnd);
        QFETCH(bool, digest);
        auto &toss = area();
        const qint64 piece = 200 * 1024;
        const QByteArray bytes = bytesOf(piece * 5 / 2);
        toss.pieceSizes = {piece};
        QJsonObject offer = offerOf("o1", "short.bin");
        // Claims ten pieces, 2,048,000 bytes, where only 512,000 exist. After the third piece the
        // receiver still has reason to expect more, which is what makes it ask early.
        offer.insert("size", double(piece * 10));
        if (digest)
            offer.insert("sha256", peer::TossArea::sha256(bytes));
        toss.offer(offer, bytes);
        if (refusedPastTheEnd)
            computer->handle("toss.fetch", [&toss](const peer::Call &call) {
                // Indexes 0 to 2 are the three pieces that exist; the first one past them is
                // refused.
                if (call.params.value("index").toDouble() < 3)
                    return toss.fetch(call);
                return peer::Outcome::refusal(QStringLiteral("No such piece."));
            });
        accept("o1");
        QCOMPARE(receiver->notice().value_or("none"),
                 QStringLiteral("short.bin is in your Toss library below. Tap Share to save it to Files."));
        QCOMPARE(contents(TossReceiver::folder() + "/short.bin"), bytes);
        // The three pieces, and the one past the end when the last piece's reply came in time to
        // have it asked for early (the reply may come while its own fetch is still being sent).
        const int fetches = callsOf("toss.fetch");
        QVERIFY2(fetches == 3 || fetches == 4, qPrintable(QString::number(fetches)));
        // Told once, whatever became of the extra fetch.
        QCOMPARE(callsOf("toss.taken"), 1);
        QVERIFY(receiver->taking().isEmpty());
    }

    // With "report.pdf" and "report 2.pdf" both in use, the search goes on to 3. The notice still
    // names the file as it was offered, not as it was stored.
    void aNameInUseArrivesUnderTheNextFreeOne()
    {
        writeInLibrary("report.pdf");
        writeInLibrary("report 2.pdf");
        area().offer(offerOf("o1", "report.pdf"), "pdf");
        accept("o1");
        QVERIFY(QFileInfo::exists(TossReceiver::folder() + "/report 3.pdf"));
        QCOMPARE(contents(TossReceiver::folder() + "/report.pdf"), "old");
        QCOMPARE(receiver->notice().value_or("none"),
                 QStringLiteral("report.pdf is in your Toss library below. Tap Share to save it to Files."));
    }

    void twoOffersOfOneNameTakenAtOnceAreBothKept()
    {
        area().offer(offerOf("o1", "same.txt"), "first");
        area().offer(offerOf("o2", "same.txt"), "second");
        // Two bytes a piece make three fetches for each file, "first" having 5 bytes and "second"
        // 6, so that the downloads overlap.
        area().pieceSizes = {2};
        // accept() starts its work when called, not when awaited, which is why both offers are
        // already listed as being taken below.
        auto first = receiver->accept(offer("o1"));
        auto second = receiver->accept(offer("o2"));
        QCOMPARE(receiver->taking().size(), 2);
        testsupport::await(std::move(first));
        testsupport::await(std::move(second));
        // The plain name goes to the offer accepted first, and the second gets the next free one.
        QCOMPARE(contents(TossReceiver::folder() + "/same.txt"), "first");
        QCOMPARE(contents(TossReceiver::folder() + "/same 2.txt"), "second");
        QCOMPARE(receiver->library().size(), 2);
    }

    void aNameTakenWhileDownloadingMovesToTheNextFreeName()
    {
        area().offer(offerOf("o1", "late.txt"), "new");
        auto running = receiver->accept(offer("o1"));
        // Written after the download has begun and before the event loop runs again, so the name
        // was free at the start and is taken by the end. The receiver must not replace the file
        // that got there first.
        writeInLibrary("late.txt");
        testsupport::await(std::move(running));
        QCOMPARE(contents(TossReceiver::folder() + "/late.txt"), "old");
        QCOMPARE(contents(TossReceiver::folder() + "/late 2.txt"), "new");
    }

    // The fault is carried as an int, with -1 for none, and is turned back into a FetchFault
    // below. An empty digest means that the offer carries none.
    void aDownloadThatDoesNotComeWholeSendsNothingAndKeepsNoFile_data()
    {
        QTest::addColumn<int>("fault"); // -1: none
        QTest::addColumn<QString>("sha256"); // "-": the right digest
        QTest::addColumn<QString>("notice");
        QTest::addColumn<qint64>("piece"); // 0: the computer's own size
        const QString notWhole = QStringLiteral("broken.bin didn't arrive whole. Try again.");
        const QString garbled = LinkFailure::garbled().userText();
        const qint64 longPiece = 200 * 1024; // its base64 is read from the reply's UTF-8
        QTest::newRow("an empty piece before the size") << int(Fetch::EmptyNotLast) << QString() << notWhole << 0LL;
        // Pieces of 1 MiB make the offer two and a half MiB, so the receiver must stop by itself
        // once more has come than was offered.
        QTest::newRow("endless pieces") << int(Fetch::Endless) << QString() << notWhole << 1024LL * 1024;
        // Sixty-four hex digits, the right length for a SHA-256, so it is the comparison that
        // fails and not the reading of the digest.
        QTest::newRow("a wrong digest") << -1 << QString(64, u'0') << notWhole << 0LL;
        // Pieces of 200 KiB are decoded on another path than short ones, so the digest and the
        // base64 are each tried on both.
        QTest::newRow("a wrong digest, long pieces") << -1 << QString(64, u'0') << notWhole << longPiece;
        QTest::newRow("bad base64") << int(Fetch::BadBase64) << QString() << garbled << 0LL;
        QTest::newRow("bad base64, long pieces") << int(Fetch::BadBase64) << QString() << garbled << longPiece;
    }

    void aDownloadThatDoesNotComeWholeSendsNothingAndKeepsNoFile()
    {
        QFETCH(int, fault);
        QFETCH(QString, sha256);
        QFETCH(QString, notice);
        QFETCH(qint64, piece);
        auto &toss = area();
        QJsonObject offer = offerOf("o1", "broken.bin");
        if (!sha256.isEmpty())
            offer.insert("sha256", sha256);
        // At least 1000 bytes, and two and a half pieces when a size is given: 200 KiB pieces make
        // 512,000 bytes, so the fault meets a download of several pieces.
        toss.offer(offer, bytesOf(std::max<qint64>(1000, piece * 5 / 2)));
        if (fault >= 0)
            toss.fetchFaults.insert("o1", Fetch(fault));
        if (piece > 0)
            toss.pieceSizes = {piece};
        accept("o1");
        QCOMPARE(receiver->notice().value_or("none"), notice);
        QCOMPARE(haptics->played.last(), "notice:warning");
        // Neither taken nor declined: the computer hears nothing about a failed download, so the
        // offer can be accepted again.
        QCOMPARE(callsOf("toss.taken"), 0);
        QCOMPARE(callsOf("toss.decline"), 0);
        QVERIFY(receiver->taking().isEmpty());
        QCOMPARE(QDir(TossReceiver::folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(toss.offers.size(), 4); // the fixture's three and this one stay offered
    }

    // 64 KiB of a 300 KiB download found room; the photo library's copy finds none at all.
    void aFullDiskSaysSoAndKeepsNothingPartial_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("room");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QStringList>("library");
        QTest::newRow("the download") << "file" << qint64(64 * 1024) << platform::noSpace << QStringList();
        // The room is exactly the size of the file, so the download fits and nothing is left for
        // the copy. The file therefore stays in the Toss library, and the notice gives the photo
        // library's reason.
        QTest::newRow("the photo library's copy")
            << "photo" << qint64(300 * 1024)
            << "Saved in your Toss library (Photos said no: " + platform::noSpace + ")." << QStringList{"big.jpg"};
    }

    void aFullDiskSaysSoAndKeepsNothingPartial()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, room);
        QFETCH(QString, notice);
        QFETCH(QStringList, library);
        // This folder lies outside the library that init() empties, so a copy from an earlier run
        // has to be removed here.
        QDir(platform::PicturesPhotoLibrary::folder("Toss")).removeRecursively();
        area().offer(offerOf("o1", "big.jpg", kind), bytesOf(300 * 1024));
        // The first piece alone is larger than the 64 KiB of room, so the download fails while
        // writing it.
        area().pieceSizes = {100 * 1024};
        // The settings the set-up stored reach the disk first: the room is the download's alone.
        QVERIFY(platform::standardDefaults()->sync());
        {
            // The block ends the shortage before the checks, which need the disk to behave as
            // usual again.
            const FullDisk disk(room);
            accept("o1");
        }
        QCOMPARE(receiver->notice().value_or("none"), notice);
        QCOMPARE(QDir(TossReceiver::folder()).entryList(QDir::Files | QDir::Hidden), library);
        QCOMPARE(QDir(platform::PicturesPhotoLibrary::folder("Toss")).entryList(QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // A name held by a link, even one that leads nowhere, is taken: nothing is written through
    // it, and the download lands beside it.
    void aLinkInTheLibraryIsNeverWrittenThrough_data()
    {
        // Both names a download touches are tried: the final one, and the one ending in ".part"
        // that it writes to until it is whole.
        QTest::addColumn<QString>("linked"); // the name in the library that is a link
        QTest::addColumn<bool>("leads"); // to a file that exists
        QTest::addColumn<bool>("whileDownloading");
        QTest::newRow("the partial file, to a file") << "report.pdf.part" << true << false;
        QTest::newRow("the partial file, to nothing") << "report.pdf.part" << false << false;
        QTest::newRow("the name, to nothing") << "report.pdf" << false << false;
        QTest::newRow("the name, to nothing, made while downloading") << "report.pdf" << false << true;
    }

    void aLinkInTheLibraryIsNeverWrittenThrough()
    {
        QFETCH(QString, linked);
        QFETCH(bool, leads);
        QFETCH(bool, whileDownloading);
        QTemporaryDir elsewhere;
        // Outside the library, so anything written through the link would turn up here.
        const QString target = elsewhere.filePath("target");
        if (leads) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("mine");
        }
        const QString link = TossReceiver::folder() + u'/' + linked;
        area().offer(offerOf("o1", "report.pdf"), "downloaded");
        if (whileDownloading) {
            // The link is made once the download is under way, so a check of the name at the start
            // alone would miss it.
            auto running = receiver->accept(offer("o1"));
            QVERIFY(QFile::link(target, link));
            testsupport::await(std::move(running));
        } else {
            QVERIFY(QFile::link(target, link));
            accept("o1");
        }
        // The file moves on to "report 2.pdf" even where only the partial name is held by the
        // link, as the two names are chosen together.
        QCOMPARE(contents(TossReceiver::folder() + "/report 2.pdf"), "downloaded");
        // The link itself must also survive: it is neither replaced nor pointed elsewhere.
        QCOMPARE(QFileInfo(link).symLinkTarget(), target);
        // A target that existed keeps its bytes, and one that did not is still missing, so nothing
        // was created through the link.
        QCOMPARE(contents(target), leads ? QByteArray("mine") : QByteArray("<missing>"));
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files).size(), leads ? 1 : 0);
        QCOMPARE(callsOf("toss.taken"), 1);
    }

    void aSizeTooLargeToDoubleIsStillReadRight_data()
    {
        QTest::addColumn<double>("size");
        // Twice 2^62 is 2^63, one more than a signed 64-bit number can hold, so this is the
        // smallest power of two whose double overflows.
        QTest::newRow("2^62") << std::ldexp(1.0, 62);
        // Doubles just below 2^63 lie 1024 apart, so this is the largest one that still converts
        // to a signed 64-bit number.
        QTest::newRow("just under 2^63") << std::ldexp(1.0, 63) - 1024;
    }

    // The offered size is only a claim: twelve bytes come, and the file is accepted although it
    // ends far short of it.
    void aSizeTooLargeToDoubleIsStillReadRight()
    {
        QFETCH(double, size);
        QJsonObject huge = offerOf("o1", "huge.bin");
        huge.insert("size", size);
        area().offer(huge, "all there is");
        accept("o1");
        QCOMPARE(receiver->notice().value_or("none"),
                 QStringLiteral("huge.bin is in your Toss library below. Tap Share to save it to Files."));
        QCOMPARE(contents(TossReceiver::folder() + "/huge.bin"), "all there is");
    }

    // The digest is hex text, so its case must not matter. An offer without one has nothing to be
    // compared with and is accepted as it comes.
    void aDigestInUpperCaseMatchesAndNoDigestTakesAnything()
    {
        const QByteArray bytes = bytesOf(10);
        QJsonObject upper = offerOf("o1", "upper.txt");
        upper.insert("sha256", peer::TossArea::sha256(bytes).toUpper());
        area().offer(upper, bytes);
        area().offer(offerOf("o2", "none.txt"), bytes);
        accept("o1");
        accept("o2");
        QCOMPARE(namesIn(receiver->library()).size(), 2);
        QCOMPARE(callsOf("toss.taken"), 2);
    }

    void anEmptyOfferReadsWholeAtItsFirstPiece()
    {
        area().offer(offerOf("o1", "empty.txt"), QByteArray());
        QList<double> seen;
        connect(receiver.get(), &TossReceiver::takingChanged, this, [&] {
            if (receiver->taking().contains("o1"))
                seen << receiver->taking().value("o1");
        });
        accept("o1");
        // With no bytes to divide by, the share goes straight from 0 to 1 at the first piece.
        QCOMPARE(seen, (QList<double>{0, 1}));
        QCOMPARE(namesIn(receiver->library()), QStringList{"empty.txt"});
    }

    void anOfferTakenTwiceAtOnceIsDownloadedOnce()
    {
        area().offer(offerOf("o1", "once.txt"), "once");
        auto first = receiver->accept(offer("o1"));
        // The second accept is made while the first is still running; it must end by itself,
        // without a fetch of its own and without a second copy.
        testsupport::await(receiver->accept(offer("o1")));
        testsupport::await(std::move(first));
        QCOMPARE(callsOf("toss.fetch"), 1);
        QCOMPARE(receiver->library().size(), 1);
    }

    void offeredNamesLandInsideTheLibraryAndAreListed_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("stored"); // empty: checked by length below
        // Only what follows the last separator is kept, so folders in an offered name neither get
        // made nor lead out of the library.
        QTest::newRow("folders") << "a/b/c.txt"
                                 << "c.txt";
        QTest::newRow("up a folder") << "../x"
                                     << "x";
        // Nothing usable is left of this name, so it falls back to "Download", as the empty one
        // does.
        QTest::newRow("the folder above") << ".."
                                          << "Download";
        QTest::newRow("empty") << ""
                               << "Download";
        // The dot goes because the library leaves hidden files out: the file would arrive and
        // never be listed.
        QTest::newRow("hidden") << ".env"
                                << "env";
        // Names ending in ".part" are held to be unfinished downloads and are not listed, so the
        // dot becomes an underscore.
        QTest::newRow("looks partial") << "movie.part"
                                       << "movie_part";
        QTest::newRow("backslashes") << "C:\\Users\\me\\d.txt"
                                     << "d.txt";
        // The length is given because the text holds a null character, at which it would otherwise
        // end: ten characters, three of them control characters.
        QTest::newRow("control characters") << QString::fromUtf8("a\r\nb\0c.txt", 10) << "abc.txt";
        // Each é takes two bytes in UTF-8, so 148 of them and ".txt" make 300.
        QTest::newRow("300 bytes") << QString(148, QChar(0xe9)) + ".txt" << QString();
    }

    void offeredNamesLandInsideTheLibraryAndAreListed()
    {
        QFETCH(QString, offered);
        QFETCH(QString, stored);
        area().offer(offerOf("o1", offered), "content");
        accept("o1");
        QCOMPARE(receiver->library().size(), 1);
        const QFileInfo landed(receiver->library().first());
        // The file's folder must be the library itself, not one below or above it.
        QCOMPARE(landed.absolutePath(), QFileInfo(TossReceiver::folder()).absoluteFilePath());
        if (stored.isEmpty()) {
            // The limit is in bytes, not characters, and the cut is made before the suffix, which
            // stays whole.
            QVERIFY(landed.fileName().toUtf8().size() <= 200);
            QVERIFY(landed.fileName().endsWith(".txt"));
        } else {
            QCOMPARE(landed.fileName(), stored);
        }
        QCOMPARE(contents(landed.absoluteFilePath()), "content");
    }

    void aWebLinkIsOpenedOnEveryAcceptAndOtherLinksAreFiles()
    {
        QJsonObject web = offerOf("o1", "site", "link");
        web.insert("link", "https://example.com/");
        area().offer(web, QByteArray());
        const TossOfferDTO link = offer("o1");
        // The same offer is accepted twice, and each time the link is opened and the computer
        // told; what stops a second download does not stop a link.
        testsupport::await(receiver->accept(link));
        testsupport::await(receiver->accept(link));
        QCOMPARE(opener->asked, (QList<QUrl>{QUrl("https://example.com/"), QUrl("https://example.com/")}));
        QCOMPARE(callsOf("toss.fetch"), 0);
        QCOMPARE(callsOf("toss.taken"), 2);
        QCOMPARE(haptics->played.last(), "notice:success");

        // The kind says link, but the address is a local file's, so it must not reach the opener:
        // the offer's bytes are fetched and stored like any other file.
        QJsonObject local = offerOf("o2", "passwords", "link");
        local.insert("link", "file:///etc/passwd");
        area().offer(local, "as a file");
        accept("o2");
        QCOMPARE(opener->asked.size(), 2);
        QCOMPARE(namesIn(receiver->library()), QStringList{"passwords"});
    }

    // The link is marked taken first, then opened; an opening that fails says so, one that
    // works plays the success haptic and leaves the notice as it was.
    void aLinkIsTakenThenOpenedAndAFailedOpeningSaysSo()
    {
        QJsonObject web = offerOf("o1", "Boarding pass", "link");
        web.insert("link", "https://example.com/pass");
        area().offer(web, QByteArray());
        QList<int> takenWhenOpened;
        // Notes how many times the computer had been told at the moment of opening. A 1 on the
        // first opening shows that the telling came before it.
        opener->whenAsked = [&](const QUrl &) { takenWhenOpened << callsOf("toss.taken"); };
        opener->opens = false;
        const TossOfferDTO pass = offer("o1");
        testsupport::await(receiver->accept(pass));
        QCOMPARE(opener->asked, QList<QUrl>{QUrl("https://example.com/pass")});
        QCOMPARE(takenWhenOpened, QList<int>{1});
        // The whole list is compared, so no success was played before the warning.
        QCOMPARE(haptics->played, QStringList{"notice:warning"});
        QCOMPARE(receiver->notice().value_or("none"), QStringLiteral("Couldn't open the link."));
        QVERIFY(receiver->taking().isEmpty());

        opener->opens = true;
        testsupport::await(receiver->accept(pass));
        QCOMPARE(takenWhenOpened, (QList<int>{1, 2}));
        QCOMPARE(haptics->played.last(), "notice:success");
        // The old text is still there after the opening that worked, because that path sets no
        // notice of its own.
        QCOMPARE(receiver->notice().value_or("none"), QStringLiteral("Couldn't open the link."));
    }

    void aPhotoOrVideoAlsoGoesToThePhotoLibraryAndStaysInTheTossLibrary_data()
    {
        using Access = platform::PhotoLibrary::Access;
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Access>("access");
        QTest::addColumn<QString>("refusal"); // empty: the library takes it
        QTest::addColumn<QString>("notice");
        // True when the photo library was handed the file, even if it then refused, as in the
        // second row; false when access kept it from being asked.
        QTest::addColumn<bool>("saved");
        QTest::newRow("access not given")
            << "photo" << Access::Denied << ""
            << "Saved in your Toss library. To put photos straight into Photos, allow it in Settings, Kestrel, Photos."
            << false;
        QTest::newRow("refused") << "photo" << Access::Authorized << "The disk is full."
                                 << "Saved in your Toss library (Photos said no: The disk is full.)." << true;
        QTest::newRow("saved") << "photo" << Access::Authorized << ""
                               << "Saved to Photos." << true;
        // Limited access is enough to add to the library, so it is treated like full access.
        QTest::newRow("a video, with limited access") << "video" << Access::Limited << ""
                                                      << "Saved to Photos." << true;
    }

    void aPhotoOrVideoAlsoGoesToThePhotoLibraryAndStaysInTheTossLibrary()
    {
        QFETCH(QString, kind);
        QFETCH(platform::PhotoLibrary::Access, access);
        QFETCH(QString, refusal);
        QFETCH(QString, notice);
        QFETCH(bool, saved);
        FakePhotoLibrary photos;
        photos.access = access;
        if (!refusal.isEmpty())
            photos.refusal = refusal;
        area().offer(offerOf("o1", "holiday.jpg", kind), "jpeg");
        accept("o1");
        QCOMPARE(receiver->notice().value_or("none"), notice);
        QCOMPARE(namesIn(receiver->library()), QStringList{"holiday.jpg"});
        // Access is asked for once, also where it turns out to be denied.
        QCOMPARE(photos.requests, 1);
        using Saved = QList<std::pair<QString, bool>>;
        // What the library is given: the path of the file in the Toss library, and whether it is a
        // video.
        const Saved given = saved ? Saved{{receiver->library().first(), kind == "video"}} : Saved();
        QCOMPARE(photos.saved, given);
        QCOMPARE(photos.albums, saved ? QStringList{"Toss"} : QStringList());
        QCOMPARE(callsOf("toss.taken"), 1);
        // Success even where the photo library said no, since the file itself has arrived and
        // stays in the Toss library.
        QCOMPARE(haptics->played.last(), "notice:success");
    }

    void theDesktopsPhotoLibraryGetsACopyInPictures()
    {
        // No fake is put in place here, so the copy goes to a real folder, which has to be cleared
        // of one from an earlier run.
        QDir(platform::PicturesPhotoLibrary::folder("Toss")).removeRecursively();
        area().offer(offerOf("o1", "holiday.jpg", "photo"), "jpeg");
        accept("o1");
        QCOMPARE(receiver->notice().value_or("none"), "Saved to Photos.");
        QCOMPARE(contents(platform::PicturesPhotoLibrary::folder("Toss") + "/holiday.jpg"), "jpeg");
        // value(0) gives an empty path when the library is empty, so the comparison fails on
        // "<missing>" and the test does not stop on an index out of range.
        QCOMPARE(contents(receiver->library().value(0)), "jpeg");
    }

    void declineTellsTheComputerAndTapsLightly()
    {
        testsupport::await(receiver->decline(offer("of-1")));
        QCOMPARE(callsOf("toss.decline"), 1);
        QCOMPARE(haptics->played.last(), "impact:light");
        // The computer starts with three offers, so one has gone.
        QCOMPARE(area().offers.size(), 2);
    }

    void theLibraryListsNewestFirstWithoutHiddenOrPartialFiles()
    {
        writeInLibrary("old.txt", QDateTime::currentDateTime().addDays(-1));
        writeInLibrary("new.txt", QDateTime::currentDateTime());
        writeInLibrary(".hidden");
        writeInLibrary("coming.pdf.part");
        // The files were written behind the receiver's back, so it has to be told to read the
        // folder again.
        receiver->reload();
        QTRY_VERIFY(!receiver->reading());
        QCOMPARE(namesIn(receiver->library()), (QStringList{"new.txt", "old.txt"}));
        const QString deleted = receiver->library().first();
        receiver->deleteFile(deleted);
        // Looked at before the event loop runs, so the name was taken out by deleteFile itself.
        // The read that follows must then agree.
        QCOMPARE(namesIn(receiver->library()), QStringList{"old.txt"}); // at once
        QTRY_VERIFY(!receiver->reading());
        QCOMPARE(namesIn(receiver->library()), QStringList{"old.txt"});
        QVERIFY(!QFile::exists(deleted));
    }

    // Newest first by modification date; equal dates keep the folder's own order, and an entry
    // whose date cannot be read (a link to nothing) comes last.
    void equalDatesKeepTheFoldersOrder()
    {
        // One value for all five files, so their dates are equal to the last digit and only the
        // folder's order can separate them.
        const QDateTime noon = QDateTime::currentDateTime().addDays(-2);
        const QStringList tied{"c.txt", "a.txt", "e.txt", "b.txt", "d.txt"};
        for (const QString &name : tied)
            writeInLibrary(name, noon);
        writeInLibrary("newest.txt", noon.addSecs(1));
        writeInLibrary("oldest.txt", noon.addSecs(-1));
        // A link to a name that does not exist: it is an entry of the folder, but there is no file
        // behind it to give a date.
        QVERIFY(QFile::link(TossReceiver::folder() + "/nothing", TossReceiver::folder() + "/gone.txt"));
        receiver->reload();
        QTRY_VERIFY(!receiver->reading());
        QStringList listed; // the folder's own order
        // Walks the folder unsorted, since the order in which a file system lists its entries
        // cannot be known beforehand. The names are made neither in this order nor in the
        // alphabet's, so a sort by name would be noticed.
        for (QDirIterator it(TossReceiver::folder(), QDir::Files | QDir::Hidden | QDir::System); it.hasNext();)
            if (const QString name = QFileInfo(it.next()).fileName(); tied.contains(name))
                listed << name;
        const QStringList expected = QStringList{"newest.txt"} + listed + QStringList{"oldest.txt", "gone.txt"};
        QCOMPARE(namesIn(receiver->library()), expected);
    }

    // A folder, and a link to one, are not files of the library; a name that is not UTF-8 is,
    // in its place by its date.
    void foldersAreLeftOutAndANameThatIsNotUtf8IsListed()
    {
        const QDateTime now = QDateTime::currentDateTime();
        writeInLibrary("older.txt", now.addDays(-1));
        writeInLibrary("newer.txt", now);
        QVERIFY(QDir(TossReceiver::folder()).mkdir("Album"));
        // A link to a folder has to be judged by what it leads to, or it would be listed as a
        // file.
        QVERIFY(QFile::link(TossReceiver::folder() + "/Album", TossReceiver::folder() + "/to album"));
        // The byte E9 before a dot is no valid UTF-8, so the name is put together as bytes and the
        // file is made with open() rather than through a QString.
        const QByteArray latin = QFile::encodeName(TossReceiver::folder() + u'/') + QByteArrayLiteral("caf\xe9.txt");
        const int made = ::open(latin.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        QVERIFY(made >= 0);
        // Qt's folder removal goes by decoded names, which do not find this one.
        const auto unmake = qScopeGuard([&latin] { ::unlink(latin.constData()); });
        // Two hours ago lies between "newer.txt", dated now, and "older.txt", a day back, so the
        // file belongs in the middle.
        const timespec hoursAgo{now.addSecs(-7200).toSecsSinceEpoch(), 0};
        // futimens takes the time of last access first and that of modification second; the
        // library sorts by the second.
        const timespec times[2] = {hoursAgo, hoursAgo};
        QCOMPARE(::futimens(made, times), 0);
        ::close(made);
        receiver->reload();
        QTRY_VERIFY(!receiver->reading());
        QCOMPARE(namesIn(receiver->library()),
                 (QStringList{"newer.txt", platform::fileNames::fromBytes("caf\xe9.txt"), "older.txt"}));
    }

    // A library whose place a file has taken holds nothing, and its read still ends.
    void aLibraryThatCannotBeReadIsEmpty()
    {
        // Gives the library one file first, so that the empty list at the end is a change and not
        // just the starting state.
        writeInLibrary("notes.txt");
        receiver->reload();
        QTRY_VERIFY(!receiver->reading());
        QCOMPARE(receiver->library().size(), 1);
        const QString folder = TossReceiver::folder();
        QVERIFY(QDir(folder).removeRecursively());
        // Removes the plain file whichever way the test ends, since it stands where later tests
        // need the folder.
        const auto back = qScopeGuard([folder] { QFile::remove(folder); });
        QFile taken(folder);
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        receiver->reload();
        QTRY_VERIFY(!receiver->reading());
        QVERIFY(receiver->library().isEmpty());
    }

    // Only the newest read is published: one begun before a delete never brings the file back,
    // and one begun before a newer read never shows at all. The main thread is held a moment so
    // the first read has listed the folder before what follows.
    void aNewerReadSupersedesOneUnderWay_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::newRow("a delete") << true;
        QTest::newRow("a reload") << false;
    }

    void aNewerReadSupersedesOneUnderWay()
    {
        QFETCH(bool, deleting);
        // Enough files for a read to take some time, and dated a day back so that those written
        // later come first.
        for (int n = 0; n < 2000; ++n)
            writeInLibrary(QStringLiteral("file %1.txt").arg(n), QDateTime::currentDateTime().addDays(-1));
        receiver->reload();
        QTRY_VERIFY(!receiver->reading());
        QList<QList<QString>> shown;
        // Connected after the first read has ended, so only what is published from here on is
        // noted.
        connect(receiver.get(), &TossReceiver::libraryChanged, this, [&] { shown << receiver->library(); });
        const QString first = receiver->library().first();
        writeInLibrary("first.txt");
        receiver->reload();
        // Sleeping does not run the event loop, so the read begun above can finish its listing but
        // cannot be delivered before the next step.
        QThread::msleep(100);
        if (deleting) {
            receiver->deleteFile(first);
        } else {
            writeInLibrary("second.txt");
            receiver->reload();
        }
        QTRY_VERIFY(!receiver->reading());
        // A reload publishes once, and the read it overtook not at all.
        QCOMPARE(shown.size(), deleting ? 2 : 1); // the delete itself, then the read after it
        for (const QList<QString> &library : std::as_const(shown)) {
            // Holds for each list that was shown, not just the last, so a deleted file does not
            // come back even for a moment.
            QCOMPARE(library.contains(first), !deleting);
            QCOMPARE(namesIn(library).contains("second.txt"), !deleting);
        }
        QCOMPARE(namesIn(receiver->library()).first(), deleting ? "first.txt" : "second.txt");
        // The 2000 files and "first.txt" less the deleted one make 2000; with "second.txt" and
        // nothing deleted they make 2002.
        QCOMPARE(receiver->library().size(), deleting ? 2000 : 2002);
        QCOMPARE(QFile::exists(first), !deleting);
    }

    // A library of 10,000 files, ten to each date in no order, is read whole, newest first.
    void aBigLibrary()
    {
        const QDateTime start = QDateTime::currentDateTime().addDays(-1);
        const int count = 10000;
        // 7 and 1000 have no common factor, so n * 7 modulo 1000 goes through all offsets from 0
        // to 999 once in every thousand files: ten files to each second, in mixed order.
        for (int n = 0; n < count; ++n)
            writeInLibrary(QStringLiteral("file %1.txt").arg(n), start.addSecs((n * 7) % 1000));
        receiver->reload();
        QTRY_VERIFY(!receiver->reading());
        const QList<QString> library = receiver->library();
        // Counted as a set, so a path listed twice would leave the number short.
        QCOMPARE(QSet<QString>(library.begin(), library.end()).size(), count);
        for (qsizetype i = 1; i < library.size(); ++i)
            QVERIFY(QFileInfo(library.at(i - 1)).lastModified() >= QFileInfo(library.at(i)).lastModified());
        // The largest offset is 999, so a file of that second leads. Compared in whole seconds, in
        // case the file system keeps the date less finely than QDateTime.
        QCOMPARE(QFileInfo(library.first()).lastModified().toSecsSinceEpoch(), start.addSecs(999).toSecsSinceEpoch());
    }

private:
    peer::TossArea &area() { return computer->area<peer::TossArea>(); }

    // Decodes the offer from the computer's present list, so it has to be there already; an
    // unknown id gives an empty offer.
    TossOfferDTO offer(const QString &id)
    {
        for (const QJsonValue &each : std::as_const(area().offers))
            if (each.toObject().value("id").toString() == id)
                return *wire::tryDecode<TossOfferDTO>(JSONValue::fromQJson(each));
        return {};
    }

    // Returns only when the whole accept has ended. Tests that need something to happen meanwhile
    // call the receiver's accept themselves and await it later.
    void accept(const QString &id) { testsupport::await(receiver->accept(offer(id))); }

    // The content "old" lets a test see that a download did not overwrite the file. Without a date
    // the file keeps the time of its writing.
    void writeInLibrary(const QString &name, const QDateTime &modified = {})
    {
        QFile file(TossReceiver::folder() + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
        QVERIFY(file.flush()); // a write at the close would make it new again
        if (modified.isValid())
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        file.close();
    }

    // Made anew by init(), so what was played or opened in one test is not seen by the next.
    std::optional<RecordingHaptics> haptics;
    std::unique_ptr<TossReceiver> receiver;
    std::optional<FakeUrlOpener> opener;
};

QTEST_GUILESS_MAIN(TossReceiverTest)
#include "tst_toss_receiver.moc"
