/*
 * Runs WakeMac against a fixture computer and LinuxUdpSender against real loopback sockets. The
 * path under test starts with stored hardware addresses, combines them with targets taken from the
 * paired connection, and ends in bursts of datagrams mixed with "mac.get" polls. Tests of WakeMac
 * put a FakeUdpSender in place before anything is sent, so packets are counted and not
 * transmitted. Tests of the sender bind a local receiver or hold the name lookup, so that
 * delivery, refusal and the time limit can each be seen. Stored data and pairing are state shared
 * by the steps of a test, so the order of remember, pair and wake matters.
 */
#include "FakeUdpSender.h"
#include "support/Await.h"
#include "support/ClientFixture.h"

#include "areas/ComputerArea.h"
#include "control/WakeMac.h"
#include "platform/Defaults.h"

#include <QElapsedTimer>
#include <QHostInfo>
#include <QUdpSocket>
#include <QtTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Holds every lookup until the test answers it; records what was aborted.
class HeldResolver final : public platform::HostResolver
{
public:
    // Keeps the callback unanswered and returns the new length of the list as the id, so the first
    // lookup is 1, not 0. The callback for an id is at pending[id - 1].
    int lookup(const QString &name, std::function<void(QList<QHostAddress>)> done) override
    {
        names.append(name);
        pending.append(std::move(done));
        return int(pending.size());
    }
    // Only notes the id. The callback stays in pending, so a test can still call it after the
    // abort and check that a late answer is ignored.
    void abort(int id) override { aborted.append(id); }

    QStringList names;
    QList<std::function<void(QList<QHostAddress>)>> pending;
    QList<int> aborted;
};

// Three entries of which two are usable, one written with colons and one with dashes. The unusable
// one sits in the middle, so a sender that stopped at the first bad entry would miss the last
// address.
PowerInfoDTO twoAddresses()
{
    PowerInfoDTO info;
    info.macs = {QStringLiteral("a4:83:e7:12:9b:0c"), QStringLiteral("nonsense"), QStringLiteral("A4-83-E7-12-9B-0D")};
    info.wakeOnNetwork = true;
    return info;
}

// A plan that waits 1 ms between polls and counts the waits.
WakeMac::Plan fastPlan(int &waits)
{
    WakeMac::Plan plan;
    plan.pollWait = std::chrono::milliseconds(1);
    // The counter is captured by reference, so it must outlive the plan. It goes up before the
    // sleep begins, and the real sleepFor still runs, so the cancel token keeps its effect.
    plan.sleeper = [&waits](std::chrono::milliseconds duration, CancelToken cancel) {
        ++waits;
        return sleepFor(duration, std::move(cancel));
    };
    return plan;
}

// The next datagram `socket` receives within 3 s, or nothing.
QByteArray receive(QUdpSocket &socket)
{
    // A datagram that is already queued is read at once; only an empty socket waits. A timeout
    // gives an empty array, which looks the same as an empty datagram.
    if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(3000))
        return {};
    // The buffer takes the size of the waiting datagram, because readDatagram discards whatever
    // does not fit.
    QByteArray data(int(socket.pendingDatagramSize()), '\0');
    socket.readDatagram(data.data(), data.size());
    return data;
}

} // namespace

