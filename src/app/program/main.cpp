// kestrelphone: the phone companion of Kestrel, as a desktop program.

#include "assistant/Speaker.h"
#include "camera/CameraAlerts.h"
#include "client/LinkClient.h"
#include "platform/AudioSession.h"
#include "platform/CameraAccess.h"
#include "platform/IdleInhibitor.h"
#include "platform/Permissions.h"
#include "platform/PocketSphinx.h"
#include "platform/QtAudioInput.h"
#include "platform/ScenePhase.h"
#include "platform/SecretServiceStore.h"
#include "platform/SensorMotionSource.h"
#include "sensors/HealthSync.h"
#include "sensors/PhoneLocator.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QUrl>

// Imports every QML module of the subsystems.
#include "KestrelModules.h"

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

    // The desktop's backends, in place for the whole run: nothing else chooses one.
    platform::DesktopScenePhase phase;
    const platform::ScenePhase::Scope phaseInPlace(phase);
    platform::DesktopCameraAccess camera;
    const platform::CameraAccess::Scope cameraInPlace(camera);
    platform::ScreenSaverInhibitor inhibitor;
    const platform::IdleInhibitor::Scope inhibitorInPlace(inhibitor);
    platform::SensorMotionSource motion;
    const platform::MotionSource::Scope motionInPlace(motion);
    DesktopAudioSession audioSession;
    const AudioSession::Scope audioSessionInPlace(audioSession);
    DesktopPermissions permissions;
    const Permissions::Scope permissionsInPlace(permissions);
    DesktopAudioInputs microphones;
    const AudioInputs::Scope microphonesInPlace(microphones);
    PocketSphinxRecognizers recognizers;
    const SpeechRecognizers::Scope recognizersInPlace(recognizers);
    // The pairing key lives in the session's Secret Service, and nowhere else.
    LinkClient client(std::make_shared<platform::SecretServiceStore>());
    const LinkClient::Scope clientInPlace(client);

    CameraAlerts::shared().setUp();
    // Creating the locator starts location reporting when the user has it on; only a paired
    // phone has anyone to report to. The pairing is known once the keychain has answered.
    const auto locateWhenPaired = [&client] {
        if (client.isPaired())
            PhoneLocator::shared();
    };
    if (client.isRestoring())
        QObject::connect(&client, &LinkClient::restoringChanged, &client, locateWhenPaired, Qt::SingleShotConnection);
    else
        locateWhenPaired();
    // Held for the whole run, like the client; screens reach them as QML singletons.
    HealthSync::shared();
    Speaker speaker(SpeechOutputs::desktop());
    const Speaker::Scope speakerInPlace(speaker);
    // Silenced before the event loop's last deletions: a sound stream still open when the
    // program ends crashes Qt Multimedia.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &speaker, &Speaker::stop);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/App/Main.qml")));
    return app.exec();
}
