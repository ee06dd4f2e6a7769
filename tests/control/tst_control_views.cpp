// The computer tab and the work-computer page offscreen against the test computer. Screenshots
// are left in the build folder.

#include "FakeUdpSender.h"
#include "support/ViewFixture.h"

#include "areas/ComputerArea.h"
#include "control/MacScreenModel.h"
#include "control/WakeMac.h"
#include "control/WorkComputerModel.h"
#include "kit/Palette.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLocale>
#include <QQmlComponent>
#include <QtTest>

#include <algorithm>

#include "KestrelModules.h"

class ControlViewsTest : public QObject, testsupport::ViewFixture
{
    Q_OBJECT

    peer::ComputerArea &area() { return computer->area<peer::ComputerArea>(); }

    // Loads a page from the Kestrel Control module into the test window. It returns null when the
    // component fails to load or its root is not a QQuickItem, so callers check the result before
    // using it. The height matters to the tests: 1900 gives the page a tall window, 844 leaves a
    // long page needing a scroll.
    QQuickItem *show(const char *file, const QString &title, int height)
    {
        window->resize(390, height);
        QQmlComponent component(engine.get(),
                                QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/Control/") + QLatin1String(file)));
        // The title goes in as an initial property, so it is set before the page's bindings are
        // first evaluated and also satisfies a required property.
        QObject *made = component.createWithInitialProperties({{QStringLiteral("title"), title}});
        if (!made)
            qWarning() << component.errorString();
        auto *item = qobject_cast<QQuickItem *>(made);
        if (!item)
            return nullptr;
        // The QObject parent makes the window own the page and delete it; the visual parent on the
        // next line is what gets it drawn. Neither implies the other. The size is copied once and
        // not bound, so a test that resizes the window later must resize the page too.
        item->setParent(window.get());
        item->setParentItem(window->contentItem());
        item->setSize(window->size());
        return item;
    }

    static QQuickItem *notice(QQuickItem *screen)
    {
        return testsupport::findItem(screen, QStringLiteral("resultNotice"));
    }

    // Copies the found texts into a QStringList, so that a test can compare the whole list in one
    // QCOMPARE or take its size.
    QStringList shownTexts(QQuickItem *root, const QString &name)
    {
        QStringList list;
        for (const QString &text : testsupport::texts(root, name))
            list << text;
        return list;
    }

private slots:
    // The expected session times are written in the US form, such as "Dec 17, 2026, 8:59 AM", so
    // the default locale is fixed before any page formats a date.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    // Runs before each test and each data row, so no window or computer state in the fixture is
    // meant to carry over. A failed check here makes Qt Test skip the test function itself.
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        openWindow("import QtQuick\nWindow { width: 390; height: 844; visible: true }");
    }

    void cleanup() { stopViews(); }

