#pragma once

#include "client/Feed.h"
#include "client/KeyedList.h"
#include "link/CancelToken.h"
#include "upload/TossMotion.h"
#include "toss/TossPapers.h"
#include "wire/TossRecords.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

class TossReceiver;
class TossSender;

// What the Toss page does: the send card over the shared sender (its papers, texts, the drag
// and the toss that starts an upload, the wrist toss, the sources), the computer's offers from
// the page's own inbox feed, and the library of the shared receiver.
class TossScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TossPapers *papers READ papers CONSTANT)
    Q_PROPERTY(int pickCount READ pickCount NOTIFY senderChanged)
    Q_PROPERTY(bool sending READ isSending NOTIFY senderChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY senderChanged)
    Q_PROPERTY(QString status READ status NOTIFY senderChanged)
    Q_PROPERTY(bool clearShown READ clearShown NOTIFY senderChanged)
    Q_PROPERTY(QString sendLabel READ sendLabel NOTIFY senderChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY senderChanged)
    Q_PROPERTY(qreal lift READ lift NOTIFY stackChanged)
    Q_PROPERTY(bool flying READ isFlying NOTIFY stackChanged)
    Q_PROPERTY(qreal stackScale READ stackScale NOTIFY stackChanged)
    Q_PROPERTY(Motion motion READ motion NOTIFY motionChanged)
    Q_PROPERTY(bool wristToss READ wristToss WRITE setWristToss NOTIFY wristTossChanged)
    Q_PROPERTY(QString toTitle READ toTitle NOTIFY namesChanged)
    Q_PROPERTY(QString fromTitle READ fromTitle NOTIFY namesChanged)
    Q_PROPERTY(QString footnote READ footnote NOTIFY namesChanged)
    Q_PROPERTY(QString nothingWaiting READ nothingWaiting NOTIFY namesChanged)
    Q_PROPERTY(FeedBase *inbox READ inboxBase CONSTANT)
    Q_PROPERTY(KeyedListModel *offers READ offers CONSTANT)
    Q_PROPERTY(QVariantMap taking READ taking NOTIFY receiverChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY receiverChanged)
    Q_PROPERTY(QStringList libraryFiles READ libraryFiles NOTIFY receiverChanged)
    Q_PROPERTY(int libraryCount READ libraryCount NOTIFY receiverChanged)
    Q_PROPERTY(QString libraryNotice READ libraryNotice NOTIFY libraryNoticeChanged)
    Q_PROPERTY(QUrl picturesFolder READ picturesFolder CONSTANT)
    Q_PROPERTY(QStringList photoFilters READ photoFilters CONSTANT)

