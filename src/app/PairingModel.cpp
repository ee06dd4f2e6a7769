/*
 * Drives the pairing screen: a code arrives from the scanner or the clipboard, and both ways meet
 * in `pair`, which lets one attempt run at a time. The attempt is a coroutine that awaits the link
 * client and then reports back through the model's problem text and pairing flag. Camera
 * permission is settled before the scanner shows.
 */
#include "app/PairingModel.h"

#include "client/LinkClient.h"
#include "platform/CameraAccess.h"
#include "platform/Haptics.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPointer>

namespace {
const QString unexpected = QStringLiteral("Pairing didn't work. Try again.");
} // namespace

PairingModel::PairingModel(QObject *parent) : ScreenModel(parent) {}

void PairingModel::setShowScanner(bool show)
{
    if (show == m_showScanner)
        return;
    m_showScanner = show;
    emit showScannerChanged();
}

void PairingModel::startScanning()
{
    clearProblem();
    setCameraBlocked(false);
    platform::CameraAccess &camera = platform::CameraAccess::shared();
    if (!camera.hasCamera()) {
        setProblem(noCamera);
        return;
    }
    switch (camera.status()) {
    case platform::CameraAccess::Status::NotDetermined: {
        // The user may leave the screen before answering the permission prompt, so the callback
        // holds a guarded pointer and does nothing once the model is gone.
        QPointer<PairingModel> self(this);
        camera.requestAccess([self](bool granted) {
            if (!self)
                return;
            if (granted)
                self->setShowScanner(true);
            else
                self->setCameraBlocked(true);
        });
        return;
    }
    case platform::CameraAccess::Status::Authorized:
        setShowScanner(true);
        return;
    // Asking again is no use in these states, so the screen is told that the camera is blocked and
    // no request is made.
    case platform::CameraAccess::Status::Denied:
    case platform::CameraAccess::Status::Restricted:
        setCameraBlocked(true);
        return;
    }
}

void PairingModel::pasteCode()
{
    clearProblem();
    // As it stands: the client trims.
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty()) {
        setProblem(emptyClipboard);
        return;
    }
    pair(text);
}

void PairingModel::scanned(const QString &code)
{
    // The scanner closes even when an attempt is already running and `pair` ignores this code.
    setShowScanner(false);
    pair(code);
}

void PairingModel::pair(const QString &code)
{
    if (m_isPairing)
        return;
    // Set before the attempt starts, so a second code arriving while it waits is turned away by
    // the check above.
    setPairing(true);
    clearProblem();
    attempt(code);
}

// The code is taken by value so that the coroutine owns it across the suspension; a reference
// could outlive the caller's string.
QCoro::Task<void> PairingModel::attempt(QString code)
{
    QPointer<PairingModel> self(this);
    std::optional<QString> failure;
    try {
        co_await LinkClient::shared().pair(std::move(code));
    } catch (const UserFacingError &error) {
        failure = error.userText();
    } catch (const std::exception &) {
        failure = unexpected;
    }
    // The attempt outlives the screen: a pairing that succeeds replaces it with the tabs.
    if (!failure)
        platform::Haptics::shared().notify(platform::Haptics::Notice::Success);
    // Members may be touched only after this check, since the model can be destroyed during the
    // await. The success haptic above needs no model, so it plays either way, while a failure with
    // no screen left is dropped.
    if (!self)
        co_return;
    if (failure)
        self->setProblem(std::move(*failure));
    // Reached after success and failure alike; without it `pair` would refuse every later code.
    self->setPairing(false);
}

void PairingModel::openSettings()
{
    const QUrl page = platform::CameraAccess::shared().settingsPage();
    // Where there is no settings page to open, the call does nothing.
    if (page.isValid() && !page.isEmpty())
        QDesktopServices::openUrl(page);
}

void PairingModel::setPairing(bool pairing)
{
    if (pairing == m_isPairing)
        return;
    m_isPairing = pairing;
    emit isPairingChanged();
}

void PairingModel::setCameraBlocked(bool blocked)
{
    if (blocked == m_cameraBlocked)
        return;
    m_cameraBlocked = blocked;
    emit cameraBlockedChanged();
}
