#pragma once

#include "client/ScreenModel.h"
#include "ItemProvider.h"
#include "SharePick.h"
#include "cancel/CancelToken.h"
#include "link/SharedPairing.h"
#include "platform/SecretStore.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <atomic>
#include <exception>
#include <memory>

// The share program's state: the picks taken from what was shared, copied into a private
// working folder, and their sending to the paired computer over a link of its own. Main thread
// only. The program ends through finish() (everything went through) or cancel(); both remove
// the working folder and say so with ended(). Its problem is the text of the failed stage, empty in
// the others.
class HttpTransport;
class LinkSession;

class ShareModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the program")
    Q_PROPERTY(Stage stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString macName READ macName NOTIFY macNameChanged)
    Q_PROPERTY(int count READ count NOTIFY picksChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY canSendChanged)

public:
    enum class Stage { Failed, Loading, Ready, Sending, Sent };
    Q_ENUM(Stage)

    static inline const QString nothingToSend = QStringLiteral("There's nothing here Toss can send.");
    static inline const QString notPaired = QStringLiteral("Open Kestrel once (paired with your Mac), then try again.");

    // Makes the working folder. The pairing is read through `secrets`.
    explicit ShareModel(std::shared_ptr<platform::SecretStore> secrets, QObject *parent = nullptr);
    ~ShareModel() override;

    Stage stage() const { return m_stage; }
    double progress() const { return m_progress; }
    const QString &macName() const { return m_macName; }
    const QList<SharePick> &picks() const { return m_picks; }
    int count() const { return int(m_picks.size()); }
    // Ready, or failed with picks: a send would run.
    bool canSend() const;
    // The working folder.
    const QString &temp() const { return m_temp; }

    // Reads the computer's name and takes the items, one after another, at most maximumItems;
    // ends ready, or failed when nothing could be taken. Once, at start.
    QCoro::Task<void> load(share::Providers providers);
    // Sends every pick; never throws. Does nothing unless canSend(). After success it waits 0.9 s
    // and finishes; a failure shows its text and keeps the picks for another try.
    QCoro::Task<void> send();
    // Removes the working folder and ends the program with success.
    void finish();
    // Removes the working folder and ends the program as cancelled (the sheet's Cancel). A copy
    // of the intake under way stops; a send under way is not waited for.
    Q_INVOKABLE void cancel();

    // The text a failure of sending shows, naming the computer as `mac`.
    static QString explain(const std::exception &error, const QString &mac);

signals:
    void stageChanged();
    void progressChanged();
    void macNameChanged();
    void picksChanged();
    void canSendChanged();
    // The program ends: 0 after finish(), 1 after cancel().
    void ended(int exitCode);

private:
    // What one item came to: its pick, or none; and whether it found no room on the disk.
    struct Taken
    {
        std::optional<SharePick> pick;
        bool outOfSpace = false;
    };

    QCoro::Task<Taken> take(std::shared_ptr<const share::ItemProvider> provider);
    QCoro::Task<Taken> takeFile(std::shared_ptr<const share::ItemProvider> provider, share::ItemType type,
                                SharePick::Kind kind);
    // The link readied while the items are copied: its HTTP session, with the computer found or
    // its connection opened, which the first send takes when the pairing it reads is this one.
    struct Warm;
    void warmUp(const SharedPairing::Record &pairing);
    static QCoro::Task<void> warming(std::shared_ptr<LinkSession> session, std::shared_ptr<HttpTransport> transport,
                                     CancelToken cancel);
    void coolDown();
    void setStage(Stage stage, QString problem = {});
    void setProgress(double progress);
    void end(int exitCode);

    std::shared_ptr<platform::SecretStore> m_secrets;
    QList<SharePick> m_picks;
    Stage m_stage = Stage::Loading;
    double m_progress = 0;
    QString m_macName = QStringLiteral("your Mac");
    QString m_temp;
    bool m_ended = false;
    std::shared_ptr<Warm> m_warm;
    // Set when the share ends; read by the intake's copies on the thread pool.
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
};
