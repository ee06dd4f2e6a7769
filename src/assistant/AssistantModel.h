#pragma once

#include "assistant/Speaker.h"
#include "client/Feed.h"
#include "client/KeyedList.h"
#include "client/ScreenModel.h"
#include "platform/Dictation.h"
#include "wire/AssistantRecords.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

// The chat's dictation as QML reads it (`ears`); only the chat's model makes one.
struct DictationForeign
{
    Q_GADGET
    QML_FOREIGN(platform::Dictation)
    QML_NAMED_ELEMENT(Dictation)
    QML_UNCREATABLE("The chat screen's model owns its dictation.")
};

// The assistant chat: the computer's conversation, polled and shown, and every action on it one
// request whose reply is the whole new state. Beside that it reads new replies aloud, listens
// while the microphone is held and switches computer use at once. Main thread only.
class AssistantModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(KeyedListModel *lines READ lines CONSTANT)
    Q_PROPERTY(platform::Dictation *ears READ ears CONSTANT)
    Q_PROPERTY(Speaker *speaker READ speaker CONSTANT)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(bool confirmClear READ confirmClear WRITE setConfirmClear NOTIFY confirmClearChanged)
    Q_PROPERTY(bool hasState READ hasState NOTIFY stateChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY canSendChanged)
    Q_PROPERTY(bool computerUse READ computerUse NOTIFY stateChanged)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY stateChanged)
    // {symbol, title, message} of the transcript's hint; empty for none.
    Q_PROPERTY(QVariantMap hint READ hint NOTIFY hintChanged)
    Q_PROPERTY(bool showsApproval READ showsApproval NOTIFY stateChanged)
    Q_PROPERTY(QString approvalMessage READ approvalMessage NOTIFY stateChanged)
    Q_PROPERTY(int statusRow READ statusRow NOTIFY statusChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    // The texts that name the assistant and the computer, made afresh whenever a name changes.
    Q_PROPERTY(QString title READ title NOTIFY namesChanged)
    Q_PROPERTY(QString computerUseTitle READ computerUseTitle NOTIFY namesChanged)
    Q_PROPERTY(QString clearQuestion READ clearQuestion NOTIFY namesChanged)
    Q_PROPERTY(QString approvalTitle READ approvalTitle NOTIFY namesChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY namesChanged)

public:
    enum StatusRow { NoRow, ListeningRow, BusyRow, ProblemRow, SpeakingRow };
    Q_ENUM(StatusRow)

    static constexpr double pollInterval = 1.5;
    static constexpr double pollTimeout = 12;
    static constexpr double actionTimeout = 20;
    // How long the chat's dictation waits for the last words after the audio ends.
    static constexpr std::chrono::milliseconds lastWordsWait{600};

    // The shared speaker and a microphone of its own, from the program's layers.
    explicit AssistantModel(QObject *parent = nullptr);

    Feed<AssistantDTO> &state() { return *m_feed; }
    KeyedListModel *lines() { return &m_lines; }
    platform::Dictation *ears() { return &m_ears; }
    Speaker *speaker() { return &Speaker::shared(); }

    const QString &draft() const { return m_draft; }
    void setDraft(const QString &draft);
    bool confirmClear() const { return m_confirmClear; }
    void setConfirmClear(bool shown);
    bool hasState() const { return m_feed->value().has_value(); }
    bool canSend() const;
    bool computerUse() const { return hasState() && m_feed->value()->computerUse; }
    int lineCount() const { return hasState() ? int(m_feed->value()->lines.size()) : 0; }
    QVariantMap hint() const;
    bool showsApproval() const;
    QString approvalMessage() const;
    StatusRow statusRow() const;
    QString statusText() const;
    const std::optional<QString> &lastSpokenID() const { return m_lastSpokenID; }

    QString title() const;
    QString computerUseTitle() const;
    QString clearQuestion() const;
    QString approvalTitle() const;
    QString placeholder() const;
    // The names of `tools`, "_" read as a space, joined by " · ".
    Q_INVOKABLE static QString toolCaption(const QStringList &tools);

    // Sends `text`, trimmed; nothing at all when nothing is left. Busy or not.
    Q_INVOKABLE void send(const QString &text);
    Q_INVOKABLE void sendDraft() { send(m_draft); }
    Q_INVOKABLE void stop();
    // The confirmed clear.
    Q_INVOKABLE void clear();
    Q_INVOKABLE void approve(bool allow);
    Q_INVOKABLE void setComputerUse(bool on);
    Q_INVOKABLE void stopSpeaking() { Speaker::shared().stop(); }
    // The microphone held down (every move of the touch) and let go.
    Q_INVOKABLE void holdMicrophone();
    Q_INVOKABLE void releaseMicrophone();
    // The screen went out of view.
    void leave();

signals:
    void draftChanged();
    void confirmClearChanged();
    void stateChanged();
    void canSendChanged();
    void statusChanged();
    void namesChanged();
    void hintChanged();

protected:
    void disappeared() override { leave(); }

private:
    void stateArrived();
    void speakNewReply();
    void updateCanSend();
    void act(const QString &method, JSONObject params);
    QCoro::Task<void> dictated();

    std::shared_ptr<Feed<AssistantDTO>> m_feed = makeFeed<AssistantDTO>(QStringLiteral("assistant.get"), pollInterval, pollTimeout);
    KeyedList<ChatLineDTO> m_lines{*m_feed, &AssistantDTO::lines};
    platform::Dictation m_ears;
    QString m_draft;
    bool m_confirmClear = false;
    bool m_canSend = false;
    // The id of the newest line the last state had, absent for no state or no line.
    std::optional<QString> m_newestID;
    std::optional<QString> m_lastSpokenID;
    bool m_primed = false;
};