    void theTab()
    {
        QQuickItem *screen = show("MacScreen.qml", QStringLiteral("Mac"), 1900);
        QVERIFY(screen);
        QTRY_VERIFY(testsupport::shownItem(window.get(), QStringLiteral("gauges")));
        QTRY_COMPARE(callsOf("power.info"), 1);
        QQuickItem *title = testsupport::findItem(screen, QStringLiteral("macTitle"));
        QCOMPARE(title->property("text").toString(), QStringLiteral("Alex's MacBook Pro"));
        // Plain text keeps a computer name that contains markup characters from being rendered as
        // rich text.
        QCOMPARE(title->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(shownTexts(screen, QStringLiteral("gaugePercent")), (QStringList{"23%", "61%", "48%"}));
        QVERIFY(!testsupport::shownItem(window.get(), QStringLiteral("pageLoading")));
        QVERIFY(!testsupport::shownItem(window.get(), QStringLiteral("wakePowerCard")));
        QTRY_VERIFY(testsupport::shownItem(window.get(), QStringLiteral("powerFootnote")));
        QTest::qWait(400); // the rings' animation
        screenshot(QStringLiteral("computer-tab.png"));

        // A tile: the answer shows at the bottom, and the tiles wait meanwhile.
        QQuickItem *lock = testsupport::findItem(screen, QStringLiteral("tile_lock"));
        QVERIFY(lock);
        testsupport::click(lock);
        QTRY_COMPARE(area().actions, QList<QString>{QStringLiteral("lock")});
        // The notice is judged by its opacity, near 1 when up and near 0 when gone, because the
        // item can be found whether or not it can be seen.
        QTRY_VERIFY(notice(screen)->opacity() > 0.99);
        QVERIFY(!lock->isEnabled());
        QCOMPARE(testsupport::findItem(screen, QStringLiteral("resultText"))->property("text").toString(),
                 QStringLiteral("Locked."));
        // The checks above used a tall window; this brings it down to phone height for the
        // picture. The page has to be resized by hand because show only copied the size.
        window->resize(390, 844);
        screen->setSize(window->size());
        QTest::qWait(300);
        screenshot(QStringLiteral("computer-tab-answer.png"));
        // The answer goes 2.2 s after the refresh, and the tiles come back.
        QTRY_VERIFY_WITH_TIMEOUT(lock->isEnabled(), 5000);
        QTRY_VERIFY(notice(screen)->opacity() < 0.01);
    }

    // The whole tab in the dark Quill look, White and Black: every card in the look's colours and
    // nothing past the screen's right edge.
    void theTabInEachLook_data() { testsupport::addLookRows(); }

    void theTabInEachLook()
    {
        QFETCH(QString, look);
        // The look is held in a shared object that outlives the test. The guard puts it back even
        // when a failing QVERIFY returns early, so later tests don't inherit this row's look.
        const auto back = qScopeGuard([] { AppLook::shared().setBackground(QStringLiteral("system")); });
        AppLook::shared().setBackground(look);
        // The window is dressed and the page colour read after the look is set, and before the
        // page is made.
        Palette::dress(window.get());
        window->setColor(LookStore::pageColor());
        QQuickItem *screen = show("MacScreen.qml", QStringLiteral("Mac"), 1900);
        QVERIFY(screen);
        QTRY_VERIFY(testsupport::shownItem(window.get(), QStringLiteral("powerFootnote")));
        QTRY_COMPARE(shownTexts(screen, QStringLiteral("gaugePercent")), (QStringList{"23%", "61%", "48%"}));
        QCOMPARE(testsupport::findItem(screen, QStringLiteral("macTitle"))->property("color").value<QColor>(),
                 Palette::primary());
        QTest::qWait(400); // the rings' animation
        screenshot(QStringLiteral("computer-tab-%1.png").arg(look));
        // Collects the items that reach beyond the window's right edge, so a failure lists them
        // all in its message.
        const QStringList past = testsupport::pastRight(screen, window->width());
        QVERIFY2(past.isEmpty(), qPrintable(past.join(QStringLiteral("; "))));
    }

    // A computer with 20,000 apps or modes: the tab makes only the rows near the screen, and
    // scrolled to its end it shows the last one.
    void longListsAreDrawnLazily_data()
    {
        // The list column is the key replaced in the computer's answer, rowName the object name of
        // the rows drawn from it, and field the row property that identifies the last one.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("rowName");
        QTest::addColumn<QString>("field");
        QTest::newRow("apps") << "apps"
                              << "appRow"
                              << "name";
        QTest::newRow("modes") << "modes"
                               << "modeRow"
                               << "name";
    }

    void longListsAreDrawnLazily()
    {
        QFETCH(QString, list);
        QFETCH(QString, rowName);
        QFETCH(QString, field);
        constexpr int rows = 20000;
        QJsonArray many;
        for (int i = 0; i < rows; ++i) {
            const QString name = QStringLiteral("Row %1").arg(i);
            // Apps and modes have different shapes, but both carry "Row 0" to "Row 19999" in name,
            // which is what the final check looks for.
            many.append(list == QLatin1String("apps") ? QJsonObject{{"name", name}, {"running", i % 2 == 0}}
                                                      : QJsonObject{{"id", QString::number(i)},
                                                                    {"name", name},
                                                                    {"symbol", "moon.fill"},
                                                                    {"summary", "Quiet"}});
        }
        // Replaced before the page is made, so that its first load already gets the long list.
        area().mac.insert(list, many);
        QQuickItem *screen = show("MacScreen.qml", QStringLiteral("Mac"), 844);
        QVERIFY(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!testsupport::itemsNamed(screen, rowName).isEmpty(), 10000);
        QTest::qWait(100);
        const qsizetype made = testsupport::itemsNamed(screen, rowName).size();
        // The limit is far above what fits in an 844-pixel window and far below 20,000, so it
        // fails if rows are made for the whole list without depending on an exact row height.
        QVERIFY2(made < 60, qPrintable(QString::number(made)));

        QQuickItem *flick = testsupport::findItem(screen, QStringLiteral("macFlick"));
        QVERIFY(testsupport::scrollToEnd(flick));
        const QString last = QStringLiteral("Row %1").arg(rows - 1);
        // Looks again on each poll, since rows are created as the view moves. Both conditions are
        // needed: a row can already exist while still outside the visible part.
        QTRY_VERIFY(std::ranges::any_of(testsupport::itemsNamed(screen, rowName), [&](QQuickItem *row) {
            return row->property(qPrintable(field)).toString() == last && testsupport::onScreen(row);
        }));
        // Counted again at the end, so rows scrolled past must not have piled up on the way.
        QVERIFY(testsupport::itemsNamed(screen, rowName).size() < 60);
        screenshot(QStringLiteral("computer-tab-%1-end.png").arg(list));
    }

    void theSliderSendsWhereItIsLeftAndFollowsAfter()
    {
        QQuickItem *screen = show("MacScreen.qml", QStringLiteral("Mac"), 1900);
        QVERIFY(screen);
        QQuickItem *slider = nullptr;
        // The assignment inside the macro is deliberate: it searches again on each poll and leaves
        // the found slider in the variable. The next line then waits for the computer's volume of
        // 35 to reach it.
        QTRY_VERIFY((slider = testsupport::shownItem(window.get(), QStringLiteral("volumeSlider"))));
        QTRY_COMPARE(slider->property("value").toDouble(), 35.0);

        // A drag to three quarters of the track.
        const QPointF from = slider->mapToScene(QPointF(slider->width() * 0.35, slider->height() / 2));
        const QPointF to = slider->mapToScene(QPointF(slider->width() * 0.8, slider->height() / 2));
        QTest::mousePress(window.get(), Qt::LeftButton, {}, from.toPoint());
        // Ten evenly spaced moves make this a drag and not a jump; step 5, for instance, is at
        // 0.575 of the width.
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(window.get(), (from + (to - from) * step / 10).toPoint());
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, to.toPoint());
        // The list must hold exactly one volume action, so a slider that sent a value for each
        // move would fail here.
        QTRY_COMPARE(area().actions, QList<QString>{QStringLiteral("volume")});
        const qint64 sent = computer->calls(QStringLiteral("mac.do")).first().params.value("value").toInteger();
        // Only a lower bound is checked, because handle size and rounding affect the exact value.
        // The slider must then stand at the very number that was sent.
        QVERIFY2(sent > 60, qPrintable(QString::number(sent)));
        QCOMPARE(slider->property("value").toDouble(), double(sent));

        // The computer's own change moves the slider again.
        area().mac.insert("volume", 12);
        // Nothing here tells the page to reload, so the longer timeout leaves it time to pick up
        // the change by itself.
        QTRY_COMPARE_WITH_TIMEOUT(slider->property("value").toDouble(), 12.0, 5000);
    }

