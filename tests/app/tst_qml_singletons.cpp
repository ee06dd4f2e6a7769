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
#include "camera/CameraSound.h"
#include "client/LinkClient.h"
#include "control/MotionPad.h"
#include "control/PadSender.h"
#include "kit/AppLook.h"
#include "sensors/HealthSync.h"
#include "sensors/PhoneLocator.h"
#include "kit/ViewEngine.h"
#include "mypages/MyPages.h"
#include "sensors/HealthSync.h"

#include <QDirIterator>
#include <QQmlComponent>
#include <QRegularExpression>
#include <QQmlEngine>
#include <QtTest>

#include "KestrelModules.h"

#include <functional>

using SharedObject = std::function<QObject *()>;
// Lets a std::function travel through a test data column, which stores its values as QVariant.
Q_DECLARE_METATYPE(SharedObject)

struct Singleton
{
    const char *tag;
    QString module;
    QString name;
    // A function and not a pointer, so that building the table creates no shared object; each is
    // looked up when its row is compared.
    SharedObject shared;
};

// A row for each wrapper of a shared object that QML reaches (platform::QmlShared).
const QList<Singleton> &singletons()
{
    static const QList<Singleton> rows{
        {"look", "Kestrel.Kit", "AppLook", [] { return &AppLook::shared(); }},
        {"hub", "Kestrel.App", "HubLayout", [] { return &HubLayout::shared(); }},
        {"health", "Kestrel.Sensors", "HealthSync", [] { return &HealthSync::shared(); }},
        {"locator", "Kestrel.Sensors", "PhoneLocator", [] { return &PhoneLocator::shared(); }},
        {"motion", "Kestrel.Control", "MotionPad", [] { return &MotionPad::shared(); }},
        {"pad", "Kestrel.Control", "PadSender", [] { return &PadSender::shared(); }},
        {"speaker", "Kestrel.Assistant", "Speaker", [] { return &Speaker::shared(); }},
        {"camera alerts", "Kestrel.Camera", "CameraAlerts", [] { return &CameraAlerts::shared(); }},
        {"camera sound", "Kestrel.Camera", "CameraSound", [] { return &CameraSound::shared(); }},
        {"my pages", "Kestrel.MyPages", "MyPages", [] { return &MyPages::shared(); }},
        {"client", "Kestrel.Client", "LinkClient", [] { return &LinkClient::shared(); }},
    };
    return rows;
}

// The classes that a wrapper in the headers under `folder` hands to QML.
QStringList wrappedIn(const QString &folder)
{
    // Captures the class name between the angle brackets, which must be a single plain word: the
    // wrapper for AppLook gives "AppLook".
    static const QRegularExpression wrapper(QStringLiteral(R"(platform::QmlShared<(\w+)>)"));
    QStringList found;
    QDirIterator headers(folder, {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (headers.hasNext()) {
        QFile header(headers.next());
        if (!header.open(QIODevice::ReadOnly))
            continue;
        for (const QRegularExpressionMatch &match : wrapper.globalMatch(QString::fromUtf8(header.readAll())))
            found << match.captured(1);
    }
    // A class wrapped in two places is listed twice, which does no harm as the names are only
    // looked up in the table.
    return found;
}

class QmlSingletonsTest : public QObject
{
    Q_OBJECT

    LinkClient client{std::make_shared<MemorySecretStore>()};
    LinkClient::Scope clientInPlace{client};
    FakeMotionSource motion;
    const platform::MotionSource::Scope motionInPlace{motion};
    FakeSpeechOutputs speech;
    // Built over the fake outputs, so it must be declared after them.
    Speaker speaker{speech.outputs()};
    const Speaker::Scope speakerInPlace{speaker};
    FakeLocationSource location;
    FakeBattery battery;
    QQmlEngine engine;

private slots:
    // Runs once for the whole class, so the rows share one engine. The defaults are cleared first,
    // before the engine's setup or a row can read what an earlier run stored.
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
        for (const Singleton &row : singletons())
            QTest::newRow(row.tag) << row.module << row.name << row.shared;
    }

    void isTheSharedObject()
    {
        QFETCH(QString, module);
        QFETCH(QString, name);
        QFETCH(SharedObject, shared);
        QQmlComponent component(&engine);
        // For the "look" row this imports Kestrel.Kit and sets "it" to AppLook. QtQml supplies
        // QtObject, and a var property can hold whichever object the name stands for.
        const QString source =
            QStringLiteral("import QtQml\nimport %1\nQtObject { property var it: %2 }").arg(module, name);
        component.setData(source.toUtf8(), QUrl());
        // The caller owns what create() returns. Only the small QtObject goes with this pointer,
        // not the shared object it refers to.
        std::unique_ptr<QObject> object(component.create());
        // create() gives null when the source does not compile, for example when the module is
        // unknown; the error string then says why.
        QVERIFY2(object, qPrintable(component.errorString()));
        QObject *seen = qvariant_cast<QObject *>(object->property("it"));
        QVERIFY(seen);
        // Compares addresses, so a second object in the very same state would still fail.
        QCOMPARE(seen, shared());
        // The engine never owns it: it outlives every engine.
        QCOMPARE(QJSEngine::objectOwnership(seen), QJSEngine::CppOwnership);
    }

    // A new wrapper cannot go unchecked: the table has a row for each class one hands out.
    void everyWrapperHasARow()
    {
        // The headers are read from the source tree while the test runs, so that folder has to be
        // present then.
        const QStringList wrapped = wrappedIn(QStringLiteral(KX_SOURCE_DIR));
        // With an empty list the loop below would pass without checking anything.
        QVERIFY(wrapped.contains(QStringLiteral("AppLook"))); // the headers were read
        QStringList rows;
        for (const Singleton &row : singletons())
            rows << row.name;
        // Looks one way only, from wrapper to row. A row whose name QML does not know fails in
        // isTheSharedObject() instead.
        for (const QString &name : wrapped)
            QVERIFY2(rows.contains(name), qPrintable(name + " has no row"));
    }
};

QTEST_MAIN(QmlSingletonsTest)
#include "tst_qml_singletons.moc"
