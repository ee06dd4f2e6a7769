#pragma once

#include "platform/AudioSession.h"

#include <QList>
#include <QString>

// Records what the audio session was asked, as short words ("use:playback", "use:recording",
// "activate", "deactivate"), fails where the test says, and puts itself in place for its
// lifetime.
class FakeAudioSession final : public AudioSession
{
public:
    std::optional<QString> setUse(Use use) override
    {
        calls << (use == Use::SpokenPlayback ? QStringLiteral("use:playback") : QStringLiteral("use:recording"));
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
    const AudioSession::Scope m_inPlace{*this};
};