    void thePowerDialog()
    {
        QQuickItem *screen = show("MacScreen.qml", QStringLiteral("Mac"), 844);
        QVERIFY(screen);
        QTRY_VERIFY(testsupport::shownItem(window.get(), QStringLiteral("gauges")));
        QQuickItem *flick = testsupport::findItem(screen, QStringLiteral("macFlick"));
        // The largest contentY is the content height less the visible height: 1500 of content in
        // an 844 view would give 656. This brings the power buttons into view so that the click
        // can land.
        flick->setProperty("contentY", flick->property("contentHeight").toDouble() - flick->height());
        QTest::qWait(100);
        QQuickItem *shutDown = testsupport::findItem(screen, QStringLiteral("power_shutDown"));
        QVERIFY(shutDown);
        testsupport::click(shutDown);
        QTRY_VERIFY(testsupport::shownItem(window.get(), QStringLiteral("powerDetail")));
        QTest::qWait(300);
        screenshot(QStringLiteral("computer-power-dialog.png"));
        // Searched from the window's content item and not from the page, so the dialog is found
        // even if it is not a child of the page.
        QCOMPARE(
            testsupport::findItem(window->contentItem(), QStringLiteral("powerDetail"))->property("text").toString(),
            QStringLiteral("Anything unsaved on the Mac may be lost, and it can only be turned back on at the Mac."));
        testsupport::click(testsupport::shownItem(window.get(), QStringLiteral("powerConfirm")));
        QTRY_COMPARE(area().actions, QList<QString>{QStringLiteral("shutDown")});
        // The action reaching the computer is not the end of it; this also waits until the page's
        // model has finished its work and is no longer busy.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->property("model").value<QObject *>()->property("busy").toBool(), 5000);
    }

