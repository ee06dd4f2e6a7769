#pragma once

#include "platform/AudioInput.h"

#include <QList>
#include <QString>

#include <memory>

// A microphone that hears what the test gives it. `calls` records what it was asked ("tap:1024",
// "untap", "start", "stop"), and so does `journal` when set, with "closed" when it goes.
class FakeAudioInput final : public platform::AudioInput
{
public:
    FakeAudioInput() = default;
    ~FakeAudioInput() override
    {
        if (journal)
            *journal << QStringLiteral("closed");
    }

    platform::AudioFormat format() const override { return inputFormat; }
    void installTap(int frames, Tap tap) override
    {
        note(QStringLiteral("tap:%1").arg(frames));
        m_tap = std::move(tap);
    }
    void removeTap() override
    {
        note(QStringLiteral("untap"));
        m_tap = nullptr;
    }
    std::optional<QString> start() override
    {
        note(QStringLiteral("start"));
        m_running = !startFailure;
        return startFailure;
    }
    void stop() override
    {
        note(QStringLiteral("stop"));
        m_running = false;
    }
    bool isRunning() const override { return m_running; }

    // While running, hands `block` to the tap, as the microphone would.
    void hear(const platform::AudioBlock &block)
    {
        if (m_running && m_tap)
            m_tap(block);
    }

    platform::AudioFormat inputFormat{48000, 2, platform::SampleKind::Int16};
    std::optional<QString> startFailure;
    QList<QString> calls;
    QList<QString> *journal = nullptr;

private:
    void note(const QString &call)
    {
        calls << call;
        if (journal)
            *journal << call;
    }

    Tap m_tap;
    bool m_running = false;
};

// Microphones for whoever asks, each a FakeAudioInput in `inputFormat` failing to start with
// `startFailure` when set; in place for its
// lifetime. `opened` holds the last one handed out (owned by whoever asked, so gone once
// "closed"), `journal` what all of them were asked, in order.
class FakeAudioInputs final : public platform::AudioInputs
{
public:
    std::unique_ptr<platform::AudioInput> open() override
    {
        auto input = std::make_unique<FakeAudioInput>();
        input->inputFormat = inputFormat;
        input->startFailure = startFailure;
        input->journal = &journal;
        opened = input.get();
        return input;
    }

    platform::AudioFormat inputFormat = FakeAudioInput().inputFormat;
    std::optional<QString> startFailure;
    FakeAudioInput *opened = nullptr;
    QList<QString> journal;

private:
    const platform::AudioInputs::Scope m_inPlace{*this};
};
