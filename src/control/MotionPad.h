#pragma once

#include "control/PadInput.h"
#include "platform/MotionSource.h"
#include "platform/QmlShared.h"
#include "platform/Shared.h"
#include "platform/SteadyClock.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The phone waved at the computer as a pointer. In the air-mouse style turning and tilting moves
// the pointer and a push or pull scrolls; in the game style turning and tilting looks around, a
// push or pull walks (W / S held) and leaning strafes (A / D held). Every movement, click and key
// goes to the pad input; `held` mirrors the keys it was told are down, sent down again every
// second while running. Settings are read once and stored on every change. Main thread only.
class MotionPad : public QObject, public platform::Shared<MotionPad, MotionPad>
{
    Q_OBJECT
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)
    Q_PROPERTY(Walking walking READ walking NOTIFY walkingChanged)
    // "a", "d", or empty while not leaning.
    Q_PROPERTY(QString leaning READ leaningText NOTIFY leaningChanged)
    Q_PROPERTY(bool touching READ touching WRITE setTouching NOTIFY touchingChanged)
    Q_PROPERTY(Style style READ style WRITE setStyle NOTIFY styleChanged)
    Q_PROPERTY(Push push READ push WRITE setPush NOTIFY pushChanged)
    Q_PROPERTY(double sensitivity READ sensitivity WRITE setSensitivity NOTIFY sensitivityChanged)
    Q_PROPERTY(bool invertX READ invertX WRITE setInvertX NOTIFY invertXChanged)
    Q_PROPERTY(bool invertY READ invertY WRITE setInvertY NOTIFY invertYChanged)
    Q_PROPERTY(bool holdToAim READ holdToAim WRITE setHoldToAim NOTIFY holdToAimChanged)
    Q_PROPERTY(bool leanToStrafe READ leanToStrafe WRITE setLeanToStrafe NOTIFY leanToStrafeChanged)

public:
    enum class Style { Mouse, Game };
    Q_ENUM(Style)
    enum class Push { Walk, Scroll, Click, Off };
    Q_ENUM(Push)
    enum class Walking { Still, Forward, Back };
    Q_ENUM(Walking)

    static inline const QString styleKey = QStringLiteral("motion.style");
    static inline const QString pushKey = QStringLiteral("motion.push");
    static inline const QString sensitivityKey = QStringLiteral("motion.sensitivity");
    static inline const QString invertXKey = QStringLiteral("motion.invertX");
    static inline const QString invertYKey = QStringLiteral("motion.invertY");
    static inline const QString holdToAimKey = QStringLiteral("motion.holdToAim");
    static inline const QString leanKey = QStringLiteral("motion.lean");

    static constexpr double dt = 1 / platform::MotionSource::rate; // seconds per sample, as configured
    static constexpr double gain = 820;
    static constexpr double deadZone = 0.025;    // rad/s
    static constexpr double smoothing = 0.35;    // of the previous air-mouse value kept
    static constexpr double pushThreshold = 0.42; // g
    static constexpr double pushPause = 0.55;    // seconds
    static constexpr double leanOn = 0.38;       // radians
    static constexpr double leanOff = 0.25;
    static constexpr double pushScroll = 260;
    static constexpr int tapMs = 90;
    static constexpr int refreshMs = 1000;

    // Reads the settings. `source` and `input` must outlive it.
    MotionPad(platform::MotionSource &source, PadInput &input, QObject *parent = nullptr);
    // A tap whose key is still down lets go at once.
    ~MotionPad() override;

    void setClock(platform::SteadyClock clock) { m_clock = std::move(clock); }

    static QString styleName(Style style);
    static QString pushName(Push push);

    bool isRunning() const { return m_running; }
    Walking walking() const { return m_walking; }
    const std::optional<QString> &leaning() const { return m_leaning; }
    QString leaningText() const { return m_leaning.value_or(QString()); }
    bool touching() const { return m_touching; }
    void setTouching(bool touching);
    Style style() const { return m_style; }
    void setStyle(Style style);
    Push push() const { return m_push; }
    void setPush(Push push);
    double sensitivity() const { return m_sensitivity; }
    void setSensitivity(double sensitivity);
    bool invertX() const { return m_invertX; }
    void setInvertX(bool on);
    bool invertY() const { return m_invertY; }
    void setInvertY(bool on);
    bool holdToAim() const { return m_holdToAim; }
    void setHoldToAim(bool on);
    bool leanToStrafe() const { return m_leanToStrafe; }
    void setLeanToStrafe(bool on);
    // The keys sent down and not yet up, in the order they went down.
    const QList<QString> &held() const { return m_held; }

    // Device motion and the key refresher on; nothing without device motion.
    Q_INVOKABLE void start();
    // Both off, and every held key let go.
    Q_INVOKABLE void stop();
    Q_INVOKABLE void setWalking(MotionPad::Walking walking);
    // Holds or lets go of one key, sending only a change.
    Q_INVOKABLE void setKey(const QString &name, bool down);
    // Presses a key and lets it go 90 ms later, outside `held`.
    Q_INVOKABLE void tapKey(const QString &name);
    Q_INVOKABLE void releaseAll();
    // The next game sample's roll counts as upright ("Straighten").
    Q_INVOKABLE void straighten() { m_neutralRoll.reset(); }

signals:
    void runningChanged();
    void walkingChanged();
    void leaningChanged();
    void touchingChanged();
    void styleChanged();
    void pushChanged();
    void sensitivityChanged();
    void invertXChanged();
    void invertYChanged();
    void holdToAimChanged();
    void leanToStrafeChanged();

private:
    void update(const platform::MotionSample &sample);
    void pushed();
    void pulled();
    void setLean(std::optional<QString> key);
    void letGoOfLean();
    void applyDefaults();
    void refreshKeys();
    void store(const QString &key, const QVariant &value);

    platform::MotionSource &m_source;
    PadInput &m_input;
    platform::SteadyClock m_clock = platform::steadySeconds;
    QTimer m_keepAlive;

    bool m_running = false;
    Walking m_walking = Walking::Still;
    std::optional<QString> m_leaning;
    bool m_touching = false;
    Style m_style;
    Push m_push;
    double m_sensitivity;
    bool m_invertX;
    bool m_invertY;
    bool m_holdToAim;
    bool m_leanToStrafe;

    std::optional<double> m_neutralRoll;
    std::optional<double> m_lastPush;
    QList<QString> m_held;
    QList<QString> m_tapped; // tapped keys still down, first tapped first
    double m_smoothX = 0;
    double m_smoothY = 0;

    // The program's own: the shared device motion and sender, on a steady clock.
    friend class platform::Shared<MotionPad, MotionPad>;
    MotionPad();
};

// QML's MotionPad is the shared one.
struct MotionPadForeign : platform::QmlShared<MotionPad>
{
    Q_GADGET
    QML_FOREIGN(MotionPad)
    QML_SINGLETON
    QML_NAMED_ELEMENT(MotionPad)
};
