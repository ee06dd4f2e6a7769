// What QML calls a shared object is that object itself, never a second one of its own.

#include "support/FakeBattery.h"
#include "support/FakeLocationSource.h"
#include "support/FakeMotionSource.h"
#include "support/FakeSpeechOutputs.h"
#include "support/MemorySecretStore.h"
#include "support/TestSupport.h"

#include "app/HubLayout.h"
#include "assistant/Speaker.h"
#include "camera/CameraAlerts.h"
#include "client/LinkClient.h"
#include "control/MotionPad.h"
#include "control/PadSender.h"
#include "kit/AppLook.h"
#include "sensors/HealthSync.h"
#include "sensors/PhoneLocator.h"
#include "kit/ViewEngine.h"
#include "mypages/MyPages.h"
#include "sensors/HealthSync.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

#include "KestrelModules.h"

#include <functional>

using SharedObject = std::function<QObject *()>;
Q_DECLARE_METATYPE(SharedObject)

class QmlSingletonsTest : public QObject
{
    Q_OBJECT

    LinkClient client{std::make_shared<MemorySecretStore>()};
    LinkClient::Scope clientInPlace{client};
    FakeMotionSource motion;
    const platform::MotionSource::Scope motionInPlace{motion};
    FakeSpeechOutputs speech;
    Speaker speaker{speech.outputs()};
    const Speaker::Scope speakerInPlace{speaker};
    FakeLocationSource location;
    FakeBattery battery;
    QQmlEngine engine;

private slots:
    void initTestCase()
    {
        testsupport::clearDefaults();
        ViewEngine::setUp(engine);
    }

    void isTheSharedObject_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("name");
        QTest::addColumn<SharedObject>("shared");
        QTest::newRow("look") << "Kestrel.Kit"
                              << "AppLook" << SharedObject([] { return &AppLook::shared(); });
        QTest::newRow("hub") << "Kestrel.App"
                             << "HubLayout" << SharedObject([] { return &HubLayout::shared(); });
        QTest::newRow("health") << "Kestrel.Sensors"
                                << "HealthSync" << SharedObject([] { return &HealthSync::shared(); });
        QTest::newRow("locator") << "Kestrel.Sensors"
                                 << "PhoneLocator" << SharedObject([] { return &PhoneLocator::shared(); });
        QTest::newRow("motion") << "Kestrel.Control"
                                << "MotionPad" << SharedObject([] { return &MotionPad::shared(); });
        QTest::newRow("pad") << "Kestrel.Control"
                             << "PadSender" << SharedObject([] { return &PadSender::shared(); });
        QTest::newRow("speaker") << "Kestrel.Assistant"
                                 << "Speaker" << SharedObject([] { return &Speaker::shared(); });
        QTest::newRow("camera alerts") << "Kestrel.Camera"
                                       << "CameraAlerts" << SharedObject([] { return &CameraAlerts::shared(); });
        QTest::newRow("my pages") << "Kestrel.MyPages"
                                  << "MyPages" << SharedObject([] { return &MyPages::shared(); });
        QTest::newRow("client") << "Kestrel.Client"
                                << "LinkClient" << SharedObject([] { return &LinkClient::shared(); });
    }

    void isTheSharedObject()
    {
        QFETCH(QString, module);
        QFETCH(QString, name);
        QFETCH(SharedObject, shared);
        QQmlComponent component(&engine);
        const QString source =
            QStringLiteral("import QtQml\nimport %1\nQtObject { property var it: %2 }").arg(module, name);
        component.setData(source.toUtf8(), QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QObject *seen = qvariant_cast<QObject *>(object->property("it"));
        QVERIFY(seen);
        QCOMPARE(seen, shared());
        // The engine never owns it: it outlives every engine.
        QCOMPARE(QJSEngine::objectOwnership(seen), QJSEngine::CppOwnership);
    }
};

QTEST_MAIN(QmlSingletonsTest)
#include "tst_qml_singletons.moc"
