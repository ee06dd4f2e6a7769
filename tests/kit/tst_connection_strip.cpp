/*
 * Checks how the reachability of a paired computer becomes a strip of text, symbol and colour, and
 * when that strip stays hidden. One test maps each reach value straight to its content with no
 * client involved. The other two pair with the fixture's computer, make it refuse, answer or
 * vanish, and read the result from the model or from the laid-out QML item. Each of those steps
 * needs a call in between, since it is the outcome of a call that moves the reach the strip
 * follows.
 */
#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/QuickItems.h"

#include "kit/ConnectionStripModel.h"
#include "json/JSONValue.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// A statically linked QML module is registered only through this import; view() needs it for its
// "import Kestrel.Kit".
Q_IMPORT_QML_PLUGIN(Kestrel_KitPlugin)

using Reach = LinkClient::Reach;

namespace {

// Starts with a full stop because the computer's name comes directly before it, as in "Can't reach
// Studio. Is it awake…".
const QString unreachableTail = QStringLiteral(
    ". Is it awake with Kestrel open? Away from home, turn on Tailscale on this iPhone.");
const QString refusedTail = QStringLiteral(" no longer accepts this iPhone. Pair again from More.");

// One call that the computer may or may not answer; only what it does to reachability counts.
void callOnce(LinkClient &client)
{
    // A failed call throws out of await. It is swallowed here so the test can go on to check the
    // reach that the failure left behind.
    try {
        testsupport::await(client.call<JSONValue>(QStringLiteral("anywhere.hosts"), {}, 5));
    } catch (const std::exception &) {
    }
}

} // namespace

class ConnectionStripTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    void pairWith(const QString &name)
    {
        // The name is set before pairing because the client is expected to know it as soon as
        // pairing ends. A failed check here returns only from this helper, not from the test that
        // called it.
        computer->setName(name);
        QCOMPARE(pair(), "value");
        QVERIFY(client->isPaired());
        QCOMPARE(client->macName(), name);
    }

