// The program's own window, offscreen, paired with the test computer by pasting its code.

#include "support/ClientFixture.h"
#include "support/FakeAudioInput.h"
#include "support/FakeAudioSession.h"
#include "support/FakePermissions.h"
#include "support/FakeCameraAccess.h"
#include "support/FakeSpeechOutputs.h"
#include "support/FakeSpeechRecognizers.h"
#include "support/QuickItems.h"
#include "support/RecordingHaptics.h"

#include "assistant/Speaker.h"
#include "platform/ScenePhase.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "KestrelModules.h"

using testsupport::click;
using testsupport::shownItem;
using testsupport::texts;

namespace {

// Saves what the window shows, for a person to look at.
void screenshot(QQuickWindow *window, const QString &name)
{
    QVERIFY(testsupport::screenshot(window, QStringLiteral(KX_SCREENSHOT_DIR "/") + name));
}

} // namespace

class AppEndToEndTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(start()); }
    void cleanup() { stop(); }

    void pairsByPasteAndShowsTheTabs()
    {
        RecordingHaptics haptics;
        FakeCameraAccess camera;
        camera.state = platform::CameraAccess::Status::Authorized;
        // The program's own phase, from its windows, as main() puts it in place.
        platform::DesktopScenePhase phase;
        const platform::ScenePhase::Scope phaseInPlace(phase);
        FakeAudioSession audioSession;
        FakePermissions permissions;
        FakeAudioInputs microphones;
        FakeSpeechRecognizers recognizers;
        FakeSpeechOutputs speech;
        Speaker speaker(speech.outputs());
        const Speaker::Scope speakerInPlace(speaker);

        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/App/Main.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QTRY_VERIFY(shownItem(window, "pairingScreen"));
        QVERIFY(!shownItem(window, "mainTabs"));
        QVERIFY(!shownItem(window, "pairingProblem"));
        QVERIFY(!shownItem(window, "pairingProgress"));
        QVERIFY(!shownItem(window, "cameraBlocked"));
        screenshot(window, QStringLiteral("pairing.png"));

        // The scanner opens over the screen, and "Cancel" closes it.
        click(shownItem(window, "scanButton"));
        QTRY_VERIFY(shownItem(window, "scannerCancel"));
        click(shownItem(window, "scannerCancel"));
        QTRY_VERIFY(!shownItem(window, "scannerCancel"));

        QGuiApplication::clipboard()->setText(computer->pairingCode());
        QQuickItem *paste = shownItem(window, "pasteButton");
        QVERIFY(paste);
        click(paste);

        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window, "mainTabs"), 15000);
        QVERIFY(client->isPaired());
        QVERIFY(!shownItem(window, "pairingScreen"));
        QQuickItem *bar = shownItem(window, "tabBar");
        QVERIFY(bar);
        QCOMPARE(texts(bar, QStringLiteral("tabTitle")), (QStringList{"Today", "Quill", "Mac", "Music", "More"}));
        // Each tab opens on its screen: Today shows the computer's day, a tab whose screen is not
        // built yet an empty page with the tab's title.
        QQuickItem *today = shownItem(window, "tabPage0");
        QVERIFY(today);
        QTRY_VERIFY_WITH_TIMEOUT(testsupport::findItem(today, QStringLiteral("todayHeader"))->isVisible(), 5000);
        QCOMPARE(texts(today, QStringLiteral("taskTitle")).first(), QStringLiteral("Send the invoice to Northwind"));
        QVERIFY(window->isExposed());
        screenshot(window, QStringLiteral("tabs.png"));

        click(shownItem(window, "tab2"));
        QTRY_VERIFY(shownItem(window, "tabPage2"));
        QCOMPARE(texts(shownItem(window, "tabPage2"), QStringLiteral("screenTitle")), QStringList{"Mac"});
        QVERIFY(!shownItem(window, "tabPage0"));
        QCOMPARE(haptics.played, (QList<QString>{"notice:success", "selection"}));

        // More's stack opens a screen over its first and goes back to it.
        click(shownItem(window, "tab4"));
        QQuickItem *more = shownItem(window, "tabPage4");
        QVERIFY(more);
        QVERIFY(QMetaObject::invokeMethod(more, "open", Q_ARG(QVariant, QStringLiteral("settings")),
                                          Q_ARG(QVariant, QVariant())));
        QTRY_COMPARE(texts(more, QStringLiteral("stackTitle")), QStringList{"Settings"});
        QTRY_VERIFY(!testsupport::findItem(more, QStringLiteral("stackViews"))->property("busy").toBool());
        screenshot(window, QStringLiteral("stack.png"));
        click(testsupport::findItem(more, QStringLiteral("stackBack")));
        QTRY_COMPARE(more->property("depth").toInt(), 1);
    }
};

QTEST_MAIN(AppEndToEndTest)
#include "tst_app_e2e.moc"
