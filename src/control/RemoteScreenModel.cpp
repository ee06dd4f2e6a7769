/*
 * Fetches snapshots in a loop and sends the user's actions, both as coroutines on the main thread.
 * m_loop cancels only the repeating, while m_visit cancels the snapshot request itself, so a loop
 * can be restarted without losing the fetch under way. An action ends with a fetch of its own,
 * which the m_fetching guard drops if another is running. Coroutines can outlast the model, so
 * they check a QPointer after each wait before touching members.
 */
#include "control/RemoteScreenModel.h"

#include "client/LinkClient.h"
#include "kit/PictureDecoder.h"
#include "link/CallOutcome.h"
#include "link/Words.h"
#include "platform/Haptics.h"
#include "platform/ScenePhase.h"
#include "wire/ComputerRecords.h"

#include <QCoroFuture>
#include <QPointer>

#include <cmath>
#include <span>

namespace {

QString unreadableText()
{
    return QStringLiteral("The ") + Words::computer() + QStringLiteral(" sent a picture this phone couldn't read.");
}

struct Chord
{
    const char *label;
    const char *combination;
};

constexpr Chord pcChords[] = {{"Start", "win"}, {"Alt Tab", "alt+Tab"}, {"Ctrl W", "ctrl+w"}, {"Alt F4", "alt+F4"}};
constexpr Chord macChords[] = {{"⌘Space", "cmd+space"}, {"⌘Tab", "cmd+Tab"}, {"⌘W", "cmd+w"}, {"⌘Q", "cmd+q"}};

} // namespace

RemoteScreenModel::RemoteScreenModel(QObject *parent) : ScreenModel(parent)
{
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &RemoteScreenModel::namesChanged);
    connect(&platform::ScenePhase::shared(), &platform::ScenePhase::phaseChanged, this, [this] {
        // A phase change that leaves the key as it was, such as one with refreshing switched off,
        // must not cost an extra snapshot.
        if (isOnScreen() && keepsRefreshing() != m_loopKey)
            restartLoop();
    });
}

RemoteScreenModel::~RemoteScreenModel()
{
    if (m_loop)
        m_loop->cancel();
    m_visit.cancel();
}

void RemoteScreenModel::appeared()
{
    // disappeared() cancelled the last visit's token, and fetch() does nothing under a cancelled
    // one, so the new token has to be in place before the loop starts.
    m_visit = CancelToken();
    restartLoop();
}

void RemoteScreenModel::disappeared()
{
    if (m_loop) {
        m_loop->cancel();
        m_loop.reset();
    }
    // A snapshot asked for (by the loop, a button or an action) is of no use once the page has
    // gone: its request ends now, and no picture of it is decoded.
    m_visit.cancel();
}

void RemoteScreenModel::setLive(bool live)
{
    if (m_live == live)
        return;
    m_live = live;
    emit liveChanged();
    if (isOnScreen())
        restartLoop();
}

void RemoteScreenModel::setMode(TapMode mode)
{
    if (m_mode != mode) {
        m_mode = mode;
        emit modeChanged();
    }
}

void RemoteScreenModel::setZoom(double zoom)
{
    if (m_zoom != zoom) {
        m_zoom = zoom;
        emit zoomChanged();
    }
}

void RemoteScreenModel::setTyped(const QString &typed)
{
    if (m_typed != typed) {
        m_typed = typed;
        emit typedChanged();
    }
}

QString RemoteScreenModel::placeholder()
{
    return QStringLiteral("Type on the ") + Words::computer();
}

QVariantList RemoteScreenModel::chords()
{
    QVariantList list;
    const bool pc = Words::isPC();
    for (const Chord &chord : pc ? std::span<const Chord>(pcChords) : std::span<const Chord>(macChords))
        list.append(QVariantMap{{QStringLiteral("label"), QString::fromUtf8(chord.label)},
                                {QStringLiteral("combination"), QString::fromUtf8(chord.combination)}});
    return list;
}

QString RemoteScreenModel::actionWord(TapMode mode)
{
    switch (mode) {
    case TapMode::DoubleClick:
        return QStringLiteral("doubleClick");
    case TapMode::RightClick:
        return QStringLiteral("rightClick");
    case TapMode::Click:
        // Shares the final return, so any value outside the enum is also sent as a plain click.
        break;
    }
    return QStringLiteral("click");
}

bool RemoteScreenModel::keepsRefreshing() const
{
    return m_live && platform::ScenePhase::shared().isActive();
}

// Puts a new loop in place of the old one, which stops at its next check of the token. The new
// loop asks for a snapshot before it looks at keepsRefreshing(), so even with refreshing off a
// restart asks for one.
void RemoteScreenModel::restartLoop()
{
    if (m_loop)
        m_loop->cancel();
    m_loop.emplace();
    m_loopKey = keepsRefreshing();
    loop(this, *m_loop);
}

// Static, with a QPointer and its own copy of the token, because the model may be destroyed or
// m_loop replaced during a wait. The pause counts from the end of a fetch: one that takes 0.3 s
// makes the next start 1.5 s after it began, so slow replies never pile up.
QCoro::Task<void> RemoteScreenModel::loop(QPointer<RemoteScreenModel> self, CancelToken cancel)
{
    co_await self->fetch();
    while (self && !cancel.isCancelled() && self->keepsRefreshing()) {
        co_await self->pause(refreshPause, cancel);
        if (!self || cancel.isCancelled())
            co_return;
        co_await self->fetch();
    }
}

