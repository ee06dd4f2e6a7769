#include "TossScreenModel.h"

#include "client/LinkClient.h"
#include "link/Words.h"
#include "platform/Defaults.h"
#include "platform/Haptics.h"
#include "platform/PickedItem.h"
#include "platform/ShareSheet.h"
#include "platform/SteadyClock.h"
#include "toss/TossReceiver.h"
#include "toss/TossSender.h"
#include "toss/TossText.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlEngine>
#include <QStandardPaths>

#include <cmath>
#include <utility>

using platform::Haptics;

TossScreenModel::TossScreenModel(QObject *parent)
    : TossScreenModel(platform::MotionSource::shared(), platform::steadySeconds, sleepFor, parent)
{
}

TossScreenModel::TossScreenModel(platform::MotionSource &motion, Clock clock, Sleeper sleeper, QObject *parent)
    : QObject(parent)
    , m_sender(TossSender::shared())
    , m_receiver(TossReceiver::shared())
    , m_clock(clock)
    , m_sleeper(std::move(sleeper))
    , m_wrist(motion, std::move(clock))
    , m_papers(new TossPapers(m_sender, this))
    , m_inbox(std::make_shared<Feed<TossInboxDTO>>(QStringLiteral("toss.inbox"), interval, timeout))
    , m_offers(new KeyedList<TossOfferDTO>(*m_inbox, &TossInboxDTO::offers, this))
{
    QQmlEngine::setObjectOwnership(m_inbox.get(), QQmlEngine::CppOwnership);
    m_wristToss = platform::storedBool(*platform::standardDefaults(), wristKey).value_or(true);
    for (const auto signal : {&TossSender::picksChanged, &TossSender::sendingChanged, &TossSender::loadingChanged,
                              &TossSender::statusChanged})
        connect(&m_sender, signal, this, &TossScreenModel::senderChanged);
    for (const auto signal :
         {&TossReceiver::takingChanged, &TossReceiver::libraryChanged, &TossReceiver::noticeChanged})
        connect(&m_receiver, signal, this, &TossScreenModel::receiverChanged);
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &TossScreenModel::namesChanged);
}

TossScreenModel::~TossScreenModel() = default;

bool TossScreenModel::tosses(double translation, double velocity)
{
    return translation < tossDistance || translation + velocity * predictionTime < tossPredicted;
}

QString TossScreenModel::symbolOf(const QString &kind)
{
    if (kind == QLatin1String("photo") || kind == QLatin1String("video") || kind == QLatin1String("link"))
        return kind;
    return QStringLiteral("doc");
}

QString TossScreenModel::sizeText(qint64 bytes)
{
    return bytes >= 1 ? toss::fileSize(bytes) : QString();
}

int TossScreenModel::pickCount() const
{
    return int(m_sender.picks().size());
}

bool TossScreenModel::isSending() const
{
    return m_sender.isSending();
}

bool TossScreenModel::isLoading() const
{
    return m_sender.isLoading();
}

QString TossScreenModel::status() const
{
    return m_sender.status().value_or(QString());
}

bool TossScreenModel::clearShown() const
{
    return pickCount() > 0 && !isSending();
}

QString TossScreenModel::sendLabel() const
{
    if (isSending())
        return QStringLiteral("Sending…");
    return pickCount() == 1 ? QStringLiteral("Send it") : QStringLiteral("Send all %1").arg(pickCount());
}

QString TossScreenModel::hint() const
{
    return isSending() ? QStringLiteral("Sending…") : QStringLiteral("Toss up to send");
}

qreal TossScreenModel::stackScale() const
{
    return m_flying ? 0.7 : 1 - std::min(std::abs(m_lift) / 2500, 0.08);
}

void TossScreenModel::setWristToss(bool on)
{
    if (m_wristToss == on)
        return;
    m_wristToss = on;
    platform::standardDefaults()->setValue(wristKey, on);
    emit wristTossChanged();
    if (!m_shown)
        return;
    if (on)
        m_wrist.start([this] { toss(); });
    else
        m_wrist.stop();
}

QString TossScreenModel::toTitle() const
{
    return QStringLiteral("To ") + LinkClient::shared().macName();
}

QString TossScreenModel::fromTitle() const
{
    return QStringLiteral("From ") + LinkClient::shared().macName();
}

QString TossScreenModel::footnote() const
{
    return QStringLiteral("Toss goes straight from this iPhone to ") + LinkClient::shared().macName()
        + QStringLiteral(" over your Wi-Fi, originals and all. It doesn't work away from home or while Red Av is "
                         "Away.");
}

QString TossScreenModel::nothingWaiting() const
{
    return QStringLiteral("Nothing waiting. Drop files on the Toss screen on the ") + Words::computer()
        + QStringLiteral(" and they show up here to accept. Keep this screen open.");
}

QVariantMap TossScreenModel::taking() const
{
    return m_receiver.property("taking").toMap();
}

QString TossScreenModel::notice() const
{
    return m_receiver.notice().value_or(QString());
}

QStringList TossScreenModel::libraryFiles() const
{
    return m_receiver.library().mid(0, libraryShown);
}

int TossScreenModel::libraryCount() const
{
    return int(m_receiver.library().size());
}

