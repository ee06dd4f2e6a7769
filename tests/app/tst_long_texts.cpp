// The screens that show long or outside texts, given the longest they may hold, offscreen at a
// small and a common phone width: nothing reaches past the window's right edge, nor past the card
// or dialog it stands on, nor under the control beside it. Screenshots are left in the build folder.

#include "support/ViewFixture.h"

#include "areas/AssistantArea.h"
#include "areas/TodayArea.h"
#include "link/Words.h"

#include <QtTest>

#include "KestrelModules.h"

using namespace testsupport;

namespace {

// What neither wraps nor breaks: no space, no hyphen.
const QString unbrokenName = QStringLiteral("AlexandrasMacBookProWithTheLongestNameOfAll");

void addWidths()
{
    QTest::addColumn<int>("width");
    QTest::newRow("320") << 320;
    QTest::newRow("390") << 390;
}

// The right edge of `item` in the scene.
qreal rightOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width(), 0)).x();
}

} // namespace

class LongTextsTest : public QObject, ViewFixture
{
    Q_OBJECT

    // The screen of type `screen` (in the module `module`, with `properties`) filling a window
    // `width` wide; false when it could not be made.
    bool show(const QByteArray &module, const QByteArray &screen, int width, int height,
              const QByteArray &properties = {})
    {
        openWindow("import QtQuick\nimport QtQuick.Controls\nimport " + module + "\nApplicationWindow { width: "
                       + QByteArray::number(width) + "; height: 844; visible: true\n  " + screen
                       + " { anchors.fill: parent; " + properties + " } }",
                   height);
        return bool(window);
    }

    // The item named `name` once it shows; when it never does, the test has failed and an empty
    // stand-in lets it reach its next check, which ends it.
    QQuickItem *shown(const QString &name)
    {
        QQuickItem *item = nullptr;
        [&] { QTRY_VERIFY2_WITH_TIMEOUT((item = shownItem(window.get(), name)), qPrintable(name), 5000); }();
        return item ? item : &missing;
    }
    QQuickItem missing;

    // Nothing at or under `item` draws past its right edge.
    static void fitsIn(QQuickItem *item, qreal right)
    {
        const QStringList past = pastRight(item, right);
        QVERIFY2(past.isEmpty(), qPrintable(past.join(QStringLiteral("; "))));
    }


private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_GB"))); }
    void init() { QVERIFY(start()); }

    void cleanup() { stopViews(); }

    void theConnectionRowOfMore_data() { addWidths(); }
    void theConnectionRowOfMore()
    {
        QFETCH(int, width);
        computer->setName(QStringLiteral("Alexandra's MacBook Pro"));
        QCOMPARE(pair(), "value");
        QVERIFY(show("Kestrel.Kit", "ScreenStack", width, 844, "root: \"more\""));
        QQuickItem *row = shown(QStringLiteral("connectionRow"));
        QQuickItem *label = findItem(row, QStringLiteral("rowLabel"));
        QQuickItem *value = findItem(row, QStringLiteral("rowValue"));
        QTRY_COMPARE(value->property("text").toString(), QStringLiteral("Connected"));
        // The status stays whole on one line; the name gives way.
        QCOMPARE(value->property("lineCount").toInt(), 1);
        QCOMPARE(value->property("truncated").toBool(), false);
        QCOMPARE(label->property("text").toString(), QStringLiteral("Alexandra's MacBook Pro"));
        QVERIFY(rightOf(label) <= value->mapToScene(QPointF(0, 0)).x());
        save(QStringLiteral("long-more-%1.png").arg(width));
    }