private slots:
    // Qt Test runs init and cleanup around every test function and every data row, so no pairing
    // or fault carries over.
    void init() { QVERIFY(start()); }
    void cleanup() { stop(); }

    void table_data()
    {
        QTest::addColumn<Reach>("reach");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QColor>("color");

        // The empty columns of the hidden rows are never compared: table() returns once it has
        // seen that there is no content.
        QTest::newRow("unknown") << Reach::Unknown << false << QString() << QString() << QColor();
        QTest::newRow("connected") << Reach::Connected << false << QString() << QString() << QColor();
        QTest::newRow("unreachable") << Reach::Unreachable << true << "Can't reach Studio" + unreachableTail
                                     << "wifi.exclamationmark" << Palette::pick(Palette::emberPair);
        QTest::newRow("refused") << Reach::Refused << true << "Studio" + refusedTail << "lock.slash.fill"
                                 << Palette::pick(Palette::warnPair);
    }

    void table()
    {
        QFETCH(Reach, reach);
        QFETCH(bool, shown);
        QFETCH(QString, message);
        QFETCH(QString, symbol);
        QFETCH(QColor, color);
        const auto content = ConnectionStripModel::content(reach, QStringLiteral("Studio"));
        QCOMPARE(content.has_value(), shown);
        if (!content)
            return;
        QCOMPARE(content->message, message);
        QCOMPARE(content->symbol, symbol);
        // Content holds a colour pair, so both sides go through pick and the check holds whichever
        // member it chooses.
        QCOMPARE(Palette::pick(content->color), color);
    }

    void followsTheClient()
    {
        ConnectionStripModel strip;
        QVERIFY(!strip.shown());
        QCOMPARE(strip.message(), QString());
        pairWith(QStringLiteral("Studio"));
        QVERIFY(!strip.shown());

        // The spy starts after pairing, so changes caused by pairing are not counted.
        QSignalSpy changed(&strip, &ConnectionStripModel::changed);
        computer->fault(QStringLiteral("anywhere.hosts"), peer::Fault::withStatus(401));
        callOnce(*client);
        QCOMPARE(client->reach(), Reach::Refused);
        QVERIFY(strip.shown());
        QCOMPARE(strip.message(), "Studio" + refusedTail);
        QCOMPARE(strip.symbol(), QStringLiteral("lock.slash.fill"));
        QCOMPARE(strip.color(), Palette::pick(Palette::warnPair));

        // The fault served one call only: with nothing reset, this one is answered, and a single
        // answer is enough to clear the refusal.
        callOnce(*client);
        QCOMPARE(client->reach(), Reach::Connected);
        QVERIFY(!strip.shown());

        // Destroying the computer leaves nobody to answer, which must read as unreachable and not
        // as refused.
        computer.reset();
        callOnce(*client);
        QCOMPARE(client->reach(), Reach::Unreachable);
        QVERIFY(strip.shown());
        QCOMPARE(strip.message(), "Can't reach Studio" + unreachableTail);
        QCOMPARE(strip.color(), Palette::pick(Palette::emberPair));
        // One signal for each move: to refused, to connected, to unreachable. Unpairing comes
        // later and is not in the count.
        QCOMPARE(changed.count(), 3);

        // Unpairing: reach is unknown again and the strip goes.
        client->unpair();
        QVERIFY(!strip.shown());
    }

    void view()
    {
        // Declared before the window so that it is destroyed after it; QML objects must not
        // outlive their engine.
        QQmlEngine engine;
        QString problem;
        // Layouts arrange themselves only in a shown window.
        const std::unique_ptr<QQuickWindow> root = testsupport::showWindow(
            engine,
            "import QtQuick\nimport QtQuick.Layouts\nimport Kestrel.Kit\n"
            "Window { width: 240; height: 400; visible: true\n"
            "  ColumnLayout { width: 240; spacing: 0\n"
            "    ConnectionStrip { objectName: \"strip\"; Layout.fillWidth: true }\n"
            "    Item { objectName: \"below\"; implicitHeight: 10; Layout.fillWidth: true } } }",
            &problem);
        QVERIFY2(root, qPrintable(problem));
        auto *strip = root->findChild<QQuickItem *>(QStringLiteral("strip"));
        auto *below = root->findChild<QQuickItem *>(QStringLiteral("below"));
        QVERIFY(strip && below);
        // Not known yet: nothing shown and no space taken.
        QVERIFY(!strip->isVisible());
        QCOMPARE(strip->implicitHeight(), 0.0);
        QCOMPARE(below->y(), 0.0);

        // A long name with markup in it: shown as it stands, wrapping under the symbol's top.
        const QString name = QStringLiteral("<b>The big studio computer</b> upstairs in the back room");
        pairWith(name);
        computer->fault(QStringLiteral("anywhere.hosts"), peer::Fault::withStatus(401));
        callOnce(*client);
        QVERIFY(strip->isVisible());
        auto *message = strip->findChild<QQuickItem *>(QStringLiteral("stripMessage"));
        QVERIFY(message);
        QCOMPARE(message->property("text").toString(), name + refusedTail);
        QCOMPARE(message->property("textFormat").toInt(), 0); // Text.PlainText
        QTRY_VERIFY(message->property("lineCount").toInt() > 2);
        // With no spacing in the column, the lower item's y is the strip's height. A message 60
        // high, for example, must push it to 84 or beyond. The layout settles in later event loop
        // passes, hence the retrying check.
        QTRY_VERIFY(below->y() >= message->height() + 24);
        auto *symbol = strip->findChild<QQuickItem *>(QStringLiteral("stripSymbol"));
        QVERIFY(symbol);
        QCOMPARE(symbol->y(), message->y());

        callOnce(*client);
        // Waits for the column to close the gap, which happens after the call has already hidden
        // the strip.
        QTRY_COMPARE(below->y(), 0.0);
        QVERIFY(!strip->isVisible());
    }
};

// The view test opens a window, so it needs the GUI application this macro creates.
QTEST_MAIN(ConnectionStripTest)
#include "tst_connection_strip.moc"
