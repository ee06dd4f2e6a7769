/*
 * Backs the assistant chat screen: a polled feed holds the computer's conversation, and nearly
 * everything shown is worked out from that feed, the dictation, the shared speaker and the current
 * names. User actions go through act(), which sends them on the same feed, so their outcome comes
 * back by way of stateArrived(). That slot announces the new state, refreshes whether sending is
 * possible and, when the newest line has changed, may have it read aloud. Dictated words join the
 * same path through send(). Every read of the feed's value needs hasState() checked first, since
 * it is empty until a state has arrived.
 */
#include "assistant/AssistantModel.h"

#include "client/LinkClient.h"
#include "link/Words.h"
#include "platform/Haptics.h"

#include <QPointer>

namespace {

// No state and a conversation without lines both give an empty result, so moving between the two
// does not count as a new line.
std::optional<QString> newestID(const std::optional<AssistantDTO> &state)
{
    if (!state || state->lines.isEmpty())
        return std::nullopt;
    return state->lines.last().id;
}

} // namespace

AssistantModel::AssistantModel(QObject *parent)
    : ScreenModel(parent)
    , m_ears(platform::AudioInputs::shared().open(), platform::Dictation::phoneLocales(), lastWordsWait)
{
    connect(m_feed.get(), &FeedBase::valueChanged, this, &AssistantModel::stateArrived);
    for (auto signal : {&platform::Dictation::isListeningChanged, &platform::Dictation::transcriptChanged,
                        &platform::Dictation::problemChanged})
        connect(&m_ears, signal, this, &AssistantModel::statusChanged);
    // statusRow() also reads the speaker, so its changes must be passed on or the speaking row
    // would go stale.
    connect(&Speaker::shared(), &Speaker::isSpeakingChanged, this, &AssistantModel::statusChanged);
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &AssistantModel::namesChanged);
    // The hint's text depends on both the names and the state, so either change announces it.
    connect(this, &AssistantModel::namesChanged, this, &AssistantModel::hintChanged);
    connect(this, &AssistantModel::stateChanged, this, &AssistantModel::hintChanged);
}

void AssistantModel::setDraft(const QString &draft)
{
    if (m_draft == draft)
        return;
    m_draft = draft;
    emit draftChanged();
    updateCanSend();
}

void AssistantModel::setConfirmClear(bool shown)
{
    if (m_confirmClear == shown)
        return;
    m_confirmClear = shown;
    emit confirmClearChanged();
}

bool AssistantModel::canSend() const
{
    // A draft of spaces alone counts as empty, matching send(), which would drop it.
    return hasState() && !m_feed->value()->busy && !m_draft.trimmed().isEmpty();
}

QVariantMap AssistantModel::hint() const
{
    if (!hasState())
        return {};
    const QString name = Words::assistant();
    const QString computer = Words::computer();
    // Checked before the empty conversation: without a key, the invitation to ask something would
    // lead nowhere.
    if (!m_feed->value()->hasKey) {
        const QString message = Words::isPC(computer)
            ? QStringLiteral("On your PC, open Kestrel, go to Settings, and add an Anthropic API key under %1.")
                  .arg(name)
            : QStringLiteral("On your Mac, open Kestrel, go to Home, and add a Claude API key on the Quill card.");
        return {{"symbol", "key.fill"}, {"title", name + QStringLiteral(" needs a key")}, {"message", message}};
    }
    if (m_feed->value()->lines.isEmpty())
        return {{"symbol", "circle.hexagongrid.circle"},
                {"title", QStringLiteral("Ask %1 anything").arg(name)},
                {"message",
                 QStringLiteral("Your day, your mail, your music, or something to do on the %1. Type "
                                "below, or hold the microphone and talk.")
                     .arg(computer)}};
    return {};
}

bool AssistantModel::showsApproval() const
{
    // Both the id and the message are needed: approvalMessage() dereferences the message on the
    // strength of this check.
    return hasState() && m_feed->value()->approvalID && m_feed->value()->approvalMessage;
}

QString AssistantModel::approvalMessage() const
{
    return showsApproval() ? *m_feed->value()->approvalMessage : QString();
}

AssistantModel::StatusRow AssistantModel::statusRow() const
{
    // The order is the priority when several hold at once: a reply being read aloud while the
    // computer is busy again shows BusyRow, not SpeakingRow.
    if (m_ears.isListening())
        return ListeningRow;
    if (hasState() && m_feed->value()->busy)
        return BusyRow;
    if (m_ears.problem())
        return ProblemRow;
    if (Speaker::shared().isSpeaking())
        return SpeakingRow;
    return NoRow;
}

QString AssistantModel::statusText() const
{
    switch (statusRow()) {
    case ListeningRow:
        return m_ears.transcript().isEmpty() ? QStringLiteral("Listening") : m_ears.transcript();
    case BusyRow:
        return m_feed->value()->activity.isEmpty() ? QStringLiteral("Thinking") : m_feed->value()->activity;
    case ProblemRow:
        return *m_ears.problem();
    case SpeakingRow:
        return QStringLiteral("Speaking");
    case NoRow:
        break;
    }
    return {};
}