    void theTodayHeaderAndCheckIn_data() { addWidths(); }
    void theTodayHeaderAndCheckIn()
    {
        QFETCH(int, width);
        QCOMPARE(pair(), "value");
        auto &day = computer->area<peer::TodayArea>();
        day.pauseFocus();
        QJsonObject weather = day.today.value("weather").toObject();
        weather.insert("summary", "Scattered thunderstorms with hail");
        weather.insert("city", "Llanfairpwllgwyngyllgogerychwyrndrobwllllantysiliogogogoch");
        day.today.insert("weather", weather);
        day.today.insert("unread", 1234);
        day.today.insert("nowPlaying", "The Longest Orchestra – An Unbroken Symphony For Everyone");
        QJsonObject checkIn = day.today.value("checkIn").toObject();
        checkIn.insert("sleep", 1e308);
        checkIn.insert("water", 12345678901LL);
        checkIn.insert("steps", 12345678901LL);
        day.today.insert("checkIn", checkIn);

        QVERIFY(show("Kestrel.Today", "TodayScreen", width, 1900));
        QQuickItem *header = shown(QStringLiteral("todayHeader"));
        QTest::qWait(300); // laid out
        QQuickItem *unread = shown(QStringLiteral("unreadLabel"));
        QCOMPARE(unread->property("text").toString(), QStringLiteral("1234 unread"));
        QCOMPARE(unread->property("truncated").toBool(), false);
        QVERIFY(shown(QStringLiteral("weatherLabel"))->property("truncated").toBool());
        QQuickItem *card = shown(QStringLiteral("checkInCard"));
        QCOMPARE(shown(QStringLiteral("countNumber"))->property("text").toString(), QStringLiteral("12345678901"));
        // The dots are coloured by the count itself, not by what is left of it in 32 bits.
        const QObject *checkInModel = card->property("model").value<QObject *>();
        QCOMPARE(checkInModel->property("waterCount").toString(), QStringLiteral("12345678901"));
        QCOMPARE(checkInModel->property("waterFilled").toInt(), checkInModel->property("waterDots").toInt());
        QVERIFY(rightOf(shown(QStringLiteral("sleepMore"))) <= rightOf(card));
        // The header and every card within their own width, not only the window's.
        for (QQuickItem *part : header->parentItem()->childItems()) {
            if (part->isVisible())
                fitsIn(part, rightOf(part));
        }
        save(QStringLiteral("long-today-%1.png").arg(width));
    }

    void theChatTitle_data() { addWidths(); }
    void theChatTitle()
    {
        QFETCH(int, width);
        QCOMPARE(pair(), "value");
        const QString name(Words::maxAssistantLength, u'W');
        computer->area<peer::AssistantArea>().state.insert("name", name);
        Words::learn(std::nullopt, name);
        QVERIFY(show("Kestrel.Assistant", "AssistantScreen", width, 760));
        QQuickItem *title = shown(QStringLiteral("assistantTitle"));
        QCOMPARE(title->property("text").toString(), name);
        const QRectF painted = paintedRect(title);
        QVERIFY2(painted.right() <= shown(QStringLiteral("assistantMenuButton"))->mapToScene(QPointF(0, 0)).x(),
                 qPrintable(QString::number(painted.right())));
        QVERIFY(painted.left() >= 0);
        save(QStringLiteral("long-chat-%1.png").arg(width));
    }

    void theUnpairDialog_data() { addWidths(); }
    void theUnpairDialog()
    {
        QFETCH(int, width);
        computer->setName(unbrokenName);
        QCOMPARE(pair(), "value");
        QVERIFY(show("Kestrel.App", "ConnectionSettings", width, 844));
        click(shown(QStringLiteral("unpairButton")));
        QQuickItem *dialog = shown(QStringLiteral("confirmUnpair"));
        while (dialog && !dialog->inherits("QQuickPopupItem"))
            dialog = dialog->parentItem();
        QVERIFY(dialog);
        QTest::qWait(300); // the dialog's opening
        fitsIn(dialog, rightOf(dialog));
        save(QStringLiteral("long-unpair-%1.png").arg(width));
    }
};

QTEST_MAIN(LongTextsTest)
#include "tst_long_texts.moc"
