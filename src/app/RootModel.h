#pragma once

#include "platform/ScenePhase.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class LinkClient;

// What the root view shows, and its two start-up sequences: the steps of its first appearance
// and the steps on every later change of the scene phase. It shows nothing until the stored
// pairing has been read back, then the pairing screen or the tabs, following the pairing live.
class RootModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Face face READ face NOTIFY faceChanged)

public:
    enum class Face { Waiting, Pairing, Tabs };
    Q_ENUM(Face)

    static inline const QString healthAskedKey = QStringLiteral("health.autoAsked");

    explicit RootModel(QObject *parent = nullptr);

    Face face() const { return m_face; }

    // The root view is on screen for the first time: applies the persona look, then, once the
    // pairing is known, runs the paired start-up steps; from now on follows the scene phase.
    Q_INVOKABLE void appear();
    // The window's first frame is out: the client begins reading back the stored pairing, if it
    // waits to be asked (the program's does, so the keychain's libraries load after that frame).
    // A window not drawn within `restoreAtTheLatest` of appear() (started minimised) has it begun
    // then.
    Q_INVOKABLE void firstFrameShown();
    static constexpr std::chrono::milliseconds restoreAtTheLatest{2000};

signals:
    void faceChanged();

private:
    void updateFace();
    QCoro::Task<void> startPaired();
    void phaseChanged(platform::ScenePhase::Phase phase);

    QPointer<LinkClient> m_client;
    QPointer<platform::ScenePhase> m_phase;
    Face m_face = Face::Waiting;
    bool m_appeared = false;
};
