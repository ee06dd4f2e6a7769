/*
 * Turns the phone's motion samples into pointer moves, scrolls, clicks and key presses on a
 * PadInput. Each sample goes through update(), which works out turning, a push or pull and, in
 * game style, a sideways lean. Keys held for walking and leaning pass through setKey() into
 * m_held, are sent again on a timer while the pad runs, and are let go together by releaseAll();
 * tapped keys have a list of their own. Settings are read at construction and stored by their
 * setters.
 */
#include "control/MotionPad.h"

#include "control/PadSender.h"
#include "platform/Defaults.h"
#include "platform/Haptics.h"

#include <algorithm>
#include <cmath>

using platform::MotionVector;

namespace {

// These names are saved in the settings and indexed by the enum's value, so their order must match
// Style and Push, and a reworded name no longer matches what was saved.
const QList<QString> styleNames{QStringLiteral("mouse"), QStringLiteral("game")};
const QList<QString> pushNames{QStringLiteral("walk"), QStringLiteral("scroll"), QStringLiteral("click"),
                               QStringLiteral("off")};

double deadZoned(double v)
{
    if (std::abs(v) < MotionPad::deadZone)
        return 0;
    // Takes the dead zone off the rate, so movement grows from 0 at the edge without a jump: a
    // rate 0.1 past the edge gives 0.1.
    return v > 0 ? v - MotionPad::deadZone : v + MotionPad::deadZone;
}

} // namespace

MotionPad::MotionPad(platform::MotionSource &source, PadInput &input, QObject *parent)
    : QObject(parent), m_source(source), m_input(input)
{
    const auto defaults = platform::standardDefaults();
    // The fields are set directly, not through the setters, so loading stores nothing and
    // setStyle() can't replace the saved push choice.
    m_style = defaults->value(styleKey).toString() == styleNames[1] ? Style::Game : Style::Mouse;
    const qsizetype push = pushNames.indexOf(defaults->value(pushKey).toString());
    // indexOf gives -1 for a missing or unknown name, which becomes Scroll.
    m_push = push < 0 ? Push::Scroll : Push(push);
    const double sensitivity = platform::storedDouble(*defaults, sensitivityKey).value_or(0);
    // 0 stands for no saved value, so a saved 0 also loads as 1.
    m_sensitivity = sensitivity == 0 ? 1.0 : sensitivity;
    m_invertX = platform::storedBool(*defaults, invertXKey).value_or(false);
    m_invertY = platform::storedBool(*defaults, invertYKey).value_or(false);
    m_holdToAim = platform::storedBool(*defaults, holdToAimKey).value_or(false);
    m_leanToStrafe = platform::storedBool(*defaults, leanKey).value_or(true);

    m_keepAlive.setInterval(refreshMs);
    connect(&m_keepAlive, &QTimer::timeout, this, &MotionPad::refreshKeys);
    connect(&m_source, &platform::MotionSource::sampled, this, &MotionPad::update);
}

MotionPad::~MotionPad()
{
    // The timers of tapKey() don't fire once this object is gone, so taps still waiting for their
    // release get it here.
    for (const QString &name : std::as_const(m_tapped))
        m_input.key(name, false);
}

MotionPad::MotionPad() : MotionPad(platform::MotionSource::shared(), PadSender::shared()) {}

QString MotionPad::styleName(Style style)
{
    return styleNames[int(style)];
}

QString MotionPad::pushName(Push push)
{
    return pushNames[int(push)];
}

void MotionPad::start()
{
    if (m_running || !m_source.isAvailable())
        return;
    m_running = true;
    // The next sample that measures lean sets a new neutral, so leaning counts from how the phone
    // is held then.
    m_neutralRoll.reset();
    m_source.start();
    m_keepAlive.start();
    emit runningChanged();
}

void MotionPad::stop()
{
    // Stopping and releasing happen even when the pad isn't running; only the signal depends on
    // m_running.
    m_source.stop();
    m_keepAlive.stop();
    if (m_running) {
        m_running = false;
        emit runningChanged();
    }
    releaseAll();
}

