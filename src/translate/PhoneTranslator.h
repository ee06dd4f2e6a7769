#pragma once

#include "cancel/CancelToken.h"
#include "platform/Shared.h"
#include "platform/SteadyClock.h"
#include "translate/PhoneLanguages.h"
#include "translate/PhoneTranslation.h"
#include "translate/PhotoText.h"
#include "translate/TranslationBackend.h"

#include <QCoroTask>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

// The program's one translator. Each request for the phone becomes a job in a queue; the queue
// asks for a session of the head job's pair by setting `configuration` (or raising
// configurationChanged() on the same pair, which asks for a fresh session), and whoever shows the
// translate screen answers by opening that pair on the backend and handing the session to
// serve(). A job no session took within 25 seconds fails. Pairs with Hebrew that the phone cannot
// translate go to the computer instead. It also keeps the history and the phrasebook, which the
// defaults store encodes and writes away from the main thread. Main thread only. The program's own is made on first
// use; tests put another in place.
class PhoneTranslator : public QObject, public platform::Shared<PhoneTranslator, PhoneTranslator>
{
    Q_OBJECT

public:
    static inline const QString key = QStringLiteral("translate.history");
    static inline const QString startDomain = QStringLiteral("Translate");
    static constexpr int startCode = 1;
    static inline const QString startProblem = QStringLiteral("Translation didn't start. Try again.");
    static inline const QString codeProblem = QStringLiteral("That isn't a language this app knows.");
    static constexpr std::chrono::seconds startWait{25};
    static constexpr double onlineTimeout = 60;
    static constexpr int unsavedLimit = 200;

    // Starts from the stored history; one that does not read is kept aside in the defaults.
    explicit PhoneTranslator(QObject *parent = nullptr);
    ~PhoneTranslator() override;

    // How the watchdog waits and what time an entry is recorded at: the real ones, unless a test
    // puts its own in.
    void setSleeper(Sleeper sleeper) { m_sleeper = std::move(sleeper); }
    void setClock(platform::WallClock clock) { m_clock = std::move(clock); }

    // The translations of `texts`, position by position; blank texts give "" in their places and
    // are never sent. No `from`: the language is detected, on the thread pool. Fails with the
    // engine's, the session's or the computer's error.
    QCoro::Task<QList<QString>> translate(QList<QString> texts, std::optional<QString> from, QString to);
    // The translation of one text; "" for a blank one.
    QCoro::Task<QString> translate(QString text, std::optional<QString> from, QString to);
    // The translation of one text whose language the caller detected already (with detect()):
    // `detected` is its source, none when it could not be told; it is not detected again.
    QCoro::Task<QString> translateDetected(QString text, std::optional<QString> detected, QString to);

    // How a text's language is told: PhoneLanguages::detect unless a test puts its own in. Called
    // on the thread pool.
    using Detector = std::function<std::optional<QString>(const QString &)>;
    void setDetector(Detector detector) { m_detector = std::move(detector); }
    // The language of `text`, told on the thread pool: a long text takes tens of milliseconds.
    QCoro::Task<std::optional<QString>> detect(QString text) const;

    // The pair a session is wanted for; nothing before the first job. Never cleared.
    const std::optional<TranslationPair> &configuration() const { return m_configuration; }
    // Works through the queued jobs of the configuration's pair with `session`; never fails.
    QCoro::Task<void> serve(std::shared_ptr<TranslationSession> session);

    // Whether the pair must be translated by the computer: it has Hebrew and the phone cannot do it.
    static QCoro::Task<bool> needsMac(std::optional<QString> from, QString to);

    // The lines of text in `picture`, in the recogniser's order, blank ones left out, read with
    // every pack of `packs` there is. Any thread. Throws a UserFacingError when recognition cannot
    // run, when no pack is there, and when the pack of `language` (the text's language, when the
    // user chose one) is missing: that one says so.
    static QList<QString> read(const QImage &picture, const std::optional<QString> &language = std::nullopt,
                               const PhotoPacks &packs = PhotoPacks::installed());

