/*
 * Builds a real QML window around a Polling item, hands it a feed made in C++, and drives both
 * from the test. Hiding and showing the page must stop and start the feed, and a refused action
 * must raise an alert that goes once it is accepted. The fixture is started before each test and
 * stopped after it, and pairing comes before the feed is made.
 */
#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/FakeScenePhase.h"

#include "client/Feed.h"
#include "wire/TodayRecords.h"
#include "kit/ViewEngine.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Refers to the statically linked plugin by symbol so the linker keeps it; the import of
// Kestrel.Client in the test's QML relies on it.
Q_IMPORT_QML_PLUGIN(Kestrel_ClientPlugin)

// The view half of polling: Polling.qml inside a page starts and stops the feed with the page's
// visibility, and its alert shows a failed action's notice until it is dismissed.
class PollingViewTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(start()); }
    void cleanup() { stop(); }

    void runsWithThePageAndShowsTheNotice()
    {
        FakeScenePhase phase;
        QCOMPARE(pair(), "value");
        // Declared before the engine and the window, so it is destroyed after them: the window
        // holds only a pointer to it.
        Feed<TodayDTO> feed("today.get", 60, 5);
        QQmlEngine engine;
        ViewEngine::setUp(engine);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Kestrel.Client\n"
                          "ApplicationWindow { id: window\n"
                          "  required property Feed feed\n"
                          "  width: 300; height: 400; visible: true\n"
                          "  Item { objectName: 'page'; anchors.fill: parent\n"
                          "    Polling { feed: window.feed } }\n"
                          "}\n",
                          QUrl(QStringLiteral("qrc:/polling-test.qml")));
        // The feed is a required property, so it has to be there at creation; set afterwards, it
        // would be too late and creation would fail.
        std::unique_ptr<QObject> window(
            component.createWithInitialProperties({{QStringLiteral("feed"), QVariant::fromValue<FeedBase *>(&feed)}}));
        QVERIFY2(window, qPrintable(component.errorString()));
        QTRY_VERIFY(feed.isPolling());
        QTRY_VERIFY(feed.value());

        auto *page = window->findChild<QQuickItem *>(QStringLiteral("page"));
        page->setVisible(false); // covered by another page, or its tab left
        // Checked without waiting: polling has to stop within setVisible itself.
        QVERIFY(!feed.isPolling());
        page->setVisible(true);
        QVERIFY(feed.isPolling());

        computer->answer("task.add", peer::Outcome::refusal(QStringLiteral("The list is full.")));
        QVERIFY(!testsupport::await(feed.send("task.add", {}, 5)));
        // Made as it first shows.
        QObject *alert = nullptr;
        // Looks the alert up again on each try, as it may not exist yet when the refusal comes
        // back.
        QTRY_VERIFY((alert = window->findChild<QObject *>(QStringLiteral("noticeAlert"))));
        QTRY_VERIFY(alert->property("visible").toBool());
        QCOMPARE(alert->property("title").toString(), "That didn't go through");
        QMetaObject::invokeMethod(alert, "accept"); // the "OK" button
        QTRY_VERIFY(!feed.notice());
        QTRY_VERIFY(!alert->property("visible").toBool());
    }
};

QTEST_MAIN(PollingViewTest)
#include "tst_polling_view.moc"
