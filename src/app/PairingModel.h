#pragma once

#include "client/ScreenModel.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The pairing screen's state: scanning the code the computer shows, or pasting a copied one,
// then one pairing attempt at a time. Every failure ends in one visible message: `problem`, or
// the camera-blocked panel. The problem's text may come from the computer, so it is shown as plain
// text.
//
// A code is handed straight to the client and kept nowhere: not in a property, not in the
// defaults, not in a log. Only the key it carries is stored, in the keychain.
class PairingModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showScanner READ showScanner WRITE setShowScanner NOTIFY showScannerChanged)
    Q_PROPERTY(bool isPairing READ isPairing NOTIFY isPairingChanged)
    Q_PROPERTY(bool cameraBlocked READ cameraBlocked NOTIFY cameraBlockedChanged)

public:
    static inline const QString noCamera = QStringLiteral(
        "This device has no camera. On your computer, choose Copy the code instead, then tap Paste a code here.");
    static inline const QString emptyClipboard = QStringLiteral(
        "There's nothing on the clipboard. In the pairing window on your computer, choose Copy the code instead, "
        "then try again.");

    explicit PairingModel(QObject *parent = nullptr);

    bool showScanner() const { return m_showScanner; }
    void setShowScanner(bool show);
    bool isPairing() const { return m_isPairing; }
    bool cameraBlocked() const { return m_cameraBlocked; }

    // Opens the scanner, or shows why it cannot open.
    Q_INVOKABLE void startScanning();
    // Pairs with the clipboard's text as it stands.
    Q_INVOKABLE void pasteCode();
    // The scanner read a code: it closes, then the pairing starts.
    Q_INVOKABLE void scanned(const QString &code);
    // One pairing attempt; ignored while one runs.
    Q_INVOKABLE void pair(const QString &code);
    // This program's camera switch in the system settings, where the system has one.
    Q_INVOKABLE void openSettings();

signals:
    void showScannerChanged();
    void isPairingChanged();
    void cameraBlockedChanged();

private:
    QCoro::Task<void> attempt(QString code);
    void setPairing(bool pairing);
    void setCameraBlocked(bool blocked);

    bool m_showScanner = false;
    bool m_isPairing = false;
    bool m_cameraBlocked = false;
};