void MotionPad::update(const platform::MotionSample &sample)
{
    const MotionVector &g = sample.gravity;
    // The lower limit keeps a zero gravity vector from causing a division by zero.
    const double n = std::max(std::sqrt(g.dot(g)), 0.0001);
    const MotionVector down{g.x / n, g.y / n, g.z / n};
    // Forward changes with the grip so that pitch keeps its axis: down (0, 0, -1) takes (0, 1, 0),
    // down (0, -1, 0) takes (0, 0, -1), and forward.cross(down) is (-1, 0, 0) for both.
    const MotionVector forward = std::abs(down.y) < std::abs(down.z) ? MotionVector{0, 1, 0} : MotionVector{0, 0, -1};
    const double yaw = sample.rotationRate.dot(down);
    const double pitch = sample.rotationRate.dot(forward.cross(down));

    // dt is a constant, not measured, so pointer speed depends on how often samples arrive.
    double dx = gain * m_sensitivity * dt * deadZoned(yaw);
    double dy = gain * m_sensitivity * dt * deadZoned(pitch);
    if (m_invertX)
        dx = -dx;
    if (m_invertY)
        dy = -dy;
    if (m_style == Style::Mouse) {
        // Mixes this sample with the last smoothed move. It also runs while hold-to-aim blocks
        // sending, so the value is current when a touch begins.
        m_smoothX = (1 - smoothing) * dx + smoothing * m_smoothX;
        m_smoothY = (1 - smoothing) * dy + smoothing * m_smoothY;
        dx = m_smoothX;
        dy = m_smoothY;
    }
    if (!(m_holdToAim && !m_touching) && (dx != 0 || dy != 0))
        m_input.moveRaw(dx, dy);

    const double jolt = sample.userAcceleration.dot(forward);
    const double now = m_clock();
    // The pause counts from the last jolt acted on, so the opposite jolt as the hand stops, if
    // within it, isn't taken for a second gesture.
    if (std::abs(jolt) > pushThreshold && (!m_lastPush || now - *m_lastPush > pushPause) && m_push != Push::Off) {
        m_lastPush = now;
        if (jolt > 0)
            pushed();
        else
            pulled();
    }

    if (m_style != Style::Game || !m_leanToStrafe)
        return;
    // Rounding can carry down.x slightly past 1, where asin would give NaN.
    const double roll = std::asin(std::clamp(down.x, -1.0, 1.0));
    if (!m_neutralRoll)
        m_neutralRoll = roll;
    const double d = roll - *m_neutralRoll;
    // An angle between leanOff and leanOn changes nothing, so a lean held near the limit doesn't
    // keep pressing and releasing the key.
    if (d > leanOn)
        setLean(QStringLiteral("d"));
    else if (d < -leanOn)
        setLean(QStringLiteral("a"));
    else if (std::abs(d) < leanOff)
        letGoOfLean();
}

void MotionPad::pushed()
{
    switch (m_push) {
    case Push::Walk:
        // A push while walking back only stops; the next one walks forward. pulled() mirrors this.
        setWalking(m_walking == Walking::Back ? Walking::Still : Walking::Forward);
        break;
    case Push::Scroll:
        m_input.scrollRaw(0, pushScroll);
        break;
    case Push::Click:
        m_input.click(QStringLiteral("left"), 1);
        break;
    case Push::Off:
        break;
    }
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
}

void MotionPad::pulled()
{
    switch (m_push) {
    case Push::Walk:
        setWalking(m_walking == Walking::Forward ? Walking::Still : Walking::Back);
        break;
    case Push::Scroll:
        m_input.scrollRaw(0, -pushScroll);
        break;
    case Push::Click:
        m_input.click(QStringLiteral("right"), 1);
        break;
    case Push::Off:
        break;
    }
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
}

void MotionPad::setKey(const QString &name, bool down)
{
    // A key goes down once however often it is asked for, and goes up only if it was held.
    if (down && !m_held.contains(name)) {
        m_held.append(name);
        m_input.key(name, true);
    } else if (!down && m_held.removeOne(name)) {
        m_input.key(name, false);
    }
}

