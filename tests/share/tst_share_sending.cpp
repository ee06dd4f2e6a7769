/*
 * Sends loaded shares to the test computer and compares both ends: the calls and hosts it
 * recorded, and the model's stage, progress, problem text, haptics and stored host. A test starts
 * the share with the roles it needs, sets the piece size or a failure on the computer, loads the
 * items, and then awaits send(). Where a send is to succeed, the model's sleeper is replaced
 * first, so that the pause at the end takes no real time. The cases on explaining failures call a
 * static function and need no computer.
 */
#include "ShareFixture.h"
#include "support/CallList.h"
#include "support/RecordingHaptics.h"

#include "areas/TossArea.h"
#include "link/LinkFailure.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

using peer::Fault;
using peer::Outcome;
using testsupport::methodsOf;

namespace {

const QString emptyDigest = QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

// The pattern repeats every 251 bytes, which lines up with none of the piece sizes used here, so
// pieces stored out of order would change the content. With pieces of 100, for example, they start
// with 0, 100 and 200.
QByteArray patterned(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

} // namespace

// There is no init(): the tests start the share themselves, because they differ in roles, in
// pairing and in whether the computer can be reached.
class ShareSendingTest : public QObject, testsupport::ShareFixture
{
    Q_OBJECT

private slots:
    void cleanup() { stopShare(); }

    void aLinkAndAFileArriveWithTheirProgressAndTheShareEnds()
    {
        QVERIFY(startShare());
        auto &toss = computer->area<peer::TossArea>();
        // The piece size the computer asks for; the 300 bytes below therefore go out as chunks 0,
        // 1 and 2.
        toss.chunk = 100;
        const QByteArray bytes = patterned(300);
        testsupport::await(model->load(share::providersOf(
            {QStringLiteral("https://example.com/page"), file(QStringLiteral("notes.bin"), bytes)})));
        QCOMPARE(model->macName(), computer->name());
        RecordingHaptics haptics;
        QList<std::chrono::milliseconds> paused;
        // Notes the requested pause and returns without suspending. The captured list has to
        // outlive the send, which it does because the send is awaited in this scope.
        model->setSleeper([&paused](std::chrono::milliseconds duration, CancelToken) -> QCoro::Task<void> {
            paused << duration;
            co_return;
        });
        QList<double> progress;
        connect(model.get(), &ShareModel::progressChanged, this, [&] { progress << model->progress(); });
        QSignalSpy ended(model.get(), &ShareModel::ended);

        testsupport::await(model->send());

        QCOMPARE(methodsOf(computer->calls()),
                 "toss.link, toss.begin, toss.chunk 0, toss.chunk 1, toss.chunk 2, toss.end");
        // A link counts as one unit and a file as its bytes, so the total is 1 + 300 = 301.
        // Progress is told after the link (1), then after each piece (101, 201 and 301 of 301).
        QCOMPARE(progress, (QList<double>{1.0 / 301, 101.0 / 301, 201.0 / 301, 1.0}));
        QCOMPARE(toss.links.size(), 1);
        QCOMPARE(toss.links.first().value(QStringLiteral("title")).toString(), "example.com");
        QCOMPARE(toss.received.size(), 1);
        QCOMPARE(toss.received.first().bytes, bytes);
        QCOMPARE(toss.received.first().name, "notes.bin");
        QCOMPARE(toss.received.first().kind, "file");
        QCOMPARE(model->stage(), ShareModel::Stage::Sent);
        QCOMPARE(haptics.played, QList<QString>{"notice:success"});
        // The model asks for a single pause, and does so after success; the sleeper gets the full
        // 900 ms although the test does not wait for them.
        QCOMPARE(paused, QList<std::chrono::milliseconds>{std::chrono::milliseconds(900)});
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().toInt(), 0);
        QVERIFY(!QFileInfo::exists(model->temp()));
        // The host that answered is remembered, so that the next share can try it first.
        QCOMPARE(storedHost(), computer->host(0));
        // Nothing of the working folder is left anywhere once its deletion is done.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
        const QFileInfo temp(model->temp());
        // The trailing wildcard also finds siblings whose names begin with the folder's name, so a
        // folder merely renamed before its deletion would be caught.
        QCOMPARE(temp.dir().entryList({temp.fileName() + u'*'}, QDir::AllEntries | QDir::Hidden | QDir::System),
                 QStringList());
    }

