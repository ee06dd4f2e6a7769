// The chat screen in real QML offscreen against the test computer: a message sent, the busy row,
// the reply read aloud once, an approval allowed, the conversation cleared, an answer that the
// action was already done, and a refusal in the alert; the transcript standing at its end; the
// microphone held and let go; the message field of one to five lines. Screenshots are left in the
// build folder.

#include "support/RecordingHaptics.h"
#include "support/ViewFixture.h"

#include "areas/AssistantArea.h"
#include "kit/LookStore.h"
#include "kit/Palette.h"

#include <QJsonArray>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

#include <optional>

#include "KestrelModules.h"

using testsupport::click;

namespace {

// The first item named `name` that is on view, at or under `item`: the loading view holds a hint
// of its own, out of view beside the transcript's.
QQuickItem *visibleItem(QQuickItem *item, const QString &name)
{
    if (!item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = visibleItem(child, name))
            return found;
    }
    return nullptr;
}

QQuickItem *shownItem(QQuickWindow *window, const QString &name)
{
    return visibleItem(window->contentItem(), name);
}

// The first line's text item (a bubble's or a note's) on view that shows `text`, at or under `item`.
QQuickItem *lineShowing(QQuickItem *item, const QString &text)
{
    if (!item->isVisible())
        return nullptr;
    const QString name = item->objectName();
    if ((name == "bubbleText" || name == "noteText") && item->property("text").toString() == text)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = lineShowing(child, text))
            return found;
    }
    return nullptr;
}

// Every value the transcript's scroll position passes through.
class ScrollRecorder : public QObject
{
    Q_OBJECT

public:
    explicit ScrollRecorder(QObject *list) : m_list(list)
    {
        const QMetaProperty contentY = list->metaObject()->property(list->metaObject()->indexOfProperty("contentY"));
        connect(list, contentY.notifySignal(), this, metaObject()->method(metaObject()->indexOfSlot("record()")));
    }

    QList<qreal> values;

public slots:
    void record() { values << m_list->property("contentY").toReal(); }

private:
    QObject *m_list;
};

// Lines of a conversation, short and long in turn, so that bubbles differ a lot in height.
QList<std::pair<QString, QString>> someLines(int count, const QString &tag)
{
    static const QStringList roles{QStringLiteral("user"), QStringLiteral("quill"), QStringLiteral("quill"),
                                   QStringLiteral("system")};
    QList<std::pair<QString, QString>> lines;
    for (int i = 0; i < count; ++i) {
        QString text = QStringLiteral("%1 %2.").arg(tag).arg(i + 1);
        for (int words = 0; words < (i % 3) * 14; ++words)
            text += QStringLiteral(" and then some more");
        lines.append({roles[i % roles.size()], text});
    }
    return lines;
}

} // namespace

class AssistantScreenTest : public QObject, testsupport::ViewFixture
{
    Q_OBJECT

    std::optional<RecordingHaptics> haptics;

    // The chat screen in a window of a phone's size.
    void show()
    {
        openWindow("import QtQuick\nimport QtQuick.Controls\nimport Kestrel.Assistant\n"
                   "ApplicationWindow { width: 390; height: 760; visible: true\n"
                   "  AssistantScreen { anchors.fill: parent } }\n",
                   760);
    }

    QString textOf(const QString &name) const
    {
        QQuickItem *item = shownItem(window.get(), name);
        return item ? item->property("text").toString() : QString();
    }

    // What keeps the transcript from resting at its end, "" when it does: a layout or a glide
    // still to come, the newest line's text out of view, or the end marker's bottom anywhere but
    // on the bottom margin of the view.
    QString whyNotAtEnd(const QString &newest) const
    {
        if (QQuickTest::qIsPolishScheduled(window.get()))
            return "a layout is pending";
        QQuickItem *list = testsupport::findItem(window->contentItem(), "transcript");
        if (!list)
            return "no transcript";
        if (list->property("gliding").toBool() || list->property("moving").toBool())
            return "still moving";
        const qreal bottom = list->height() - list->property("bottomMargin").toReal();
        QQuickItem *line = lineShowing(list, newest);
        if (!line)
            return "the newest line is not made";
        const QRectF shown = line->mapRectToItem(list, QRectF(0, 0, line->width(), line->height()));
        if (shown.top() < 0 || shown.bottom() > bottom + 0.5)
            return QStringLiteral("the newest line is at %1..%2, out of view").arg(shown.top()).arg(shown.bottom());
        QQuickItem *end = testsupport::findItem(list, "transcriptEnd");
        const qreal endBottom = end->mapToItem(list, QPointF(0, end->height())).y();
        if (qAbs(endBottom - bottom) > 0.5)
            return QStringLiteral("the end is %1 px from the bottom").arg(bottom - endBottom);
        return {};
    }

private slots:
    void init()
    {
        renewBackends();
        haptics.emplace();
        QVERIFY(start());
    }