QUrl TossScreenModel::picturesFolder() const
{
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

QStringList TossScreenModel::photoFilters() const
{
    return {QStringLiteral("Photos and videos (*.jpg *.jpeg *.png *.heic *.heif *.gif *.webp *.bmp *.tif *.tiff "
                           "*.mov *.mp4 *.m4v *.avi *.mkv *.webm *.3gp)")};
}

void TossScreenModel::appear()
{
    m_shown = true;
    m_receiver.reload();
    if (m_wristToss)
        m_wrist.start([this] { toss(); });
}

void TossScreenModel::disappear()
{
    m_shown = false;
    m_wrist.stop();
}

void TossScreenModel::dragMoved(qreal dx, qreal dy)
{
    if (!m_dragging) {
        if (std::hypot(dx, dy) < minimumDrag)
            return;
        m_dragging = true;
        m_samples.clear();
    }
    m_samples.append({m_clock(), dy});
    if (isSending() || m_flying)
        return;
    moveStack(Motion::Follow, std::min<qreal>(dy, mostDown), false);
}

void TossScreenModel::dragEnded(qreal, qreal dy)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    m_samples.append({m_clock(), dy});
    const double speed = releaseSpeed();
    m_samples.clear();
    if (m_flying)
        return;
    if (tosses(dy, speed) && toss())
        return;
    moveStack(Motion::Spring, 0, false);
}

void TossScreenModel::dragCancelled()
{
    m_dragging = false;
    m_samples.clear();
    if (!m_flying)
        moveStack(Motion::Spring, 0, false);
}

double TossScreenModel::releaseSpeed() const
{
    const Sample &last = m_samples.last();
    for (const Sample &first : m_samples) {
        if (last.at - first.at > speedWindow)
            continue;
        const double span = last.at - first.at;
        return span > 0 ? (last.dy - first.dy) / span : 0;
    }
    return 0;
}

bool TossScreenModel::toss()
{
    if (m_sender.picks().isEmpty() || isSending())
        return false;
    Haptics::shared().notify(Haptics::Notice::Success);
    moveStack(Motion::Fly, flyLift, true);
    settleAndSend(QPointer<TossScreenModel>(this), m_sleeper);
    return true;
}

QCoro::Task<void> TossScreenModel::settleAndSend(QPointer<TossScreenModel> self, Sleeper sleeper)
{
    // The send goes on when the page has gone: it belongs to the shared sender.
    try {
        co_await sleeper(flight, CancelToken());
    } catch (const std::exception &) {
        // A failed sleep only shortens the flight.
    }
    if (self)
        self->moveStack(Motion::Follow, 0, false);
    co_await TossSender::shared().send();
}

void TossScreenModel::moveStack(Motion motion, qreal lift, bool flying)
{
    if (m_motion == motion && m_lift == lift && m_flying == flying)
        return;
    if (std::exchange(m_motion, motion) != motion)
        emit motionChanged();
    if (m_lift == lift && m_flying == flying)
        return;
    m_lift = lift;
    m_flying = flying;
    emit stackChanged();
}

void TossScreenModel::clear()
{
    m_sender.clear();
}

void TossScreenModel::pasteLink()
{
    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    if (clip && clip->hasUrls() && !clip->urls().isEmpty()) {
        m_sender.addLink(clip->urls().first().toString(QUrl::FullyEncoded));
    } else if (clip && clip->hasText()) {
        m_sender.addLink(clip->text());
    } else {
        m_sender.setStatus(QStringLiteral("There's no link on your clipboard."));
    }
}

void TossScreenModel::addPhotos(const QList<QUrl> &files)
{
    QList<std::shared_ptr<platform::PickedItem>> items;
    for (const QUrl &file : files)
        if (file.isLocalFile())
            items << platform::PickedItem::fromFile(file.toLocalFile());
    // The sender outlives the page: the picks go on loading when it goes.
    m_sender.add(std::move(items));
}

void TossScreenModel::addFiles(const QList<QUrl> &files)
{
    m_sender.addFiles(files);
}

std::optional<TossOfferDTO> TossScreenModel::offer(const QString &id) const
{
    if (!m_inbox->value())
        return std::nullopt;
    for (const TossOfferDTO &each : m_inbox->value()->offers)
        if (each.id == id)
            return each;
    return std::nullopt;
}

void TossScreenModel::acceptOffer(const QString &id)
{
    if (const std::optional<TossOfferDTO> found = offer(id))
        accept(*found);
}

void TossScreenModel::declineOffer(const QString &id)
{
    if (const std::optional<TossOfferDTO> found = offer(id))
        decline(*found);
}

QCoro::Task<void> TossScreenModel::accept(TossOfferDTO offer)
{
    // The feed outlives this model for as long as the refresh needs it.
    const std::shared_ptr<Feed<TossInboxDTO>> inbox = m_inbox;
    co_await TossReceiver::shared().accept(offer);
    co_await inbox->refresh();
}

QCoro::Task<void> TossScreenModel::decline(TossOfferDTO offer)
{
    const std::shared_ptr<Feed<TossInboxDTO>> inbox = m_inbox;
    co_await TossReceiver::shared().decline(offer);
    co_await inbox->refresh();
}

QString TossScreenModel::fileName(const QString &file)
{
    return QFileInfo(file).fileName();
}

void TossScreenModel::share(const QString &file)
{
    if (!m_receiver.library().contains(file))
        return;
    using Outcome = platform::ShareSheet::Outcome;
    const Outcome outcome = platform::ShareSheet::shared().share(file);
    const QString notice = outcome == Outcome::PathCopied ? QStringLiteral("Copied where the file is.") : QString();
    if (notice == m_libraryNotice)
        return;
    m_libraryNotice = notice;
    emit libraryNoticeChanged();
}

void TossScreenModel::deleteFile(const QString &file)
{
    if (m_receiver.library().contains(file))
        m_receiver.deleteFile(file);
}
