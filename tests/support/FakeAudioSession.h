#pragma once

#include "platform/AudioSession.h"

#include <QList>
#include <QString>

// Records what the audio session was asked, as short words ("use:playback", "use:recording",
// "use:play-and-record", "use:clip-playback", "activate", "deactivate"), fails where the test
// says, and puts itself in place for its lifetime.
class FakeAudioSession final : public platform::AudioSession
{
public:
    std::optional<QString> setUse(Use use) override
    {
        calls << QStringLiteral("use:") + word(use);
        return useFailure;
    }
    std::optional<QString> activate() override
    {
        calls << QStringLiteral("activate");
        return activateFailure;
    }
    void deactivate() override { calls << QStringLiteral("deactivate"); }

    QList<QString> calls;
    std::optional<QString> useFailure;
    std::optional<QString> activateFailure;

private:
    static QString word(Use use)
    {
        switch (use) {
        case Use::SpokenPlayback:
            return QStringLiteral("playback");
        case Use::MeasuredRecording:
            return QStringLiteral("recording");
        case Use::PlayAndRecord:
            return QStringLiteral("play-and-record");
        case Use::ClipPlayback:
            return QStringLiteral("clip-playback");
        }
        return {};
    }

    const platform::AudioSession::Scope m_inPlace{*this};
};
