// The conversation coach in real QML, offscreen, opened through the screen table against the
// test computer: the reply tab with its advice and the ask tab with a conversation. The
// screenshots are left in the build folder.

#include "support/FakePickedItem.h"
#include "support/Png.h"
#include "support/ViewFixture.h"

#include "areas/WingmanArea.h"
#include "kit/LongText.h"
#include "wingman/AskTabModel.h"
#include "wingman/OpenersTabModel.h"
#include "wingman/ReplyTabModel.h"
#include "wingman/WingmanScreenModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QPainter>
#include <QtTest>

#include <algorithm>

#include "KestrelModules.h"

using peer::Outcome;
using testsupport::shownItem;
using testsupport::shownTexts;

namespace {

// A chat screenshot: two bubbles on a light page.
QByteArray chatShot()
{
    QImage image(1170, 1600, QImage::Format_RGB32);
    image.fill(QColor(0xf2, 0xf2, 0xf7));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xe5, 0xe5, 0xea));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(60, 200, 700, 160, 50, 50);
    painter.setBrush(QColor(0x0a, 0x84, 0xff));
    painter.drawRoundedRect(410, 420, 700, 160, 50, 50);
    painter.end();
    return testsupport::pngOf(image);
}

} // namespace

class WingmanViewsTest : public QObject, testsupport::ViewFixture
{
    Q_OBJECT

    peer::WingmanArea &area() { return computer->area<peer::WingmanArea>(); }

    void open(int height)
    {
        ViewFixture::open(QStringLiteral("wingman"), height);
        QTRY_VERIFY(shownItem(window.get(), "wingmanScreen"));
    }

    // A click once the item has its place in the laid-out page.
    void clickShown(const char *name)
    {
        QQuickItem *item = shownItem(window.get(), name);
        QVERIFY(item);
        QTRY_VERIFY(window->contentItem()->contains(item->mapToScene(QPointF(item->width(), item->height() / 2))));
        testsupport::click(item);
    }

    WingmanScreenModel *model() const
    {
        return testsupport::findItem(root(), "wingmanScreen")->property("model").value<WingmanScreenModel *>();
    }

    // The model of a tab, by its card's name.
    template<class TabModel>
    TabModel *tab(const char *card) const
    {
        return testsupport::findItem(root(), card)->property("model").value<TabModel *>();
    }
    ReplyTabModel *reply() const { return tab<ReplyTabModel>("replyCard"); }
    AskTabModel *ask() const { return tab<AskTabModel>("askCard"); }

