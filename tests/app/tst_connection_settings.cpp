// The connection page and the More screen's connection row against the test computer.

#include "support/Await.h"
#include "support/ClientFixture.h"

#include "app/ConnectionSettingsModel.h"
#include "app/SettingsModels.h"
#include "areas/PairingArea.h"
#include "platform/Defaults.h"

#include <QSignalSpy>
#include <QtTest>

using Reach = LinkClient::Reach;
using peer::Fault;
using peer::Role;

// Page models are built directly, without views, and driven through the calls a screen would make:
// appear(), disappear(), add(). They are handed no client, so what they show comes from the
// fixture's current one, paired in init(). The computer's answers are steered through routes(),
// fault() and answer(), set before the call they are meant for.
class ConnectionSettingsTest : public QObject, public testsupport::ClientFixture
{
    Q_OBJECT

    peer::PairingArea &routes() { return computer->area<peer::PairingArea>(); }

    // A page on screen whose "anywhere.hosts" call has reached the computer.
    std::unique_ptr<ConnectionSettingsModel> shownPage()
    {
        // The count is read after appear(), so this relies on the request arriving once qWaitFor
        // runs the event loop. An earlier call in the same test does not satisfy the wait, since
        // the count has to rise.
        auto page = std::make_unique<ConnectionSettingsModel>();
        page->appear();
        const int before = callsOf("anywhere.hosts");
        const bool reached = QTest::qWaitFor([&] { return callsOf("anywhere.hosts") > before; }, 5000);
        // A miss only warns and the page is still returned, so the failure shows in the caller's
        // own comparisons.
        if (!reached)
            qWarning("anywhere.hosts did not reach the computer");
        // The call has arrived, but its reply may not have been handled yet: callers compare with
        // QTRY_COMPARE.
        return page;
    }

private slots:
    // Runs before each test function and each data row, so the exact call counts below start from
    // a newly started computer. The place of a role in the list is the number given to host():
    // here 1 and 2 answer and 0 does not.
    void init()
    {
        // The pairing code names the first computer address; the second is for adding.
        QVERIFY(start({Role::Nothing, Role::Computer, Role::Computer}));
        // A failed comparison here makes Qt Test skip the test function, so the tests can take a
        // paired client for granted.
        QCOMPARE(pair(), QStringLiteral("value"));
    }

    // Qt Test calls this after a failed test function too, so an early return from a comparison
    // still stops the fixture.
    void cleanup() { stop(); }

