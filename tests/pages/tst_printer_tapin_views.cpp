// The printer and away mode pages in real QML, offscreen, opened through the screen table
// against the test computer; their screenshots are left in the build folder.

#include "support/ViewFixture.h"

#include "areas/PagesArea.h"

#include <QJsonArray>
#include <QtTest>

#include <algorithm>

#include "KestrelModules.h"

using testsupport::shownItem;
using testsupport::shownTexts;

// Runs the printer and away mode pages as a user would see them and checks what is on screen. The
// fixture starts a test computer and pairs with it before each test; a test that needs a special
// record changes the computer's JSON first, then picks a look if it has one, and opens the page by
// name. Items are found by their QML object names. Because the pages fill in and answer taps
// asynchronously, a test first waits for one telling item and then compares the rest at once.
class PrinterTapInViewsTest : public QObject, testsupport::ViewFixture
{
    Q_OBJECT

    peer::PagesArea &pages() { return computer->area<peer::PagesArea>(); }

    // Hides the fixture's save() so that the pages have settled before the picture is taken; the
    // fixture's own version does the saving.
    void save(const QString &name)
    {
        QTest::qWait(400); // the ring's and the dialog's animations
        ViewFixture::save(name);
    }

    // Shared by the _data functions, so the test runs once for each look; the look's name also
    // goes into the screenshot's file name, which keeps one run from overwriting another's.
    static void looks()
    {
        testsupport::addLookRows();
    }

private slots:
    // Set before any page exists, so text formatted through the default locale doesn't depend on
    // the machine running the tests.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
    }

    void cleanup() { stopViews(); }

    // A print under way: the ring, the job, the temperatures, the spools and the buttons; a job
    // name that looks like markup shows as it stands.
    void aPrintUnderWay_data() { looks(); }

    void aPrintUnderWay()
    {
        QFETCH(QString, look);
        wear(look);
        // A reference, so the inserts below change the test computer's own record and not a copy.
        QJsonObject &printer = pages().printer.printer;
        printer.insert("job", "<img src=\"http://127.0.0.1:1/x.png\"> bracket <b>v2</b>.3mf");
        // toArray() gives a copy: appending to it changes nothing in the record until the array is
        // inserted again under the same key.
        QJsonArray spools = printer.value("spools").toArray();
        // This spool has no "remain", and its colour is a name rather than a hex value. It must
        // still get its label below, while the list of remaining amounts stays at one entry.
        spools.append(QJsonObject{{"id", 2}, {"label", "Silk Copper"}, {"material", "PLA+"}, {"color", "red"}});
        printer.insert("spools", spools);
        open("printer", 1250);
        // The hero appears once the record has arrived, so the comparisons after this wait don't
        // need to retry.
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "printerHero"), 5000);
        QCOMPARE(shownTexts(root(), "heroTitle"), QStringList{printer.value("job").toString()});
        QCOMPARE(shownTexts(root(), "ringText"), QStringList{"42%"});
        QCOMPARE(shownTexts(root(), "timeLeft"), QStringList{"1 h 13 min left"});
        QCOMPARE(shownTexts(root(), "statusText"), QStringList{"Printing"});
        QCOMPARE(shownTexts(root(), "layerText"), QStringList{"· Layer 118 of 280"});
        QCOMPARE(shownTexts(root(), "doneAt").size(), 1);
        // A braced list with several entries needs the outer parentheses, since the macro would
        // otherwise split its arguments at the commas.
        QCOMPARE(shownTexts(root(), "gaugeReading"), (QStringList{"220°", "60°", "32°"}));
        // The third gauge has no target but its text item is still listed, holding a single space
        // rather than an empty string.
        QCOMPARE(shownTexts(root(), "gaugeTarget"), (QStringList{"to 220°", "to 60°", " "}));
        QCOMPARE(shownTexts(root(), "spoolLabel"), (QStringList{"PLA Basic", "PETG Black", "Silk Copper"}));
        QCOMPARE(shownTexts(root(), "spoolRemain"), QStringList{"64%"});
        QCOMPARE(shownTexts(root(), "bigButtonText"), (QStringList{"Pause", "Light off"}));
        QCOMPARE(shownTexts(root(), "stopNote"), QStringList{"To stop a print, use the Mac."});
        QVERIFY(!shownItem(window.get(), "noPrinter"));
        // The navigation bar shows the printer's name once it is known.
        QCOMPARE(findStack()->property("current").value<QQuickItem *>()->property("title").toString(), "Bambu P1S");
        save(QStringLiteral("printer-%1.png").arg(look));
    }

    // Spools by the tens of thousands: only those near the screen are made, and the strip
    // scrolls to the last.
    void manySpoolsAreDrawnLazily()
    {
        constexpr int count = 20000;
        QJsonArray spools;
        for (int i = 0; i < count; ++i)
            spools.append(QJsonObject{{"id", i}, {"label", QStringLiteral("S%1").arg(i)}, {"material", "PLA"},
                                      {"color", "#3366cc"}, {"remain", i % 100}});
        pages().printer.printer.insert("spools", spools);
        open("printer", 1250);
        QTRY_VERIFY_WITH_TIMEOUT(!testsupport::itemsNamedFrom(root(), "spool_").isEmpty(), 20000);
        // The first spools are there by now; the pause lets any others that would follow be made
        // too, so that the count below isn't taken too early.
        QTest::qWait(100);
        // Counts afresh on each call, so the same bound can be checked before and after scrolling.
        const auto made = [&] { return testsupport::itemsNamedFrom(root(), "spool_").size(); };
        QVERIFY2(made() < 30, qPrintable(QString::number(made())));

        QQuickItem *strip = testsupport::findItem(root(), QStringLiteral("spoolStrip"));
        QVERIFY(strip);
        const QString last = QStringLiteral("S%1").arg(count - 1);
        // A label with the right text isn't enough, because a list may make items just outside its
        // visible part. The label's rectangle is mapped to the scene and must lie wholly between
        // the window's left and right edges; its height on the page isn't checked.
        const auto lastShown = [&] {
            return std::ranges::any_of(testsupport::itemsNamed(root(), "spoolLabel"), [&](QQuickItem *label) {
                const QRectF scene = label->mapRectToScene(QRectF(0, 0, label->width(), label->height()));
                return label->property("text").toString() == last && label->isVisible() && scene.left() >= 0
                    && scene.right() <= window->width();
            });
        };
        // The scroll is repeated on each try: a lazy list estimates its length from the items made
        // so far, so a single jump may stop short of the real end.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     QMetaObject::invokeMethod(strip, "positionViewAtEnd");
                                     return lastShown();
                                 }()),
                                 5000);
        // Still under 30 at the far end, so the items passed on the way have been let go and not
        // piled up.
        QVERIFY2(made() < 30, qPrintable(QString::number(made())));
        save(QStringLiteral("printer-many-spools-end.png"));
    }

    // A finished print waiting on the plate, and a tap on "Plate is clear" that brings the next job.
    void aFinishedPrint()
    {
        pages().printer.finish();
        // Offline on top of finished: the status line turns to "Offline", while the ring keeps
        // "Finished" and the plate button stays.
        pages().printer.printer.insert("online", false);
        open("printer", 1100);
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "plateClearButton"), 5000);
        QCOMPARE(shownTexts(root(), "statusText"), QStringList{"Offline"});
        QCOMPARE(shownTexts(root(), "ringText"), QStringList{"Finished"});
        // The next job can't be started from here until the plate is reported clear.
        QVERIFY(!shownItem(window.get(), "nextButton"));
        QVERIFY(!shownItem(window.get(), "stopNote"));
        save(QStringLiteral("printer-finished.png"));
        testsupport::click(shownItem(window.get(), "plateClearButton"));
        // The tap has to go through before the button changes, hence the wait. "Print next (2)"
        // then stands where "Pause" stands during a print.
        QTRY_VERIFY(shownItem(window.get(), "nextButton"));
        QCOMPARE(shownTexts(root(), "bigButtonText"), (QStringList{"Print next (2)", "Light off"}));
    }

    void noPrinterYet()
    {
        // The rest of the record is left in place, so this flag alone must hide the hero and the
        // plate button.
        pages().printer.printer.insert("setUp", false);
        open("printer", 844);
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "noPrinter"), 5000);
        QVERIFY(!shownItem(window.get(), "printerHero"));
        QVERIFY(!shownItem(window.get(), "plateClearButton"));
        save(QStringLiteral("printer-none.png"));
    }

    // At home: the card, the button and the note; the button asks, "Cancel" sends nothing, "Lock
    // it" turns the page to Away.
    void awayMode_data() { looks(); }

    void awayMode()
    {
        QFETCH(QString, look);
        wear(look);
        open("tapIn", 844);
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "stateCard"), 5000);
        QCOMPARE(shownTexts(root(), "stateWord"), QStringList{"Home"});
        QCOMPARE(shownTexts(root(), "lockText"), QStringList{"Lock the Mac now"});
        // Compared with the test computer's own text, which shows that the page passes the detail
        // on unchanged.
        QCOMPARE(shownTexts(root(), "stateDetail"), QStringList{pages().tapIn.tapIn.value("detail").toString()});
        save(QStringLiteral("tapin-home-%1.png").arg(look));

        testsupport::click(shownItem(window.get(), "lockButton"));
        QTRY_VERIFY(shownItem(window.get(), "lockIt"));
        QCOMPARE(shownTexts(root(), "lockQuestion"), QStringList{"Put the Mac into Away mode?"});
        save(QStringLiteral("tapin-question-%1.png").arg(look));
        testsupport::click(shownItem(window.get(), "cancelLock"));
        // Waiting for the question to close comes first, so the count of zero calls is taken after
        // the cancel has been handled.
        QTRY_VERIFY(!shownItem(window.get(), "lockIt"));
        QCOMPARE(callsOf("tapin.leave"), 0);

        // Asking again also shows that a cancelled question leaves the button working.
        testsupport::click(shownItem(window.get(), "lockButton"));
        QTRY_VERIFY(shownItem(window.get(), "lockIt"));
        testsupport::click(shownItem(window.get(), "lockIt"));
        QTRY_COMPARE(shownTexts(root(), "stateWord"), QStringList{"Away"});
        QVERIFY(!shownItem(window.get(), "lockButton"));
        QVERIFY(shownItem(window.get(), "unlockNote"));
        // The question closes separately from the change of the state word, so it gets a wait of
        // its own.
        QTRY_VERIFY(!shownItem(window.get(), "lockIt"));
        // One call in all: none from the cancelled question and one from the confirmed one.
        QCOMPARE(callsOf("tapin.leave"), 1);
        save(QStringLiteral("tapin-away-%1.png").arg(look));
    }

private:
    QQuickItem *findStack() const { return stack.get(); }
};

// Supplies main(). The class is declared in a .cpp file, so its moc output has to be included
// after it.
QTEST_MAIN(PrinterTapInViewsTest)
#include "tst_printer_tapin_views.moc"