    void cleanup()
    {
        stopViews();
        haptics.reset();
    }

    void aConversation()
    {
        QCOMPARE(pair(), "value");
        peer::AssistantArea &area = computer->area<peer::AssistantArea>();
        show();

        // The empty conversation's hint, then a message typed and sent with the button.
        QTRY_COMPARE(textOf("hintTitle"), "Ask Quill anything");
        QQuickItem *field = shownItem(window.get(), "messageField");
        QVERIFY(field);
        QVERIFY(!shownItem(window.get(), "sendButton")->isEnabled());
        field->setProperty("text", "  What's on tomorrow?\n");
        QTRY_VERIFY(shownItem(window.get(), "sendButton")->isEnabled());
        click(shownItem(window.get(), "sendButton"));
        QTRY_COMPARE(computer->calls("assistant.send").size(), 1);
        QCOMPARE(computer->calls("assistant.send").first().params.value("text").toString(), "What's on tomorrow?");
        QTRY_COMPARE(field->property("text").toString(), QString());
        QVERIFY(haptics->played.contains("impact:light"));
        QTRY_COMPARE(textOf("statusText"), "Thinking it over");
        QVERIFY(shownItem(window.get(), "statusStop"));

        // The reply, with its tools, read aloud once in the computer's voice.
        area.reply("Tomorrow you have the dentist at 9:30 and a call with Sam at 14:00.", {"calendar_read", "weather"});
        QTRY_COMPARE_WITH_TIMEOUT(area.spoken.size(), 1, 5000);
        QTRY_COMPARE(textOf("toolCaption"), "calendar read \u00B7 weather");
        QTRY_COMPARE(backends.speech.played.size(), 1);
        QTest::qWait(1700); // another poll: nothing more is said
        QCOMPARE(area.spoken.size(), 1);
        area.addLines({{"system", "Computer use switched on"}});
        QTRY_VERIFY(testsupport::texts(window->contentItem(), "noteText").contains("Computer use switched on"));
        screenshot("assistant-chat.png");

        // An approval, allowed.
        area.ask("appr-1", QString("Quill wants to move \u201CDentist\u201D to Friday 10:00. Allow?"));
        QTRY_VERIFY(shownItem(window.get(), "approvalCard"));
        QCOMPARE(textOf("approvalTitle"), "Quill is asking first");
        screenshot("assistant-approval.png");
        click(shownItem(window.get(), "allowButton"));
        QTRY_COMPARE(computer->calls("assistant.approve").size(), 1);
        const QJsonObject approved = computer->calls("assistant.approve").first().params;
        QCOMPARE(approved, (QJsonObject{{"id", "appr-1"}, {"allow", true}}));
        QTRY_VERIFY(!shownItem(window.get(), "approvalCard"));

        // An answer that the stop was already done is no failure; a refusal is. The alert is made
        // the first time one shows.
        const auto alert = [this] { return window->findChild<QObject *>(QStringLiteral("noticeAlert")); };
        const auto alertShown = [&alert] { return alert() && alert()->property("visible").toBool(); };
        area.state.insert("busy", true);
        area.state.insert("activity", "Looking at your calendar");
        QTRY_COMPARE(textOf("statusText"), "Looking at your calendar");
        computer->answer("assistant.stop", peer::Outcome::refusal(QString("Already stopped."), QString("duplicate")));
        click(shownItem(window.get(), "statusStop"));
        QTRY_COMPARE(computer->calls("assistant.stop").size(), 1);
        QTest::qWait(300);
        QVERIFY(!alertShown());
        computer->answer("assistant.stop", peer::Outcome::refusal(QString("Quill can't stop now.")));
        click(shownItem(window.get(), "statusStop"));
        QTRY_VERIFY(alertShown());
        QCOMPARE(alert()->property("title").toString(), "That didn't go through");
        QMetaObject::invokeMethod(alert(), "accept");
        QTRY_VERIFY(!alertShown());

        // Clearing, from the menu, confirmed.
        click(shownItem(window.get(), "assistantMenuButton"));
        QTRY_VERIFY(shownItem(window.get(), "clearMenuItem"));
        QVERIFY(shownItem(window.get(), "computerUseSwitch"));
        screenshot("assistant-menu.png");
        click(shownItem(window.get(), "clearMenuItem"));
        QTRY_VERIFY(shownItem(window.get(), "clearConfirmButton"));
        screenshot("assistant-clear.png");
        click(shownItem(window.get(), "clearConfirmButton"));
        QTRY_COMPARE(computer->calls("assistant.clear").size(), 1);
        QTRY_COMPARE(textOf("hintTitle"), "Ask Quill anything");
    }

