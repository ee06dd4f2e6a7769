#pragma once

#include "platform/PickedItem.h"
#include "platform/Shared.h"
#include "platform/SteadyClock.h"
#include "toss/TossPick.h"
#include "upload/TossUpload.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// The things the user chose to send, their staged copies, and the upload that empties them into
// the computer. Shared by the whole program; main thread only.
class TossSender : public QObject, public platform::Shared<TossSender, TossSender>
{
    Q_OBJECT
    Q_PROPERTY(bool sending READ isSending NOTIFY sendingChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(QVariant status READ statusVariant NOTIFY statusChanged)

public:
    // The photo and file paths never bring the list past this many picks.
    static constexpr qsizetype limit = 100;

    // Removes the staged copies an earlier launch left.
    explicit TossSender(QObject *parent = nullptr);

    const QList<TossPick> &picks() const { return m_picks; }
    bool isSending() const { return m_sending; }
    bool isLoading() const { return m_batches > 0; }
    const std::optional<QString> &status() const { return m_status; }

    // The private folder of staged copies (mode 0700, made when missing; what stands in its place,
    // a link to elsewhere too, is removed and the folder made anew).
    static QString temp();

    // Loads the photo picker's items as far as the limit allows, numbered in the order given and
    // named by one time stamp for the batch; an item that does not load is skipped. Each pick is
    // appended as soon as it is staged; one whose copy could not be written (a full disk) is
    // appended too, says why in `status`, and fails its upload before anything is sent.
    QCoro::Task<void> add(QList<std::shared_ptr<platform::PickedItem>> items);
    // Stages a copy of each file, as far as the limit allows; a file that cannot be copied is
    // skipped, and a full disk says so in `status`.
    QCoro::Task<void> addFiles(QList<QUrl> files);
    // A link pick, or "That isn't a link." in `status`.
    void addLink(const QString &text);
    // Drops every pick with this pick's id and deletes its staged copy.
    void remove(const TossPick &pick);
    void clear();
    // The text under the card; the screen writes its own complaints here too.
    void setStatus(std::optional<QString> status);

    // Sends every pick waiting now, one after another, stopping at the first failure, whose text
    // goes to `status`. Does nothing while a run goes on or when nothing waits.
    QCoro::Task<void> send();

    // How the upload reaches the computer (the program's LinkClient unless set) and its time-outs.
    void setCaller(toss::Caller caller) { m_caller = std::move(caller); }
    // The time that names a batch of photo-picker items (the current local time unless set).
    void setClock(platform::WallClock clock) { m_clock = std::move(clock); }

signals:
    void picksChanged();
    void sendingChanged();
    void loadingChanged();
    void statusChanged();

private:
    // A free file name in the staging folder: "a.jpg", then "a 2.jpg", "a 3.jpg". Names being
    // written or named by a waiting pick count as taken, and so does anything there, a link too.
    QString unique(const QString &name) const;
    static qint64 size(const QString &path);
    // Takes room for up to `wanted` picks of an import, as much as the limit leaves; returns how
    // many. Each staged item gives its place back as it is appended or skipped.
    qsizetype reserve(qsizetype wanted);

    QCoro::Task<std::optional<TossPick>> stageMovie(std::shared_ptr<platform::PickedItem> item, QString wanted);
    QCoro::Task<std::optional<TossPick>> stagePhoto(std::shared_ptr<platform::PickedItem> item, QString wanted);
    QCoro::Task<std::optional<TossPick>> stageFile(QUrl url);

    QCoro::Task<void> sendPick(TossPick pick);
    void setProgress(const QUuid &id, double progress);
    void append(TossPick pick);
    void setSending(bool sending);
    void countBatch(int change);
    QVariant statusVariant() const { return m_status ? QVariant(*m_status) : QVariant(); }

    QList<TossPick> m_picks;
    bool m_sending = false;
    std::optional<QString> m_status;
    int m_batches = 0; // photo-picker batches loading now
    qsizetype m_reserved = 0; // places held by imports whose items are still staging
    QSet<QString> m_writing; // staged names whose copies are being written
    QHash<QUuid, QString> m_unstaged; // picks whose copies could not be made whole, and why
    toss::Caller m_caller;
    toss::Timeouts m_timeouts;
    platform::WallClock m_clock;
};