void MotionPad::setWalking(Walking walking)
{
    if (walking == m_walking)
        return;
    m_walking = walking;
    emit walkingChanged();
    setKey(QStringLiteral("w"), walking == Walking::Forward);
    setKey(QStringLiteral("s"), walking == Walking::Back);
}

void MotionPad::setLean(std::optional<QString> key)
{
    if (key == m_leaning)
        return;
    m_leaning = key;
    emit leaningChanged();
    // An empty key equals neither name, so both are let go.
    setKey(QStringLiteral("a"), key == QLatin1String("a"));
    setKey(QStringLiteral("d"), key == QLatin1String("d"));
    if (key)
        platform::Haptics::shared().selection();
}

void MotionPad::letGoOfLean()
{
    if (m_leaning)
        setLean(std::nullopt);
}

void MotionPad::tapKey(const QString &name)
{
    m_input.key(name, true);
    m_tapped.append(name);
    // Every tap waits the same tapMs, so releases fall due in the order of the taps and the first
    // name is the right one.
    QTimer::singleShot(tapMs, this, [this] { m_input.key(m_tapped.takeFirst(), false); });
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
}

void MotionPad::releaseAll()
{
    // The list is emptied before the releases go out, so nothing they set off still finds a key
    // held. Walking and lean are then reset directly, as their keys are already up.
    const QList<QString> held = m_held;
    m_held.clear();
    for (const QString &name : held)
        m_input.key(name, false);
    if (m_walking != Walking::Still) {
        m_walking = Walking::Still;
        emit walkingChanged();
    }
    if (m_leaning) {
        m_leaning.reset();
        emit leaningChanged();
    }
}

void MotionPad::refreshKeys()
{
    // Goes to the input directly, because setKey() ignores a key that is already held.
    for (const QString &name : std::as_const(m_held))
        m_input.key(name, true);
}

void MotionPad::setTouching(bool touching)
{
    if (m_touching == touching)
        return;
    m_touching = touching;
    emit touchingChanged();
}

void MotionPad::setStyle(Style style)
{
    if (m_style != style) {
        m_style = style;
        emit styleChanged();
    }
    store(styleKey, styleName(style));
    // Choosing the current style again also puts the push choice back to that style's default and
    // stores it.
    applyDefaults();
    releaseAll();
}

void MotionPad::applyDefaults()
{
    setPush(m_style == Style::Mouse ? Push::Scroll : Push::Walk);
}

void MotionPad::setPush(Push push)
{
    if (m_push != push) {
        m_push = push;
        emit pushChanged();
    }
    store(pushKey, pushName(push));
    // Without Walk, no push or pull can end a walk any more, so it ends here.
    if (push != Push::Walk)
        setWalking(Walking::Still);
}

void MotionPad::setSensitivity(double sensitivity)
{
    if (m_sensitivity != sensitivity) {
        m_sensitivity = sensitivity;
        emit sensitivityChanged();
    }
    store(sensitivityKey, sensitivity);
}

void MotionPad::setInvertX(bool on)
{
    if (m_invertX != on) {
        m_invertX = on;
        emit invertXChanged();
    }
    store(invertXKey, on);
}

void MotionPad::setInvertY(bool on)
{
    if (m_invertY != on) {
        m_invertY = on;
        emit invertYChanged();
    }
    store(invertYKey, on);
}

void MotionPad::setHoldToAim(bool on)
{
    if (m_holdToAim != on) {
        m_holdToAim = on;
        emit holdToAimChanged();
    }
    store(holdToAimKey, on);
}

void MotionPad::setLeanToStrafe(bool on)
{
    if (m_leanToStrafe != on) {
        m_leanToStrafe = on;
        emit leanToStrafeChanged();
    }
    store(leanKey, on);
    // With leaning off, update() returns before it could let go of the key, so that is done here.
    if (!on && m_leaning) {
        m_leaning.reset();
        emit leaningChanged();
        setKey(QStringLiteral("a"), false);
        setKey(QStringLiteral("d"), false);
    }
}

void MotionPad::store(const QString &key, const QVariant &value)
{
    platform::standardDefaults()->setValue(key, value);
}
