/*
 * Runs a TossSender against a paired test computer and compares both ends: the calls that arrived
 * there, and the picks, status text and haptics left here. A typical test queues files or links,
 * sets a fault or an answer on the computer, awaits send() and then reads the results. A link
 * travels as one toss.link; a file as toss.begin, numbered toss.chunk calls and toss.end, with
 * toss.cancel when an opened upload is given up. Unless a test sets another piece size, a piece
 * holds four bytes, and the short file contents and expected progress values depend on that.
 */
#include "support/Await.h"
#include "support/CallList.h"
#include "support/ClientFixture.h"
#include "support/FakePickedItem.h"
#include "support/FullDisk.h"
#include "support/RecordingHaptics.h"

#include "areas/TossArea.h"
#include "link/Words.h"
#include "toss/TossSender.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

using peer::Fault;
using peer::Outcome;
using testsupport::methodsOf;

namespace {

// Lower-case hex, the form in which toss.end carries its sha256 parameter. As a literal it checks
// the sender without going through QCryptographicHash.
const QString emptyDigest = QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

} // namespace

// QObject has to stay the first base, because moc requires it. The fixture is a private base that
// lends the tests the computer and the calls to start, pair and stop it.
class TossSenderTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

private slots:
    // The computer is started and paired before the sender is built, so a test can call send()
    // straight away.
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        haptics.emplace();
        sender = std::make_unique<TossSender>();
        QVERIFY(sources.isValid());
    }

    // Runs in the reverse order of init, so the sender is destroyed while the haptics recorder and
    // the computer still exist.
    void cleanup()
    {
        sender.reset();
        haptics.reset();
        stop();
    }

    // Shows how far a run gets before a failure: what was finished leaves the picks, the failed
    // file stays for another try, and the run ends without success haptics.
    void aLinkAndTwoFilesStopAtTheSecondFilesFailedPiece()
    {
        auto &toss = computer->area<peer::TossArea>();
        sender->addLink(QStringLiteral("https://example.com/page"));
        addFile("first.txt", "0123456789");
        addFile("second.txt", "abcdefghij");
        // Refuses the piece with index 1 of the second upload. Its piece 0 is accepted, so 4 of 10
        // bytes count and progress stops at 0.4.
        toss.failAt.insert(QStringLiteral("upload-2"), 1);

        testsupport::await(sender->send());

        // Ten bytes in pieces of four make pieces 0, 1 and 2 (4 + 4 + 2). The second file breaks
        // off at piece 1, so toss.cancel takes the place of its toss.end.
        QCOMPARE(methodsOf(computer->calls()),
                 "toss.link, toss.begin, toss.chunk 0, toss.chunk 1, toss.chunk 2, toss.end, "
                 "toss.begin, toss.chunk 0, toss.chunk 1, toss.cancel");
        QCOMPARE(toss.cancelled, QList<QString>{QStringLiteral("upload-2")});
        QCOMPARE(sender->picks().size(), 1);
        const TossPick &left = sender->picks().first();
        QCOMPARE(left.name, "second.txt");
        QVERIFY(QFileInfo::exists(*left.file));
        QCOMPARE(left.progress, 0.4); // the one piece the computer took
        QCOMPARE(sender->status().value_or("none"), QStringLiteral("The piece got lost."));
        QCOMPARE(haptics->played.last(), "notice:warning");
        QVERIFY(!haptics->played.contains("notice:success"));
        QVERIFY(!sender->isSending());
        // The staged copy goes together with its finished pick, while the copy of the failed one
        // must stay, or it could not be sent again.
        QCOMPARE(QDir(TossSender::temp()).entryList(QDir::Files), QStringList{"second.txt"});
        QCOMPARE(toss.received.size(), 1);
        QCOMPARE(toss.received.first().bytes, "0123456789");
    }

    // Ten bytes are two and a half pieces, so progress moves to 4/10, 8/10 and 10/10. The short
    // last piece counts by its real length, not as a full four.
    void twoAndAHalfPiecesMoveProgressAfterEachAnsweredPiece()
    {
        addFile("half.bin", "0123456789");
        QList<double> seen;
        // picksChanged may come without a change of progress, so equal neighbours are dropped. The
        // check for an empty list comes first because first() must not be called once the finished
        // pick is gone.
        connect(sender.get(), &TossSender::picksChanged, this, [&] {
            if (!sender->picks().isEmpty() && (seen.isEmpty() || seen.last() != sender->picks().first().progress))
                seen << sender->picks().first().progress;
        });
        testsupport::await(sender->send());
        QCOMPARE(seen, (QList<double>{0.4, 0.8, 1.0}));
        const auto chunks = computer->calls(QStringLiteral("toss.chunk"));
        QCOMPARE(chunks.size(), 3);
        QCOMPARE(chunks.last().params.value("data").toString(), "ODk="); // "89", padded
        const auto end = computer->calls(QStringLiteral("toss.end"));
        // The digest covers the file's raw bytes, not the base64 text the pieces carry.
        QCOMPARE(end.first().params.value("sha256").toString(),
                 QString::fromLatin1(QCryptographicHash::hash("0123456789", QCryptographicHash::Sha256).toHex()));
        QVERIFY(sender->picks().isEmpty());
        QCOMPARE(sender->status().value_or("none"), QStringLiteral("On your Mac."));
    }

    // With no bytes there is nothing to cut into pieces, so toss.end follows toss.begin directly
    // and still carries a digest.
    void anEmptyFileSendsTheDigestOfNoBytesAndNoPiece()
    {
        addFile("empty.txt", "");
        testsupport::await(sender->send());
        QCOMPARE(methodsOf(computer->calls()), "toss.begin, toss.end");
        QCOMPARE(computer->calls("toss.begin").first().params.value("size").toDouble(), 0.0);
        QCOMPARE(computer->calls("toss.end").first().params.value("sha256").toString(), emptyDigest);
        QVERIFY(sender->picks().isEmpty());
    }

    void aFileThatGrewSendsAllItsBytesUnderItsRecordedSize()
    {
        addFile("grown.txt", "0123456789");
        // This opens the staged copy, not the source file. The pick recorded its size of 10 when
        // it was added, so the five bytes appended here are not in that number.
        QFile staged(*sender->picks().first().file);
        QVERIFY(staged.open(QIODevice::Append));
        staged.write("ABCDE");
        staged.close();
        double last = 0;
        connect(sender.get(), &TossSender::picksChanged, this, [&] {
            if (!sender->picks().isEmpty())
                last = sender->picks().first().progress;
        });
        testsupport::await(sender->send());
        QCOMPARE(computer->calls("toss.begin").first().params.value("size").toDouble(), 10.0);
        QCOMPARE(computer->area<peer::TossArea>().received.first().bytes, "0123456789ABCDE");
        // Progress is bytes sent over the recorded size and is not capped: 15 / 10 = 1.5. Code
        // that displays it can't assume a ceiling of 1.
        QCOMPARE(last, 1.5);
    }

    // 64 KiB of a 300 KiB photo reached a full disk: the part is never sent as the whole, and
    // nothing is announced to the computer; the run says why, and stops there.
    void aPhotoTheDiskCouldNotHoldFailsItsRunAnnouncingNothing()
    {
        {
            // The limit covers only this block, so after.txt below is staged normally.
            const FullDisk disk(64 * 1024);
            testsupport::await(sender->add({FakePickedItem::photo(QByteArray(300 * 1024, 'p'))}));
        }
        addFile("after.txt", "0123");
        QCOMPARE(sender->picks().size(), 2);
        // Staging has already set the same text. Clearing it makes the later comparison prove that
        // the send reports the reason itself.
        sender->setStatus(std::nullopt);
        testsupport::await(sender->send());
        // Not even after.txt is announced: the unusable first pick ends the run before the second
        // gets its turn.
        QCOMPARE(methodsOf(computer->calls()), "");
        QCOMPARE(sender->status().value_or("none"), QStringLiteral("There isn't enough space on this device."));
        QCOMPARE(haptics->played.last(), "notice:warning");
        QCOMPARE(sender->picks().size(), 2);
        QVERIFY(computer->area<peer::TossArea>().received.isEmpty());

        // Once it is gone, the rest goes.
        sender->remove(sender->picks().first());
        // The four bytes of after.txt fill exactly one piece, and no empty piece follows it.
        testsupport::await(sender->send());
        QCOMPARE(methodsOf(computer->calls()), "toss.begin, toss.chunk 0, toss.end");
        QCOMPARE(sender->status().value_or("none"), QStringLiteral("On your Mac."));
    }

    // A refused toss.begin has opened no upload for this run, so there is no toss.cancel. The pick
    // stays, and the run ends with a warning and its own text for a duplicate.
    void aDuplicateBeginStopsWithoutWithdrawing()
    {
        addFile("twice.txt", "0123");
        computer->answer(QStringLiteral("toss.begin"),
                         Outcome::refusal(QStringLiteral("seen"), QStringLiteral("duplicate")));
        testsupport::await(sender->send());
        QCOMPARE(sender->status().value_or("none"), QStringLiteral("That went through."));
        QCOMPARE(haptics->played.last(), "notice:warning");
        QCOMPARE(callsOf("toss.cancel"), 0);
        QCOMPARE(sender->picks().size(), 1);
    }

    // Piece sizes the sender has to turn down. With 0, for instance, reading would never advance
    // through the file. The 256 KiB used further down is accepted, so the upper bound lies between
    // that and 64 MiB.
    void aPieceSizeOutOfBoundsWithdrawsAndKeepsThePick_data()
    {
        QTest::addColumn<qint64>("chunk");
        QTest::newRow("none") << qint64(0);
        QTest::newRow("negative") << qint64(-1);
        QTest::newRow("64 MiB") << qint64(64) * 1024 * 1024;
    }

    // The size is judged after toss.begin has been answered. By then an upload is open on the
    // computer, which is why toss.cancel follows, before a single piece has gone out.
    void aPieceSizeOutOfBoundsWithdrawsAndKeepsThePick()
    {
        QFETCH(qint64, chunk);
        computer->area<peer::TossArea>().chunk = chunk;
        addFile("kept.txt", "0123456789");
        testsupport::await(sender->send());
        QCOMPARE(methodsOf(computer->calls()), "toss.begin, toss.cancel");
        QCOMPARE(sender->status().value_or("none"), LinkFailure::garbled().userText());
        QCOMPARE(sender->picks().size(), 1);
        QVERIFY(QFileInfo::exists(*sender->picks().first().file));
    }

    // An empty word leaves the default, Mac. The row with three picks comes after the PC row, so
    // it also shows that a learned word does not outlast its own row.
    void theClosingTextCountsThePicksAndNamesTheComputer_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("status");
        QTest::newRow("one, Mac") << 1 << QString() << "On your Mac.";
        QTest::newRow("one, PC") << 1 << "PC"
                                 << "On your PC.";
        QTest::newRow("three, Mac") << 3 << QString() << "All 3 are on your Mac.";
    }

    void theClosingTextCountsThePicksAndNamesTheComputer()
    {
        QFETCH(int, count);
        QFETCH(QString, word);
        QFETCH(QString, status);
        if (!word.isEmpty())
            Words::learn(word, std::nullopt);
        // The index keeps the names apart, so no pick is renamed while it is staged.
        for (int i = 0; i < count; ++i)
            addFile(QStringLiteral("photo %1.jpg").arg(i).toUtf8().constData(), "jpeg");
        testsupport::await(sender->send());
        QCOMPARE(sender->status().value_or("none"), status);
        QCOMPARE(haptics->played.last(), "notice:success");
        QVERIFY(sender->picks().isEmpty());
    }

    // A piece is sealed as it is read, while the one before is on its way: when that one is
    // answered past the seal's freshness, the piece is sealed again as it goes, its bytes and all.
    void aPieceSealedLongBeforeItGoesIsSealedAgainWhole()
    {
        addFile("late.txt", "0123456789");
        // The answer comes 300 ms after the seal's freshness has run out, so the piece sealed
        // during the wait is certainly stale when its turn comes.
        computer->fault(QStringLiteral("toss.chunk"), Fault::delay(int(LinkClient::freshForMs) + 300));
        testsupport::await(sender->send());
        QCOMPARE(sender->status().value_or("none"), QStringLiteral("On your Mac."));
        const auto &toss = computer->area<peer::TossArea>();
        QCOMPARE(toss.received.size(), 1);
        QCOMPARE(toss.received.first().bytes, "0123456789");
        // Call::ts is in seconds while freshForMs is in milliseconds, hence the division by 1000
        // below.
        const QList<peer::Call> pieces = computer->calls(QStringLiteral("toss.chunk"));
        QCOMPARE(pieces.size(), 3);
        // Read and sealed as the first went; stamped when it went, after the first's answer.
        QVERIFY2(pieces[1].ts - pieces[0].ts >= double(LinkClient::freshForMs) / 1000,
                 qPrintable(QString::number(pieces[1].ts - pieces[0].ts)));
    }

    // While a piece is on its way the next waits sealed and the one after it is read and sealed
    // too, so a piece answered early never waits for the read of its follower: small pieces read
    // a few to a task, large ones one to a task.
    void twoPiecesAreMadeReadyWhileOneIsOnItsWay_data()
    {
        QTest::addColumn<qint64>("chunk");
        QTest::newRow("small") << qint64(4);
        QTest::newRow("large") << qint64(256 * 1024);
    }

    // Both sizes give three pieces. With 4 the file has 2 × 4 + 2 = 10 bytes, with 256 KiB it has
    // 655360.
    void twoPiecesAreMadeReadyWhileOneIsOnItsWay()
    {
        QFETCH(qint64, chunk);
        auto &toss = computer->area<peer::TossArea>();
        toss.chunk = chunk;
        QByteArray bytes;
        // Neither piece size is a multiple of ten, so the pieces start with different digits (0, 4
        // and 8) and swapped or repeated pieces would show in the received bytes.
        for (qint64 i = 0; i < 2 * chunk + chunk / 2; ++i)
            bytes.append(char('0' + i % 10));
        addFile("ahead.txt", bytes);
        // The third piece has to be stamped within half of this, 0.2 s of the first. Had it waited
        // for the first answer, the gap would be at least 0.4 s.
        constexpr int slowMs = 400;
        computer->fault(QStringLiteral("toss.chunk"), Fault::delay(slowMs));
        testsupport::await(sender->send());
        QCOMPARE(sender->status().value_or("none"), QStringLiteral("On your Mac."));
        QCOMPARE(toss.received.size(), 1);
        QCOMPARE(toss.received.first().bytes, bytes);
        const QList<peer::Call> pieces = computer->calls(QStringLiteral("toss.chunk"));
        QCOMPARE(pieces.size(), 3);
        // The third was stamped as the first went, not once the first was answered.
        QVERIFY2(pieces[2].ts - pieces[0].ts < double(slowMs) / 1000 / 2,
                 qPrintable(QString::number(pieces[2].ts - pieces[0].ts)));
    }

    void aSendWhileOneRunsChangesNothingAndLaterPicksStay()
    {
        addFile("slow.txt", "0123");
        // Holds the first run open at toss.begin, so the link and the second send() both arrive
        // while it is in progress.
        computer->fault(QStringLiteral("toss.begin"), Fault::delay(200));
        auto run = sender->send();
        QVERIFY(sender->isSending());
        sender->addLink(QStringLiteral("https://example.com/later"));
        testsupport::await(sender->send());
        // The task is moved because a QCoro::Task cannot be copied. The checks below need the
        // first run to be finished.
        testsupport::await(std::move(run));
        QCOMPARE(callsOf("toss.begin"), 1);
        QCOMPARE(callsOf("toss.link"), 0);
        // The text counts only what the run sent, one file. The link added meanwhile was not taken
        // into the run and is still picked.
        QCOMPARE(sender->status().value_or("none"), QStringLiteral("On your Mac."));
        QCOMPARE(sender->picks().size(), 1);
        QCOMPARE(sender->picks().first().name, "example.com");
    }

    // A link without a host, such as a mailto one, is named by its whole text. Text that is no
    // link gives no pick.
    void linksAreTrimmedAndNamedByTheirHost_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name"); // empty: no pick
        QTest::newRow("spaces around") << " \thttps://example.com/a?b=1 \n"
                                       << "example.com";
        QTest::newRow("no host") << "mailto:me@example.com"
                                 << "mailto:me@example.com";
        QTest::newRow("a plain word") << "hello" << QString();
    }

    void linksAreTrimmedAndNamedByTheirHost()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        sender->addLink(text);
        if (name.isEmpty()) {
            QVERIFY(sender->picks().isEmpty());
            QCOMPARE(sender->status().value_or("none"), QStringLiteral("That isn't a link."));
            return;
        }
        QCOMPARE(sender->picks().size(), 1);
        QCOMPARE(sender->picks().first().name, name);
        QCOMPARE(sender->picks().first().link.value_or(QString()), text.trimmed());
        // A link that was accepted leaves no status behind.
        QVERIFY(!sender->status());
    }

private:
    // Stages one file the way the app's file import does and requires exactly one new pick. A
    // failed QVERIFY or QCOMPARE in here returns from this helper only, so the calling test runs
    // on, already marked as failed.
    void addFile(const char *name, const QByteArray &bytes)
    {
        const QString path = sources.filePath(QString::fromUtf8(name));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the bytes, which have to be on disk before addFiles reads them.
        file.close();
        const qsizetype before = sender->picks().size();
        testsupport::await(sender->addFiles({QUrl::fromLocalFile(path)}));
        QCOMPARE(sender->picks().size(), before + 1);
    }

    // One folder serves the whole run. A name used again is truncated when it is opened for
    // writing, so old contents do not linger.
    QTemporaryDir sources;
    std::optional<RecordingHaptics> haptics;
    std::unique_ptr<TossSender> sender;
};

QTEST_GUILESS_MAIN(TossSenderTest)
#include "tst_toss_sender.moc"
