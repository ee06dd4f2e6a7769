// The Toss page's model against the test computer: the stack and its drag, the toss, the wrist,
// the Link source, the offers and the library.

#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/FakeMotionSource.h"
#include "support/FakeShareSheet.h"
#include "support/FakeUrlOpener.h"
#include "support/ManualSleeper.h"
#include "support/RecordingHaptics.h"
#include "support/TestSupport.h"

#include "areas/TossArea.h"
#include "platform/Defaults.h"
#include "platform/FileNames.h"
#include "platform/ShareSheet.h"
#include "toss/TossReceiver.h"
#include "toss/TossScreenModel.h"
#include "toss/TossSender.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScopeGuard>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using peer::Fault;

namespace {

// Reads through value() unchecked, so the inbox must have been refreshed before the call. The ids
// keep the list's order, so a comparison with a QStringList also checks the order.
QStringList offerIds(Feed<TossInboxDTO> &inbox)
{
    QStringList ids;
    for (const TossOfferDTO &offer : inbox.value()->offers)
        ids << offer.id;
    return ids;
}

// One sample is enough for a toss: theWristSwitchStopsAndStartsAtOnce replays this single turn and
// finds one flight asked for.
platform::MotionSample wristTurn()
{
    platform::MotionSample sample;
    sample.rotationRate = {-9, 0, 0};
    return sample;
}

} // namespace

class TossScreenModelTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

