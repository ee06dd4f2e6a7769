#pragma once

#include "platform/SpeechRecognizer.h"

#include <QList>
#include <QMap>
#include <QString>

#include <memory>

// A recognition that recognises what the test says it heard, and keeps what it was given.
class FakeRecognition final : public platform::SpeechRecognition
{
public:
    explicit FakeRecognition(platform::RecognitionOptions how) : options(std::move(how)) {}

    void append(const platform::AudioBlock &block) override { buffers << block; }
    void endAudio() override { ended = true; }
    void cancel() override { cancelled = true; }

    // Reports `text` as the best transcription so far, whatever state it is in.
    void hear(const QString &text) { emit recognized(text); }

    platform::RecognitionOptions options;
    QList<platform::AudioBlock> buffers;
    bool ended = false;
    bool cancelled = false;
};

class FakeSpeechRecognizer final : public platform::SpeechRecognizer
{
public:
    bool isAvailable() const override { return available; }
    bool supportsOnDeviceRecognition() const override { return onDevice; }
    std::shared_ptr<platform::SpeechRecognition> recognize(platform::RecognitionOptions options) override
    {
        auto recognition = std::make_shared<FakeRecognition>(std::move(options));
        recognitions << recognition;
        return recognition;
    }

    bool available = true;
    bool onDevice = true;
    // Every recognition made, kept alive so that a test can make an old one report late.
    QList<std::shared_ptr<FakeRecognition>> recognitions;
};

// Recognisers for the locales the test offers (by QLocale::name(), such as "en_US"), put in place
// for its lifetime; `asked` records every locale asked for.
class FakeSpeechRecognizers final : public platform::SpeechRecognizers
{
public:
    explicit FakeSpeechRecognizers(QList<QString> offer = {QStringLiteral("en_US")})
    {
        for (const QString &name : offer)
            offered.insert(name, std::make_shared<FakeSpeechRecognizer>());
    }

    std::shared_ptr<platform::SpeechRecognizer> recognizer(const QLocale &locale) override
    {
        asked << locale.name();
        return offered.value(locale.name());
    }

    QMap<QString, std::shared_ptr<FakeSpeechRecognizer>> offered;
    QList<QString> asked;

private:
    const platform::SpeechRecognizers::Scope m_inPlace{*this};
};
