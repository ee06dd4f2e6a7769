// kestrelphone: the phone companion of Kestrel, as a desktop program.

#include "DesktopBackends.h"
#include "ProgramNames.h"
#include "app/QrEngine.h"
#include "app/RootModel.h"
#include "camera/CameraAlerts.h"
#include "client/LinkClient.h"
#include "kit/ViewEngine.h"
#include "link/CryptoEngine.h"
#include "link/CurlEngine.h"
#include "platform/AudioEngine.h"
#include "platform/CameraEngine.h"
#include "platform/Defaults.h"
#include "platform/EngineLibrary.h"
#include "platform/EspeakEngine.h"
#include "platform/KeychainEngine.h"
#include "platform/LargeBuffers.h"
#include "platform/SamplerateEngine.h"
#include "platform/SecretServiceStore.h"
#include "platform/SensorEngine.h"
#include "platform/SingleLaunch.h"
#include "platform/SphinxEngine.h"
#include "sensors/HealthSync.h"
#include "sensors/PhoneLocator.h"
#include "sensors/PositionEngine.h"
#include "translate/LanguageEngine.h"
#include "translate/TesseractEngine.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstring>

// Imports every QML module of the subsystems.
#include "KestrelModules.h"

// libcurl brings GnuTLS in through its RTMP and LDAP libraries, which the program never uses (it
// speaks http and https through OpenSSL). Left alone, GnuTLS sets itself up as it is loaded (its
// random generator, the system's priorities, the PKCS #11 modules) and keeps some 800 KiB of that
// for the whole run; a user of it still sets it up by gnutls_global_init(). Exported from the
// program (see CMakeLists.txt), this answer replaces the library's own.
extern "C" __attribute__((visibility("default"))) int _gnutls_global_init_skip()
{
    return 1;
}

namespace {

// `kestrelphone --engines`: loads each engine library as a first use would and says which are
// missing, so an installed tree can be checked; 0 only when every one loads.
int checkEngines(int argc, char **argv)
{
    const QCoreApplication app(argc, argv);
    const std::pair<const char *, const char *> engines[] = {
        {platform::audioEngineFile, "kx_audio_engine"},
        {platform::cameraEngineFile, "kx_camera_engine"},
        {cryptoEngineFile, "kx_crypto_engine"},
        {curlEngineFile, "kx_curl_engine"},
        {platform::espeakEngineFile, "kx_espeak_engine"},
        {platform::keychainEngineFile, "kx_keychain_engine"},
        {languageEngineFile, "kx_detect_language"},
        {positionEngineFile, "kx_position_engine"},
        {qrEngineFile, "kx_read_qr_codes"},
        {platform::samplerateEngineFile, "kx_samplerate_engine"},
        {platform::sensorEngineFile, "kx_sensor_engine"},
        {platform::sphinxEngineFile, "kx_sphinx_engine"},
        {tesseractEngineFile, "kx_read_photo_text"},
    };
    bool all = true;
    for (const auto &[file, symbol] : engines) {
        const bool loaded = platform::engineFunction(file, symbol) != nullptr;
        std::printf("%s: %s\n", file, loaded ? "loaded" : "missing");
        all = all && loaded;
    }
    return all ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--engines") == 0)
        return checkEngines(argc, argv);
    platform::keepLargeBuffers();
    QGuiApplication app(argc, argv);
    nameKestrelPhone();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Kestrel"));
    QGuiApplication::setApplicationVersion(QStringLiteral(KX_VERSION));
    // A second copy would empty the staging folder under the first one's uploads.
    const platform::SingleLaunch launch;
    if (!launch.isOnly()) {
        std::fputs("Kestrel is already running.\n", stderr);
        return 1;
    }
    // One look on every desktop.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // What start-up changes in the settings (the first run's look) is written once the window's
    // first frame is out: no writer thread runs beside it.
    platform::Defaults &defaults = platform::Defaults::standard();
    defaults.holdWrites();

    // The desktop's backends, in place for the whole run.
    DesktopBackends backends;
    // The pairing key lives in the session's Secret Service, and nowhere else. It is read back
    // once the window's first frame is out (the root view asks).
    LinkClient client(std::make_shared<platform::SecretServiceStore>(), LinkClient::Restoring::WhenAsked);
    const LinkClient::Scope clientInPlace(client);

    // The alerts' first look at the notification permission connects to the session bus: made
    // once the pairing is read back, after the window's first frame, which waits for no bus.
    const auto setUpAlerts = [] { CameraAlerts::shared().setUp(); };
    if (client.isRestoring())
        QObject::connect(&client, &LinkClient::restoringChanged, &client, setUpAlerts, Qt::SingleShotConnection);
    else
        setUpAlerts();
    // Creating the locator starts location reporting when the user has it on; only a paired
    // phone has anyone to report to. The pairing is known once the keychain has answered, and
    // may come later in the run. Each report is followed by a check for camera movement.
    const auto locateWhenPaired = [&client] {
        if (client.isPaired())
            PhoneLocator::shared().setAfterReport([] { return CameraAlerts::shared().check(false); });
    };
    if (client.isRestoring())
        QObject::connect(&client, &LinkClient::restoringChanged, &client, locateWhenPaired, Qt::SingleShotConnection);
    else
        locateWhenPaired();
    QObject::connect(&client, &LinkClient::endpointChanged, &client, locateWhenPaired);
    // Held for the whole run, like the client; screens reach them as QML singletons.
    HealthSync::shared();
    // Silenced before the event loop's last deletions: a sound stream still open when the
    // program ends crashes Qt Multimedia.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &backends.speaker.object, &Speaker::stop);

    QQmlApplicationEngine engine;
    ViewEngine::setUp(engine);
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/App/Main.qml")));
    const auto releaseWrites = [&defaults] { defaults.releaseWrites(); };
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0))) {
        // On the turn after the frame, as the root view goes on; a window not drawn by then
        // (started minimised) has them written all the same.
        QObject::connect(window, &QQuickWindow::frameSwapped, &defaults, releaseWrites,
                         static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        QTimer::singleShot(RootModel::restoreAtTheLatest, &defaults, releaseWrites);
    } else {
        releaseWrites();
    }
    return app.exec();
}