public:
    // How the stack goes to a new lift: with the finger, flying off (ease-in), or springing back.
    enum class Motion { Follow, Fly, Spring };
    Q_ENUM(Motion)

    static inline const QString wristKey = QStringLiteral("toss.wrist");
    static constexpr double interval = 3; // seconds between inbox polls
    static constexpr double timeout = 12;
    static constexpr double minimumDrag = 10; // points before a drag begins
    static constexpr double mostDown = 20;    // points the stack follows a finger down
    static constexpr double tossDistance = -110;
    static constexpr double tossPredicted = -320;
    // Qt tells no end of a flick: it is predicted as where the finger would be this many
    // seconds on at its speed on release, about where the stack would come to rest if thrown.
    static constexpr double predictionTime = 0.25;
    // A finger's speed on release is measured over its moves of this many seconds before.
    static constexpr double speedWindow = 0.1;
    static constexpr double flyLift = -700;
    static constexpr std::chrono::milliseconds flight{300}; // from the toss to the send
    static constexpr qsizetype libraryShown = 30;

    // Seconds on a steady clock.
    using Clock = TossMotion::Clock;

    // The program's: the shared motion source, a steady clock and real sleeps.
    explicit TossScreenModel(QObject *parent = nullptr);
    TossScreenModel(platform::MotionSource &motion, Clock clock, Sleeper sleeper, QObject *parent = nullptr);
    ~TossScreenModel() override;

    // Whether a drag released at `translation` points, moving at `velocity` points a second
    // (both vertical, negative up), tosses.
    static bool tosses(double translation, double velocity);
    Q_INVOKABLE static QString symbolOf(const QString &kind);
    // An offer's size line: its decimal file size, nothing under one byte.
    Q_INVOKABLE static QString sizeText(qint64 bytes);

    TossPapers *papers() const { return m_papers; }
    int pickCount() const;
    bool isSending() const;
    bool isLoading() const;
    QString status() const;
    bool clearShown() const;
    QString sendLabel() const;
    QString hint() const;
    qreal lift() const { return m_lift; }
    bool isFlying() const { return m_flying; }
    qreal stackScale() const;
    Motion motion() const { return m_motion; }
    bool wristToss() const { return m_wristToss; }
    void setWristToss(bool on);
    bool isWatchingWrist() const { return m_wrist.isRunning(); }
    QString toTitle() const;
    QString fromTitle() const;
    QString footnote() const;
    QString nothingWaiting() const;
    Feed<TossInboxDTO> &inbox() { return *m_inbox; }
    KeyedListModel *offers() const { return m_offers; }
    QVariantMap taking() const;
    QString notice() const;
    QStringList libraryFiles() const;
    int libraryCount() const;
    // What became of the last file shared, when the user must be told: empty otherwise.
    QString libraryNotice() const { return m_libraryNotice; }
    QUrl picturesFolder() const;
    QStringList photoFilters() const;

    // The page came on screen, or left it.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();

    // A drag on the stack, its translation from where the finger went down.
    Q_INVOKABLE void dragMoved(qreal dx, qreal dy);
    Q_INVOKABLE void dragEnded(qreal dx, qreal dy);
    // The drag was taken away (the window lost the finger): the stack springs back.
    Q_INVOKABLE void dragCancelled();
    // Throws the stack up and sends the picks a moment later; false when refused (no picks, or
    // an upload runs).
    Q_INVOKABLE bool toss();
    Q_INVOKABLE void clear();
    // The Link source: the clipboard's first URL, else its text, as a link pick.
    Q_INVOKABLE void pasteLink();
    Q_INVOKABLE void addPhotos(const QList<QUrl> &files);
    Q_INVOKABLE void addFiles(const QList<QUrl> &files);

    Q_INVOKABLE void acceptOffer(const QString &id);
    Q_INVOKABLE void declineOffer(const QString &id);
    QCoro::Task<void> accept(TossOfferDTO offer);
    QCoro::Task<void> decline(TossOfferDTO offer);
    Q_INVOKABLE static QString fileName(const QString &file);
    Q_INVOKABLE void share(const QString &file);
    Q_INVOKABLE void deleteFile(const QString &file);

signals:
    void senderChanged();
    // Before the lift it applies to, so the view picks its animation first.
    void motionChanged();
    void stackChanged();
    void wristTossChanged();
    void namesChanged();
    void receiverChanged();
    void libraryNoticeChanged();

private:
    struct Sample
    {
        double at;
        double dy;
    };

    FeedBase *inboxBase() const { return m_inbox.get(); }
    static QCoro::Task<void> settleAndSend(QPointer<TossScreenModel> self, Sleeper sleeper);
    void moveStack(Motion motion, qreal lift, bool flying);
    std::optional<TossOfferDTO> offer(const QString &id) const;
    double releaseSpeed() const;

    TossSender &m_sender;
    TossReceiver &m_receiver;
    Clock m_clock;
    Sleeper m_sleeper;
    TossMotion m_wrist;
    TossPapers *m_papers;
    std::shared_ptr<Feed<TossInboxDTO>> m_inbox;
    KeyedList<TossOfferDTO> *m_offers;
    qreal m_lift = 0;
    bool m_flying = false;
    Motion m_motion = Motion::Follow;
    bool m_wristToss = true;
    bool m_shown = false;
    bool m_dragging = false;
    QList<Sample> m_samples; // the drag's recent moves
    QString m_libraryNotice;
};
