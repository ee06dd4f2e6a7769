/*
 * Plays the assistant behind the test computer's "assistant.*" methods, with the whole
 * conversation kept in one JSON record. The handlers set up by install change that record and
 * answer with a copy of it as it then stands, so a caller sees the effect of its own call at once.
 * A sent message leaves the record busy until reply adds an answer, either called from outside or
 * by a timer when answerAfterMs is set. A question put by ask stays in the record until it is
 * approved, refused or cleared away. "voice.speak" stands apart: it notes the text it was given
 * and answers by the chosen Voice, without touching the record.
 */
#include "AssistantArea.h"

#include "TestComputer.h"

#include "../../support/Wav.h"

#include <QJsonArray>
#include <QTimer>

namespace peer {

namespace {

const QString kLines = QStringLiteral("lines");

} // namespace

QByteArray AssistantArea::wav()
{
    return testsupport::wavTone(200);
}

// Builds one line but does not add it to the state; reply and addLines do that.
QJsonObject AssistantArea::line(const QString &role, const QString &text, const QList<QString> &tools)
{
    QJsonArray names;
    for (const QString &tool : tools)
        names.append(tool);
    // The counter moves on before the date is worked out, so the first line is "P1" dated
    // 1767168002 and the next "P2" a second later. Nothing here sets the counter back, not even
    // "assistant.clear", so an id is not used twice and dates keep rising.
    const QString id = QStringLiteral("P%1").arg(m_next++);
    return QJsonObject{{"id", id}, {"role", role}, {"text", text}, {"date", 1767168000.0 + m_next}, {"tools", names}};
}

// Ends the busy state whatever it was before, so it also works with no message waiting. A question
// still open stays open.
void AssistantArea::reply(const QString &text, const QList<QString> &tools)
{
    QJsonArray lines = state.value(kLines).toArray();
    lines.append(line(QStringLiteral("quill"), text, tools));
    state.insert(kLines, lines);
    state.insert(QStringLiteral("busy"), false);
    state.insert(QStringLiteral("activity"), QString());
}

void AssistantArea::addLines(const QList<std::pair<QString, QString>> &roleAndText)
{
    // toArray gives a copy, so the longer array has to be put back into the state to take effect.
    QJsonArray lines = state.value(kLines).toArray();
    for (const auto &[role, text] : roleAndText)
        lines.append(line(role, text));
    state.insert(kLines, lines);
}

// Replaces the question that was open, if there was one. Without a message the old one is removed,
// or the new id would be shown with the previous question's words.
void AssistantArea::ask(const QString &id, const std::optional<QString> &message)
{
    state.insert(QStringLiteral("approvalID"), id);
    if (message)
        state.insert(QStringLiteral("approvalMessage"), *message);
    else
        state.remove(QStringLiteral("approvalMessage"));
}

void AssistantArea::install(TestComputer &computer)
{
    // Without a fixture this is an empty object, and the lines below still give it the members the
    // handlers rely on. Other members of the fixture are kept as they are.
    state = computer.fixture(QStringLiteral("assistant.get")).value_or(QJsonValue()).toObject();
    state.insert(kLines, QJsonArray());
    state.insert(QStringLiteral("busy"), false);
    state.insert(QStringLiteral("activity"), QString());
    state.remove(QStringLiteral("approvalID"));
    state.remove(QStringLiteral("approvalMessage"));

    computer.handle(QStringLiteral("assistant.get"), [this](const Call &) { return Outcome::success(state); });
    computer.handle(QStringLiteral("assistant.send"), [this, &computer](const Call &call) {
        const QString text = call.params.value(QStringLiteral("text")).toString();
        if (text.isEmpty())
            return Outcome::refusal(QStringLiteral("There was nothing to send."));
        addLines({{QStringLiteral("user"), text}});
        state.insert(QStringLiteral("busy"), true);
        state.insert(QStringLiteral("activity"), QStringLiteral("Thinking it over"));
        // Even with a delay of 0 the timer fires from the event loop, after this handler has
        // returned, so the sender first sees the busy state and its own line. The computer is the
        // timer's context, so an answer still due is dropped when the computer is destroyed.
        if (answerAfterMs)
            QTimer::singleShot(*answerAfterMs, &computer, [this, text] {
                reply(QStringLiteral("You said \u201C%1\u201D. I'm the test computer's assistant, so that is as far as "
                                     "I go, but your message arrived safely.")
                          .arg(text),
                      {QStringLiteral("read_mail")});
            });
        return Outcome::success(state);
    });
    computer.handle(QStringLiteral("assistant.stop"), [this](const Call &) {
        state.insert(QStringLiteral("busy"), false);
        state.insert(QStringLiteral("activity"), QString());
        return Outcome::success(state);
    });
    computer.handle(QStringLiteral("assistant.clear"), [this](const Call &) {
        state.insert(kLines, QJsonArray());
        state.insert(QStringLiteral("busy"), false);
        state.remove(QStringLiteral("approvalID"));
        state.remove(QStringLiteral("approvalMessage"));
        return Outcome::success(state);
    });
    // The id must match the open question. The first answer removes it from the state, so a second
    // answer to the same id is refused and adds no line.
    computer.handle(QStringLiteral("assistant.approve"), [this](const Call &call) {
        const QString id = call.params.value(QStringLiteral("id")).toString();
        if (state.value(QStringLiteral("approvalID")).toString() != id)
            return Outcome::refusal(QStringLiteral("That question was already answered."));
        const bool allow = call.params.value(QStringLiteral("allow")).toBool();
        state.remove(QStringLiteral("approvalID"));
        state.remove(QStringLiteral("approvalMessage"));
        addLines({{QStringLiteral("system"), allow ? QStringLiteral("Allowed") : QStringLiteral("Not allowed")}});
        return Outcome::success(state);
    });
    computer.handle(QStringLiteral("assistant.computerUse"), [this](const Call &call) {
        state.insert(QStringLiteral("computerUse"), call.params.value(QStringLiteral("on")).toBool());
        return Outcome::success(state);
    });
    computer.handle(QStringLiteral("voice.speak"), [this](const Call &call) {
        // Noted before the voice is chosen, so the text is recorded for the broken answers too.
        spoken << call.params.value(QStringLiteral("text")).toString();
        switch (voice) {
        case Voice::Null:
            return Outcome::success(QJsonValue());
        // The break goes in after eight characters, between two whole base64 groups. A decoder
        // that skips line breaks still gets the full WAV, while a strict one fails.
        case Voice::BrokenBase64: {
            QByteArray text = wav().toBase64();
            text.insert(8, '\n');
            return Outcome::success(QJsonObject{{"audio", QString::fromLatin1(text)}, {"format", "wav"}});
        }
        case Voice::NotAudio:
            return Outcome::success(QJsonObject{
                {"audio", QString::fromLatin1(QByteArray("this is no sound at all").toBase64())}, {"format", "wav"}});
        case Voice::Wav:
            break;
        }
        return Outcome::success(QJsonObject{{"audio", QString::fromLatin1(wav().toBase64())}, {"format", "wav"}});
    });
}

} // namespace peer
