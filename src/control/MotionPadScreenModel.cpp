/*
 * Turns the motion pointer's state into the page's texts, and the page's touches and buttons into
 * input. Each text is worked out afresh when it is read, and one signal, textsChanged, tells QML
 * to read them all again. Walking, tapped keys and straightening go through the motion pointer,
 * while mouse clicks go straight to the shared PadSender. touchMoved() opens a touch, and
 * touchEnded() closes it and decides whether it was a click.
 */
#include "control/MotionPadScreenModel.h"

#include "control/PadSender.h"
#include "platform/Haptics.h"

#include "platform/SteadyClock.h"

#include <cmath>

MotionPadScreenModel::MotionPadScreenModel(QObject *parent)
    : MotionPadScreenModel(MotionPad::shared(), platform::steadySeconds, parent)
{
}

MotionPadScreenModel::MotionPadScreenModel(MotionPad &motion, platform::SteadyClock clock, QObject *parent)
    : ScreenModel(parent), m_motion(motion)
{
    setClock(std::move(clock));
    m_touchStart = steadyNow();
    // These are the five motion properties that status(), help(), symbol() and the walk texts read
    // between them. A text that comes to depend on another property needs its signal added here,
    // or QML keeps showing the old text.
    for (auto changed : {&MotionPad::styleChanged, &MotionPad::walkingChanged, &MotionPad::leaningChanged,
                         &MotionPad::touchingChanged, &MotionPad::holdToAimChanged})
        connect(&m_motion, changed, this, &MotionPadScreenModel::textsChanged);
}

MotionPadScreenModel::~MotionPadScreenModel()
{
    // The base destructor can no longer reach this class's disappeared(), so a model destroyed
    // while on screen has to stop the pointer itself.
    if (isOnScreen())
        m_motion.stop();
}

void MotionPadScreenModel::appeared()
{
    m_motion.start();
}

void MotionPadScreenModel::disappeared()
{
    m_motion.stop();
}

QString MotionPadScreenModel::status() const
{
    if (m_motion.style() == MotionPad::Style::Mouse) {
        if (m_motion.holdToAim() && !m_motion.touching())
            return QStringLiteral("Hold the screen to aim");
        return QStringLiteral("Point to move the pointer");
    }
    QStringList parts;
    if (m_motion.walking() == MotionPad::Walking::Forward)
        parts << QStringLiteral("Walking forward");
    else if (m_motion.walking() == MotionPad::Walking::Back)
        parts << QStringLiteral("Walking back");
    // Joins the walking part, so walking forward with a lean to "a" reads "Walking forward,
    // strafing left".
    if (m_motion.leaning())
        parts << (*m_motion.leaning() == u"a" ? QStringLiteral("strafing left") : QStringLiteral("strafing right"));
    if (parts.isEmpty())
        return QStringLiteral("Move the phone to look");
    return parts.join(QStringLiteral(", "));
}

QString MotionPadScreenModel::help() const
{
    if (m_motion.style() == MotionPad::Style::Game)
        return QStringLiteral("Turn and tilt to look. Push the phone forward to walk, pull back to stop or back up. "
                              "Lean to strafe. Tap to shoot, buttons for the rest.");
    return QStringLiteral("Turn and tilt the phone to move the pointer. Tap to click, double-tap to double-click. "
                          "Push forward or pull back to scroll.");
}

QString MotionPadScreenModel::symbol() const
{
    return m_motion.style() == MotionPad::Style::Game ? QStringLiteral("gamecontroller.fill")
                                                      : QStringLiteral("cursorarrow.motionlines");
}

QString MotionPadScreenModel::walkTitle() const
{
    // Walking back also shows "Stop", matching toggleWalking(), which goes to Still from either
    // direction.
    return m_motion.walking() == MotionPad::Walking::Still ? QStringLiteral("Walk") : QStringLiteral("Stop");
}

QString MotionPadScreenModel::walkSymbol() const
{
    return m_motion.walking() == MotionPad::Walking::Still ? QStringLiteral("figure.walk")
                                                           : QStringLiteral("stop.fill");
}

void MotionPadScreenModel::touchMoved()
{
    // Later changes of the same drag leave here, so m_touchStart keeps the time of the first one.
    if (m_motion.touching())
        return;
    m_motion.setTouching(true);
    m_touchStart = steadyNow();
}

void MotionPadScreenModel::touchEnded(double dx, double dy)
{
    m_motion.setTouching(false);
    // Both axes must stay under the limit: 0.1 s with a translation of (5, -3) clicks, while (12,
    // 0) does not.
    if (steadyNow() - m_touchStart < clickTime && std::abs(dx) < clickSlop && std::abs(dy) < clickSlop) {
        PadSender::shared().click(QStringLiteral("left"), 1);
        lightImpact();
    }
}

void MotionPadScreenModel::doubleTapped()
{
    PadSender::shared().click(QStringLiteral("left"), 2);
}

void MotionPadScreenModel::tapKey(const QString &name)
{
    lightImpact();
    m_motion.tapKey(name);
}

void MotionPadScreenModel::toggleWalking()
{
    lightImpact();
    const bool still = m_motion.walking() == MotionPad::Walking::Still;
    m_motion.setWalking(still ? MotionPad::Walking::Forward : MotionPad::Walking::Still);
}

void MotionPadScreenModel::click(const QString &button)
{
    lightImpact();
    PadSender::shared().click(button, 1);
}

void MotionPadScreenModel::straighten()
{
    lightImpact();
    m_motion.straighten();
    platform::Haptics::shared().selection();
}

void MotionPadScreenModel::lightImpact()
{
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
}