// QObject has to be the first base, as moc requires. Qt Test runs init and cleanup around each
// test function and each data row, so every one begins with a newly started fixture.
class WakeMacTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(start()); }
    void cleanup() { stop(); }

    void storedData()
    {
        // Nothing has been stored yet, and remembering an empty address list must not create an
        // entry either.
        QCOMPARE(WakeMac::saved(), std::nullopt);
        PowerInfoDTO none;
        none.wakeOnNetwork = false;
        WakeMac::remember(none);
        QCOMPARE(WakeMac::saved(), std::nullopt);

        // The list is stored word for word: the unusable entry and both spellings stay, and
        // sorting them out is left to the sending side.
        const PowerInfoDTO info = twoAddresses();
        WakeMac::remember(info);
        QCOMPARE(WakeMac::saved(), info);
        QCOMPARE(platform::standardDefaults()->value("power.info").toByteArray(),
                 QByteArray(R"({"macs":["a4:83:e7:12:9b:0c","nonsense","A4-83-E7-12-9B-0D"],"wakeOnNetwork":true})"));
        // An empty list leaves what is stored.
        WakeMac::remember(none);
        QCOMPARE(WakeMac::saved(), info);

        // wakeOnNetwork is not set here, and an unset value leaves its key out of the JSON instead
        // of being written as false or null.
        PowerInfoDTO unsaid;
        unsaid.macs = {QStringLiteral("aa:bb:cc:dd:ee:ff")};
        WakeMac::remember(unsaid);
        QCOMPARE(platform::standardDefaults()->value("power.info").toByteArray(),
                 QByteArray(R"({"macs":["aa:bb:cc:dd:ee:ff"]})"));

        // What else may be there reads as none.
        for (const QVariant &other :
             {QVariant(QStringLiteral(R"({"macs":["aa:bb:cc:dd:ee:ff"]})")), QVariant(7),
              QVariant(QByteArray("{not json")), QVariant(QByteArray(R"({"wakeOnNetwork":true})"))}) {
            // The four values fail in different ways: the right JSON but as a string instead of
            // bytes, a number, broken JSON, and valid JSON without the address list.
            platform::standardDefaults()->setValue("power.info", other);
            QCOMPARE(WakeMac::saved(), std::nullopt);
        }
    }

    // The addresses are kept apart from the pairing, so ending the pairing must not erase them.
    void storedDataSurvivesUnpairing()
    {
        QCOMPARE(pair(), "value");
        WakeMac::remember(twoAddresses());
        client->unpair();
        QTRY_VERIFY(!client->isPaired());
        QCOMPARE(WakeMac::saved(), twoAddresses());
    }

    void targetsOfTheConnection()
    {
        // Without a pairing there are no hosts to derive targets from, so the list is empty.
        QCOMPARE(WakeMac::targets(), QStringList());
        QCOMPARE(pair(), "value");
        QStringList expected;
        for (const QString &host : client->endpoint()->hosts) {
            expected << host;
            expected << host.section(QLatin1Char('.'), 0, 2) + QStringLiteral(".255");
        }
        expected.removeDuplicates();
        QCOMPARE(WakeMac::targets(), expected);
    }

    void twelveDatagramsAllStartedBeforeAnyEnds()
    {
        // Two addresses of the computer, 127.0.0.1 and 127.0.0.2: with the one broadcast address
        // they share, three targets.
        stop();
        // init has already started a fixture with its default setup, so that one is stopped before
        // this start with two computer roles.
        QVERIFY(start({peer::Role::Computer, peer::Role::Computer}));
        QCOMPARE(pair(), "value");
        const QStringList targets = WakeMac::targets();
        QCOMPARE(targets.size(), 3);
        QVERIFY(targets.contains(QStringLiteral("127.0.0.255")));

        FakeUdpSender sender;
        // While this is set, sends begin but do not finish, which lets the test look at the moment
        // between the starts and the ends.
        sender.holding = true;
        WakeMac::remember(twoAddresses());
        bool ended = false;
        // The lambda has a name because a coroutine reaches its captures through the lambda
        // object. A temporary would be gone while the body is still suspended.
        auto burst = [&]() -> QCoro::Task<void> {
            // A local of the coroutine lives in its frame, so the list stays valid for as long as
            // the sends are held.
            const QList<quint16> ports{9, 7};
            co_await WakeMac::sendPackets(ports);
            ended = true;
        };
        // Not awaited: a QCoro task runs at once up to its first suspension, so the checks below
        // see what was started without the event loop turning.
        burst();
        // Two usable addresses times three targets times two ports.
        QCOMPARE(sender.sent.size(), 12);
        QCOMPARE(sender.events.size(), 12); // every one started, none ended
        QVERIFY(!ended);
        qsizetype i = 0;
        // The order is address, then target, then port. Index 0 is the first address to the first
        // target on port 9, index 1 the same on port 7, and index 6 begins the second address.
        for (const QString &address : {QStringLiteral("a4:83:e7:12:9b:0c"), QStringLiteral("A4-83-E7-12-9B-0D")}) {
            for (const QString &target : targets) {
                for (quint16 port : {9, 7}) {
                    QCOMPARE(sender.sent.at(i).packet, *WakeMac::packet(address));
                    QCOMPARE(sender.sent.at(i).host, target);
                    QCOMPARE(sender.sent.at(i).port, port);
                    ++i;
                }
            }
        }
        sender.release();
        QTRY_VERIFY(ended);
        // Twelve starts and, after the release, twelve ends.
        QCOMPARE(sender.events.size(), 24);
    }

    // Pairing supplies the targets, so the missing addresses are the only reason that nothing goes
    // out.
    void nothingStoredSendsNothing()
    {
        QCOMPARE(pair(), "value");
        FakeUdpSender sender;
        testsupport::await(WakeMac::sendPackets());
        QVERIFY(sender.sent.isEmpty());
    }

    void answeredAtTheFirstPoll()
    {
        QCOMPARE(pair(), "value");
        FakeUdpSender sender;
        WakeMac::remember(twoAddresses());
        int waits = 0;
        QVERIFY(testsupport::await(WakeMac::wake(fastPlan(waits))));
        // A wait follows a failed poll and never precedes the first one, so an immediate answer
        // costs no wait. The burst is sent before that poll, which is why datagrams exist all the
        // same.
        QCOMPARE(waits, 0);
        QCOMPARE(callsOf("mac.get"), 1);
        QVERIFY(!sender.sent.isEmpty());
    }

    void neverAnswered()
    {
        QCOMPARE(pair(), "value");
        FakeUdpSender sender;
        WakeMac::remember(twoAddresses());
        // Two usable addresses, each target, and two ports by default. With two targets that makes
        // 8 datagrams a burst.
        const qsizetype perBurst = 2 * WakeMac::targets().size() * 2;
        QStringList log;
        // Each poll is refused and notes how many datagrams had gone out by then, which records
        // how bursts and polls interleave.
        computer->handle(QStringLiteral("mac.get"), [&](const peer::Call &) {
            log << QStringLiteral("poll after %1 datagrams").arg(sender.sent.size());
            return peer::Outcome::refusal(QStringLiteral("Asleep."));
        });
        int waits = 0;
        QVERIFY(!testsupport::await(WakeMac::wake(fastPlan(waits))));
        // As many waits as polls: the last failed poll is followed by a wait too.
        QCOMPARE(waits, 23);
        QCOMPARE(log.size(), 23);
        // Bursts before polls 1, 5, 9, 13, 17 and 21.
        QStringList expected;
        // Integer division groups the polls by four: polls 1 to 4 give 1 burst, poll 5 gives 2,
        // and poll 23 gives 22 / 4 + 1 = 6.
        for (int poll = 1; poll <= 23; ++poll)
            expected << QStringLiteral("poll after %1 datagrams").arg(perBurst * ((poll - 1) / 4 + 1));
        QCOMPARE(log, expected);
        QCOMPARE(sender.sent.size(), 6 * perBurst);
    }

    void answeredLater()
    {
        QCOMPARE(pair(), "value");
        FakeUdpSender sender;
        WakeMac::remember(twoAddresses());
        // The first six status calls fail and the seventh succeeds, hence six waits and seven
        // calls.
        computer->area<peer::ComputerArea>().failingStatus = 6;
        int waits = 0;
        QVERIFY(testsupport::await(WakeMac::wake(fastPlan(waits))));
        QCOMPARE(waits, 6);
        QCOMPARE(callsOf("mac.get"), 7);
    }

    // Without a pairing there are no targets and no poll reaches the computer, yet the waiting
    // runs its full 23 rounds before wake reports failure.
    void unpairedPollsFailAndNothingIsSent()
    {
        FakeUdpSender sender;
        WakeMac::remember(twoAddresses());
        int waits = 0;
        QVERIFY(!testsupport::await(WakeMac::wake(fastPlan(waits))));
        QCOMPARE(waits, 23);
        QVERIFY(sender.sent.isEmpty());
        QCOMPARE(callsOf("mac.get"), 0);
    }

    void linuxSenderDeliversOnLoopback_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("by address") << "127.0.0.1" << true;
        QTest::newRow("by name") << "localhost" << true;
        // Numeric forms the system's parsers take for 127.0.0.1.
        QTest::newRow("octal") << "0177.0.0.1" << false;
        QTest::newRow("one number") << "2130706433" << false;
        QTest::newRow("two parts") << "127.1" << false;
        QTest::newRow("hexadecimal") << "0x7f.0.0.1" << false;
    }
    void linuxSenderDeliversOnLoopback()
    {
        QFETCH(QString, host);
        QFETCH(bool, delivered);
        QUdpSocket receiver;
        // Port 0 lets the system choose a free port, so parallel runs do not collide. The receiver
        // is bound to the IPv4 loopback only, so "localhost" has to be sent to its IPv4 address to
        // arrive.
        QVERIFY(receiver.bind(QHostAddress::LocalHost, 0));
        platform::LinuxUdpSender sender;
        const QByteArray packet = *WakeMac::packet(QStringLiteral("aa:bb:cc:dd:ee:ff"));
        testsupport::await(sender.send(packet, host, receiver.localPort()));
        // Loopback delivers in order: a datagram of the sender's arrives before this marker.
        QUdpSocket marker;
        marker.writeDatagram(QByteArray("marker"), QHostAddress::LocalHost, receiver.localPort());
        const QByteArray got = receive(receiver);
        // For a skipped host the marker is the first thing to arrive, which proves the absence of
        // a datagram without waiting for a timeout.
        QCOMPARE(got, delivered ? packet : QByteArray("marker"));
        if (delivered)
            QCOMPARE(receive(receiver), QByteArray("marker"));
        QVERIFY(!receiver.hasPendingDatagrams());
    }

    void linuxSenderReachesTheLoopbackBroadcast()
    {
        const QHostAddress broadcast(QStringLiteral("127.255.255.255"));
        QUdpSocket receiver;
        // Bound to the broadcast address itself, so the socket receives what is sent to that
        // address and not ordinary loopback traffic.
        QVERIFY(receiver.bind(broadcast, 0));
        const quint16 port = receiver.localPort();

        // Without broadcast permission the system refuses the datagram.
        const int raw = ::socket(AF_INET, SOCK_DGRAM, 0);
        QVERIFY(raw >= 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        // toIPv4Address returns the number in host byte order, while the socket structure wants
        // network order.
        to.sin_addr.s_addr = htonl(broadcast.toIPv4Address());
        const char byte = 1;
        const auto refused = ::sendto(raw, &byte, 1, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
        // Saved before close, which may overwrite errno.
        const int error = errno;
        ::close(raw);
        QCOMPARE(refused, -1);
        QCOMPARE(error, EACCES);

        platform::LinuxUdpSender sender;
        const QByteArray packet = *WakeMac::packet(QStringLiteral("01:02:03:04:05:06"));
        // The same destination that was just refused now has to work, so the sender must enable
        // broadcasting on its own socket.
        testsupport::await(sender.send(packet, broadcast.toString(), port));
        QCOMPARE(receive(receiver), packet);
    }

    void heldLookupEndsAtTheLimit()
    {
        // Declared before the sender, which is given a pointer to it, so it is destroyed after the
        // sender.
        HeldResolver resolver;
        QUdpSocket receiver;
        QVERIFY(receiver.bind(QHostAddress::LocalHost, 0));
        platform::LinuxUdpSender sender(&resolver);
        QElapsedTimer clock;
        clock.start();
        testsupport::await(sender.send(QByteArray("x"), QStringLiteral("studio.local"), receiver.localPort()));
        // The sender uses its default limit here. The bound sits slightly under a second and a
        // half to leave room for timer inaccuracy.
        QVERIFY(clock.elapsed() >= 1450);
        QCOMPARE(resolver.names, QStringList{QStringLiteral("studio.local")});
        QCOMPARE(resolver.aborted, QList<int>{1});
        // An answer after the end changes nothing and sends nothing.
        resolver.pending.first()({QHostAddress::LocalHost});
        // Turns the event loop for a while, so that a datagram wrongly caused by the late answer
        // would have time to show up.
        QTest::qWait(50);
        QVERIFY(!receiver.hasPendingDatagrams());
    }

    void lookupAnswerSendsToTheFirstIPv4Address()
    {
        HeldResolver resolver;
        QUdpSocket receiver;
        QVERIFY(receiver.bind(QHostAddress::LocalHost, 0));
        platform::LinuxUdpSender sender(&resolver);
        bool ended = false;
        auto send = [&]() -> QCoro::Task<void> {
            co_await sender.send(QByteArray("wake"), QStringLiteral("studio.local"), receiver.localPort());
            ended = true;
        };
        send();
        QTRY_COMPARE(resolver.pending.size(), 1);
        // The IPv6 address comes first on purpose. The receiver listens on IPv4 only, so taking
        // simply the first answer would deliver nothing.
        resolver.pending.first()({QHostAddress(QHostAddress::LocalHostIPv6), QHostAddress::LocalHost});
        QTRY_VERIFY(ended);
        // A lookup that has answered is finished and must not be aborted afterwards.
        QVERIFY(resolver.aborted.isEmpty());
        QCOMPARE(receive(receiver), QByteArray("wake"));
    }

    void hostTexts_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("taken"); // "address", "name" (looked up) or "skipped"
        for (const char *address : {"127.0.0.1", "192.168.1.20", "0.0.0.0", "255.255.255.255", "::1", "fe80::1:2",
                                    "2001:db8::8a2e:370:7334", "::ffff:192.168.1.1"})
            QTest::newRow(address) << address << "address";
        for (const char *name : {"localhost", "studio.local", "my-mac.lan", "mac1", "10.0.0.lan"})
            QTest::newRow(name) << name << "name";
        for (const char *text : {"010.0.0.7",
                                 "0177.0.0.1",
                                 "2130706433",
                                 "127.1",
                                 "0x7f.0.0.1",
                                 "127.0.0.0x1",
                                 "0x7f",
                                 "0XFF",
                                 "256.1.1.1",
                                 "1.2.3.4.5",
                                 "+1.2.3.4",
                                 "1.2.3.4 ",
                                 "",
                                 "::ffff:010.0.0.7",
                                 "fe80::1%eth0",
                                 "studio..local",
                                 "-studio.local",
                                 "studio-.local",
                                 "studio.local.",
                                 "stu dio.local",
                                 "stüdio.local"})
            QTest::newRow(qPrintable(QStringLiteral("skipped: '%1'").arg(QString::fromUtf8(text))))
                << QString::fromUtf8(text) << "skipped";
    }
    void hostTexts()
    {
        QFETCH(QString, host);
        QFETCH(QString, taken);
        using platform::LinuxUdpSender;
        const std::optional<QHostAddress> address = LinuxUdpSender::strictAddress(host);
        QCOMPARE(address.has_value(), taken == "address");
        if (address)
            QCOMPARE(*address, QHostAddress(host));
        // A text is an address, a name or neither, never both, since each check is compared with
        // the same expected word.
        QCOMPARE(LinuxUdpSender::isHostName(host), taken == "name");

        if (address)
            return; // no datagram to real networks
        // Only a name reaches the resolver; the rest is skipped without a word.
        HeldResolver resolver;
        // This resolver never answers, so a limit of 1 ms keeps the rows with names from waiting
        // for the default one.
        LinuxUdpSender sender(&resolver, std::chrono::milliseconds(1));
        testsupport::await(sender.send(QByteArray("x"), host, 9));
        QCOMPARE(resolver.names, taken == "name" ? QStringList{host} : QStringList());
    }

    void preferredAddress()
    {
        using platform::LinuxUdpSender;
        const QHostAddress v6(QStringLiteral("::1"));
        const QHostAddress v4(QStringLiteral("127.0.0.1"));
        // IPv4 wins although it is listed second; a lone IPv6 address is still used, and an empty
        // list gives a null address.
        QCOMPARE(LinuxUdpSender::preferred({v6, v4}), v4);
        QCOMPARE(LinuxUdpSender::preferred({v6}), v6);
        QVERIFY(LinuxUdpSender::preferred({}).isNull());
    }
};

QTEST_GUILESS_MAIN(WakeMacTest)
#include "tst_wake_mac.moc"