    void theWakeCard()
    {
        // Made before the page so that it is in place when the wake button is clicked; what goes
        // out is then found in its sent list.
        FakeUdpSender sender;
        // Gives the app a remembered network address for the computer, the state in which the page
        // is expected to offer waking. The result is dereferenced directly, so the JSON must stay
        // decodable as PowerInfoDTO.
        WakeMac::remember(
            *wire::tryDecode<PowerInfoDTO>(QByteArray(R"({"macs":["a4:83:e7:12:9b:0c"],"wakeOnNetwork":true})")));
        // Set before the page loads, so the first load fails and the wake card shows in place of
        // the gauges. Setting it to 0 further down lets the computer answer again.
        area().failingStatus = 1000;
        QQuickItem *screen = show("MacScreen.qml", QStringLiteral("Mac"), 844);
        QVERIFY(screen);
        QTRY_VERIFY(testsupport::shownItem(window.get(), QStringLiteral("wakePowerCard")));
        QVERIFY(testsupport::shownItem(window.get(), QStringLiteral("loadingHint")));
        QVERIFY(!testsupport::shownItem(window.get(), QStringLiteral("gauges")));
        QQuickItem *button = testsupport::findItem(screen, QStringLiteral("wakeButton"));
        QVERIFY(button->isEnabled());
        QCOMPARE(testsupport::findItem(screen, QStringLiteral("wakeLabel"))->property("text").toString(),
                 "Wake up " + client->macName());
        QTest::qWait(200);
        screenshot(QStringLiteral("computer-wake-card.png"));

        // Woken: the computer answers and the page takes the card's place.
        area().failingStatus = 0;
        testsupport::click(button);
        QTRY_VERIFY(testsupport::shownItem(window.get(), QStringLiteral("gauges")));
        QVERIFY(!testsupport::shownItem(window.get(), QStringLiteral("wakePowerCard")));
        // The gauges alone would only show that the computer answers again; this shows that the
        // click really sent something.
        QVERIFY(!sender.sent.isEmpty());
    }