QString AssistantModel::title() const
{
    return Words::assistant();
}

QString AssistantModel::computerUseTitle() const
{
    return QStringLiteral("Let %1 control the %2").arg(Words::assistant(), Words::computer());
}

QString AssistantModel::clearQuestion() const
{
    return QStringLiteral("Clear the whole conversation with %1? This clears it on the %2 too.")
        .arg(Words::assistant(), Words::computer());
}

QString AssistantModel::approvalTitle() const
{
    return Words::assistant() + QStringLiteral(" is asking first");
}

QString AssistantModel::placeholder() const
{
    return QStringLiteral("Message ") + Words::assistant();
}

QString AssistantModel::toolCaption(const QStringList &tools)
{
    QStringList names;
    // Taken by value because replace() edits in place: "read_mail" and "play_song" become "read
    // mail · play song" and the caller's list stays as it was.
    for (QString tool : tools)
        names << tool.replace(u'_', u' ');
    return names.join(QStringLiteral(" \u00B7 "));
}

void AssistantModel::send(const QString &text)
{
    // sendDraft() passes m_draft itself by reference, so clearing the draft below empties `text`
    // too; this copy is what gets sent.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    Speaker::shared().stop();
    // Only a draft that matches the sent text is cleared, so dictated words leave a half-typed
    // message in place.
    if (m_draft.trimmed() == trimmed)
        setDraft(QString());
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    act(QStringLiteral("assistant.send"), JSONObject{{QStringLiteral("text"), trimmed}});
}

void AssistantModel::stop()
{
    act(QStringLiteral("assistant.stop"), JSONObject());
}

void AssistantModel::clear()
{
    setConfirmClear(false);
    Speaker::shared().stop();
    act(QStringLiteral("assistant.clear"), JSONObject());
}

void AssistantModel::approve(bool allow)
{
    if (!hasState() || !m_feed->value()->approvalID)
        return;
    JSONObject params;
    params.emplace(QStringLiteral("id"), *m_feed->value()->approvalID);
    params.emplace(QStringLiteral("allow"), allow);
    act(QStringLiteral("assistant.approve"), std::move(params));
}

void AssistantModel::setComputerUse(bool on)
{
    // Changes the held state before the request goes out, so the switch need not wait for the
    // reply.
    m_feed->adjust([on](AssistantDTO &state) { state.computerUse = on; });
    act(QStringLiteral("assistant.computerUse"), JSONObject{{QStringLiteral("on"), on}});
}

void AssistantModel::holdMicrophone()
{
    // Called for every move of the touch, so a dictation already under way must not be started
    // again.
    if (!m_ears.isListening())
        m_ears.start();
}

void AssistantModel::releaseMicrophone()
{
    dictated();
}

void AssistantModel::leave()
{
    m_ears.cancel();
}

// Runs to its end whether or not the screen is still there: the reply lands in the feed, which
// drops it when it has gone.
void AssistantModel::act(const QString &method, JSONObject params)
{
    m_feed->send(method, std::move(params), actionTimeout);
}

QCoro::Task<void> AssistantModel::dictated()
{
    // The model may be destroyed while the last words are awaited; the guard is tested before
    // anything is sent.
    QPointer<AssistantModel> self(this);
    const QString text = co_await m_ears.finish();
    if (self && !text.isEmpty())
        self->send(text);
}

void AssistantModel::stateArrived()
{
    emit stateChanged();
    emit statusChanged();
    updateCanSend();
    const std::optional<QString> newest = newestID(m_feed->value());
    // Polls mostly bring the same newest line; stopping here keeps them from reaching the speech
    // logic.
    if (newest == m_newestID)
        return;
    m_newestID = newest;
    speakNewReply();
}

void AssistantModel::updateCanSend()
{
    // m_canSend holds the last announced answer, so typing a second letter emits nothing.
    if (canSend() == m_canSend)
        return;
    m_canSend = canSend();
    emit canSendChanged();
}

void AssistantModel::speakNewReply()
{
    if (!hasState())
        return;
    const AssistantDTO &state = *m_feed->value();
    const std::optional<QString> newest = newestID(state);
    // The first newest line to get here is only recorded, so opening the screen does not read out
    // an old reply.
    if (!m_primed) {
        m_primed = true;
        m_lastSpokenID = newest;
        return;
    }
    // Catches a line that returns: if the state goes from line "a7" to none and back to "a7",
    // m_newestID changes twice, but m_lastSpokenID still holds "a7" and nothing is repeated.
    if (!newest || m_lastSpokenID == newest)
        return;
    // Recorded before the role and the setting are looked at, so turning replies on later does not
    // read out a line that was already passed over.
    m_lastSpokenID = newest;
    const ChatLineDTO &line = state.lines.last();
    if (line.role == QLatin1String("quill") && Speaker::shared().speakReplies())
        Speaker::shared().speak(line.text, state.voiceReady);
}
