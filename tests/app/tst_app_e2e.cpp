// The program's own window, offscreen, paired with the test computer by pasting its code.

#include "support/ClientFixture.h"
#include "support/FakeCameraAccess.h"
#include "support/RecordingHaptics.h"

#include "platform/ScenePhase.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Kestrel_AppPlugin)
Q_IMPORT_QML_PLUGIN(Kestrel_ClientPlugin)
Q_IMPORT_QML_PLUGIN(Kestrel_SensorsPlugin)
Q_IMPORT_QML_PLUGIN(Kestrel_AssistantPlugin)

namespace {

// Walks the item tree: delegates and loaded items are not always QObject children.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

QQuickItem *shownItem(QQuickWindow *window, const char *name)
{
    QQuickItem *item = findItem(window->contentItem(), QString::fromLatin1(name));
    return item && item->isVisible() ? item : nullptr;
}

void click(QQuickWindow *window, QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

// Saves what the window shows, for a person to look at.
void screenshot(QQuickWindow *window, const QString &name)
{
    QDir().mkpath(QStringLiteral(KX_SCREENSHOT_DIR));
    const QImage image = window->grabWindow();
    QVERIFY(!image.isNull());
    QVERIFY(image.save(QStringLiteral(KX_SCREENSHOT_DIR "/") + name));
}

// The texts of the items under `item` whose object name is `name`, in tree order.
QStringList texts(QQuickItem *item, const QString &name)
{
    QStringList found;
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name)
            found << child->property("text").toString();
        found << texts(child, name);
    }
    return found;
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
        click(window, shownItem(window, "scanButton"));
        QTRY_VERIFY(shownItem(window, "scannerCancel"));
        click(window, shownItem(window, "scannerCancel"));
        QTRY_VERIFY(!shownItem(window, "scannerCancel"));

        QGuiApplication::clipboard()->setText(computer->pairingCode());
        QQuickItem *paste = shownItem(window, "pasteButton");
        QVERIFY(paste);
        click(window, paste);

        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window, "mainTabs"), 15000);
        QVERIFY(client->isPaired());
        QVERIFY(!shownItem(window, "pairingScreen"));
        QQuickItem *bar = shownItem(window, "tabBar");
        QVERIFY(bar);
        QCOMPARE(texts(bar, QStringLiteral("tabTitle")), (QStringList{"Today", "Quill", "Mac", "Music", "More"}));
        QVERIFY(shownItem(window, "tabPage0"));
        QVERIFY(window->isExposed());
        screenshot(window, QStringLiteral("tabs.png"));

        click(window, shownItem(window, "tab2"));
        QTRY_VERIFY(shownItem(window, "tabPage2"));
        QVERIFY(!shownItem(window, "tabPage0"));
        QCOMPARE(haptics.played, (QList<QString>{"notice:success", "selection"}));
    }
};

QTEST_MAIN(AppEndToEndTest)
#include "tst_app_e2e.moc"
