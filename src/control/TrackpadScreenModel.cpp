/*
 * Connects the trackpad page to the stored mode, the idle inhibitor and the shared PadSender. Each
 * inhibit() in appeared() is matched by one release() in leave(), reached from disappeared() or,
 * for a page destroyed while shown, from the destructor.
 */
#include "control/TrackpadScreenModel.h"

#include "client/LinkClient.h"
#include "control/PadSender.h"
#include "link/Words.h"
#include "platform/Defaults.h"
#include "platform/Haptics.h"
#include "platform/IdleInhibitor.h"

TrackpadScreenModel::TrackpadScreenModel(QObject *parent) : ScreenModel(parent)
{
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &TrackpadScreenModel::namesChanged);
    const QVariant stored = platform::standardDefaults()->value(modeKey);
    // Only a missing value falls back to "touch"; an unknown stored text is kept, and modeIndex()
    // then gives -1.
    m_mode = stored.isValid() ? stored.toString() : QStringLiteral("touch");
}

TrackpadScreenModel::~TrackpadScreenModel()
{
    // A page that has already disappeared has let go, and a second release() would have no
    // inhibit() to match.
    if (isOnScreen())
        leave();
}

void TrackpadScreenModel::appeared()
{
    platform::IdleInhibitor::shared().inhibit();
}

void TrackpadScreenModel::disappeared()
{
    leave();
}

void TrackpadScreenModel::leave()
{
    platform::IdleInhibitor::shared().release();
    PadSender::shared().sendKeptReleases();
}

void TrackpadScreenModel::setMode(const QString &mode)
{
    // Written even when the mode is unchanged, so choosing the default stores it too.
    platform::standardDefaults()->setValue(modeKey, mode);
    if (m_mode != mode) {
        m_mode = mode;
        emit modeChanged();
    }
}

int TrackpadScreenModel::modeIndex() const
{
    if (m_mode == u"touch")
        return 0;
    return isMotion() ? 1 : -1;
}

void TrackpadScreenModel::setFingers(int fingers)
{
    if (m_fingers != fingers) {
        m_fingers = fingers;
        emit fingersChanged();
    }
}

QString TrackpadScreenModel::hintTitle() const
{
    return m_fingers < 2 ? QStringLiteral("Trackpad") : QStringLiteral("Scrolling");
}

QString TrackpadScreenModel::hintSymbol() const
{
    return m_fingers < 2 ? QStringLiteral("hand.point.up.left") : QStringLiteral("hand.draw");
}

QString TrackpadScreenModel::placeholder()
{
    return QStringLiteral("Type on the ") + Words::computer();
}

void TrackpadScreenModel::clickButton(const QString &button)
{
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    PadSender::shared().click(button, 1);
}

void TrackpadScreenModel::submit(const QString &text)
{
    typeThenReturn(text);
}

// Takes the text by value, since the caller's reference may be gone once the coroutine waits.
// Waiting for the text before sending Return keeps the two in order.
QCoro::Task<void> TrackpadScreenModel::typeThenReturn(QString text)
{
    // Neither step throws, and neither needs the screen.
    co_await PadSender::shared().type(text);
    const QString key = QStringLiteral("Return");
    co_await PadSender::shared().typeKey(key);
}

void TrackpadScreenModel::deleteBackward()
{
    // Not waited for: the returned task is dropped and the key press goes on by itself.
    PadSender::shared().typeKey(QStringLiteral("BackSpace"));
}
