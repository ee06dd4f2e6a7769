// kestrelphone: the phone companion of Kestrel, as a desktop program.

#include "assistant/Speaker.h"
#include "camera/CameraAlerts.h"
#include "client/LinkClient.h"
#include "sensors/HealthSync.h"
#include "sensors/PhoneLocator.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Kestrel_AppPlugin)
Q_IMPORT_QML_PLUGIN(Kestrel_ClientPlugin)
Q_IMPORT_QML_PLUGIN(Kestrel_SensorsPlugin)
Q_IMPORT_QML_PLUGIN(Kestrel_AssistantPlugin)

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // The defaults file is named after these: set before anything reads a setting.
    QGuiApplication::setOrganizationName(QStringLiteral("Kestrel"));
    QGuiApplication::setApplicationName(QStringLiteral("KestrelPhone"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Kestrel"));
    QGuiApplication::setApplicationVersion(QStringLiteral(KX_VERSION));
    // One look on every desktop.
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    CameraAlerts::shared().setUp();
    LinkClient &client = LinkClient::shared();
    // Creating the locator starts location reporting when the user has it on; only a paired
    // phone has anyone to report to. The pairing is known once the keychain has answered.
    const auto locateWhenPaired = [&client] {
        if (client.isPaired())
            PhoneLocator::shared();
    };
    if (client.isRestoring())
        QObject::connect(&client, &LinkClient::restoringChanged, &client, locateWhenPaired,
                         Qt::SingleShotConnection);
    else
        locateWhenPaired();
    // Held for the whole run, like the client; screens reach them as QML singletons.
    HealthSync::shared();
    Speaker &speaker = Speaker::shared();
    // Silenced before the event loop's last deletions: a sound stream still open when the
    // program ends crashes Qt Multimedia.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &speaker, &Speaker::stop);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
                     Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/App/Main.qml")));
    return app.exec();
}
