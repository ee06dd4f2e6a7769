#pragma once

#include "platform/Permissions.h"

#include <QList>
#include <QString>

#include <deque>
#include <functional>

// Permissions whose prompts wait until the test answers them, and puts itself in place for its
// lifetime. `asked` records every ask in order ("speech", "microphone").
class FakePermissions final : public platform::Permissions
{
public:
    void requestSpeechRecognition(std::function<void(bool granted)> done) override
    {
        asked << QStringLiteral("speech");
        speech.push_back(std::move(done));
    }
    void requestMicrophone(std::function<void(bool granted)> done) override
    {
        asked << QStringLiteral("microphone");
        microphone.push_back(std::move(done));
    }

    // Answers the oldest open prompt of its kind; false when none is open.
    bool answerSpeech(bool granted) { return answer(speech, granted); }
    bool answerMicrophone(bool granted) { return answer(microphone, granted); }

    QList<QString> asked;

private:
    static bool answer(std::deque<std::function<void(bool)>> &open, bool granted)
    {
        if (open.empty())
            return false;
        const std::function<void(bool)> done = std::move(open.front());
        open.pop_front();
        done(granted);
        return true;
    }

    std::deque<std::function<void(bool)>> speech;
    std::deque<std::function<void(bool)>> microphone;
    const platform::Permissions::Scope m_inPlace{*this};
};
