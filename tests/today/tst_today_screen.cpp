// The Today tab in real QML, offscreen, against the test computer; its screenshots are left in
// the build folder.

#include "support/RecordingHaptics.h"
#include "support/ViewFixture.h"

#include "areas/TodayArea.h"
#include "today/TodayModel.h"

#include <QJsonArray>
#include <QtTest>

#include <algorithm>

#include "KestrelModules.h"

using peer::Fault;
using testsupport::findItem;
using testsupport::shownTexts;

// Runs each test on a freshly started and paired computer, because init() and cleanup() surround
// every slot. Items are found by object name, so the QML's names are part of what these tests
// depend on. A slot first opens the window and then waits for an item to show, since the page
// fills in only after its data has arrived.
class TodayScreenTest : public QObject, testsupport::ViewFixture
{
    Q_OBJECT

private slots:
    // Texts such as "6,412" and "7.5 h" depend on the locale's separators, so it is fixed once
    // before the first window is made.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_GB"))); }

    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        // Done before the window opens, so the page's first fetch already finds the timer stopped;
        // a running clock would move off the 18:14 that theWholeTab expects.
        computer->area<peer::TodayArea>().pauseFocus(); // the same picture every run
    }

    void cleanup() { stopViews(); }

    void theWholeTab()
    {
        open();
        QQuickItem *root = window->contentItem();
        // The header showing is the sign that the first load has landed. The 5000 is the longest
        // wait, not a pause.
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root, "todayHeader")->isVisible(), 5000);
        QVERIFY(!findItem(root, "pageLoading")->isVisible());
        QCOMPARE(shownTexts(root, "greeting").size(), 1);
        // The words after "Good " follow the hour at which the test runs, so only the start is
        // compared.
        QVERIFY(shownTexts(root, "greeting").first().startsWith("Good "));
        QCOMPARE(shownTexts(root, "weatherLabel"), QStringList{"12° light rain in Manchester"});
        QCOMPARE(shownTexts(root, "unreadLabel"), QStringList{"2 unread"});
        // The rows are made as the page is laid out.
        QTRY_COMPARE(shownTexts(root, "taskTitle"),
                     (QStringList{"Send the invoice to Northwind", "Book train to Leeds", "Water the plants"}));
        // Three tasks but a single due line, since TodayText::dueLine gives one to overdue tasks
        // alone.
        QCOMPARE(shownTexts(root, "taskDue"), QStringList{"Due yesterday 17:00"});
        QCOMPARE(shownTexts(root, "focusClock"), QStringList{"18:14"});
        QCOMPARE(shownTexts(root, "focusTitle"), QStringList{"Paused"});
        QCOMPARE(shownTexts(root, "stepsCount"), QStringList{"6,412"});
        QCOMPARE(shownTexts(root, "sleepHours"), QStringList{"7.5 h"});
        QVERIFY(findItem(root, "agendaCard")->isVisible());
        QTest::qWait(400); // the ring's arc grows into place
        screenshot(QStringLiteral("today.png"));
    }

    // The toggle's reply is held back for three seconds, which leaves time to look at the page
    // between the tap and the computer's answer. The fault names task.toggle alone, so loading the
    // page is not slowed.
    void aTaskJustTappedBehindADelayedReply()
    {
        RecordingHaptics haptics;
        open();
        QQuickItem *root = window->contentItem();
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root, "todayHeader")->isVisible(), 5000);
        computer->fault("task.toggle", Fault::delay(3000));
        QQuickItem *row = nullptr;
        // The macro evaluates its expression again until it is true, so the lookup and the
        // assignment are repeated until the row exists.
        QTRY_VERIFY((row = findItem(root, "task-T-101")));
        QTest::qWait(300); // laid out, the ring's arc in place
        // Kept to compare addresses after the tap: a row made anew would be another item.
        QQuickItem *before = row;
        testsupport::click(row);
        QTRY_COMPARE(model()->tasksTrailing(), "1 left");
        QTRY_COMPARE(callsOf("task.toggle"), 1);
        QCOMPARE(findItem(root, "task-T-101"), before); // the row was updated, not made again
        QTest::qWait(100);
        screenshot(QStringLiteral("today-task-tapped.png"));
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
        // Mouse events take whole window pixels, so the row's own centre is mapped to the scene
        // and rounded.
        const QPoint centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
        QTest::mousePress(window.get(), Qt::LeftButton, {}, centre);
        // Longer than Qt's usual press-and-hold interval of 800 ms, so the press counts as a hold
        // before it is released.
        QTest::qWait(1000);
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, centre);
        QTRY_VERIFY(testsupport::shownItem(window.get(), "deleteTask"));
        testsupport::click(testsupport::shownItem(window.get(), "deleteTask"));
        QTRY_COMPARE(callsOf("task.delete"), 1);
        QCOMPARE(callsOf("task.toggle"), 0); // the hold was no tap
        // findItem gives null when nothing has the name, so null here means that the row is gone.
        QTRY_VERIFY(!findItem(root, "task-T-102"));

        QQuickItem *field = findItem(root, "addTaskField");
        testsupport::click(field);
        // Keys go to the item with the focus, so typing must wait until the field has it.
        QTRY_VERIFY(field->hasActiveFocus());
        // A std::string leaves out the literal's closing null character, which a loop over the
        // literal itself would also type.
        for (const char key : std::string("  Buy milk"))
            QTest::keyClick(window.get(), key);
        // The model keeps the text as typed, spaces included; they are dropped only when the task
        // is added, as the call's title below shows.
        QCOMPARE(model()->newTask(), "  Buy milk");
        QTest::keyClick(window.get(), Qt::Key_Return);
        QCOMPARE(field->property("text").toString(), QString()); // emptied at once
        QTRY_COMPARE(shownTexts(root, "taskTitle").last(), "Buy milk");
        QCOMPARE(computer->calls("task.add").first().params, (QJsonObject{{"title", "Buy milk"}}));
    }

    // The refresh's reply takes 1500 ms, so the indicator looked at about 700 ms after the call
    // must still be there, and must go once the reply is in.
    void aPullHoldsItsIndicatorUntilTheRefreshEnds()
    {
        open();
        QQuickItem *root = window->contentItem();
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root, "todayHeader")->isVisible(), 5000);
        QQuickItem *indicator = findItem(root, "pullIndicator");
        QVERIFY(!indicator->isVisible());
        computer->fault("today.get", Fault::delay(1500));
        // Opening the page has already asked for the day, so the pull is measured as one call more
        // than this.
        const int before = callsOf("today.get");
        QPoint at(195, 200);
        QTest::mousePress(window.get(), Qt::LeftButton, {}, at);
        // Twelve moves of 20 pixels, 16 ms apart, take the pointer from y 200 to 440 as a finger
        // would, where a single jump would be no drag.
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

    // A day of 20,000 tasks, habits, events or reminders: the tab makes only the rows near the
    // screen, and scrolled to its end it shows the last one.
    void longListsAreDrawnLazily_data()
    {
        // The list is the key in the day's JSON, the row name the start of each row's object name,
        // and the card the item whose top is scrolled back to.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("rowName");
        QTest::addColumn<QString>("card");
        QTest::newRow("tasks") << "tasks"
                               << "task-"
                               << "tasksCard";
        QTest::newRow("habits") << "habits"
                                << "habit-"
                                << "habitsCard";
        QTest::newRow("events") << "events"
                                << "event-"
                                << "agendaCard";
        QTest::newRow("reminders") << "reminders"
                                   << "reminder-"
                                   << "agendaCard";
    }

    void longListsAreDrawnLazily()
    {
        QFETCH(QString, list);
        QFETCH(QString, rowName);
        QFETCH(QString, card);
        constexpr int rows = 20000;
        // A reference to the computer's own day, so the insert below changes what it serves. It
        // has to happen before open(), whose first fetch reads it.
        QJsonObject &day = computer->area<peer::TodayArea>().today;
        // The first entry serves as the pattern, so each made-up row has all the fields of a real
        // one; only its id and its title or name differ.
        const QJsonObject first = day.value(list).toArray().first().toObject();
        QJsonArray many;
        for (int i = 0; i < rows; ++i) {
            QJsonObject row = first;
            row.insert("id", QString::number(i));
            // Rows of one line and of several, so that their heights differ.
            QString title = QStringLiteral("Row %1").arg(i);
            if (i % 3 == 1)
                title += QStringLiteral(" and a long tail of words that wraps over more than one line");
            row.insert(list == QLatin1String("habits") ? "name" : "title", title);
            many.append(row);
        }
        day.insert(list, many);
        open(844);
        QQuickItem *root = window->contentItem();
        const auto made = [&] { return testsupport::itemsNamedFrom(root, rowName); };
        QTRY_VERIFY_WITH_TIMEOUT(!made().isEmpty(), 10000);
        QTest::qWait(100);
        QVERIFY2(made().size() < 60, qPrintable(QString::number(made().size())));

        QVERIFY(testsupport::scrollToEnd(findItem(root, "todayScroller")));
        const QString last = rowName + QString::number(rows - 1);
        // 19999 is 3 × 6666 + 1, so the list ends on a wrapped row. Another row count may break
        // this, and the check then says so.
        QVERIFY((rows - 1) % 3 == 1); // the last row is one of the long ones
        QTRY_VERIFY(std::ranges::any_of(made(), [&](QQuickItem *row) {
            return row->objectName() == last && testsupport::onScreen(row);
        }));
        QVERIFY2(made().size() < 60, qPrintable(QString::number(made().size())));
        screenshot(QStringLiteral("today-%1-end.png").arg(list));

        // Back at the card's top, its first row is where it was.
        QQuickItem *page = findItem(root, "todayScroller");
        QQuickItem *content = page->property("contentItem").value<QQuickItem *>();
        // contentY counts in the content item's coordinates, so the card's top is mapped to that
        // item before it is set.
        page->setProperty("contentY", findItem(root, card)->mapToItem(content, QPointF(0, 0)).y());
        QTRY_VERIFY(std::ranges::any_of(made(), [&](QQuickItem *row) {
            return row->objectName() == rowName + QLatin1Char('0') && testsupport::onScreen(row);
        }));
    }

private:
    // The default height leaves room for more of the tab than a phone's 844, which the long lists
    // ask for instead, so that few rows fit on the screen.
    void open(int height = 1250)
    {
        openWindow("import QtQuick\nimport Kestrel.Today\n"
                   "Window { width: 390; height: 844; visible: true; color: \"white\"\n"
                   "  TodayScreen { anchors.fill: parent } }",
                   height);
    }

    // Gives the model the page itself uses, so a test sees the same state as the QML. Call it only
    // after open(), as it looks the page up in the window.
    TodayModel *model() const
    {
        return findItem(window->contentItem(), "todayScreen")->property("model").value<TodayModel *>();
    }
};

QTEST_MAIN(TodayScreenTest)
#include "tst_today_screen.moc"