    // The rows pin down a plain text match: the exact name "away.relay", then the start "100." or
    // the end ".ts.net" for Tailscale, and the home network for the rest.
    void route_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("label");
        QTest::newRow("relay") << "away.relay"
                               << "Away relay";
        QTest::newRow("overlay address") << "100.101.102.103"
                                         << "Tailscale (100.101.102.103)";
        // The text after the prefix is not checked to be an address.
        QTest::newRow("anything after 100.") << "100.x"
                                             << "Tailscale (100.x)";
        QTest::newRow("overlay name") << "studio.tail1234.ts.net"
                                      << "Tailscale (studio.tail1234.ts.net)";
        QTest::newRow("home") << "192.168.1.20"
                              << "Home network (192.168.1.20)";
        QTest::newRow("home, 10.") << "10.0.0.5"
                                   << "Home network (10.0.0.5)";
        // The dot is part of the prefix: "1000.1.2.3" starts with "100" but not with "100.".
        QTest::newRow("1000 is not 100") << "1000.1.2.3"
                                         << "Home network (1000.1.2.3)";
        // Matching is case-sensitive, so another spelling falls through to the home network, as
        // does the suffix in the next row.
        QTest::newRow("relay in other case") << "Away.Relay"
                                             << "Home network (Away.Relay)";
        QTest::newRow("suffix in other case") << "studio.TS.NET"
                                              << "Home network (studio.TS.NET)";
        QTest::newRow("suffix alone without its dot") << "ts.net"
                                                      << "Home network (ts.net)";
    }

    void route()
    {
        QFETCH(QString, host);
        QFETCH(QString, label);
        QCOMPARE(ConnectionSettingsModel::route(host), label);
    }

    void statusText_data()
    {
        QTest::addColumn<Reach>("reach");
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown") << Reach::Unknown << "Not checked yet";
        QTest::newRow("connected") << Reach::Connected << "Connected";
        QTest::newRow("unreachable") << Reach::Unreachable << "Can't reach it";
        QTest::newRow("refused") << Reach::Refused << "No longer paired";
    }

    // This is the static overload that takes a Reach; the one without arguments, used below, words
    // the client's current reach.
    void statusText()
    {
        QFETCH(Reach, reach);
        QFETCH(QString, text);
        QCOMPARE(ConnectionSettingsModel::statusText(reach), text);
    }

    // Neither page nor more ever appears here. Only shown makes calls, so a change in the other
    // two proves that they read the client's state and not a reply of their own.
    void statusAndRouteFollowTheClient()
    {
        // Right after restoring, nothing has answered yet.
        useClient(testsupport::restoredClient(store));
        const ConnectionSettingsModel page;
        const MoreModel more;
        QCOMPARE(page.statusText(), QStringLiteral("Not checked yet"));
        QCOMPARE(more.statusText(), QStringLiteral("Not checked yet"));
        QCOMPARE(page.macName(), computer->name());
        QCOMPARE(more.macName(), computer->name());
        // The page's own call answers: "Connected", by the address that answered.
        ConnectionSettingsModel shown;
        shown.appear();
        QTRY_COMPARE(page.statusText(), QStringLiteral("Connected"));
        QCOMPARE(more.statusText(), QStringLiteral("Connected"));
        QVERIFY(page.showsRoute());
        // Pairing named host(1), so that is the address that answered.
        QCOMPARE(page.routeText(), "Home network (" + computer->host(1) + ")");
        // The computer no longer accepts this phone.
        computer->fault(QStringLiteral("anywhere.hosts"), Fault::withStatus(401));
        // A call is made on coming on screen, so the page has to leave and return to meet the 401
        // set above.
        shown.disappear();
        shown.appear();
        QTRY_COMPARE(page.statusText(), QStringLiteral("No longer paired"));
        QCOMPARE(more.statusText(), QStringLiteral("No longer paired"));
    }

    void awayRows_data()
    {
        QTest::addColumn<QString>("tailscale");
        QTest::addColumn<bool>("relay");
        QTest::addColumn<bool>("awayScreen");
        QTest::addColumn<QStringList>("rows"); // Tailscale, away relay, screen while away
        QTest::newRow("all offered") << "studio.tail1234.ts.net" << true << true
                                     << QStringList{"Ready (needs Tailscale on this iPhone)", "On", "Allowed"};
        QTest::newRow("nothing offered") << "" << false << false << QStringList{"Not set up on the Mac", "Off", "Off"};
        QTest::newRow("relay only") << "" << true << false << QStringList{"Not set up on the Mac", "On", "Off"};
    }

    void awayRows()
    {
        QFETCH(QString, tailscale);
        QFETCH(bool, relay);
        QFETCH(bool, awayScreen);
        QFETCH(QStringList, rows);
        routes().tailscale = tailscale;
        routes().awayScreen = awayScreen;
        if (relay)
            routes().relay = QJsonObject{{"url", "http://127.0.0.1:1/"}};
        const ConnectionSettingsModel page;
        // The dash means that no reply has said anything, which differs from "Off", a reply that
        // said no. The Tailscale row has no such third text and reads as not set up in both cases.
        const QStringList absent{"Not set up on the Mac", "\u2013", "\u2013"};
        QCOMPARE((QStringList{page.tailscaleText(), page.relayText(), page.awayScreenText()}), absent);
        const auto shown = shownPage();
        QTRY_COMPARE((QStringList{shown->tailscaleText(), shown->relayText(), shown->awayScreenText()}), rows);
        // The call carries no parameters.
        QCOMPARE(computer->calls(QStringLiteral("anywhere.hosts")).first().params, QJsonObject());
    }

    void aFailedCallLeavesTheRowsAbsent_data()
    {
        QTest::addColumn<int>("status"); // 0: a refusal
        QTest::newRow("refused") << 0;
        QTest::newRow("server error") << 500;
    }

    // The page first gets a good reply and shows "On", so the dash at the end can only come from
    // clearing. A page that had never loaded would show the dash anyway and prove nothing.
    void aFailedCallLeavesTheRowsAbsent()
    {
        QFETCH(int, status);
        routes().relay = QJsonObject{{"url", "http://127.0.0.1:1/"}};
        auto page = shownPage();
        QTRY_COMPARE(page->relayText(), QStringLiteral("On"));
        // One appearance makes one call; the second appearance below must bring the count to
        // exactly two.
        QCOMPARE(callsOf("anywhere.hosts"), 1);
        if (status)
            computer->fault(QStringLiteral("anywhere.hosts"), Fault::withStatus(status));
        else
            computer->answer(QStringLiteral("anywhere.hosts"), peer::Outcome::refusal(QStringLiteral("Not now.")));
        // Asked again each time the page comes on screen: a failure clears what the last reply said.
        page->disappear();
        page->appear();
        QTRY_COMPARE(callsOf("anywhere.hosts"), 2);
        // The computer counts the call before the page has its reply, hence another wait here. The
        // other two rows are then compared at once, as they change together with this one.
        QTRY_COMPARE(page->relayText(), QStringLiteral("\u2013"));
        QCOMPARE(page->awayScreenText(), QStringLiteral("\u2013"));
        QCOMPARE(page->tailscaleText(), QStringLiteral("Not set up on the Mac"));
    }

    void aReplySlowerThanTheGiveUpIsGivenUp()
    {
        routes().relay = QJsonObject{{"url", "http://127.0.0.1:1/"}};
        computer->fault(QStringLiteral("anywhere.hosts"), Fault::delay(3000));
        ConnectionSettingsModel page;
        QCOMPARE(page.giveUp(), 10.0);
        // The give-up is in seconds and the waits are in milliseconds. Giving up after 0.3 s falls
        // within the 2500 ms wait, which itself ends before the reply delayed by 3000 ms, so the
        // change seen cannot be the reply.
        page.setGiveUp(0.3);
        QSignalSpy changes(&page, &ConnectionSettingsModel::changed);
        page.appear();
        // What the page shows first is the giving up: the late reply would have said "On".
        QVERIFY(changes.wait(2500));
        QCOMPARE(page.relayText(), QStringLiteral("\u2013"));
    }

    void leavingThePageCancelsItsCall()
    {
        routes().relay = QJsonObject{{"url", "http://127.0.0.1:1/"}};
        computer->fault(QStringLiteral("anywhere.hosts"), Fault::delay(600));
        {
            ConnectionSettingsModel page;
            page.appear();
            // The call must be under way before the page leaves, or there would be nothing to
            // cancel.
            QTRY_COMPARE(callsOf("anywhere.hosts"), 1);
            page.disappear();
            // Longer than the 600 ms delay, so a reply that was not cancelled would have turned
            // the row to "On" by now.
            QTest::qWait(900);
            QCOMPARE(page.relayText(), QStringLiteral("\u2013"));
            // A cancelled call says nothing about the connection.
            QCOMPARE(client->reach(), Reach::Connected);
            // Cancelling does not spoil the page: the next appearance asks again and its reply is
            // shown.
            page.appear();
            QTRY_COMPARE(page.relayText(), QStringLiteral("On"));
        }
        // A page that goes while its call runs.
        computer->fault(QStringLiteral("anywhere.hosts"), Fault::delay(300));
        {
            ConnectionSettingsModel page;
            page.appear();
            // The third call, after the cancelled one and the repeated one. Once it has arrived,
            // the scope ends and destroys the page with the reply still due.
            QTRY_COMPARE(callsOf("anywhere.hosts"), 3);
        }
        // Lets the 300 ms delay run out with the page gone. Nothing is compared: the test passes
        // if the late reply does no harm.
        QTest::qWait(500);
    }

    void addEnabled_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("spaces and tabs") << " \t  " << false;
        QTest::newRow("an address") << "192.168.1.20" << true;
        QTest::newRow("two words") << "two words" << true;
        // Only spaces and tabs are trimmed; a line break is the client's to refuse.
        QTest::newRow("a line break") << " \n " << true;
    }

    void addEnabled()
    {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        ConnectionSettingsModel page;
        page.setNewAddress(text);
        QCOMPARE(page.canAdd(), enabled);
    }

    void addingAnAddress()
    {
        ConnectionSettingsModel page;
        // The spaces around the address must be gone by the time it is stored, as the last check
        // looks for the bare host.
        page.setNewAddress(" " + computer->host(2) + " ");
        page.add();
        // Checked before the event loop runs: add() marks the page busy at once, and canAdd() is
        // false although the field still holds text, which prevents a second add meanwhile.
        QVERIFY(page.adding());
        QVERIFY(!page.canAdd());
        QCOMPARE(page.notice(), QString());
        QTRY_VERIFY(!page.adding());
        QCOMPARE(page.notice(), ConnectionSettingsModel::added);
        QCOMPARE(page.newAddress(), QString());
        QCOMPARE(page.statusText(), QStringLiteral("Connected"));
        // The route moves from host(1) to the address just added, since that one answered last.
        QCOMPARE(page.routeText(), "Home network (" + computer->host(2) + ")");
        QVERIFY(client->endpoint()->hosts.contains(computer->host(2)));
    }

    // Each of these passes canAdd(), which looks for text and not for a valid host, so the refusal
    // comes from the attempt itself.
    void refusedAddresses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("two words") << "two words";
        QTest::newRow("a slash") << "127.0.0.3/rpc";
        QTest::newRow("a host that is no host") << "@";
        QTest::newRow("nobody there") << "127.0.0.9";
    }

    void refusedAddresses()
    {
        QFETCH(QString, typed);
        ConnectionSettingsModel page;
        page.setNewAddress(typed);
        page.add();
        QTRY_VERIFY(!page.adding());
        QCOMPARE(page.notice(), ConnectionSettingsModel::notAdded);
        // A failure keeps the typed text for correcting, while a success empties the field.
        QCOMPARE(page.newAddress(), typed);
        QVERIFY(!client->endpoint()->hosts.contains(typed));
    }

    void anImpostorIsRefused()
    {
        // Another Kestrel that answers "/hello" but cannot open this phone's requests.
        peer::TestComputer impostor;
        // It takes place 3, which the fixture's computer does not use, and the same port, because
        // the page is given a host without a port.
        QVERIFY(impostor.start({Role::Nothing, Role::Nothing, Role::Nothing, Role::Computer}, computer->port()));
        ConnectionSettingsModel page;
        page.setNewAddress(impostor.host(3));
        page.add();
        QTRY_VERIFY_WITH_TIMEOUT(!page.adding(), 10000);
        QCOMPARE(page.notice(), ConnectionSettingsModel::notAdded);
        QVERIFY(!client->endpoint()->hosts.contains(impostor.host(3)));
        // The failed attempt must not move the client off the address it was paired by.
        QCOMPARE(client->workingHost(), computer->host(1));
    }

    void theProbeOutlivesThePage()
    {
        computer->fault(QStringLiteral("anywhere.hosts"), Fault::delay(300));
        auto page = std::make_unique<ConnectionSettingsModel>();
        page->setNewAddress(computer->host(2));
        QCoro::Task<void> probing = page->addAddress();
        // The page goes before the event loop runs again, so the rest of addAddress() runs without
        // it and must not touch its members after a suspension.
        page.reset();
        // It finishes and the address is added, though there is no page to tell.
        testsupport::await(std::move(probing));
        QVERIFY(client->endpoint()->hosts.contains(computer->host(2)));
    }

    void unpairing()
    {
        ConnectionSettingsModel page;
        QCOMPARE(page.unpairTitle(), "Unpair this iPhone from " + computer->name() + "?");
        QCOMPARE(page.unpairMessage(),
                 QStringLiteral("You'll need to scan a new code on the Mac to use this app again."));
        // Unpairing takes effect before the call returns, so the checks that follow do not wait.
        page.unpair();
        QVERIFY(!client->isPaired());
        QVERIFY(!page.showsRoute());
    }

    // The stored word is read at each call and not kept by the model: more is built while it is
    // "PC", and its symbol follows the change to "Mac" without being rebuilt.
    void theComputerWord()
    {
        platform::standardDefaults()->setValue(QStringLiteral("words.computer"), QStringLiteral("PC"));
        const ConnectionSettingsModel page;
        const MoreModel more;
        QCOMPARE(page.computerWord(), QStringLiteral("PC"));
        QVERIFY(page.awayFooter().startsWith("Away from home this app reaches your PC through Tailscale"));
        QCOMPARE(page.tailscaleText(), QStringLiteral("Not set up on the PC"));
        QCOMPARE(page.placeholder(), QStringLiteral("Another address for the PC"));
        QCOMPARE(page.unpairMessage(),
                 QStringLiteral("You'll need to scan a new code on the PC to use this app again."));
        QCOMPARE(more.symbol(), QStringLiteral("pc"));
        platform::standardDefaults()->setValue(QStringLiteral("words.computer"), QStringLiteral("Mac"));
        QCOMPARE(more.symbol(), QStringLiteral("desktopcomputer"));
    }
};

// No window is needed: the models only want the event loop, for the network and the timers.
QTEST_GUILESS_MAIN(ConnectionSettingsTest)
#include "tst_connection_settings.moc"