    // While the items are copied, the computer is found (or the connection to the host that
    // answered last opened): the send begins with its calls, on the pairing it reads then.
    void theLinkIsReadiedWhileTheItemsAreCopied_data()
    {
        QTest::addColumn<int>("stored"); // the host stored before the intake; -1: none
        QTest::addColumn<int>("storedLater"); // the host stored once the intake is done; -1: none
        QTest::addColumn<QList<int>>("probed"); // the hosts asked during the intake
        QTest::addColumn<int>("opened"); // the host whose connection the intake leaves open
        // The host that has to receive every call of the send, which can differ from the one
        // readied during the intake.
        QTest::addColumn<int>("used");
        // With nothing stored both hosts are asked, and host 0 answers first because host 1 is
        // slow; its connection stays open and the send uses it.
        QTest::newRow("none stored: found then") << -1 << -1 << QList<int>{0, 1} << 0 << 0;
        QTest::newRow("the second stored: opened then") << 1 << -1 << QList<int>{1} << 1 << 1;
        // The intake finds host 0, but host 1 is stored before the send. The send reads the
        // pairing again and must go to 1, leaving the open connection unused.
        QTest::newRow("another stored meanwhile") << -1 << 1 << QList<int>{0, 1} << 0 << 1;
    }

    void theLinkIsReadiedWhileTheItemsAreCopied()
    {
        QFETCH(int, stored);
        QFETCH(int, storedLater);
        QFETCH(QList<int>, probed);
        QFETCH(int, opened);
        QFETCH(int, used);
        // The second answers late, so a probe of both finds the first.
        QVERIFY(startShare({peer::Role::Computer, peer::Role::Slow}));
        computer->setSlowDelay(100);
        computer->area<peer::TossArea>().chunk = 1000;
        // Stored before the load, because the intake is what reads it to decide which host to ask.
        if (stored >= 0)
            SharedPairing(store).remember(computer->host(stored));
        testsupport::await(model->load(share::providersOf({file(QStringLiteral("a.bin"), patterned(3000))})));
        QCOMPARE(model->stage(), ShareModel::Stage::Ready);
        // Collects the hosts that were asked to say hello, sorted because the two probes may
        // arrive in either order.
        const auto asked = [this] {
            QList<int> hosts;
            for (const peer::Recorded &request : computer->requests("/hello"))
                hosts << request.host;
            std::sort(hosts.begin(), hosts.end());
            return hosts;
        };
        // Polled, because the load can finish before the probing that runs beside it.
        QTRY_COMPARE(asked(), probed);
        QTRY_COMPARE(computer->openConnections(opened), 1);
        if (storedLater >= 0)
            SharedPairing(store).remember(computer->host(storedLater));
        // Marks where the intake's requests end, so that only those of the send are examined
        // below.
        const qsizetype before = computer->requests().size();
        model->setSleeper([](std::chrono::milliseconds, CancelToken) -> QCoro::Task<void> { co_return; });

        testsupport::await(model->send());

        QCOMPARE(model->stage(), ShareModel::Stage::Sent);
        const QList<peer::Recorded> requests = computer->requests().mid(before);
        // Without this check the loop would pass on an empty list and prove nothing.
        QVERIFY(!requests.isEmpty());
        for (const peer::Recorded &request : requests) {
            // No further hello is allowed: the send has to start with its real calls, without
            // probing again.
            QCOMPARE(request.http.path, "/rpc");
            QCOMPARE(request.host, used);
        }
        QCOMPARE(computer->area<peer::TossArea>().received.size(), 1);
    }