    void save(const QString &name)
    {
        QTest::qWait(400); // the banner's and the spinners' animations
        screenshot(name);
        // The tone chips scroll sideways by design: only what else reaches past the edge counts.
        QStringList past;
        for (const QString &item : testsupport::pastRight(root(), window->width()))
            if (!item.startsWith(QStringLiteral("toneChip")))
                past << item;
        QVERIFY2(past.isEmpty(), qPrintable(past.join(QStringLiteral("; "))));
    }

private slots:
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
    }

    void cleanup() { stopViews(); }

    // The reply tab with a screenshot and advice: the read with its score and tip, the ideas with
    // their tones, every text from the computer as it stands; a tap on a line copies it.
    void theReplyTabWithAdvice_data() { testsupport::addLookRows(); }

    void theReplyTabWithAdvice()
    {
        QFETCH(QString, look);
        AppLook::shared().setBackground(look);
        QJsonArray lines = area().advice.value("lines").toArray();
        lines.append(QJsonObject{{"tone", "bold"}, {"text", "<b>x</b>"}, {"why", ""}});
        area().advice.insert("lines", lines);
        area().advice.insert("read", "<i>Warm</i>: they ask questions back and use your name.");
        open(1500);
        WingmanScreenModel *wingman = model();
        QCOMPARE(shownTexts(root(), "cardTitle").first(), "The chat");
        QCOMPARE(shownTexts(root(), "toneChipText"),
                 (QStringList{"Flirty", "Funny", "Smooth", "Chill", "Sweet", "Bold", "Witty", "Deep", "Professional"}));
        QVERIFY(shownItem(window.get(), "shotPlaceholder"));
        wingman->setShot(FakePickedItem::photo(chatShot()));
        QTRY_VERIFY(shownItem(window.get(), "shotPicture"));
        QVERIFY(!shownItem(window.get(), "shotPlaceholder"));
        reply()->setProperty("chatText", "Are you free on Saturday?");
        clickShown("adviceButton");
        QTRY_VERIFY(shownItem(window.get(), "ideasCard"));
        QCOMPARE(callsOf("wingman.reply"), 1);
        QCOMPARE(shownTexts(root(), "readText"),
                 QStringList{"<i>Warm</i>: they ask questions back and use your name."});
        QCOMPARE(shownTexts(root(), "interestText"), QStringList{"7/10"});
        QCOMPARE(shownTexts(root(), "tipText"), QStringList{"Suggest something concrete for the weekend."});
        // The ideas are made as the page is laid out.
        QTRY_COMPARE(shownTexts(root(), "ideaText"),
                     (QStringList{"Only if you promise to rate my pancakes honestly.", "I'd love to. Saturday at 11?",
                                  "<b>x</b>"}));
        QCOMPARE(shownTexts(root(), "ideaTone"), (QStringList{"Playful", "Direct", "Bold"}));
        QCOMPARE(shownTexts(root(), "ideaWhy"), QStringList{"· Keeps the joke going and invites a reply."});
        QVERIFY(!shownItem(window.get(), "problemText"));
        const QList<QQuickItem *> ideas = [this] {
            QList<QQuickItem *> found;
            for (QQuickItem *item : testsupport::everyItem(root()))
                if (item->objectName() == "ideaLine")
                    found << item;
            return found;
        }();
        QCOMPARE(ideas.size(), 3);
        testsupport::click(ideas.at(2));
        QCOMPARE(QGuiApplication::clipboard()->text(), "<b>x</b>");
        QTRY_COMPARE(shownTexts(root(), "copiedText"), QStringList{"Copied. Paste it in your chat."});
        save(QStringLiteral("wingman-reply-%1.png").arg(look));
    }

    // The openers tab: choosing pick-up lines retitles the card and the button; the profile
    // screenshot's label says it was added.
    void theOpenersTab()
    {
        open(1000);
        WingmanScreenModel *wingman = model();
        wingman->setTab(WingmanScreenModel::Tab::Openers);
        QTRY_VERIFY(shownItem(window.get(), "openersCard"));
        QCOMPARE(shownTexts(root(), "cardTitle").first(), "Openers");
        QCOMPARE(shownTexts(root(), "adviceButtonText"), QStringList{"Get openers"});
        QCOMPARE(shownTexts(root(), "labelButtonText"), QStringList{"Add their profile screenshot"});
        wingman->setProfileShot(FakePickedItem::photo(chatShot()));
        QTRY_COMPARE(shownTexts(root(), "labelButtonText"), QStringList{"Profile screenshot added"});
        QQuickItem *kinds = shownItem(window.get(), "kindPicker");
        QVERIFY(kinds);
        QTRY_VERIFY(kinds->width() > 0);
        QTest::mouseClick(window.get(), Qt::LeftButton, {},
                          kinds->mapToScene(QPointF(kinds->width() * 3 / 4, kinds->height() / 2)).toPoint());
        QTRY_COMPARE(shownTexts(root(), "cardTitle").first(), "Pick-up lines");
        QCOMPARE(shownTexts(root(), "adviceButtonText"), QStringList{"Get pick-up lines"});
        QVERIFY(tab<OpenersTabModel>("openersCard")->property("pickup").toBool());
        save(QStringLiteral("wingman-openers.png"));
    }

    // The ask tab: the user's bubbles at the trailing side, the computer's at the leading side,
    // the problem inside the card, and neither the advice nor the problem line under it.
    void theAskTabWithAConversation_data() { testsupport::addLookRows(); }

    void theAskTabWithAConversation()
    {
        QFETCH(QString, look);
        AppLook::shared().setBackground(look);
        open(1100);
        WingmanScreenModel *wingman = model();
        reply()->setProperty("chatText", "hi");
        reply()->advise();
        QTRY_VERIFY(wingman->hasResult());
        wingman->setTab(WingmanScreenModel::Tab::Ask);
        QTRY_VERIFY(shownItem(window.get(), "askIntro"));
        QCOMPARE(shownTexts(root(), "cardTitle").first(), "Ask your wingman");
        ask()->setProperty("question", "She replied with just \"haha\". What now?");
        clickShown("sendButton");
        QTRY_COMPARE(ask()->conversation()->rowCount(), 2);
        computer->answer("wingman.ask", Outcome::refusal(QStringLiteral("<b>The coach is offline.</b>")));
        ask()->setProperty("question", "Still there?");
        clickShown("sendButton");
        QTRY_VERIFY(shownItem(window.get(), "askProblem"));
        // The bubbles are made as the page is laid out.
        QTRY_COMPARE(shownTexts(root(), "bubbleText"),
                     (QStringList{"She replied with just \"haha\". What now?", area().answer, "Still there?"}));
        QCOMPARE(shownTexts(root(), "askProblem"), QStringList{"<b>The coach is offline.</b>"});
        QVERIFY(!shownItem(window.get(), "askIntro"));
        QVERIFY(!shownItem(window.get(), "problemText"));
        QVERIFY(!shownItem(window.get(), "ideasCard"));
        QVERIFY(!shownItem(window.get(), "readCard"));
        save(QStringLiteral("wingman-ask-%1.png").arg(look));
    }

    // 20,000 ideas from the computer or lines of the ask conversation: the page makes only the rows
    // near the screen, and scrolled to its end it shows the last one.
    void longListsAreDrawnLazily_data()
    {
        QTest::addColumn<bool>("asking");
        QTest::addColumn<QString>("rowName");
        QTest::addColumn<QString>("textName");
        QTest::newRow("ideas") << false << "ideaLine"
                               << "ideaText";
        QTest::newRow("conversation") << true << "bubble"
                                      << "bubbleText";
    }

    void longListsAreDrawnLazily()
    {
        QFETCH(bool, asking);
        QFETCH(QString, rowName);
        QFETCH(QString, textName);
        constexpr int rows = 20000;
        open(844);
        WingmanScreenModel *wingman = model();
        if (asking) {
            wingman->setTab(WingmanScreenModel::Tab::Ask);
            QList<AskTabModel::Line> lines;
            for (int i = 0; i < rows; ++i)
                lines.append({i, i % 2 == 0, QStringLiteral("Row %1").arg(i)});
            ask()->conversation()->setRows(lines);
        } else {
            QJsonArray lines;
            for (int i = 0; i < rows; ++i)
                lines.append(QJsonObject{{"text", QStringLiteral("Row %1").arg(i)}, {"tone", "playful"}});
            area().advice.insert("lines", lines);
            reply()->setProperty("chatText", "hi");
            reply()->advise();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!testsupport::itemsNamed(root(), rowName).isEmpty(), 10000);
        // A long advice shows its first lines while the rest is read: scrolled before the whole
        // came, the page would not be at the end of it.
        if (!asking)
            QTRY_COMPARE_WITH_TIMEOUT(wingman->lines()->rowCount(), rows, 20000);
        QTest::qWait(100);
        QVERIFY2(testsupport::itemsNamed(root(), rowName).size() < 60,
                 qPrintable(QString::number(testsupport::itemsNamed(root(), rowName).size())));

        QVERIFY(testsupport::scrollToEnd(testsupport::findItem(root(), "wingmanScroller")));
        const QString last = QStringLiteral("Row %1").arg(rows - 1);
        QTRY_VERIFY(std::ranges::any_of(testsupport::itemsNamed(root(), textName), [&](QQuickItem *text) {
            return text->property("text").toString() == last && testsupport::onScreen(text);
        }));
        QVERIFY(testsupport::itemsNamed(root(), rowName).size() < 60);
        save(QStringLiteral("wingman-long-%1.png").arg(QTest::currentDataTag()));
    }

    // A megabyte answer in the ask conversation, or a megabyte read of the chat: drawn in pieces
    // made only near the screen, no text item holding more than a piece; scrolled to the end it
    // shows the text's end, and the bubble's words are copied whole.
    void aMegabyteAnswerIsDrawnInPieces_data()
    {
        QTest::addColumn<bool>("asking");
        QTest::addColumn<QString>("viewName");
        QTest::newRow("answer bubble") << true << "bubbleLongText";
        QTest::newRow("read") << false << "longReadText";
    }

    void aMegabyteAnswerIsDrawnInPieces()
    {
        QFETCH(bool, asking);
        QFETCH(QString, viewName);
        // Paragraphs longer than a piece, each cut where a line may wrap.
        const QString paragraph = QStringLiteral("Ask what she'd pick for a first coffee. ").repeated(120) + u'\n';
        const QString text = paragraph.repeated(int((1 << 20) / paragraph.size()) + 1) + QStringLiteral("The end.");
        open(844);
        WingmanScreenModel *wingman = model();
        if (asking) {
            area().answer = text;
            wingman->setTab(WingmanScreenModel::Tab::Ask);
            ask()->setProperty("question", "What now?");
            clickShown("sendButton");
        } else {
            area().advice.insert("read", text);
            reply()->setProperty("chatText", "hi");
            reply()->advise();
        }
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), qPrintable(viewName)), 10000);
        QQuickItem *view = shownItem(window.get(), qPrintable(viewName));
        const auto pieces = [&] { return testsupport::itemsNamed(view, "longTextPiece"); };
        // The longest text any text item of the page holds.
        const auto longestItem = [&] {
            qsizetype longest = 0;
            for (QQuickItem *item : testsupport::everyItem(root()))
                if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit"))
                    longest = std::max(longest, item->property("text").toString().size());
            return longest;
        };
        QTRY_VERIFY(!pieces().isEmpty());
        QVERIFY2(pieces().size() < 12, qPrintable(QString::number(pieces().size())));
        QVERIFY(longestItem() <= LongText::longestPiece);

        // The bubble's words scroll inside it, the read with the page.
        QQuickItem *scroller = testsupport::findItem(root(), asking ? "bubbleScroller" : "wingmanScroller");
        QVERIFY(scroller);
        const auto sceneRect = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        const auto endShown = [&] {
            return std::ranges::any_of(pieces(), [&](QQuickItem *piece) {
                return piece->property("text").toString() == QStringLiteral("The end.") && testsupport::onScreen(piece)
                    && sceneRect(scroller).intersects(sceneRect(piece));
            });
        };
        QVERIFY(testsupport::scrollToEnd(testsupport::findItem(root(), "wingmanScroller")));
        if (asking)
            QVERIFY(testsupport::scrollToEnd(scroller));
        QTRY_VERIFY(endShown());
        QVERIFY2(pieces().size() < 12, qPrintable(QString::number(pieces().size())));
        QVERIFY(longestItem() <= LongText::longestPiece);
        if (asking) {
            QGuiApplication::clipboard()->clear();
            QVERIFY(QMetaObject::invokeMethod(view, "selectAll"));
            QVERIFY(QMetaObject::invokeMethod(view, "copy"));
            QCOMPARE(QGuiApplication::clipboard()->text(), text);
        }
        save(QStringLiteral("wingman-megabyte-%1.png").arg(QTest::currentDataTag()).replace(u' ', u'-'));
    }
};

QTEST_MAIN(WingmanViewsTest)
#include "tst_wingman_views.moc"
