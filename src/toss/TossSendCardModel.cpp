/*
 * Turns drags, wrist tosses and picked sources into calls on the shared sender, and the sender's
 * state back into texts for the card. The picks live in the sender, so this model keeps no copy
 * and folds four of the sender's signals into `changed`. A thrown drag and a wrist toss both end
 * in toss(), which flies the stack at once and leaves the upload to a coroutine that can outlive
 * the page.
 */
#include "TossSendCardModel.h"

#include "client/LinkClient.h"
#include "platform/Defaults.h"
#include "platform/Haptics.h"
#include "platform/PickedItem.h"
#include "toss/TossSender.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStandardPaths>

#include <cmath>
#include <utility>

using platform::Haptics;

TossSendCardModel::TossSendCardModel(platform::MotionSource &motion, QObject *parent)
    : ScreenModel(parent), m_sender(TossSender::shared()), m_wrist(motion), m_papers(new TossPapers(m_sender, this))
{
    // A setting never stored counts as on.
    m_wristToss = platform::storedBool(*platform::standardDefaults(), wristKey).value_or(true);
    for (const auto signal : {&TossSender::picksChanged, &TossSender::sendingChanged, &TossSender::loadingChanged,
                              &TossSender::statusChanged})
        connect(&m_sender, signal, this, &TossSendCardModel::changed);
    // toTitle reads the computer's name from the link client, so a new name has to refresh the
    // card too.
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &TossSendCardModel::changed);
    connect(&m_stack, &fling::PaperStack::stackChanged, this, &TossSendCardModel::stackScaleChanged);
}

void TossSendCardModel::setClock(platform::SteadyClock clock)
{
    // The clock is copied twice and moved only into its last taker; moved earlier, it would reach
    // the others empty.
    ScreenModel::setClock(clock);
    m_drag.setClock(clock);
    m_wrist.setClock(std::move(clock));
}

bool TossSendCardModel::tosses(double translation, double velocity)
{
    return dragRules.throws(translation, velocity);
}

int TossSendCardModel::pickCount() const
{
    return int(m_sender.picks().size());
}

bool TossSendCardModel::isSending() const
{
    return m_sender.isSending();
}

bool TossSendCardModel::isLoading() const
{
    return m_sender.isLoading();
}

QString TossSendCardModel::status() const
{
    return m_sender.status().value_or(QString());
}

bool TossSendCardModel::clearShown() const
{
    return pickCount() > 0 && !isSending();
}

QString TossSendCardModel::sendLabel() const
{
    if (isSending())
        return QStringLiteral("Sending…");
    return pickCount() == 1 ? QStringLiteral("Send it") : QStringLiteral("Send all %1").arg(pickCount());
}

QString TossSendCardModel::hint() const
{
    return isSending() ? QStringLiteral("Sending…") : QStringLiteral("Toss up to send");
}

QString TossSendCardModel::toTitle() const
{
    return QStringLiteral("To ") + LinkClient::shared().macName();
}

qreal TossSendCardModel::stackScale() const
{
    // A lift of -100 gives 1 - 0.04 = 0.96; from 200 points either way the scale stays at 0.92,
    // until a flight makes it 0.7.
    return m_stack.isFlying() ? 0.7 : 1 - std::min(std::abs(m_stack.lift()) / 2500, 0.08);
}

void TossSendCardModel::setWristToss(bool on)
{
    if (m_wristToss == on)
        return;
    m_wristToss = on;
    platform::standardDefaults()->setValue(wristKey, on);
    emit wristTossChanged();
    watchWrist();
}

QUrl TossSendCardModel::picturesFolder() const
{
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

QStringList TossSendCardModel::photoFilters() const
{
    return {QStringLiteral("Photos and videos (*.jpg *.jpeg *.png *.heic *.heif *.gif *.webp *.bmp *.tif *.tiff "
                           "*.mov *.mp4 *.m4v *.avi *.mkv *.webm *.3gp)")};
}

void TossSendCardModel::watchWrist()
{
    // Both conditions are read afresh, so the page's coming and going and the setting may change
    // in any order.
    if (isOnScreen() && m_wristToss)
        m_wrist.start([this] { toss(); });
    else
        m_wrist.stop();
}

void TossSendCardModel::dragMoved(qreal dx, qreal dy)
{
    // The drag hears of the move before the checks, so it keeps up even while the stack may not
    // follow.
    const std::optional<double> lift = m_drag.moved(dx, dy);
    if (!lift || isSending() || m_stack.isFlying())
        return;
    m_stack.move(Motion::Follow, *lift, false);
}

void TossSendCardModel::dragEnded(qreal dx, qreal dy)
{
    const std::optional<bool> throws = m_drag.released(dx, dy);
    if (!throws || m_stack.isFlying())
        return;
    // A refused toss falls through to the spring, or the stack would stay where the finger left
    // it.
    if (*throws && toss())
        return;
    m_stack.move(Motion::Spring, 0, false);
}

void TossSendCardModel::dragCancelled()
{
    m_drag.cancel();
    if (!m_stack.isFlying())
        m_stack.move(Motion::Spring, 0, false);
}

bool TossSendCardModel::toss()
{
    if (m_sender.picks().isEmpty() || isSending())
        return false;
    Haptics::shared().notify(Haptics::Notice::Success);
    m_stack.move(Motion::Fly, flyLift, true);
    settleAndSend(QPointer<TossSendCardModel>(this), sleeper());
    return true;
}

// Static, with its arguments held by value: after the wait the model may be gone, and `self` is
// then null.
QCoro::Task<void> TossSendCardModel::settleAndSend(QPointer<TossSendCardModel> self, Sleeper sleeper)
{
    // The send goes on when the page has gone: it belongs to the shared sender.
    co_await pauseWith(sleeper, flight, CancelToken());
    if (self)
        self->m_stack.move(Motion::Follow, 0, false);
    // Fetched anew instead of through m_sender, which is a member of a model that may no longer
    // exist.
    co_await TossSender::shared().send();
}

void TossSendCardModel::clear()
{
    m_sender.clear();
}

void TossSendCardModel::pasteLink()
{
    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    if (clip && clip->hasUrls() && !clip->urls().isEmpty()) {
        // The sender parses links strictly, so a space has to arrive as %20.
        m_sender.addLink(clip->urls().first().toString(QUrl::FullyEncoded));
    } else if (clip && clip->hasText()) {
        // Any text is passed on; the sender trims it and reports what is no link.
        m_sender.addLink(clip->text());
    } else {
        m_sender.setStatus(QStringLiteral("There's no link on your clipboard."));
    }
}

void TossSendCardModel::addPhotos(const QList<QUrl> &files)
{
    QList<std::shared_ptr<platform::PickedItem>> items;
    // Files that aren't local are dropped before the sender numbers the batch, so they leave no
    // gaps.
    for (const QUrl &file : files)
        if (file.isLocalFile())
            items << platform::PickedItem::fromFile(file.toLocalFile());
    // The sender outlives the page: the picks go on loading when it goes.
    m_sender.add(std::move(items));
}

void TossSendCardModel::addFiles(const QList<QUrl> &files)
{
    m_sender.addFiles(files);
}
