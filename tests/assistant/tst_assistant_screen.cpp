// The chat screen in real QML offscreen against the test computer: a message sent, the busy row,
// the reply read aloud once, an approval allowed, the conversation cleared, an answer that the
// action was already done, and a refusal in the alert. Screenshots are left in the build folder.

#include "support/ClientFixture.h"
#include "support/FakeAudioInput.h"
#include "support/FakeAudioSession.h"
#include "support/FakePermissions.h"
#include "support/FakeScenePhase.h"
#include "support/FakeSpeechOutputs.h"
#include "support/FakeSpeechRecognizers.h"
#include "support/QuickItems.h"
#include "support/RecordingHaptics.h"

#include "areas/AssistantArea.h"
#include "assistant/Speaker.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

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

} // namespace

class AssistantScreenTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    static void screenshot(QQuickWindow *window, const QString &name)
    {
        QVERIFY(testsupport::screenshot(window, QStringLiteral(KX_SCREENSHOT_DIR "/") + name));
    }

    static QString textOf(QQuickWindow *window, const QString &name)
    {
        QQuickItem *item = shownItem(window, name);
        return item ? item->property("text").toString() : QString();
    }

private slots:
    void init() { QVERIFY(start()); }
    void cleanup() { stop(); }

    void aConversation()
    {
        QCOMPARE(pair(), "value");
        peer::AssistantArea &area = computer->area<peer::AssistantArea>();
        FakeScenePhase phase;
        RecordingHaptics haptics;
        FakeAudioSession session;
        FakePermissions permissions;
        FakeSpeechRecognizers recognizers;
        FakeAudioInputs microphones;
        FakeSpeechOutputs fakes;
        Speaker speaker(fakes.outputs());
        const Speaker::Scope speakerInPlace(speaker);

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Kestrel.Assistant\n"
                          "ApplicationWindow { width: 390; height: 760; visible: true\n"
                          "  AssistantScreen { anchors.fill: parent } }\n",
                          QUrl(QStringLiteral("qrc:/assistant-test.qml")));
        std::unique_ptr<QObject> made(component.create());
        QVERIFY2(made, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(made.get());
        QVERIFY(window && QTest::qWaitForWindowExposed(window));

        // The empty conversation's hint, then a message typed and sent with the button.
        QTRY_COMPARE(textOf(window, "hintTitle"), "Ask Quill anything");
        QQuickItem *field = shownItem(window, "messageField");
        QVERIFY(field);
        QVERIFY(!shownItem(window, "sendButton")->isEnabled());
        field->setProperty("text", "  What's on tomorrow?\n");
        QTRY_VERIFY(shownItem(window, "sendButton")->isEnabled());
        click(shownItem(window, "sendButton"));
        QTRY_COMPARE(computer->calls("assistant.send").size(), 1);
        QCOMPARE(computer->calls("assistant.send").first().params.value("text").toString(), "What's on tomorrow?");
        QTRY_COMPARE(field->property("text").toString(), QString());
        QVERIFY(haptics.played.contains("impact:light"));
        QTRY_COMPARE(textOf(window, "statusText"), "Thinking it over");
        QVERIFY(shownItem(window, "statusStop"));

        // The reply, with its tools, read aloud once in the computer's voice.
        area.reply("Tomorrow you have the dentist at 9:30 and a call with Sam at 14:00.", {"calendar_read", "weather"});
        QTRY_COMPARE_WITH_TIMEOUT(area.spoken.size(), 1, 5000);
        QTRY_COMPARE(textOf(window, "toolCaption"), "calendar read \u00B7 weather");
        QTRY_COMPARE(fakes.played.size(), 1);
        QTest::qWait(1700); // another poll: nothing more is said
        QCOMPARE(area.spoken.size(), 1);
        area.addLines({{"system", "Computer use switched on"}});
        QTRY_VERIFY(testsupport::texts(window->contentItem(), "noteText").contains("Computer use switched on"));
        screenshot(window, "assistant-chat.png");

        // An approval, allowed.
        area.ask("appr-1", QString("Quill wants to move \u201CDentist\u201D to Friday 10:00. Allow?"));
        QTRY_VERIFY(shownItem(window, "approvalCard"));
        QCOMPARE(textOf(window, "approvalTitle"), "Quill is asking first");
        screenshot(window, "assistant-approval.png");
        click(shownItem(window, "allowButton"));
        QTRY_COMPARE(computer->calls("assistant.approve").size(), 1);
        const QJsonObject approved = computer->calls("assistant.approve").first().params;
        QCOMPARE(approved, (QJsonObject{{"id", "appr-1"}, {"allow", true}}));
        QTRY_VERIFY(!shownItem(window, "approvalCard"));

        // An answer that the stop was already done is no failure; a refusal is.
        auto *alert = window->findChild<QObject *>(QStringLiteral("noticeAlert"));
        QVERIFY(alert);
        area.state.insert("busy", true);
        area.state.insert("activity", "Looking at your calendar");
        QTRY_COMPARE(textOf(window, "statusText"), "Looking at your calendar");
        computer->answer("assistant.stop", peer::Outcome::refusal(QString("Already stopped."), QString("duplicate")));
        click(shownItem(window, "statusStop"));
        QTRY_COMPARE(computer->calls("assistant.stop").size(), 1);
        QTest::qWait(300);
        QVERIFY(!alert->property("visible").toBool());
        computer->answer("assistant.stop", peer::Outcome::refusal(QString("Quill can't stop now.")));
        click(shownItem(window, "statusStop"));
        QTRY_VERIFY(alert->property("visible").toBool());
        QCOMPARE(alert->property("title").toString(), "That didn't go through");
        QMetaObject::invokeMethod(alert, "accept");
        QTRY_VERIFY(!alert->property("visible").toBool());

        // Clearing, from the menu, confirmed.
        click(shownItem(window, "assistantMenuButton"));
        QTRY_VERIFY(shownItem(window, "clearMenuItem"));
        click(shownItem(window, "clearMenuItem"));
        QTRY_VERIFY(shownItem(window, "clearConfirmButton"));
        click(shownItem(window, "clearConfirmButton"));
        QTRY_COMPARE(computer->calls("assistant.clear").size(), 1);
        QTRY_COMPARE(textOf(window, "hintTitle"), "Ask Quill anything");
        made.reset();
        QTest::qWait(50);
    }
};

QTEST_MAIN(AssistantScreenTest)
#include "tst_assistant_screen.moc"
