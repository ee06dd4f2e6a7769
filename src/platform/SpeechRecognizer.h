#pragma once

#include "platform/AudioFormat.h"
#include "platform/Shared.h"

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>

#include <memory>

namespace platform {

// What one recognition is asked to do.
struct RecognitionOptions
{
    bool partialResults = false;
    bool addsPunctuation = false;
    bool requiresOnDevice = false;
    // Phrases the recogniser is to favour, in order.
    QList<QString> contextualStrings;
};

// One recognition: the audio appended to it and the task that recognises it, begun together.
// Main thread only; the work may run elsewhere.
class SpeechRecognition : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // A block of audio in any format the input gives; it is converted as the recogniser needs.
    virtual void append(const AudioBlock &block) = 0;
    // No more audio comes: the last words are recognised.
    virtual void endAudio() = 0;
    // Nothing more is recognised or reported.
    virtual void cancel() = 0;

signals:
    // The best text recognised so far; may come many times, the last after endAudio().
    void recognized(const QString &text);
};

// A recogniser for one language.
class SpeechRecognizer
{
public:
    virtual ~SpeechRecognizer() = default;

    virtual bool isAvailable() const = 0;
    virtual bool supportsOnDeviceRecognition() const = 0;
    virtual std::shared_ptr<SpeechRecognition> recognize(RecognitionOptions options) = 0;
};

// The recognisers this device has, by language. The desktop's are pocketsphinx's models, of
// which Debian ships US English only.
class SpeechRecognizers : public platform::Shared<SpeechRecognizers>
{
public:
    virtual ~SpeechRecognizers() = default;

    // The recogniser for `locale`'s language and country, or none when none is installed.
    virtual std::shared_ptr<SpeechRecognizer> recognizer(const QLocale &locale) = 0;
};

} // namespace platform
