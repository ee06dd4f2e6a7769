#pragma once

#include "platform/Shared.h"
#include "upload/TossUpload.h"
#include "wire/TossRecords.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QVariant>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

namespace platform {
class NewFile;
}

// Takes what the computer offers: a link is marked taken and goes to the system (`UrlOpener`), which
// says whether it opened; a file is downloaded
// piece by piece into the Toss library and checked against its announced SHA-256. The library
// folder is read on a thread of its own, one read after another, and only the newest read is
// published. Shared by the whole program; main thread only.
class TossReceiver : public QObject, public platform::Shared<TossReceiver, TossReceiver>
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap taking READ takingVariant NOTIFY takingChanged)
    Q_PROPERTY(QList<QString> library READ library NOTIFY libraryChanged)
    Q_PROPERTY(QVariant notice READ noticeVariant NOTIFY noticeChanged)
    // The folder is being read, or is about to be (the first read, just after the receiver is made).
    Q_PROPERTY(bool reading READ reading NOTIFY readingChanged)

public:
    // Time-outs in seconds.
    static constexpr double fetchTimeout = 60;
    static constexpr double answerTimeout = 20;
    // The notice of a link offer that was taken but did not open.
    static inline const QString linkFailure = QStringLiteral("Couldn't open the link.");

    // Fills the library: its first read begins with the next turn of the event loop, unless a
    // reload() comes first (the page that made the receiver, coming on screen), which is then the
    // one read.
    explicit TossReceiver(QObject *parent = nullptr);
    ~TossReceiver() override;

    // Downloads under way by offer id, with the share received (bytes ÷ offered size; may pass 1).
    const QMap<QString, double> &taking() const { return m_taking; }
    // Every finished file of the library, newest first.
    const QList<QString> &library() const { return m_library; }
    const std::optional<QString> &notice() const { return m_notice; }
    bool reading() const { return m_firstPending || m_begun != m_ended; }
    // How many reads of the folder have begun.
    quint64 readsBegun() const { return m_begun; }

    // The library folder (created when missing).
    static QString folder();

    // Reads the library folder again: on the pool, each entry's date read once, and published
    // unless a newer read has begun meanwhile.
    void reload();
    // Never throws; the outcome is told in `notice` and by haptics.
    QCoro::Task<void> accept(TossOfferDTO offer);
    QCoro::Task<void> decline(TossOfferDTO offer);
    // Deletes a file of the library and reloads: the file leaves `library` at once, and goes
    // from the folder before the next read. By value: a path held by a list that follows
    // `library` changes with it.
    void deleteFile(QString file);

    // How the receiver reaches the computer (the program's LinkClient unless set).
    void setCaller(toss::Caller caller) { m_caller = std::move(caller); }

signals:
    void takingChanged();
    void libraryChanged();
    void noticeChanged();
    void readingChanged();

private:
    struct PieceWriter;
    struct Read;

    // Removes `removing` when given, then reads the folder; what it read is published when no
    // newer read has begun by then.
    QCoro::Task<void> read(QString removing);

    // A destination in the library that nothing (a link too) and no other download holds, nor
    // with `withPart` its partial file.
    QString unique(const QString &path, bool withPart) const;
    QCoro::Task<void> download(TossOfferDTO offer, QString destination);
    // Creates `part` new in the writer and fetches every piece into it; nothing when the bytes
    // arrived whole, else the notice.
    QCoro::Task<std::optional<QString>> fetchInto(TossOfferDTO offer, QString part,
                                                  std::shared_ptr<PieceWriter> writer);
    // Moves the finished file to the free name nearest `destination`: where it landed, or why not.
    std::pair<QString, std::optional<QString>> place(platform::NewFile &file, const QString &destination);
    QCoro::Task<void> runIgnoringFailure(QString method, QString id);
    void setTaking(const QString &id, std::optional<double> share);
    void setNotice(QString notice);
    QVariantMap takingVariant() const;
    QVariant noticeVariant() const { return m_notice ? QVariant(*m_notice) : QVariant(); }

    QMap<QString, double> m_taking;
    QList<QString> m_library;
    std::optional<QString> m_notice;
    QSet<QString> m_held; // destinations chosen by downloads under way
    toss::Caller m_caller;
    bool m_firstPending = true;
    quint64 m_begun = 0; // the newest read
    quint64 m_ended = 0; // the newest read that ended
    // Reads one after another, so a delete always comes before the reads begun after it; a
    // read that is no longer the newest when it starts only removes what it was given.
    QThreadPool m_reads;
    std::shared_ptr<std::atomic<quint64>> m_newest = std::make_shared<std::atomic<quint64>>(0);
};
