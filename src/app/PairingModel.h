#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The pairing screen's state: scanning the code the computer shows, or pasting a copied one,
// then one pairing attempt at a time. Every failure ends in one visible message: `problem`, or
// the camera-blocked panel.
//
// A code is handed straight to the client and kept nowhere: not in a property, not in the
// defaults, not in a log. Only the key it carries is stored, in the keychain.
class PairingModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showScanner READ showScanner WRITE setShowScanner NOTIFY showScannerChanged)
    Q_PROPERTY(bool isPairing READ isPairing NOTIFY isPairingChanged)
    // The message line; its text may come from the computer, so it is shown as plain text.
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    Q_PROPERTY(bool hasProblem READ hasProblem NOTIFY problemChanged)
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
    QString problem() const { return m_problem.value_or(QString()); }
    bool hasProblem() const { return m_problem.has_value(); }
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
    void problemChanged();
    void cameraBlockedChanged();

private:
    QCoro::Task<void> attempt(QString code);
    void setPairing(bool pairing);
    void setProblem(std::optional<QString> problem);
    void setCameraBlocked(bool blocked);

    bool m_showScanner = false;
    bool m_isPairing = false;
    std::optional<QString> m_problem;
    bool m_cameraBlocked = false;
};
