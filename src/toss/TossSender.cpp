#include "TossSender.h"

#include "client/LinkClient.h"
#include "link/LinkFailure.h"
#include "link/Words.h"
#include "platform/Haptics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QStandardPaths>

namespace {

using platform::Haptics;

QCoro::Task<JSONValue> callLinkClient(QString method, JSONObject params, double timeout)
{
    return LinkClient::shared().call<JSONValue>(std::move(method), std::move(params), timeout);
}

TossPick::Kind kindOfFile(const QString &path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (type.name().startsWith(QLatin1String("image/")))
        return TossPick::Kind::Photo;
    if (type.name().startsWith(QLatin1String("video/")))
        return TossPick::Kind::Video;
    return TossPick::Kind::File;
}

QString failureText(const std::exception &error)
{
    if (const auto *user = dynamic_cast<const UserFacingError *>(&error))
        return user->userText();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

TossSender::TossSender(QObject *parent) : QObject(parent), m_caller(callLinkClient)
{
    // Picks live in memory only: whatever is staged now belongs to no pick.
    QDir(temp()).removeRecursively();
}

QString TossSender::temp()
{
    // The user's own cache, never the shared temporary folder: staged copies are private.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/Toss");
    if (QDir().mkpath(folder))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

QString TossSender::unique(const QString &name)
{
    const QString folder = temp();
    if (!QFileInfo::exists(folder + u'/' + name))
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    for (int n = 2;; ++n) {
        const QString candidate = base + u' ' + QString::number(n) + u'.' + extension;
        if (!QFileInfo::exists(folder + u'/' + candidate))
            return candidate;
    }
}

qint64 TossSender::size(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

void TossSender::addFiles(const QList<QUrl> &files)
{
    const qsizetype room = std::max<qsizetype>(0, limit - m_picks.size());
    for (const QUrl &url : files.mid(0, std::min(room, files.size()))) {
        const QString name = unique(QFileInfo(url.toLocalFile()).fileName());
        const QString destination = temp() + u'/' + name;
        if (name.isEmpty() || !QFile::copy(url.toLocalFile(), destination))
            continue;
        TossPick pick;
        pick.name = name;
        pick.kind = kindOfFile(destination);
        pick.size = size(destination);
        pick.file = destination;
        append(std::move(pick));
    }
    Haptics::shared().selection();
}

void TossSender::addLink(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        setStatus(QStringLiteral("That isn't a link."));
        return;
    }
    TossPick pick;
    pick.kind = TossPick::Kind::Link;
    pick.name = url.host().isEmpty() ? trimmed : url.host();
    pick.link = trimmed;
    append(std::move(pick));
    Haptics::shared().selection();
}

void TossSender::remove(const TossPick &pick)
{
    if (pick.file)
        QFile::remove(*pick.file);
    if (m_picks.removeIf([&](const TossPick &each) { return each.id == pick.id; }) > 0)
        emit picksChanged();
}

void TossSender::clear()
{
    for (const TossPick &pick : std::as_const(m_picks))
        if (pick.file)
            QFile::remove(*pick.file);
    if (m_picks.isEmpty())
        return;
    m_picks.clear();
    emit picksChanged();
}

QCoro::Task<void> TossSender::send()
{
    if (m_sending || m_picks.isEmpty())
        co_return;
    setSending(true);
    setStatus(std::nullopt);
    const QList<TossPick> run = m_picks;
    const QPointer<TossSender> self(this);
    for (const TossPick &pick : run) {
        std::optional<QString> failure;
        bool cancelled = false;
        try {
            co_await sendPick(pick);
        } catch (const Cancelled &) {
            cancelled = true;
        } catch (const std::exception &error) {
            failure = failureText(error);
        }
        if (!self)
            co_return;
        if (cancelled || failure) {
            if (failure) {
                setStatus(failure);
                Haptics::shared().notify(Haptics::Notice::Warning);
            }
            setSending(false);
            co_return;
        }
        remove(pick);
    }
    const QString computer = Words::computer();
    setStatus(run.size() == 1 ? QStringLiteral("On your %1.").arg(computer)
                              : QStringLiteral("All %1 are on your %2.").arg(run.size()).arg(computer));
    Haptics::shared().notify(Haptics::Notice::Success);
    setSending(false);
}

QCoro::Task<void> TossSender::sendPick(TossPick pick)
{
    if (pick.kind == TossPick::Kind::Link && pick.link) {
        const QString link = *pick.link;
        co_await toss::sendLink(m_caller, link, pick.name, m_timeouts);
        co_return;
    }
    if (!pick.file)
        co_return;
    const toss::UploadFile file{*pick.file, pick.name, TossPick::raw(pick.kind), pick.size};
    const QPointer<TossSender> self(this);
    const QUuid id = pick.id;
    const qint64 recorded = pick.size;
    const toss::Progress progress = [self, id, recorded](qint64 sent) {
        if (self && recorded >= 1)
            self->setProgress(id, double(sent) / double(recorded));
    };
    co_await toss::sendFile(m_caller, file, m_timeouts, progress);
}

void TossSender::setProgress(const QUuid &id, double progress)
{
    for (TossPick &pick : m_picks) {
        if (pick.id == id) {
            pick.progress = progress;
            emit picksChanged();
            return;
        }
    }
}

void TossSender::append(TossPick pick)
{
    m_picks.append(std::move(pick));
    emit picksChanged();
}

void TossSender::setSending(bool sending)
{
    if (m_sending == sending)
        return;
    m_sending = sending;
    emit sendingChanged();
}

void TossSender::setStatus(std::optional<QString> status)
{
    if (m_status == status)
        return;
    m_status = std::move(status);
    emit statusChanged();
}