    // Lines that arrive glide the transcript to its end, where it comes to rest exactly, also
    // when the user had scrolled up; a line whose text grows moves nothing.
    void transcriptGlidesToItsEnd()
    {
        QCOMPARE(pair(), "value");
        peer::AssistantArea &area = computer->area<peer::AssistantArea>();
        show();
        QTRY_COMPARE(textOf("hintTitle"), "Ask Quill anything");
        QQuickItem *list = testsupport::findItem(window->contentItem(), "transcript");
        QVERIFY(list);

        const qreal from = list->property("contentY").toReal();
        ScrollRecorder glide(list);
        area.addLines(someLines(12, "First"));
        QTRY_COMPARE_WITH_TIMEOUT(whyNotAtEnd(someLines(12, "First").last().second), QString(), 10000);
        const qreal to = list->property("contentY").toReal();
        QVERIFY2(std::any_of(glide.values.begin(), glide.values.end(),
                             [&](qreal y) { return y > from + 1 && y < to - 1; }),
                 "the transcript jumped to its end instead of gliding there");

        area.addLines(someLines(12, "Second"));
        QTRY_COMPARE_WITH_TIMEOUT(whyNotAtEnd(someLines(12, "Second").last().second), QString(), 10000);

        QVERIFY(QMetaObject::invokeMethod(list, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, 6000)));
        QTRY_VERIFY(!list->property("moving").toBool());
        QVERIFY(!whyNotAtEnd(someLines(12, "Second").last().second).isEmpty());
        area.addLines(someLines(12, "Third"));
        const QString newest = someLines(12, "Third").last().second;
        QTRY_COMPARE_WITH_TIMEOUT(whyNotAtEnd(newest), QString(), 10000);
        screenshot("assistant-transcript-end.png");