    void oneFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<qint64>("chunk");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("calls");
        QTest::addColumn<QString>("problem"); // empty: it went through

        const QString garbled = LinkFailure::garbled().userText();
        // An empty file is still begun and ended, but has no piece in between.
        QTest::newRow("empty") << 0 << qint64(4) << ""
                               << "toss.begin, toss.end"
                               << "";
        QTest::newRow("two pieces") << 8 << qint64(4) << ""
                                    << "toss.begin, toss.chunk 0, toss.chunk 1, toss.end"
                                    << "";
        // 12 bytes make three pieces, numbered from 0. The second is refused, so the third is not
        // sent and the upload is cancelled on the computer.
        QTest::newRow("a failing piece") << 12 << qint64(4) << "fail piece 1"
                                         << "toss.begin, toss.chunk 0, toss.chunk 1, toss.cancel"
                                         << "The piece got lost.";
        // The reply carries an id but no piece size. Nothing is cancelled after it, unlike in the
        // next two rows, where the reply is complete but its size is unusable.
        QTest::newRow("a bad start record") << 8 << qint64(4) << "bad start"
                                            << "toss.begin" << garbled;
        QTest::newRow("no piece size") << 8 << qint64(0) << ""
                                       << "toss.begin, toss.cancel" << garbled;
        // One byte over 16 MiB is refused, even though the file itself has only 8 bytes.
        QTest::newRow("a piece too big") << 8 << qint64(16 * 1024 * 1024 + 1) << ""
                                         << "toss.begin, toss.cancel" << garbled;
        // The first end gets no reply, so it is sent again, and the computer answers that it was
        // already done. The model reports that as a problem and cancels, rather than claiming
        // success.
        QTest::newRow("a lost reply, then its duplicate")
            << 8 << qint64(4) << "drop end"
            << "toss.begin, toss.chunk 0, toss.chunk 1, toss.end, toss.end, toss.cancel"
            << LinkFailure::alreadyDone().userText();
    }

    void oneFile()
    {
        QFETCH(int, size);
        QFETCH(qint64, chunk);
        QFETCH(QString, fault);
        QFETCH(QString, calls);
        QFETCH(QString, problem);
        QVERIFY(startShare());
        auto &toss = computer->area<peer::TossArea>();
        toss.chunk = chunk;
        // Failures are keyed by upload id, so the id the next upload will get is asked for before
        // the send begins.
        if (fault == "fail piece 1")
            toss.failAt.insert(toss.nextId(), 1);
        if (fault == "bad start")
            computer->answer(QStringLiteral("toss.begin"), Outcome::success(QJsonObject{{"id", "upload-1"}}));
        if (fault == "drop end")
            computer->fault(QStringLiteral("toss.end"), Fault::of(Fault::Kind::Drop));
        const QByteArray bytes = patterned(size);
        testsupport::await(model->load(share::providersOf({file(QStringLiteral("piece.bin"), bytes)})));
        model->setSleeper([](std::chrono::milliseconds, CancelToken) -> QCoro::Task<void> { co_return; });
        RecordingHaptics haptics;

        testsupport::await(model->send());

        QCOMPARE(methodsOf(computer->calls()), calls);
        // JSON numbers are doubles, so the size is compared as one.
        const QJsonObject begin = computer->calls(QStringLiteral("toss.begin")).first().params;
        QCOMPARE(begin.value(QStringLiteral("size")).toDouble(), double(size));
        if (problem.isEmpty()) {
            QCOMPARE(model->stage(), ShareModel::Stage::Sent);
            QCOMPARE(toss.received.size(), 1);
            QCOMPARE(toss.received.first().bytes, bytes);
            const QString digest = QString::fromLatin1(
                QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
            QCOMPARE(computer->calls(QStringLiteral("toss.end")).first().params.value("sha256").toString(), digest);
            QCOMPARE(haptics.played, QList<QString>{"notice:success"});
        } else {
            QCOMPARE(model->stage(), ShareModel::Stage::Failed);
            QCOMPARE(model->problem(), problem);
            // A failure keeps the pick and its copy on disk, which is what makes another try
            // possible, and no host is remembered.
            QCOMPARE(model->count(), 1);
            QVERIFY(QFileInfo::exists(*model->picks().first().file));
            QVERIFY(model->canSend());
            QCOMPARE(haptics.played, QList<QString>{"notice:warning"});
            QCOMPARE(storedHost(), std::nullopt);
        }
    }

    void theEmptyFileIsSentWithTheDigestOfNothing()
    {
        QVERIFY(startShare());
        testsupport::await(model->load(share::providersOf({file(QStringLiteral("empty.txt"), {})})));
        model->setSleeper([](std::chrono::milliseconds, CancelToken) -> QCoro::Task<void> { co_return; });
        QList<double> progress;
        connect(model.get(), &ShareModel::progressChanged, this, [&] { progress << model->progress(); });

        testsupport::await(model->send());

        QCOMPARE(computer->calls(QStringLiteral("toss.end")).first().params.value("sha256").toString(), emptyDigest);
        // The total is zero here, so progress cannot come from a division; a single report of 1.0
        // is expected.
        QCOMPARE(progress, QList<double>{1.0});
    }

    void withoutAPairingNothingIsSent()
    {
        // The second argument leaves out the pairing. The computer itself is running, so the empty
        // request list below shows that it was not even asked.
        QVERIFY(startShare({peer::Role::Computer}, false));
        testsupport::await(model->load(share::providersOf({QStringLiteral("https://example.com/")})));
        QCOMPARE(model->macName(), "your Mac");
        RecordingHaptics haptics;

        testsupport::await(model->send());

        QCOMPARE(model->stage(), ShareModel::Stage::Failed);
        QCOMPARE(model->problem(), ShareModel::notPaired);
        QVERIFY(computer->requests().isEmpty());
        QCOMPARE(haptics.played, QList<QString>{"notice:warning"});
    }

    void aRetrySendsEveryPickAgain()
    {
        QVERIFY(startShare());
        auto &toss = computer->area<peer::TossArea>();
        // Only the first upload fails, at its first piece. The second try gets a new id and is
        // therefore not affected.
        toss.failAt.insert(QStringLiteral("upload-1"), 0);
        testsupport::await(model->load(
            share::providersOf({QStringLiteral("https://example.com/a"), file(QStringLiteral("a.txt"), "abcdef")})));
        model->setSleeper([](std::chrono::milliseconds, CancelToken) -> QCoro::Task<void> { co_return; });
        testsupport::await(model->send());
        QCOMPARE(model->stage(), ShareModel::Stage::Failed);

        testsupport::await(model->send());

        QCOMPARE(model->stage(), ShareModel::Stage::Sent);
        // The link had already arrived before the file failed, and the retry sends it again, so it
        // is there twice while the file was received once.
        QCOMPARE(toss.links.size(), 2);
        QCOMPARE(toss.cancelled, QList<QString>{QStringLiteral("upload-1")});
        QCOMPARE(toss.received.size(), 1);
        QCOMPARE(toss.received.first().bytes, "abcdef");
    }

    void anUnreachableComputerIsNamed()
    {
        QVERIFY(startUnreachable());
        testsupport::await(model->load(share::providersOf({QStringLiteral("https://example.com/")})));

        testsupport::await(model->send());

        QCOMPARE(model->problem(),
                 "Can't reach " + computer->name()
                     + ". Toss works when this iPhone is on the same Wi-Fi as it, with Kestrel "
                       "open there.");
    }

    void theStoredWorkingHostIsTriedFirstAndTheAnsweringOneKept_data()
    {
        QTest::addColumn<int>("stored"); // index of the stored host; -1: one the endpoint does not list
        QTest::addColumn<int>("used");
        QTest::newRow("the second, stored") << 1 << 1;
        QTest::newRow("one not listed") << -1 << 0;
    }

    void theStoredWorkingHostIsTriedFirstAndTheAnsweringOneKept()
    {
        QFETCH(int, stored);
        QFETCH(int, used);
        const auto notListed = stored < 0 ? std::optional<QString>(QStringLiteral("127.0.0.9")) : std::nullopt;
        // The second answers late, so a probe of both finds the first.
        QVERIFY(startShare({peer::Role::Computer, peer::Role::Slow}, true, notListed));
        // With -1 nothing is remembered here: the unlisted host was already handed to startShare()
        // above. The endpoint does not list it, so the listed hosts are used and host 0 answers
        // first.
        if (stored >= 0)
            SharedPairing(store).remember(computer->host(stored));
        testsupport::await(model->load(share::providersOf({QStringLiteral("https://example.com/")})));
        model->setSleeper([](std::chrono::milliseconds, CancelToken) -> QCoro::Task<void> { co_return; });

        testsupport::await(model->send());

        QCOMPARE(model->stage(), ShareModel::Stage::Sent);
        QVERIFY(!computer->requests("/rpc").isEmpty());
        for (const peer::Recorded &request : computer->requests("/rpc"))
            QCOMPARE(request.host, used);
        // The stored host is replaced by the one that answered, so an unlisted one does not
        // survive a successful send.
        QCOMPARE(storedHost(), computer->host(used));
    }

    void sendDoesNothingWhileLoadingOrWithNothingToSend()
    {
        QVERIFY(startShare());
        // Sending before any load must return without changing the stage, and after a load of no
        // items it must leave the problem as it was. The computer sees no request in either case.
        testsupport::await(model->send());
        QCOMPARE(model->stage(), ShareModel::Stage::Loading);
        testsupport::await(model->load({}));
        QCOMPARE(model->problem(), ShareModel::nothingToSend);

        testsupport::await(model->send());

        QCOMPARE(model->problem(), ShareModel::nothingToSend);
        QVERIFY(computer->requests().isEmpty());
    }

    void failuresAreExplainedNamingTheComputer_data()
    {
        // Selects the failure in the switch of the test below; 5 has no case of its own and
        // reaches the default, a plain error.
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("unreachable")
            << 0
            << "Can't reach Studio. Toss works when this iPhone is on the same Wi-Fi as it, with Kestrel open there.";
        QTest::newRow("refused") << 1 << "Studio doesn't know this iPhone any more. Pair again in Kestrel.";
        // A rejection carries the computer's own words, which are shown as they are, without its
        // name.
        QTest::newRow("rejected") << 2 << "No room on the disk.";
        QTest::newRow("already done") << 3 << "That went through.";
        // This text says "Your Mac" even though the computer's name is passed in.
        QTest::newRow("garbled")
            << 4 << "Your Mac sent something this app couldn't read. Make sure both apps are up to date.";
        QTest::newRow("a file error") << 5 << "Permission denied";
    }

    void failuresAreExplainedNamingTheComputer()
    {
        QFETCH(int, error);
        QFETCH(QString, text);
        const QString mac = QStringLiteral("Studio");
        switch (error) {
        case 0:
            QCOMPARE(ShareModel::explain(LinkFailure::unreachable(), mac), text);
            break;
        case 1:
            QCOMPARE(ShareModel::explain(LinkFailure::refused(), mac), text);
            break;
        case 2:
            QCOMPARE(ShareModel::explain(LinkFailure::rejected(text), mac), text);
            break;
        case 3:
            QCOMPARE(ShareModel::explain(LinkFailure::alreadyDone(), mac), text);
            break;
        case 4:
            QCOMPARE(ShareModel::explain(LinkFailure::garbled(), mac), text);
            break;
        default:
            QCOMPARE(ShareModel::explain(LinkError(text), mac), text);
        }
    }
};

QTEST_GUILESS_MAIN(ShareSendingTest)
#include "tst_share_sending.moc"
