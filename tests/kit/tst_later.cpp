// The parts of a screen made after it (kit `Later`): in slices between frames, unless needed, and
// counted on their page until they are made.
#include "support/QuickItems.h"


#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "KestrelModules.h"

using testsupport::findItem;

namespace {

// Incubates only when the test says so, in slices as short as the engine allows.
class ManualIncubation final : public QQmlIncubationController
{
public:
    void step() { incubateFor(1); }
};

// A page with two parts made later, each needed when its flag is set; the second part is a
// column of a few rows, so it takes more than one slice to make.
const QByteArray pageWithTwoParts = "import QtQuick\nimport Kestrel.Kit\n"
                                    "Window { width: 390; height: 844; visible: true\n"
                                    "  ScreenPage { objectName: 'page'; anchors.fill: parent\n"
                                    "    property bool firstWanted: %1\n"
                                    "    property bool secondWanted: false\n"
                                    "    Later { needed: parent.firstWanted\n"
                                    "      Rectangle { objectName: 'first'; width: 10; height: 10 } }\n"
                                    "    Later { needed: parent.secondWanted\n"
                                    "      Column { objectName: 'second'\n"
                                    "        Repeater { model: 20; Text { text: 'row ' + index } } } } } }";

// A page not yet on view with a part that waits only for the page to have been drawn.
const QByteArray pageWaitingToBeDrawn = "import QtQuick\nimport Kestrel.Kit\n"
                                        "Window { width: 390; height: 844; visible: true\n"
                                        "  ScreenPage { objectName: 'page'; anchors.fill: parent; visible: false\n"
                                        "    Later { needed: parent.drawn\n"
                                        "      Rectangle { objectName: 'rest'; width: 10; height: 10 } } } }";

} // namespace

class LaterTest : public QObject
{
    Q_OBJECT

    ManualIncubation incubation;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;

    QQuickItem *page() const { return findItem(window->contentItem(), QStringLiteral("page")); }
    int partsToMake() const { return page()->property("partsToMake").toInt(); }
    bool has(const char *name) const { return findItem(window->contentItem(), QString::fromLatin1(name)) != nullptr; }

    void open(bool controlled, bool firstWanted = false)
    {
        openPage(controlled, QByteArray(pageWithTwoParts).replace("%1", firstWanted ? "true" : "false"));
    }

    void openPage(bool controlled, const QByteArray &qml)
    {
        engine = std::make_unique<QQmlEngine>();
        if (controlled)
            engine->setIncubationController(&incubation);
        QString problem;
        window = testsupport::showWindow(*engine, qml, &problem);
        QVERIFY2(window, qPrintable(problem));
        QVERIFY(page());
    }

private slots:
    void cleanup()
    {
        window.reset();
        engine.reset();
    }

    // Made in slices after the page, one part after the other, each leaving the count as it is made.
    void partsAreMadeAfterThePageInSlices()
    {
        open(true);
        QCOMPARE(partsToMake(), 2);
        QVERIFY(!has("first"));
        QVERIFY(!has("second"));
        QList<int> counts;
        for (int slice = 0; slice < 10000 && partsToMake() > 0; ++slice) {
            incubation.step();
            if (counts.isEmpty() || counts.last() != partsToMake())
                counts << partsToMake();
        }
        QCOMPARE(counts, (QList<int>{1, 0}));
        QVERIFY(has("first"));
        QVERIFY(has("second"));
        QCOMPARE(findItem(window->contentItem(), QStringLiteral("second"))->childItems().size(), 21);
    }

    // A part needed while it is being made is finished at once; the other goes on in slices.
    void aPartNeededIsMadeAtOnce()
    {
        open(true);
        QCOMPARE(partsToMake(), 2);
        page()->setProperty("secondWanted", true);
        QVERIFY(has("second"));
        QCOMPARE(findItem(window->contentItem(), QStringLiteral("second"))->childItems().size(), 21);
        QVERIFY(!has("first"));
        QCOMPARE(partsToMake(), 1);
        for (int slice = 0; slice < 10000 && partsToMake() > 0; ++slice)
            incubation.step();
        QVERIFY(has("first"));
        QCOMPARE(partsToMake(), 0);
    }

    // Needed from the start, a part is made with its page and never counted.
    void aPartNeededFromTheStartIsMadeWithThePage()
    {
        open(true, true);
        QVERIFY(has("first"));
        QVERIFY(!has("second"));
        QCOMPARE(partsToMake(), 1);
    }

    // A part that waits for its page to be drawn is not made while the page is off view, nor in
    // the frame that first shows it, but on the turn after that frame, with nothing incubating it.
    void aPartWaitingForThePageIsMadeAfterItsFirstFrame()
    {
        openPage(true, pageWaitingToBeDrawn);
        QTest::qWait(50);
        QVERIFY(!has("rest"));
        QVERIFY(!page()->property("drawn").toBool());
        QCOMPARE(partsToMake(), 1);
        int frames = 0;
        bool madeBeforeAFrame = false;
        connect(window.get(), &QQuickWindow::frameSwapped, this, [&] {
            madeBeforeAFrame = madeBeforeAFrame || (frames == 0 && has("rest"));
            ++frames;
        });
        page()->setVisible(true);
        QVERIFY(!has("rest"));
        QTRY_VERIFY(has("rest"));
        QVERIFY(frames > 0);
        QVERIFY(!madeBeforeAFrame);
        QVERIFY(page()->property("drawn").toBool());
        QCOMPARE(partsToMake(), 0);
    }

    // An engine that incubates nothing later (a test's) makes every part with the page.
    void withoutAnIncubationControllerEveryPartComesWithThePage()
    {
        open(false);
        QVERIFY(has("first"));
        QVERIFY(has("second"));
        QCOMPARE(partsToMake(), 0);
    }
};

QTEST_MAIN(LaterTest)
#include "tst_later.moc"
