#pragma once

#include "platform/AudioIo.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A speaker that keeps all it was given to play (`played`, in order, while it ran), fails to
// start where the test says, and records what was asked ("start", "stop", "clear", "volume 0");
// the shared output for its lifetime.
class FakeAudioIo final : public platform::AudioIo
{
public:
    std::optional<QString> start() override
    {
        asked << QStringLiteral("start");
        if (startFailure)
            return startFailure;
        running = true;
        return std::nullopt;
    }
    void stop() override
    {
        asked << QStringLiteral("stop");
        running = false;
    }
    bool isRunning() const override { return running; }
    void play(QByteArray samples) override
    {
        if (running)
            played += samples.first(samples.size() & ~qsizetype(1));
    }
    void clear() override { asked << QStringLiteral("clear"); }
    void setVolume(double level) override
    {
        volume = level;
        asked << QStringLiteral("volume ") + QString::number(level);
    }

    std::optional<QString> startFailure;
    bool running = false;
    double volume = 1;
    QByteArray played;
    QList<QString> asked;

private:
    const Scope m_scope{*this};
};