QCoro::Task<void> RemoteScreenModel::fetch()
{
    // The flag is set before the first wait, so on the main thread no second caller can slip past
    // this check.
    if (m_fetching || m_visit.isCancelled())
        co_return;
    setFetching(true);
    QPointer<RemoteScreenModel> self(this);
    // A copy, because leaving and coming back during the wait puts a new token in m_visit, which
    // would make this old request look current.
    const CancelToken visit = m_visit;
    const CallOutcome<ScreenDTO> got = co_await outcomeOf(
        LinkClient::shared().call<ScreenDTO>(QStringLiteral("screen.get"), JSONObject(), getTimeout, visit));
    // A cancelled request is not a failure: the flag is reset and no problem is shown.
    if (got.cancelled || visit.isCancelled()) {
        if (self)
            setFetching(false);
        co_return;
    }
    std::optional<QString> failure = got.failure;
    std::optional<QImage> decoded;
    if (got.value) {
        const std::optional<QByteArray> bytes = got.value->jpeg.bytes();
        // Stays null both when the reply holds no usable bytes and when they do not decode; either
        // way the user gets the unreadable text.
        QImage picture;
        if (bytes)
            picture = co_await kit::decodePictureLater(*bytes, kit::PictureBounds::fromOutside(allocationLimitMB));
        if (picture.isNull())
            failure = unreadableText();
        else
            decoded = picture;
    }
    if (!self)
        co_return;
    // The page may also have gone during the decoding, so the token is checked again before the
    // picture is stored.
    if (visit.isCancelled()) {
        setFetching(false);
        co_return;
    }
    if (decoded) {
        m_picture = *decoded;
        emit pictureChanged();
        clearProblem();
    } else if (failure) {
        setProblem(*failure);
    }
    setFetching(false);
}

void RemoteScreenModel::refresh()
{
    // A QCoro task starts at once and runs on when the returned Task is dropped.
    fetch();
}

// Scales each axis by itself and rounds to the nearest pixel. A tap at (100, 50) on a 1600 × 800
// picture shown at 400 × 200 gives 100 / 400 * 1600 = 400 and 50 / 200 * 800 = 200.
std::optional<QPoint> RemoteScreenModel::pixelOf(QPointF tap, QSizeF shown, QSize picture)
{
    // Written as a negation so that NaN is refused along with zero and negative sizes, before the
    // division.
    if (!(shown.width() > 0) || !(shown.height() > 0))
        return std::nullopt;
    const double x = std::round(tap.x() / shown.width() * picture.width());
    const double y = std::round(tap.y() / shown.height() * picture.height());
    // Comparisons with NaN are false, so a coordinate that is not a number is refused here.
    if (!(x >= 0 && x <= picture.width() && y >= 0 && y <= picture.height()))
        return std::nullopt;
    return QPoint(int(x), int(y));
}

void RemoteScreenModel::tapped(double x, double y, double shownWidth, double shownHeight)
{
    const std::optional<QPoint> pixel = pixelOf({x, y}, {shownWidth, shownHeight}, m_picture.size());
    if (!pixel)
        return;
    // The marker is kept in the view's coordinates, not in picture pixels; actTask() removes it.
    setMarker(QPointF(x, y));
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    JSONObject params;
    params.emplace(QStringLiteral("action"), actionWord(m_mode));
    params.emplace(QStringLiteral("x"), double(pixel->x()));
    params.emplace(QStringLiteral("y"), double(pixel->y()));
    act(std::move(params));
    // Double and right click last for one tap. The reset comes after m_mode has gone into the
    // params, and a tap off the picture returns earlier and keeps the mode.
    setMode(TapMode::Click);
}

void RemoteScreenModel::act(JSONObject params)
{
    actTask(this, std::move(params), sleeper());
}

// Static and given its sleeper up front, so the action and its pause need nothing from a model
// that may be gone by then.
QCoro::Task<void> RemoteScreenModel::actTask(QPointer<RemoteScreenModel> self, JSONObject params, Sleeper sleeper)
{
    const CallOutcome<QString> done = co_await outcomeOf(
        LinkClient::shared().run(QStringLiteral("screen.do"), params, doTimeout));
    if (self)
        self->setProblem(done.failure.value_or(QString()));
    // The new token is never cancelled, so leaving the page does not cut the pause short; the
    // fetch below checks the visit itself.
    co_await pauseWith(sleeper, settle, CancelToken());
    if (!self)
        co_return;
    self->setMarker(std::nullopt);
    co_await self->fetch();
}

void RemoteScreenModel::pressKey(const QString &name)
{
    JSONObject params;
    params.emplace(QStringLiteral("action"), QStringLiteral("key"));
    params.emplace(QStringLiteral("text"), name);
    act(std::move(params));
}

void RemoteScreenModel::scroll(const QString &direction)
{
    JSONObject params;
    params.emplace(QStringLiteral("action"), QStringLiteral("scroll"));
    params.emplace(QStringLiteral("direction"), direction);
    params.emplace(QStringLiteral("amount"), 4.0);
    act(std::move(params));
}

void RemoteScreenModel::sendText()
{
    if (m_typed.isEmpty())
        return;
    // Copied first, since clearing the field empties m_typed. The field clears at once, without
    // waiting for the reply.
    const QString text = m_typed;
    setTyped(QString());
    JSONObject params;
    params.emplace(QStringLiteral("action"), QStringLiteral("type"));
    params.emplace(QStringLiteral("text"), text);
    act(std::move(params));
}

void RemoteScreenModel::setFetching(bool fetching)
{
    if (m_fetching != fetching) {
        m_fetching = fetching;
        emit fetchingChanged();
    }
}

void RemoteScreenModel::setMarker(std::optional<QPointF> marker)
{
    if (m_marker != marker) {
        m_marker = marker;
        emit markerChanged();
    }
}