private slots:
    // The model is handed only the motion source, so the sender and receiver must already be in
    // place through their Scopes when makeModel runs. The sleeper must exist by then too, since
    // makeModel takes its function.
    void init()
    {
        testsupport::clearDefaults();
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        // The library tests count the folder's files exactly, so anything an earlier test left
        // there would upset them. It goes before the receiver is made; a folder that doesn't exist
        // counts as removed.
        QVERIFY(QDir(TossReceiver::folder()).removeRecursively());
        haptics.emplace();
        sender.emplace();
        senderInPlace.emplace(*sender);
        receiver.emplace();
        receiverInPlace.emplace(*receiver);
        // One test object serves all the tests, so the members that aren't made anew, the clock
        // and the motion source, are set back by hand.
        now = 100;
        motion.running = false;
        motion.starts = 0;
        sleeper.emplace();
        makeModel();
    }

    void cleanup()
    {
        // Tosses still in flight land and send before the sender goes.
        while (sleeper->wake())
            QTest::qWait(20);
        // A send still running uses the sender, which is destroyed a few lines on, so it has to
        // finish first.
        QTRY_VERIFY(!sender->isSending());
        // The model goes before the sender and receiver it works with, and each Scope before the
        // object it refers to. Another order would leave something pointing at a destroyed object.
        model.reset();
        receiverInPlace.reset();
        receiver.reset();
        senderInPlace.reset();
        sender.reset();
        haptics.reset();
        stop();
        sleeper.reset();
    }

    // The rows fix the bounds: at most 250 wide and 290 high, at least 90 wide and 60 high. For
    // 338 by 600 the height caps at 290, and 290 × 338 / 600 = 163.4 gives 163. For 60 by 600 the
    // width would be 29 and is raised to 90; for 600 by 100 the height would be 41.7 and is raised
    // to 60.
    void papersKeepTheThumbnailsAspectWithinTheirBounds_data()
    {
        QTest::addColumn<QSize>("thumb");
        QTest::addColumn<QSize>("paper");
        QTest::newRow("landscape, 187.5 rounds up") << QSize(600, 450) << QSize(250, 188);
        QTest::newRow("portrait") << QSize(338, 600) << QSize(163, 290);
        QTest::newRow("very narrow") << QSize(60, 600) << QSize(90, 290);
        QTest::newRow("very flat") << QSize(600, 100) << QSize(250, 60);
        QTest::newRow("square") << QSize(600, 600) << QSize(250, 250);
        // A missing size or a zero height has no aspect to keep, so both fall back to 230 by 210.
        QTest::newRow("no thumbnail") << QSize() << QSize(230, 210);
        QTest::newRow("no height") << QSize(600, 0) << QSize(230, 210);
    }

    void papersKeepTheThumbnailsAspectWithinTheirBounds()
    {
        QFETCH(QSize, thumb);
        QFETCH(QSize, paper);
        QCOMPARE(TossPapers::paperSize(thumb), paper);
    }

    // Up is negative. Distance alone tosses beyond -110, with -110 itself still short. Otherwise
    // the predicted end counts, a quarter second on at the release speed: -60 - 1200 / 4 = -360
    // tosses, -60 - 1000 / 4 = -310 doesn't. Either is enough, so -150 flicked back down still
    // tosses although its predicted end is only -50.
    void aReleaseTossesFarOrFastEnough_data()
    {
        QTest::addColumn<double>("translation");
        QTest::addColumn<double>("velocity");
        QTest::addColumn<bool>("tosses");
        QTest::newRow("slow to -100 springs back") << -100.0 << 0.0 << false;
        QTest::newRow("slow to -110 springs back") << -110.0 << 0.0 << false;
        QTest::newRow("slow to -111 tosses") << -111.0 << 0.0 << true;
        QTest::newRow("a short flick predicted at -360") << -60.0 << -1200.0 << true;
        QTest::newRow("a short flick predicted at -310") << -60.0 << -1000.0 << false;
        QTest::newRow("far up, flicked back down") << -150.0 << 400.0 << true;
        QTest::newRow("down") << 20.0 << 300.0 << false;
    }

    void aReleaseTossesFarOrFastEnough()
    {
        QFETCH(double, translation);
        QFETCH(double, velocity);
        QFETCH(bool, tosses);
        QCOMPARE(TossSendCardModel::tosses(translation, velocity), tosses);
    }

    // Upward the lift equals the finger's travel, while 50 down moves the stack only 20. The scale
    // has reached its floor of 0.92 by -200 and stays there at -400.
    void theStackFollowsTheFingerUpAndBarelyDown()
    {
        addLink("https://example.com/a");
        model->sendCard()->dragMoved(0, -6); // not a drag yet
        QCOMPARE(model->sendCard()->stack()->lift(), 0.0);
        model->sendCard()->dragMoved(0, -200);
        QCOMPARE(model->sendCard()->stack()->lift(), -200.0);
        QCOMPARE(model->sendCard()->stackScale(), 0.92);
        model->sendCard()->dragMoved(0, -400);
        QCOMPARE(model->sendCard()->stackScale(), 0.92);
        model->sendCard()->dragMoved(0, 50);
        QCOMPARE(model->sendCard()->stack()->lift(), 20.0);
        QCOMPARE(model->sendCard()->stack()->motion(), TossSendCardModel::Motion::Follow);
        // The clock moves only when told to. Without this second the jump from -400 to 50 would
        // share one instant with the release, and the release speed is judged from the times of
        // the moves.
        now += 1; // held still before letting go
        model->sendCard()->dragEnded(0, 50);
        QCOMPARE(model->sendCard()->stack()->lift(), 0.0);
        QCOMPARE(model->sendCard()->stack()->motion(), TossSendCardModel::Motion::Spring);
        QVERIFY(haptics->played.isEmpty());
    }

    // Shows the release speed being worked out from the moves and the clock, where
    // aReleaseTossesFarOrFastEnough passes it in directly.
    void aSlowDragSpringsBackAndAFlickTosses()
    {
        addLink("https://example.com/a");
        // Ten points each 0.1 s is -100 points a second. The predicted end is -100 - 100 / 4 =
        // -125, well short of a toss, and the distance of -100 doesn't reach past -110 either.
        for (int step = 1; step <= 10; ++step) {
            now += 0.1;
            model->sendCard()->dragMoved(0, -10 * step);
        }
        model->sendCard()->dragEnded(0, -100);
        QCOMPARE(model->sendCard()->stack()->motion(), TossSendCardModel::Motion::Spring);
        QVERIFY(!model->sendCard()->stack()->isFlying());

        // Forty points in 0.03 s is about -1333 a second, so the predicted end is near -60 - 333 =
        // -393. The distance of -60 alone would spring back, so it is the speed that tosses here.
        model->sendCard()->dragMoved(0, -20);
        now += 0.03;
        model->sendCard()->dragMoved(0, -60);
        model->sendCard()->dragEnded(0, -60); // about -1300 points a second
        QVERIFY(model->sendCard()->stack()->isFlying());
        QCOMPARE(haptics->played, QList<QString>{"notice:success"});
    }

    // A toss has two halves with a 300 ms sleep between them: first the haptic and the flight to
    // -700, then the return of the stack and the send. The checks before wake() pin the first
    // half, those after it the second.
    void theTossFliesWaitsAndSends()
    {
        addLink("https://example.com/a");
        QVERIFY(model->sendCard()->toss());
        QCOMPARE(haptics->played, QList<QString>{"notice:success"});
        QCOMPARE(model->sendCard()->stack()->lift(), -700.0);
        QVERIFY(model->sendCard()->stack()->isFlying());
        QCOMPARE(model->sendCard()->stackScale(), 0.7);
        QCOMPARE(model->sendCard()->stack()->motion(), TossSendCardModel::Motion::Fly);
        QCOMPARE(sleeper->asked(), QList<std::chrono::milliseconds>{std::chrono::milliseconds(300)});
        // Nothing may reach the computer while the stack is still flying.
        QCOMPARE(callsOf("toss.link"), 0);

        QVERIFY(sleeper->wake());
        QTRY_VERIFY(!model->sendCard()->stack()->isFlying());
        QCOMPARE(model->sendCard()->stack()->lift(), 0.0);
        // The stack comes back to 0 in Follow, not in Spring as after a drag that didn't toss.
        QCOMPARE(model->sendCard()->stack()->motion(), TossSendCardModel::Motion::Follow);
        QTRY_COMPARE(model->sendCard()->pickCount(), 0);
        QCOMPARE(callsOf("toss.link"), 1);
        QCOMPARE(model->sendCard()->status(), "On your Mac.");
    }

    // The page is destroyed during the flight. wake() returning true shows the sleep is still
    // pending, so the rest of the toss must neither be cancelled with the model nor touch it; the
    // sender, which outlives the page, does the sending.
    void theSendGoesOnWhenThePageHasGone()
    {
        addLink("https://example.com/a");
        QVERIFY(model->sendCard()->toss());
        model.reset();
        QVERIFY(sleeper->wake());
        QTRY_COMPARE(callsOf("toss.link"), 1);
        QTRY_VERIFY(sender->picks().isEmpty());
    }

    void nothingTossesWithoutPicksOrWhileSending()
    {
        QVERIFY(!model->sendCard()->toss());
        addLink("https://example.com/a");
        // The delay keeps the send open for 600 ms, long enough for the checks below to run while
        // isSending() is true.
        computer->fault("toss.link", Fault::delay(600));
        auto sending = sender->send();
        QVERIFY(model->sendCard()->isSending());
        // Only what the refused toss and drag play should count in the check further down.
        haptics->played.clear();
        QVERIFY(!model->sendCard()->toss());
        model->sendCard()->dragMoved(0, -300);
        QCOMPARE(model->sendCard()->stack()->lift(), 0.0);
        model->sendCard()->dragEnded(0, -300);
        QVERIFY(!model->sendCard()->stack()->isFlying());
        QVERIFY(haptics->played.isEmpty());
        QVERIFY(sleeper->asked().isEmpty());
        // The send is finished within the test, so it doesn't run on into cleanup.
        testsupport::await(std::move(sending));
    }

    // The send label changes with the count: "Send it" for one, "Send all 2" from two on,
    // "Sending…" during a send. The clear button shows only when there are picks and no send is
    // running.
    void theLabelsFollowThePicks()
    {
        QCOMPARE(model->sendCard()->pickCount(), 0);
        QVERIFY(!model->sendCard()->clearShown());
        addLink("https://example.com/1");
        QCOMPARE(model->sendCard()->sendLabel(), "Send it");
        QCOMPARE(model->sendCard()->hint(), "Toss up to send");
        QVERIFY(model->sendCard()->clearShown());
        addLink("https://example.com/2");
        QCOMPARE(model->sendCard()->sendLabel(), "Send all 2");
        for (int n = 3; n <= 7; ++n)
            addLink(QStringLiteral("https://example.com/%1").arg(n));
        QCOMPARE(model->sendCard()->pickCount(), 7);
        // The stack draws at most four papers, while the count and the label go by all seven
        // picks.
        QCOMPARE(model->sendCard()->papers()->rowCount(), 4);
        QCOMPARE(model->sendCard()->sendLabel(), "Send all 7");

        computer->fault("toss.link", Fault::delay(400));
        auto sending = sender->send();
        QCOMPARE(model->sendCard()->sendLabel(), "Sending…");
        QCOMPARE(model->sendCard()->hint(), "Sending…");
        QVERIFY(!model->sendCard()->clearShown());
        testsupport::await(std::move(sending));
        QCOMPARE(model->sendCard()->pickCount(), 0);
        QCOMPARE(model->sendCard()->papers()->rowCount(), 0);
    }

    // Five picks fill the four papers and leave one hidden. Removing the first pick takes one row
    // out and lets the hidden one in at the end, without a model reset, so the other papers keep
    // their rows.
    void papersMoveUpAsPicksAreSent()
    {
        for (int n = 1; n <= 5; ++n)
            addLink(QStringLiteral("https://example.com/%1").arg(n));
        // Taken before the removal, because the positions in picks() shift afterwards. A paper's
        // key is its pick's id without braces.
        const QString fifth = sender->picks().at(4).id.toString(QUuid::WithoutBraces);
        QSignalSpy removed(model->sendCard()->papers(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(model->sendCard()->papers(), &QAbstractItemModel::modelReset);
        sender->remove(sender->picks().first());
        QCOMPARE(removed.size(), 1);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(model->sendCard()->papers()->rowCount(), 4);
        const QModelIndex last = model->sendCard()->papers()->index(3);
        QCOMPARE(last.data(TossPapers::KeyRole).toString(), fifth);
        QCOMPARE(last.data(TossPapers::LabelRole).toString(), "https://example.com/5");
        QCOMPARE(last.data(TossPapers::IsLinkRole).toBool(), true);
        // A link has no thumbnail, so its paper has the fallback width from TossPapers::paperSize.
        QCOMPARE(last.data(TossPapers::PaperWidthRole).toInt(), 230);
    }

    // A progress step must name ProgressRole alone in dataChanged, so a view has no reason to
    // refresh the rest of the paper. The link sent alongside adds no change of its own, only its
    // row's removal.
    void anUploadsProgressChangesOnlyThePapersProgress()
    {
        QTemporaryDir files;
        QFile note(files.filePath("note.txt"));
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write("twelve bytes");
        note.close();
        testsupport::await(sender->addFiles({QUrl::fromLocalFile(note.fileName())}));
        addLink("https://example.com/a");
        // The note is twelve bytes long, so pieces of four make three progress steps.
        computer->area<peer::TossArea>().chunk = 4;
        QSignalSpy changed(model->sendCard()->papers(), &QAbstractItemModel::dataChanged);
        QSignalSpy removed(model->sendCard()->papers(), &QAbstractItemModel::rowsRemoved);
        testsupport::await(sender->send());
        QCOMPARE(removed.size(), 2);
        QCOMPARE(changed.size(), 3); // after each of the three pieces
        for (const QList<QVariant> &signal : std::as_const(changed))
            QCOMPARE(signal.at(2).value<QList<int>>(), QList<int>{TossPapers::ProgressRole});
    }

    // Each toss asks the sleeper for one flight, so the size of asked() counts the tosses here.
    void theWristSwitchStopsAndStartsAtOnce()
    {
        addLink("https://example.com/a");
        model->appear();
        QVERIFY(motion.running);
        motion.replay({wristTurn()});
        QCOMPARE(sleeper->asked().size(), 1); // one toss
        QCOMPARE(haptics->played, QList<QString>{"notice:success"});

        model->sendCard()->setWristToss(false);
        QVERIFY(!motion.running);
        QCOMPARE(platform::storedBool(*platform::standardDefaults(), TossSendCardModel::wristKey), false);
        // With the source still running, the turn is ignored because the model no longer listens
        // and not because the source has stopped.
        motion.running = true; // as if sampling for someone else
        // The turn that tosses after the switch goes back on is replayed at this same clock
        // reading. The switch alone makes the difference, not the time since the first toss.
        now += 3;
        motion.replay({wristTurn()});
        QCOMPARE(sleeper->asked().size(), 1);

        // Set back so that finding it running after setWristToss(true) proves that the model
        // started it.
        motion.running = false;
        model->sendCard()->setWristToss(true);
        QVERIFY(motion.running);
        motion.replay({wristTurn()});
        QCOMPARE(sleeper->asked().size(), 2);

        model->disappear();
        QVERIFY(!motion.running);
    }

    // The wrist toss is on until something else is stored. The second model has only the stored
    // value to learn from, and starts == 0 shows that it never starts the sensor at all, rather
    // than starting and then stopping it.
    void theWristSettingIsStored()
    {
        QVERIFY(model->sendCard()->wristToss()); // nothing stored
        model->sendCard()->setWristToss(false);
        makeModel();
        QVERIFY(!model->sendCard()->wristToss());
        model->appear();
        QVERIFY(!motion.running);
        QCOMPARE(motion.starts, 0);
    }

    // A URL on the clipboard wins over the text beside it, and plain text counts as a link once
    // the space around it is trimmed. Refused content sets a status and leaves the picks as they
    // were.
    void theLinkSourceReadsTheClipboard()
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        // The clipboard takes ownership of the data in setMimeData, so it isn't deleted here.
        auto *urls = new QMimeData;
        urls->setUrls({QUrl(QStringLiteral("https://example.com/a b?q=1"))});
        urls->setText(QStringLiteral("not this"));
        clipboard->setMimeData(urls);
        model->sendCard()->pasteLink();
        QCOMPARE(sender->picks().size(), 1);
        QCOMPARE(sender->picks().first().name, "example.com");
        // The space in the path is percent-encoded in the link that gets sent, while the pick's
        // name is just the host.
        QCOMPARE(sender->picks().first().link.value_or(QString()), "https://example.com/a%20b?q=1");

        clipboard->setText(QStringLiteral("  https://kestrel.example.net/x \n"));
        model->sendCard()->pasteLink();
        QCOMPARE(sender->picks().size(), 2);
        QCOMPARE(sender->picks().last().link.value_or(QString()), "https://kestrel.example.net/x");

        clipboard->setText(QStringLiteral("plain words"));
        model->sendCard()->pasteLink();
        QCOMPARE(model->sendCard()->status(), "That isn't a link.");

        clipboard->clear();
        model->sendCard()->pasteLink();
        QCOMPARE(model->sendCard()->status(), "There's no link on your clipboard.");
        QCOMPARE(sender->picks().size(), 2);
    }

    void offersShowTheirKindsSymbolAndSize_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("photo") << "photo"
                               << "photo";
        QTest::newRow("video") << "video"
                               << "video";
        QTest::newRow("link") << "link"
                              << "link";
        QTest::newRow("file") << "file"
                              << "doc";
        // A kind the page doesn't know, or one in another case, falls back to "doc" instead of
        // showing no symbol.
        QTest::newRow("unknown") << "hologram"
                                 << "doc";
        QTest::newRow("case counts") << "Photo"
                                     << "doc";
    }

    void offersShowTheirKindsSymbolAndSize()
    {
        QFETCH(QString, kind);
        QFETCH(QString, symbol);
        QCOMPARE(TossReceiveCardModel::symbolOf(kind), symbol);
    }

    // The samples tell decimal units from binary ones: with 1,048,576 bytes to the megabyte,
    // 2,000,000 would read 1.9 MB and 1,500,000 would read 1.4 MB. Zero and negative sizes give an
    // empty text.
    void offerSizesAreDecimalAndNothingUnderAByte()
    {
        QCOMPARE(TossReceiveCardModel::sizeText(0), QString());
        QCOMPARE(TossReceiveCardModel::sizeText(-1), QString());
        QCOMPARE(TossReceiveCardModel::sizeText(2'000'000), "2 MB");
        QCOMPARE(TossReceiveCardModel::sizeText(1'500'000), "1.5 MB");
    }

    // A file whose name is not UTF-8 (Latin-1, from an old disk) shows readably, and the library
    // deletes it by the name it was listed under.
    void aNameThatIsNotUtf8IsShownAndDeleted()
    {
        // The name is put together as raw bytes, since going through a QString would encode it as
        // valid text. Each \xe9 ends where it should because the next character, "s" or ".", is no
        // hex digit.
        const QByteArray bytes = QFile::encodeName(TossReceiver::folder()) + QByteArrayLiteral("/r\xe9sum\xe9.pdf");
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "x", 1), 1);
        ::close(fd);
        // A failed check returns from the test early, and the guard removes the file by its bytes
        // even then. After a successful delete the unlink finds nothing and does no harm.
        const auto gone = qScopeGuard([&] { ::unlink(bytes.constData()); });
        model->appear();
        QTRY_VERIFY(!receiver->reading());
        QTRY_COMPARE(model->libraryCard()->libraryFiles().size(), 1);
        const QString file = model->libraryCard()->libraryFiles().first();
        const QString bad(QChar::ReplacementCharacter);
        // Each byte that can't be decoded shows as one replacement character. The listed path
        // still turns back into the exact bytes, which the delete below relies on.
        QCOMPARE(TossLibraryCardModel::fileName(file), "r" + bad + "sum" + bad + ".pdf");
        QCOMPARE(platform::fileNames::toBytes(file), bytes);

        model->libraryCard()->deleteFile(file);
        // The count drops at once, before the folder is read again; the last check shows that the
        // new reading doesn't bring the file back.
        QCOMPARE(model->libraryCard()->libraryCount(), 0);
        QTRY_VERIFY(!receiver->reading());
        QCOMPARE(::access(bytes.constData(), F_OK), -1);
        QCOMPARE(model->libraryCard()->libraryCount(), 0);
    }

    // File n is dated n seconds after the start, so file 31 is the newest. The list stops at 30
    // entries, file 31 down to file 2, while the count covers all 31.
    void theLibraryListsThirtyOfItsFilesNewestFirst()
    {
        const QDateTime start = QDateTime::currentDateTime().addDays(-1);
        for (int n = 1; n <= 31; ++n) {
            QFile file(TossReceiver::folder() + QStringLiteral("/file %1.txt").arg(n));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
            // Without the flush the buffered byte would be written on closing, which would replace
            // the modification time set on the next line.
            QVERIFY(file.flush());
            QVERIFY(file.setFileTime(start.addSecs(n), QFileDevice::FileModificationTime));
        }
        QSignalSpy changed(model->libraryCard(), &TossLibraryCardModel::changed);
        model->appear();
        QTRY_VERIFY(!receiver->reading());
        QVERIFY(changed.size() >= 1);
        QCOMPARE(model->libraryCard()->libraryCount(), 31);
        QCOMPARE(model->libraryCard()->libraryFiles().size(), 30);
        QCOMPARE(TossLibraryCardModel::fileName(model->libraryCard()->libraryFiles().first()), "file 31.txt");
        QCOMPARE(TossLibraryCardModel::fileName(model->libraryCard()->libraryFiles().last()), "file 2.txt");

        model->libraryCard()->deleteFile(model->libraryCard()->libraryFiles().first());
        QCOMPARE(model->libraryCard()->libraryCount(), 30);
        // The path begins with the folder but leads out of it, so a check of the prefix alone
        // would accept it.
        model->libraryCard()->deleteFile(TossReceiver::folder()
                                         + QStringLiteral("/../elsewhere.txt")); // not of the library
        QCOMPARE(model->libraryCard()->libraryCount(), 30);
    }

    void theLibraryChangesRowByRow()
    {
        for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
            QFile file(TossReceiver::folder() + u'/' + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        model->appear();
        QTRY_VERIFY(!receiver->reading());
        KeyedListModel *rows = model->libraryCard()->files();
        QCOMPARE(rows->rowCount(), 3);
        // The three files are made at nearly the same moment, so their order isn't certain. The
        // middle row is therefore read from the model and not assumed to be b.txt.
        const QString middle = rows->get(1).value("path").toString();
        QCOMPARE(rows->get(1).value("name").toString(), TossLibraryCardModel::fileName(middle));
        QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
        model->libraryCard()->deleteFile(middle);
        QCOMPARE(removed.size(), 1);
        // The signal's arguments are parent, first and last, so index 1 holds the row.
        QCOMPARE(removed.first().at(1).toInt(), 1);
        QFile arrived(TossReceiver::folder() + QStringLiteral("/d.txt"));
        QVERIFY(arrived.open(QIODevice::WriteOnly));
        // A date of tomorrow makes this file the newest for certain, however coarse the file
        // system's times are.
        QVERIFY(arrived.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
        arrived.close();
        receiver->reload();
        QTRY_VERIFY(!receiver->reading());
        // Still one removal: the new reading finds middle already gone and reports only the
        // arrival.
        QCOMPARE(removed.size(), 1);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 0); // newest first
        QCOMPARE(rows->get(0).value("name").toString(), "d.txt");
        QCOMPARE(reset.size(), 0);
    }

    // The page that makes the receiver reads the folder once as it first comes on screen, and
    // again at each visit after.
    void theFirstVisitReadsTheFolderOnce()
    {
        // The receiver from init is replaced so that its count of readings starts from zero. The
        // model and the Scope must go first, as both depend on the old receiver.
        model.reset();
        receiverInPlace.reset();
        receiver.emplace();
        receiverInPlace.emplace(*receiver);
        QFile file(TossReceiver::folder() + QStringLiteral("/a.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        makeModel();
        model->appear();
        QTRY_VERIFY(!receiver->reading());
        QCOMPARE(receiver->readsBegun(), quint64(1));
        QCOMPARE(model->libraryCard()->libraryCount(), 1);

        model->disappear();
        model->appear();
        QTRY_VERIFY(!receiver->reading());
        QCOMPARE(receiver->readsBegun(), quint64(2));
    }

    // The desktop's share sheet waits for the opener's answer: a file nothing takes is said so,
    // with where it lies (its path also on the clipboard); one handed on leaves nothing to say.
    void aSharedFileThatNothingTakesIsSaidSo_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("notice");
        // QtTest runs a data function before init, so the folder's path can't depend on anything
        // init sets up. The notice shows the path with native separators.
        const QString place = QDir::toNativeSeparators(TossReceiver::folder() + QStringLiteral("/Harbour.png"));
        QTest::newRow("handed on") << true << QString();
        QTest::newRow("the hand-off fails")
            << false << QStringLiteral("Couldn't share the file. It's at %1, and that place is copied.").arg(place);
    }

    void aSharedFileThatNothingTakesIsSaidSo()
    {
        QFETCH(bool, opens);
        QFETCH(QString, notice);
        QFile file(TossReceiver::folder() + QStringLiteral("/Harbour.png"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        model->appear();
        QTRY_VERIFY(!receiver->reading()); // the library has read the folder
        // A known text shows whether sharing touches the clipboard: it must survive a successful
        // hand-off and give way to the path after a failed one.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        platform::DesktopShareSheet desktop;
        platform::ShareSheet::Scope desktopInPlace(desktop);
        FakeUrlOpener opener;
        opener.opens = opens;
        TossLibraryCardModel *library = model->libraryCard();
        library->share(file.fileName());
        QTRY_VERIFY(!library->sharing());
        QCOMPARE(opener.asked, QList<QUrl>{QUrl::fromLocalFile(file.fileName())});
        QCOMPARE(library->notice(), notice);
        QCOMPARE(QGuiApplication::clipboard()->text(), opens ? QStringLiteral("before") : file.fileName());
    }

    // Taps while a hand-off waits for its answer start no other; the answer still comes, and the
    // next tap after it hands the file on again. A file not of the library is never handed on.
    void aShareWaitsForItsAnswer()
    {
        QFile file(TossReceiver::folder() + QStringLiteral("/a.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        model->appear();
        QTRY_VERIFY(!receiver->reading()); // the library has read the folder
        FakeShareSheet sheet;
        // A sleeper of its own, so that waking the share sheet's answer doesn't involve the
        // sleeper that times the tosses.
        testsupport::ManualSleeper answer;
        // The five seconds never pass; the answer comes when the test calls answer.wake().
        sheet.hold = [&answer] { return answer.sleeper()(std::chrono::seconds(5), CancelToken()); };
        sheet.outcome = platform::ShareSheet::Outcome::PathCopied;
        TossLibraryCardModel *library = model->libraryCard();
        library->share(TossReceiver::folder() + QStringLiteral("/../a.txt"));
        QCOMPARE(sheet.asked, QStringList{});
        library->share(file.fileName());
        // The second tap comes while the first still waits, so the sheet is asked only once.
        library->share(file.fileName());
        QVERIFY(library->sharing());
        QCOMPARE(sheet.asked, QStringList{file.fileName()});
        QCOMPARE(library->notice(), QString());
        QVERIFY(answer.wake());
        QTRY_VERIFY(!library->sharing());
        QVERIFY(library->notice().startsWith(QStringLiteral("Couldn't share the file.")));
        // With no hold the sheet answers without waiting for a wake. The successful hand-off must
        // also clear the notice left by the failed one.
        sheet.hold = nullptr;
        sheet.outcome = platform::ShareSheet::Outcome::HandedOn;
        library->share(file.fileName());
        QCOMPARE(sheet.asked.size(), 2);
        QTRY_COMPARE(library->notice(), QString());
    }

    void titlesNameTheComputer()
    {
        const QString name = client->macName();
        QCOMPARE(model->sendCard()->toTitle(), "To " + name);
        QCOMPARE(model->receiveCard()->fromTitle(), "From " + name);
        QVERIFY(model->footnote().startsWith("Toss goes straight from this iPhone to " + name + " over your Wi-Fi"));
        QVERIFY(model->receiveCard()->nothingWaiting().startsWith(
            "Nothing waiting. Drop files on the Toss screen on the Mac and"));
        // The same model answers with the new word, so the text is made on each call and not kept
        // from the first. The setting doesn't leak into other tests, because init clears the
        // defaults.
        platform::standardDefaults()->setValue(QStringLiteral("words.computer"), QStringLiteral("PC"));
        QVERIFY(model->receiveCard()->nothingWaiting().startsWith(
            "Nothing waiting. Drop files on the Toss screen on the PC and"));
    }

    // The test refreshes only before accepting, so the offer leaves the list and the file joins
    // the library as part of accept itself.
    void anAcceptedOfferLeavesTheListAtOnce()
    {
        refreshInbox();
        computer->area<peer::TossArea>().offer(QJsonObject{{"id", "of-4"}, {"name", "new.txt"}, {"kind", "file"}},
                                               "new");
        testsupport::await(model->inbox().refresh());
        // A copy, because accepting takes the offer out of the list it came from.
        const TossOfferDTO offer = model->inbox().value()->offers.last();
        testsupport::await(model->receiveCard()->accept(offer));
        QCOMPARE(offerIds(model->inbox()), (QStringList{"of-1", "of-2", "of-3"}));
        QCOMPARE(receiver->library().size(), 1);
        QCOMPARE(QFileInfo(receiver->library().first()).fileName(), "new.txt");
        QCOMPARE(model->libraryCard()->libraryCount(), 1);
        QCOMPARE(model->receiveCard()->notice(),
                 "new.txt is in your Toss library below. Tap Share to save it to Files.");
    }

    // 2,000 bytes in pieces of 400 make five steps, plus the one at 0 when the download begins:
    // six readings, and at each the other two cards must still have been silent.
    void aDownloadsProgressChangesOnlyTheReceiveCard()
    {
        auto &toss = computer->area<peer::TossArea>();
        toss.offer(QJsonObject{{"id", "of-4"}, {"name", "big.bin"}, {"kind", "file"}}, QByteArray(2000, 'b'));
        toss.pieceSizes = {400};
        testsupport::await(model->inbox().refresh());
        const TossOfferDTO offer = model->inbox().value()->offers.last();
        QList<std::shared_ptr<QSignalSpy>> others;
        // Walks the meta-object, so a property added later to either card is covered too.
        // Properties that share a notify signal get a spy each, which does no harm as the expected
        // total is zero.
        for (QObject *card : std::initializer_list<QObject *>{model->sendCard(), model->libraryCard()})
            for (int i = 0; i < card->metaObject()->propertyCount(); ++i)
                if (const QMetaProperty property = card->metaObject()->property(i); property.hasNotifySignal())
                    others << std::make_shared<QSignalSpy>(card, property.notifySignal());
        QSignalSpy receiveChanged(model->receiveCard(), &TossReceiveCardModel::changed);
        // What the other cards had said by each step of the download, its last one included.
        QList<qsizetype> heardAtSteps;
        connect(receiver.operator->(), &TossReceiver::takingChanged, this, [&] {
            // Once of-4 has left the taking list the arrival is the library's business, and the
            // library card may then speak.
            if (!receiver->taking().contains("of-4"))
                return;
            qsizetype heard = 0;
            for (const auto &spy : std::as_const(others))
                heard += spy->size();
            heardAtSteps << heard;
        });
        testsupport::await(model->receiveCard()->accept(offer));
        QCOMPARE(heardAtSteps, QList<qsizetype>(6, 0)); // 0, then five pieces
        QVERIFY(receiveChanged.size() >= 6);
        QCOMPARE(model->libraryCard()->libraryCount(), 1); // the arrival itself is the library's
    }

    void aDeclinedOfferLeavesTheListAtOnce()
    {
        refreshInbox();
        model->receiveCard()->declineOffer(QStringLiteral("of-1"));
        QTRY_COMPARE(model->receiveCard()->offers()->rowCount(), 2);
        QCOMPARE(offerIds(model->inbox()), (QStringList{"of-2", "of-3"}));
        model->receiveCard()->declineOffer(QStringLiteral("of-9")); // no such offer
        // Gives a wrongly sent decline time to reach the computer, since a call that never comes
        // can't be waited for. The one call counted is that for of-1.
        QTest::qWait(50);
        QCOMPARE(callsOf("toss.decline"), 1);
    }

private:
    // The old model is destroyed before the new one is made; assigning alone would have both alive
    // for a moment on the same motion source. The clock reads the member now at each call, so a
    // test moves time by changing it.
    void makeModel()
    {
        model.reset();
        model = std::make_unique<TossScreenModel>(motion);
        model->sendCard()->setClock([this] { return now; });
        model->sendCard()->setSleeper(sleeper->sleeper());
    }

    // The test computer starts with three offers. A failed check here marks the test as failed but
    // returns only from this helper, so the caller still runs on.
    void refreshInbox()
    {
        testsupport::await(model->inbox().refresh());
        QCOMPARE(offerIds(model->inbox()), (QStringList{"of-1", "of-2", "of-3"}));
        QCOMPARE(model->receiveCard()->offers()->rowCount(), 3);
    }

    // Clears everything played so far, so call it before the step whose haptics a test checks.
    void addLink(const QString &link)
    {
        const qsizetype before = sender->picks().size();
        sender->addLink(link);
        QCOMPARE(sender->picks().size(), before + 1);
        haptics->played.clear(); // the sender's own
    }

    // In seconds, as the model's clock: 0.03 here is the 30 ms of the flick.
    double now = 100;
    FakeMotionSource motion;
    std::optional<testsupport::ManualSleeper> sleeper;
    std::optional<RecordingHaptics> haptics;
    std::optional<TossSender> sender;
    std::optional<TossSender::Scope> senderInPlace;
    std::optional<TossReceiver> receiver;
    std::optional<TossReceiver::Scope> receiverInPlace;
    // Declared last, so that it would also be destroyed first, ahead of the sender and receiver it
    // uses.
    std::unique_ptr<TossScreenModel> model;
};

// Makes the application object that the clipboard and event loop need, then runs the private slots
// as tests.
QTEST_MAIN(TossScreenModelTest)
#include "tst_toss_screen_model.moc"
