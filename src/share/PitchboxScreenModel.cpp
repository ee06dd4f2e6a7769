/*
 * Turns the share model's picks into texts and cards for the sheet, and a drag or a wrist toss
 * into a send. Both gestures meet in toss(), which flies the stack off, waits for the flight and
 * then awaits the model's send; unless that ends in Sent, the stack comes back. Texts and cards
 * are not cached here: they are computed from the model at each read, and the signals forwarded in
 * the constructor tell the view when to read again.
 */
#include "PitchboxScreenModel.h"

#include "platform/Haptics.h"

#include <QVariantMap>

#include <cmath>
#include <utility>

namespace {

// The widest and tallest a card is drawn, and the narrowest and lowest.
constexpr qreal widest = 280;
constexpr qreal tallest = 330;
constexpr qreal narrowest = 90;
constexpr qreal lowest = 60;

} // namespace

// Fits the thumbnail to the full width first, and to the full height when that would be too tall:
// 700 by 350 gives 280 by 140, while 350 by 700 would be 560 high and so becomes 165 by 330.
QSizeF PitchboxScreenModel::cardSize(QSizeF thumb)
{
    // Written as a negated test so that NaN sizes are caught here too, before the division.
    if (!(thumb.width() > 0 && thumb.height() > 0))
        return {260, 240};
    const qreal aspect = thumb.width() / thumb.height();
    const qreal height = widest / aspect;
    if (height <= tallest)
        return {widest, std::round(std::max(height, lowest))};
    const qreal width = aspect * tallest;
    return {width <= narrowest ? narrowest : std::round(width), tallest};
}

PitchboxScreenModel::PitchboxScreenModel(ShareModel &model, platform::MotionSource &motion, QObject *parent)
    : ScreenModel(parent), m_model(&model), m_wrist(motion)
{
    m_wrist.setMemory(TossMotion::Memory::PerStart);
    connect(&model, &ShareModel::macNameChanged, this, &PitchboxScreenModel::textsChanged);
    connect(&model, &ShareModel::picksChanged, this, &PitchboxScreenModel::textsChanged);
    connect(&model, &ShareModel::picksChanged, this, &PitchboxScreenModel::cardsChanged);
}

PitchboxScreenModel::~PitchboxScreenModel() = default;

QString PitchboxScreenModel::subtitle() const
{
    return QStringLiteral("to ") + m_model->macName();
}

QString PitchboxScreenModel::sentLine() const
{
    return QStringLiteral("On ") + m_model->macName();
}

QString PitchboxScreenModel::sendLabel() const
{
    const int count = m_model->count();
    return count < 2 ? QStringLiteral("Send") : QStringLiteral("Send all ") + QString::number(count);
}

int PitchboxScreenModel::badge() const
{
    const int count = m_model->count();
    return count < 2 ? 0 : count;
}

QVariantList PitchboxScreenModel::cards() const
{
    QVariantList cards;
    const QList<SharePick> &picks = m_model->picks();
    // Picks past the fourth get no card, though badge() still counts them.
    for (int i = 0; i < std::min<int>(int(picks.size()), shownCards); ++i) {
        const SharePick &pick = picks[i];
        const QSizeF size = cardSize(pick.thumb.size());
        const QPointF offset = cardOffset(i);
        cards << QVariantMap{
            {QStringLiteral("key"), pick.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("width"), size.width()},
            {QStringLiteral("height"), size.height()},
            {QStringLiteral("angle"), cardAngle(i)},
            {QStringLiteral("x"), offset.x()},
            {QStringLiteral("y"), offset.y()},
            {QStringLiteral("z"), 10 - i},
            {QStringLiteral("hasFace"), !pick.thumb.isNull()},
            {QStringLiteral("symbol"),
             pick.kind == SharePick::Kind::Link ? QStringLiteral("link") : QStringLiteral("doc.fill")},
            {QStringLiteral("text"), pick.link.value_or(pick.name)},
            {QStringLiteral("video"), pick.kind == SharePick::Kind::Video},
        };
    }
    return cards;
}

QImage PitchboxScreenModel::face(int index) const
{
    const QList<SharePick> &picks = m_model->picks();
    return index >= 0 && index < picks.size() ? picks[index].thumb : QImage();
}

void PitchboxScreenModel::dragMoved(qreal dy)
{
    if (!m_model->canSend())
        return;
    m_stack.move(Motion::Follow, *m_drag.moved(0, dy), m_stack.isFlying());
}

void PitchboxScreenModel::dragEnded(qreal dy)
{
    // released() comes first so that the drag is ended even when the model cannot send.
    if (*m_drag.released(0, dy) && m_model->canSend()) {
        toss();
        return;
    }
    m_stack.move(Motion::Spring, 0, m_stack.isFlying());
}

void PitchboxScreenModel::toss()
{
    if (!m_model->canSend())
        return;
    platform::Haptics::shared().impact(platform::Haptics::Impact::Medium);
    m_stack.move(Motion::Fly, throwLift, true);
    // The flight's pause ends when the sheet goes: nothing is left to send from.
    flyAndSend(QPointer<PitchboxScreenModel>(this), sleeper(), life());
}

// Static, with its arguments held by value, because the view model may be destroyed during a wait;
// self is tested after each one.
QCoro::Task<void> PitchboxScreenModel::flyAndSend(QPointer<PitchboxScreenModel> self, Sleeper sleeper, CancelToken life)
{
    // An interrupted pause does not stop the send.
    co_await pauseWith(sleeper, flight, life);
    if (!self || !self->m_model)
        co_return;
    const QPointer<ShareModel> model = self->m_model;
    co_await model->send();
    if (self && model && model->stage() != ShareModel::Stage::Sent)
        self->m_stack.move(Motion::Follow, 0, false);
}

void PitchboxScreenModel::appeared()
{
    // toss() checks canSend() itself, so a wrist toss while a send is under way does nothing.
    m_wrist.start([this] { toss(); });
}

void PitchboxScreenModel::disappeared()
{
    m_wrist.stop();
}

void PitchboxScreenModel::setClock(platform::SteadyClock clock)
{
    ScreenModel::setClock(clock);
    m_drag.setClock(clock);
    // Moved from last, as the two calls above still need the clock.
    m_wrist.setClock(std::move(clock));
}