        QJsonArray lines = area.state.value("lines").toArray();
        QJsonObject last = lines.last().toObject();
        const QString longer = newest + " It goes on for a good while longer, over several more lines of the bubble.";
        last.insert("text", longer);
        lines.replace(lines.size() - 1, last);
        area.state.insert("lines", lines);
        const qreal before = list->property("contentY").toReal();
        QTRY_VERIFY(lineShowing(list, longer));
        QVERIFY(QQuickTest::qWaitForPolish(window.get()));
        QCOMPARE(list->property("contentY").toReal(), before);
    }

    // Pressing the microphone starts a dictation, letting go finishes it: before the permissions are
    // answered nothing listens and nothing is sent; a refusal shows its problem; held with both
    // granted it listens, shows what it hears, and the text goes when it is let go.
    void microphoneHeldAndLetGo()
    {
        QCOMPARE(pair(), "value");
        show();
        QTRY_COMPARE(textOf("hintTitle"), "Ask Quill anything");
        QQuickItem *microphone = shownItem(window.get(), "microphone");
        QVERIFY(microphone);
        const QPoint centre = microphone->mapToScene(QPointF(21, 21)).toPoint();
        const auto colour = [microphone] { return microphone->property("color").value<QColor>(); };
        FakeAudioInput *input = backends.microphones.opened;
        QVERIFY(input);
        const std::shared_ptr<FakeSpeechRecognizer> recognizer = backends.recognizers.offered.value("en_US");

        QTest::mousePress(window.get(), Qt::LeftButton, {}, centre);
        QCOMPARE(backends.permissions.asked, QList<QString>{"speech"});
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, centre);
        QVERIFY(backends.permissions.answerSpeech(true));
        QVERIFY(backends.permissions.answerMicrophone(true));
        QVERIFY(!input->calls.contains("start"));
        QVERIFY(!shownItem(window.get(), "statusLine"));
        QCOMPARE(colour(), LookStore::cardFill());

        QTest::mousePress(window.get(), Qt::LeftButton, {}, centre);
        QVERIFY(backends.permissions.answerSpeech(false));
        QVERIFY(backends.permissions.answerMicrophone(true));
        QTRY_COMPARE(textOf("statusText"),
                     "Talking needs the microphone and speech recognition. Switch them on for Kestrel in Settings.");
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, centre);
        QVERIFY(!input->calls.contains("start"));
        screenshot("assistant-microphone-refused.png");

        QTest::mousePress(window.get(), Qt::LeftButton, {}, centre);
        QTest::mouseMove(window.get(), centre + QPoint(3, -2));
        QVERIFY(backends.permissions.answerSpeech(true));
        QVERIFY(backends.permissions.answerMicrophone(true));
        QTRY_COMPARE(textOf("statusText"), "Listening");
        QCOMPARE(input->calls.count("start"), 1);
        QCOMPARE(colour(), Palette::pick(Palette::warnPair));
        QVERIFY(!recognizer->recognitions.isEmpty());
        recognizer->recognitions.last()->hear("Open Spotify on the big screen ");
        QTRY_COMPARE(textOf("statusText"), "Open Spotify on the big screen ");
        screenshot("assistant-listening.png");
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, centre);
        QTRY_COMPARE(computer->calls("assistant.send").size(), 1);
        QCOMPARE(computer->calls("assistant.send").first().params.value("text").toString(),
                 "Open Spotify on the big screen");
        QCOMPARE(backends.permissions.asked,
                 (QList<QString>{"speech", "microphone", "speech", "microphone", "speech", "microphone"}));
        QTRY_COMPARE(colour(), LookStore::cardFill());
    }

    // Return adds a line and sends nothing; the field grows with its lines up to five and then
    // scrolls inside, showing where the typing goes.
    void messageFieldOfOneToFiveLines()
    {
        QCOMPARE(pair(), "value");
        show();
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTRY_COMPARE(textOf("hintTitle"), "Ask Quill anything");
        QQuickItem *field = shownItem(window.get(), "messageField");
        QQuickItem *box = shownItem(window.get(), "messageBox");
        QQuickItem *scroller = shownItem(window.get(), "messageScroller");
        QVERIFY(field && box && scroller);
        click(field);
        QTRY_VERIFY(field->hasActiveFocus());

        QList<qreal> heights;
        for (int line = 1; line <= 7; ++line) {
            if (line > 1)
                QTest::keyClick(window.get(), Qt::Key_Return);
            for (const char key : QStringLiteral("line %1").arg(line).toLatin1())
                QTest::keyClick(window.get(), key);
            QTRY_COMPARE(field->property("lineCount").toInt(), line);
            QVERIFY(QQuickTest::qWaitForPolish(window.get()));
            heights << box->height();
        }
        QCOMPARE(field->property("text").toString(), "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7");
        for (int line = 1; line < 5; ++line)
            QVERIFY2(heights[line] > heights[line - 1], qPrintable(QStringLiteral("line %1").arg(line + 1)));
        QCOMPARE(heights[5], heights[4]);
        QCOMPARE(heights[6], heights[4]);

        // Five whole lines show, and the newest line is the one in view at the bottom.
        const qreal lineHeight = field->property("contentHeight").toReal() / 7;
        QCOMPARE(scroller->height(), 5 * lineHeight);
        const qreal scrolled = scroller->property("contentY").toReal();
        QCOMPARE(scrolled, 2 * lineHeight);
        const QRectF cursor = field->property("cursorRectangle").toRectF();
        QVERIFY(cursor.top() >= scrolled && cursor.bottom() <= scrolled + scroller->height() + 0.5);
        screenshot("assistant-composer.png");
        QVERIFY(computer->calls("assistant.send").isEmpty());
    }

    // A conversation the screen opens on shows its end.
    void transcriptOpensAtItsEnd()
    {
        QCOMPARE(pair(), "value");
        computer->area<peer::AssistantArea>().addLines(someLines(30, "Earlier"));
        show();
        QTRY_COMPARE_WITH_TIMEOUT(whyNotAtEnd(someLines(30, "Earlier").last().second), QString(), 10000);
    }

    // A transcript of 20,000 lines makes only the bubbles near the screen, and opens at its end
    // with the newest line in view.
    void aLongTranscriptIsDrawnLazily()
    {
        QCOMPARE(pair(), "value");
        const QList<std::pair<QString, QString>> lines = someLines(20000, "Line");
        computer->area<peer::AssistantArea>().addLines(lines);
        show();
        QTRY_COMPARE_WITH_TIMEOUT(whyNotAtEnd(lines.last().second), QString(), 20000);
        const qsizetype made = testsupport::itemsNamed(window->contentItem(), "bubble").size();
        QVERIFY2(made > 0 && made < 60, qPrintable(QString::number(made)));
        screenshot(QStringLiteral("assistant-long.png"));
    }
};

QTEST_MAIN(AssistantScreenTest)
#include "tst_assistant_screen.moc"