    void pullingRefreshes()
    {
        QQuickItem *screen = show("WorkComputerScreen.qml", QStringLiteral("Work computer"), 844);
        QVERIFY(screen);
        QTRY_COMPARE(callsOf("screenshare.status"), 1);
        // Changed after the first answer, so that the switchOff button can disappear only if the
        // pull fetched the status again and the page used it.
        area().shareStatus.insert("on", false);
        const QPoint from(195, 300);
        QTest::mousePress(window.get(), Qt::LeftButton, {}, from);
        // Twenty moves of 12 pixels pull the page down 240 pixels, from y 300 to 540, with a 10 ms
        // delay at each so that it is seen as a gradual drag.
        for (int step = 1; step <= 20; ++step)
            QTest::mouseMove(window.get(), from + QPoint(0, step * 12), 10);
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, from + QPoint(0, 240), 10);
        QTRY_COMPARE(callsOf("screenshare.status"), 2);
        QTRY_VERIFY(!testsupport::shownItem(window.get(), QStringLiteral("switchOff")));
        QTRY_VERIFY(!screen->property("model").value<QObject *>()->property("refreshing").toBool());
    }

    // Covered by another screen and shown again: the page asks afresh.
    void theWorkComputerPageAsksEachTimeItComesOnScreen()
    {
        QString problem;
        stack = testsupport::showStack(*engine, *window, QStringLiteral("workComputer"), &problem);
        QVERIFY2(stack, qPrintable(problem));
        QTRY_COMPARE(callsOf("screenshare.status"), 1);
        // Kept now because current will point to the second page once that is opened.
        QQuickItem *first = stack->property("current").value<QQuickItem *>();

        // Opens the same page a second time on top of the first. The second call comes from the
        // new page, and the third from the first page when it is shown again.
        QMetaObject::invokeMethod(stack.get(), "open", Q_ARG(QVariant, QStringLiteral("workComputer")),
                                  Q_ARG(QVariant, QVariant()));
        QTRY_COMPARE(callsOf("screenshare.status"), 2);
        QTRY_VERIFY(!first->isVisible());
        QMetaObject::invokeMethod(stack.get(), "back");
        QTRY_VERIFY(first->isVisible());
        QTRY_COMPARE(callsOf("screenshare.status"), 3);
        // A short wait before counting again catches an extra request that would arrive just after
        // the third.
        QTest::qWait(100);
        QCOMPARE(callsOf("screenshare.status"), 3);
    }

    void theWorkComputerLog()
    {
        QQuickItem *screen = show("WorkComputerScreen.qml", QStringLiteral("Work computer"), 844);
        QVERIFY(screen);
        QTRY_COMPARE(shownTexts(screen, QStringLiteral("sessionNote")).size(), 2);
        QVERIFY(testsupport::shownItem(window.get(), QStringLiteral("switchOff")));
        QVERIFY(testsupport::shownItem(window.get(), QStringLiteral("endSession")));
        QVERIFY(!testsupport::shownItem(window.get(), QStringLiteral("noSessions")));
        QCOMPARE(shownTexts(screen, QStringLiteral("sessionWhen")),
                 (QStringList{QStringLiteral("Dec 17, 2026, 8:59\u202FAM, 212 min"),
                              QStringLiteral("Dec 16, 2026, 6:02\u202FPM · while away")}));
        QTest::qWait(200);
        screenshot(QStringLiteral("work-computer.png"));

        testsupport::click(testsupport::shownItem(window.get(), QStringLiteral("endSession")));
        QTRY_VERIFY(!testsupport::shownItem(window.get(), QStringLiteral("endSession")));
        // Ending the session must take away only its own button; sharing itself stays on and can
        // still be switched off.
        QVERIFY(testsupport::shownItem(window.get(), QStringLiteral("switchOff")));
    }

    // A log of 20,000 sessions: a screenful of rows are made, each with its time worked out as it
    // is made, and scrolled to its end the page shows the last one; in each look.
    void aLongWorkComputerLog_data() { testsupport::addLookRows(); }

    void aLongWorkComputerLog()
    {
        QFETCH(QString, look);
        const auto back = qScopeGuard([] { AppLook::shared().setBackground(QStringLiteral("system")); });
        AppLook::shared().setBackground(look);
        Palette::dress(window.get());
        window->setColor(LookStore::pageColor());
        constexpr int rows = 20000;
        QJsonArray log;
        // Session i starts i minutes before 8:00 and lasts 1800 seconds, so session 1 runs from
        // 7:59 to 8:29. Newest comes first, as session 0 is expected in the top row.
        const QDateTime first(QDate(2026, 12, 17), QTime(8, 0), Qt::UTC);
        for (int i = 0; i < rows; ++i)
            log.append(QJsonObject{{"started", first.addSecs(-60 * i).toString(Qt::ISODate)},
                                   {"ended", first.addSecs(-60 * i + 1800).toString(Qt::ISODate)},
                                   {"ok", i % 3 != 0},
                                   {"away", i % 2 == 0},
                                   {"note", QStringLiteral("Session %1").arg(i)}});
        area().shareStatus.insert("log", log);
        QQuickItem *screen = show("WorkComputerScreen.qml", QStringLiteral("Work computer"), 844);
        QVERIFY(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!testsupport::itemsNamed(screen, QStringLiteral("sessionRow")).isEmpty(), 10000);
        QVERIFY(!testsupport::shownItem(window.get(), QStringLiteral("noSessions")));
        QTest::qWait(100);
        const qsizetype made = testsupport::itemsNamed(screen, QStringLiteral("sessionRow")).size();
        QVERIFY2(made < 60, qPrintable(QString::number(made)));
        // Using value(0) gives an empty string when no text is found, so the comparison fails
        // cleanly where indexing an empty list would not.
        QCOMPARE(shownTexts(screen, QStringLiteral("sessionNote")).value(0), QStringLiteral("Session 0"));
        // Session 0 has ok false and away true, and its row is expected to show "while away"
        // without the 30 minutes it lasted.
        QCOMPARE(shownTexts(screen, QStringLiteral("sessionWhen")).value(0),
                 QStringLiteral("Dec 17, 2026, 8:00\u202FAM · while away"));

        QVERIFY(testsupport::scrollToEnd(testsupport::findItem(screen, QStringLiteral("workComputerFlick"))));
        const QString last = QStringLiteral("Session %1").arg(rows - 1);
        // Matches on the note because its number is unique: the last of the 20,000 is "Session
        // 19999". It must be on screen, not merely created.
        QTRY_VERIFY(
            std::ranges::any_of(testsupport::itemsNamed(screen, QStringLiteral("sessionNote")), [&](QQuickItem *note) {
                return note->property("text").toString() == last && testsupport::onScreen(note);
            }));
        QVERIFY(testsupport::itemsNamed(screen, QStringLiteral("sessionRow")).size() < 60);
        screenshot(QStringLiteral("work-computer-long-%1.png").arg(look));
        const QStringList past = testsupport::pastRight(screen, window->width());
        QVERIFY2(past.isEmpty(), qPrintable(past.join(QStringLiteral("; "))));
    }
};

// Supplies main and runs the private slots as tests, with each _data slot feeding the rows of its
// namesake. Because the Q_OBJECT class is declared in a .cpp file, its moc file has to be included
// after it.
QTEST_MAIN(ControlViewsTest)
#include "tst_control_views.moc"
