// The Today tab in real QML, offscreen, against the test computer; its screenshots are left in
// the build folder.

#include "support/ClientFixture.h"
#include "support/FakeScenePhase.h"
#include "support/QuickItems.h"
#include "support/RecordingHaptics.h"

#include "areas/TodayArea.h"
#include "today/TodayModel.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "KestrelModules.h"

using peer::Fault;
using testsupport::findItem;
using testsupport::shownTexts;

namespace {

void screenshot(QQuickWindow *window, const QString &name)
{
    QVERIFY(testsupport::screenshot(window, QStringLiteral(KX_SCREENSHOT_DIR "/") + name));
}

} // namespace

class TodayScreenTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_GB"))); }

    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        computer->area<peer::TodayArea>().pauseFocus(); // the same picture every run
    }

    void cleanup()
    {
        window.reset();
        engine.reset();
        stop();
    }

    void theWholeTab()
    {
        open();
        QQuickItem *root = window->contentItem();
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root, "todayHeader")->isVisible(), 5000);
        QVERIFY(!findItem(root, "todayLoading")->isVisible());
        QCOMPARE(shownTexts(root, "greeting").size(), 1);
        QVERIFY(shownTexts(root, "greeting").first().startsWith("Good "));
        QCOMPARE(shownTexts(root, "weatherLabel"), QStringList{"12° light rain in Manchester"});
        QCOMPARE(shownTexts(root, "unreadLabel"), QStringList{"4 unread"});
        QCOMPARE(shownTexts(root, "taskTitle"),
                 (QStringList{"Send the invoice to Northwind", "Book train to Leeds", "Water the plants"}));
        QCOMPARE(shownTexts(root, "taskDue"), QStringList{"Due yesterday 17:00"});
        QCOMPARE(shownTexts(root, "focusClock"), QStringList{"18:14"});
        QCOMPARE(shownTexts(root, "focusTitle"), QStringList{"Paused"});
        QCOMPARE(shownTexts(root, "stepsCount"), QStringList{"6,412"});
        QCOMPARE(shownTexts(root, "sleepHours"), QStringList{"7.5 h"});
        QVERIFY(findItem(root, "agendaCard")->isVisible());
        QTest::qWait(400); // the ring's arc grows into place
        screenshot(window.get(), QStringLiteral("today.png"));
    }

    void aTaskJustTappedBehindADelayedReply()
    {
        RecordingHaptics haptics;
        open();
        QQuickItem *root = window->contentItem();
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root, "todayHeader")->isVisible(), 5000);
        computer->fault("task.toggle", Fault::delay(3000));
        QQuickItem *row = findItem(root, "task-T-101");
        QVERIFY(row);
        QTest::qWait(300); // laid out, the ring's arc in place
        QQuickItem *before = row;
        testsupport::click(row);
        QTRY_COMPARE(model()->tasksTrailing(), "1 left");
        QTRY_COMPARE(callsOf("task.toggle"), 1);
        QCOMPARE(findItem(root, "task-T-101"), before); // the row was updated, not made again
        QTest::qWait(100);
        screenshot(window.get(), QStringLiteral("today-task-tapped.png"));
        QCOMPARE(haptics.played, QList<QString>{"impact:light"});
    }

    void aLongPressDeletesAndTheFieldAdds()
    {
        open();
        QQuickItem *root = window->contentItem();
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root, "todayHeader")->isVisible(), 5000);
        QTest::qWait(300);
        QQuickItem *row = findItem(root, "task-T-102");
        QVERIFY(row);
        const QPoint centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
        QTest::mousePress(window.get(), Qt::LeftButton, {}, centre);
        QTest::qWait(1000);
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, centre);
        QTRY_VERIFY(testsupport::shownItem(window.get(), "deleteTask"));
        testsupport::click(testsupport::shownItem(window.get(), "deleteTask"));
        QTRY_COMPARE(callsOf("task.delete"), 1);
        QCOMPARE(callsOf("task.toggle"), 0); // the hold was no tap
        QTRY_VERIFY(!findItem(root, "task-T-102"));

        QQuickItem *field = findItem(root, "addTaskField");
        testsupport::click(field);
        QTRY_VERIFY(field->hasActiveFocus());
        for (const char key : std::string("  Buy milk"))
            QTest::keyClick(window.get(), key);
        QCOMPARE(model()->newTask(), "  Buy milk");
        QTest::keyClick(window.get(), Qt::Key_Return);
        QCOMPARE(field->property("text").toString(), QString()); // emptied at once
        QTRY_COMPARE(shownTexts(root, "taskTitle").last(), "Buy milk");
        QCOMPARE(computer->calls("task.add").first().params, (QJsonObject{{"title", "Buy milk"}}));
    }

    void aPullHoldsItsIndicatorUntilTheRefreshEnds()
    {
        open();
        QQuickItem *root = window->contentItem();
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root, "todayHeader")->isVisible(), 5000);
        QQuickItem *indicator = findItem(root, "pullIndicator");
        QVERIFY(!indicator->isVisible());
        computer->fault("today.get", Fault::delay(1500));
        const int before = callsOf("today.get");
        QPoint at(195, 200);
        QTest::mousePress(window.get(), Qt::LeftButton, {}, at);
        for (int step = 0; step < 12; ++step) {
            at.ry() += 20;
            QTest::mouseMove(window.get(), at, 16);
        }
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, at, 16);
        QTRY_COMPARE(callsOf("today.get"), before + 1);
        QTest::qWait(700); // the page is back in place; the refresh is not
        QVERIFY(indicator->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!indicator->isVisible(), 3000);
        QCOMPARE(callsOf("today.get"), before + 1);
    }

private:
    void open()
    {
        engine = std::make_unique<QQmlEngine>();
        QString problem;
        window = testsupport::showWindow(*engine,
                                         "import QtQuick\nimport Kestrel.Today\n"
                                         "Window { width: 390; height: 1250; visible: true; color: \"white\"\n"
                                         "  TodayScreen { anchors.fill: parent } }",
                                         &problem);
        QVERIFY2(window, qPrintable(problem));
    }

    TodayModel *model() const
    {
        return findItem(window->contentItem(), "todayScreen")->property("model").value<TodayModel *>();
    }

    FakeScenePhase phase;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
};

QTEST_MAIN(TodayScreenTest)
#include "tst_today_screen.moc"
