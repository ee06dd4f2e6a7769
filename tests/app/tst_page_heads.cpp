// The head of every screen that has one, shown while the computer cannot be reached: the
// connection strip first, "Not connected" with the failure under it while the screen's feed has no
// record, in each look; screenshots in the build folder.

#include "support/Await.h"
#include "support/ViewFixture.h"

#include "kit/AppLook.h"
#include "json/JSONValue.h"

#include <QScopeGuard>
#include <QtTest>

#include "KestrelModules.h"

using testsupport::findItem;
using testsupport::itemsNamed;
using testsupport::shownItem;

namespace {

// The items named `name` under `item` that show.
QList<QQuickItem *> shownNamed(QQuickItem *item, const QString &name)
{
    QList<QQuickItem *> shown;
    for (QQuickItem *each : itemsNamed(item, name)) {
        if (each->isVisible())
            shown << each;
    }
    return shown;
}

QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

class PageHeadsTest : public QObject, testsupport::ViewFixture
{
    Q_OBJECT

    // One call, which fails: the client learns that the computer cannot be reached.
    void callOnce()
    {
        try {
            testsupport::await(client->call<JSONValue>(QStringLiteral("anywhere.hosts"), {}, 5));
        } catch (const std::exception &) {
        }
    }

private slots:
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
    }

    void cleanup() { stopViews(); }

    void unreachable_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("strip");
        QTest::addColumn<bool>("loading");
        // The mail and shortcuts lists show no strip; the Toss page's inbox loads in its card, and
        // the other pages without a loading state have no feed.
        QTest::newRow("today") << "today" << true << true;
        QTest::newRow("assistant") << "assistant" << true << true;
        QTest::newRow("computer") << "computer" << true << true;
        QTest::newRow("music") << "music" << true << true;
        QTest::newRow("mail") << "mail" << false << true;
        QTest::newRow("deck") << "deck" << true << true;
        QTest::newRow("toss") << "toss" << true << false;
        QTest::newRow("wingman") << "wingman" << true << false;
        QTest::newRow("parcels") << "parcels" << true << false;
        QTest::newRow("weather") << "weather" << true << false;
        QTest::newRow("printer") << "printer" << true << true;
        QTest::newRow("shortcuts") << "shortcuts" << false << true;
        QTest::newRow("sound") << "sound" << true << true;
        QTest::newRow("tapIn") << "tapIn" << true << true;
        QTest::newRow("googleHome") << "googleHome" << true << true;
        QTest::newRow("camera") << "camera" << true << false;
        QTest::newRow("myPage") << "myPage" << true << false;
    }

    void unreachable()
    {
        QFETCH(QString, id);
        QFETCH(bool, strip);
        QFETCH(bool, loading);
        const auto back = qScopeGuard([] { AppLook::shared().setBackground(QStringLiteral("system")); });
        computer.reset(); // nothing answers from here on
        callOnce(); // a screen that calls nothing at first still knows
        QCOMPARE(client->reach(), LinkClient::Reach::Unreachable);
        open(id, 844);
        QQuickItem *root = window->contentItem();

        const QList<QQuickItem *> strips = shownNamed(root, QStringLiteral("connectionStrip"));
        QCOMPARE(strips.size(), strip ? 1 : 0);
        QQuickItem *head = strips.value(0);
        if (head) {
            QVERIFY(findItem(head, QStringLiteral("stripMessage"))
                        ->property("text")
                        .toString()
                        .startsWith("Can't reach " + client->macName()));
        }
        const QList<QQuickItem *> loadings = shownNamed(root, QStringLiteral("pageLoading"));
        QCOMPARE(loadings.size(), loading ? 1 : 0);
        if (loading) {
            QQuickItem *hint = findItem(loadings.first(), QStringLiteral("loadingHint"));
            QTRY_VERIFY_WITH_TIMEOUT(hint->isVisible(), 5000);
            QCOMPARE(testsupport::shownTexts(hint, QStringLiteral("hintTitle")), QStringList{"Not connected"});
            QVERIFY(!testsupport::shownTexts(hint, QStringLiteral("hintMessage")).value(0).isEmpty());
            QVERIFY(!findItem(loadings.first(), QStringLiteral("loadingSpinner"))->isVisible());
            // Under the strip, the column's spacing between them.
            if (head)
                QVERIFY(sceneRect(hint).top() > sceneRect(head).bottom());
        }
        for (const char *look : {"quill", "white", "black"}) {
            wear(QString::fromLatin1(look));
            save(QStringLiteral("head-%1-%2.png").arg(id, QString::fromLatin1(look)),
                 {QStringLiteral("connectionStrip"), QStringLiteral("pageLoading")});
        }
    }

    // The deck's head: the spinner until the first reply, then nothing and no room taken, so
    // what follows starts the column; the strip comes back above it once a call fails.
    void takesNoRoomOnceLoaded()
    {
        computer->fault(QStringLiteral("deck.get"), peer::Fault::hold());
        open(QStringLiteral("deck"), 844);
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), QStringLiteral("loadingSpinner")), 5000);
        QVERIFY(!shownItem(window.get(), QStringLiteral("loadingHint")));
        QVERIFY(!shownItem(window.get(), QStringLiteral("connectionStrip")));
        QTRY_COMPARE(computer->heldAnswers(), 1);
        computer->release(QStringLiteral("deck.get"));

        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), QStringLiteral("pagePicker")), 5000);
        QQuickItem *picker = shownItem(window.get(), QStringLiteral("pagePicker"));
        QVERIFY(!shownItem(window.get(), QStringLiteral("pageLoading")));
        QTRY_COMPARE(picker->y(), 0.0);

        computer.reset();
        callOnce();
        QTRY_VERIFY(shownItem(window.get(), QStringLiteral("connectionStrip")));
        QQuickItem *strip = shownItem(window.get(), QStringLiteral("connectionStrip"));
        QTRY_VERIFY(sceneRect(picker).top() > sceneRect(strip).bottom());
        QVERIFY(!shownItem(window.get(), QStringLiteral("pageLoading")));
    }
};

QTEST_MAIN(PageHeadsTest)
#include "tst_page_heads.moc"