    // A stored history this long (its bytes) or longer is read on the thread pool: 10,000 saved
    // entries take tens of milliseconds to read.
    static constexpr qsizetype readElsewhereFrom = 64 * 1024;
    // Newest first. While the stored history is still being read on the pool, this waits for it
    // (a screen that must not wait asks historyRead() first and follows historyChanged()).
    const QList<PhoneTranslation> &history() const;
    // Whether the stored history has been read; historyChanged() says when it has.
    bool historyRead() const { return !m_reading; }

    // The start of a long stored history, read at once from its first bytes alone (a fraction of
    // a millisecond, where the whole takes tens on the pool), and what the whole holds that a
    // screen shows at once: a screen shows it until historyRead().
    struct Head
    {
        // The stored list's first entries, in its order: whatever the newest unsaved ones (the
        // last save kept at most unsavedLimit), at least headSaved saved ones come with them,
        // unless the entries are long (headBytes).
        QList<PhoneTranslation> entries;
        // The saved entries of the whole list; -1 until they have been counted on the pool.
        qsizetype saved = -1;
    };
    static constexpr qsizetype headSaved = 40;
    static constexpr qsizetype headRows = unsavedLimit + headSaved;
    // The most the head's entries take of the stored text: a list of long entries has a shorter
    // head, and none when its first entry is longer.
    static constexpr qsizetype headBytes = readElsewhereFrom;
    // The head while the whole is still being read; none otherwise, nor when its first entries
    // do not read (or the first is over headBytes) or the count finds that the rest are not
    // entries.
    const Head *historyHead() const;

    // Adds an entry unless a text is empty or the newest entry has the same source and target.
    void record(QString source, QString result, QString from, QString to);
    // Flips the saved mark of the entry with that id, or adds the entry as saved. An entry of the
    // head, while the rest is still being read, is flipped there at once (historyHeadChanged())
    // and in the whole when it has been read: a tap never waits for the reading.
    void toggleSaved(PhoneTranslation entry);

signals:
    // A new pair, or the same pair asked for again with a fresh session.
    void configurationChanged();
    void historyChanged();
    // The head's saved entries were counted, its rest was found not to be entries (there is no
    // head then), or one of its entries was flipped.
    void historyHeadChanged();

private:
    struct Job;

    // Where the source language of a request comes from: the caller, the texts, or a detection
    // the caller made already.
    enum class Source { given, detect, detected };
    QCoro::Task<QList<QString>> translateFrom(QList<QString> texts, std::optional<QString> from, Source source,
                                              QString to);
    QCoro::Task<QList<QString>> translateOnline(QList<QString> texts, std::optional<QString> source, QString to);
    void kick();
    QCoro::Task<void> watch(QUuid job);
    // Trims, sorts and stores the whole list: what every change comes to.
    void save();
    // Trims and sorts the whole list, as save() does, without telling or storing it.
    void resort();
    // Flips the saved mark of the entry with that id in the list (or adds the entry as saved),
    // without telling or storing it.
    void flip(PhoneTranslation entry);
    // Whether a flip was taken by the head of a reading still under way.
    bool flipInHead(const PhoneTranslation &entry);
    // The list as save() leaves it when every date is a number: newest first, saved ahead of
    // unsaved at one instant, no more than unsavedLimit unsaved. A change to a list in that order moves one entry and
    // drops at most one, so it is made in place, not by sorting the whole list again.
    static bool settled(const QList<PhoneTranslation> &history);
    // The last unsaved entries go until no more than `limit` are left.
    void keepUnsaved(qsizetype limit);
    // Tells of the change and has the store's writer encode and store the list.
    void publish();

    struct Reading;
    // Takes the pool's reading of the stored history as the history, once, with the flips made
    // in its head meanwhile; tells of it when a head had been shown. Whether it told.
    bool takeReading() const;

    std::optional<TranslationPair> m_configuration;
    mutable QList<PhoneTranslation> m_history;
    mutable std::unique_ptr<Reading> m_reading; // while the stored history is read on the pool
    mutable bool m_settled = true; // m_history is in the order save() leaves
    std::deque<std::shared_ptr<Job>> m_jobs;
    bool m_serving = false;
    Sleeper m_sleeper = sleepFor;
    Detector m_detector = PhoneLanguages::detect;
    platform::WallClock m_clock = [] { return QDateTime::currentDateTimeUtc(); };
    CancelToken m_life;
};
