#pragma once

#include "Area.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace peer {

// The assistant: "assistant.get", the five actions on its state, each answering with the whole
// new state, and "voice.speak". A message makes the assistant busy; reply() then answers it.
class AssistantArea : public Area
{
public:
    // How "voice.speak" answers.
    enum class Voice {
        Wav,        // a short tone as a WAV file
        Null,       // a null result
        BrokenBase64, // base64 with a line break inside
        NotAudio,   // bytes that are no audio at all
    };

    QJsonObject state; // the "assistant.get" record; starts as its fixture with no lines, idle
    Voice voice = Voice::Wav;
    // Every text "voice.speak" was given, in order.
    QList<QString> spoken;
    // When set, the assistant answers every message by itself this long after it came (for the
    // demo); tests answer with reply().
    std::optional<int> answerAfterMs;

    // The assistant's answer to the last message: a "quill" line with a new id and `tools`.
    void reply(const QString &text, const QList<QString> &tools = {});
    // Appends lines of `role` in one step.
    void addLines(const QList<std::pair<QString, QString>> &roleAndText);
    // Waits for a yes or no; `message` may be left out.
    void ask(const QString &id, const std::optional<QString> &message);
    void install(TestComputer &computer) override;

    // The WAV that "voice.speak" answers with.
    static QByteArray wav();

private:
    QJsonObject line(const QString &role, const QString &text, const QList<QString> &tools = {});
    int m_next = 1;
};

} // namespace peer
