/*
 * Fills the sound engine's table of functions with Qt Multimedia: listening on the default input,
 * pushing samples to the default output and playing a sound file from memory. Each open function
 * builds a struct on the heap and hands it out as an untyped handle, which the other functions
 * cast back. Reports from Qt go through connections bound to the struct's receiver into the
 * caller's function pointer, together with the caller's context. Closing cuts those connections
 * first, then stops and frees the rest, so a handle is closed once and not used again.
 */
#include "platform/AudioEngine.h"

#include "platform/EngineExport.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QAudioSink>
#include <QAudioSource>
#include <QBuffer>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

#include <memory>

namespace {

using platform::AudioEngine;
using platform::AudioFormat;
using platform::SampleKind;

// A sample format without a counterpart becomes Unknown, while rate and channel count are still
// passed on.
AudioFormat ours(const QAudioFormat &format)
{
    SampleKind sample = SampleKind::Unknown;
    switch (format.sampleFormat()) {
    case QAudioFormat::UInt8:
        sample = SampleKind::UInt8;
        break;
    case QAudioFormat::Int16:
        sample = SampleKind::Int16;
        break;
    case QAudioFormat::Int32:
        sample = SampleKind::Int32;
        break;
    case QAudioFormat::Float:
        sample = SampleKind::Float;
        break;
    default:
        break;
    }
    return {format.sampleRate(), format.channelCount(), sample};
}

QAudioFormat qt(const AudioFormat &format)
{
    QAudioFormat made;
    made.setSampleRate(format.rate);
    made.setChannelCount(format.channels);
    switch (format.sample) {
    case SampleKind::UInt8:
        made.setSampleFormat(QAudioFormat::UInt8);
        break;
    case SampleKind::Int16:
        made.setSampleFormat(QAudioFormat::Int16);
        break;
    case SampleKind::Int32:
        made.setSampleFormat(QAudioFormat::Int32);
        break;
    case SampleKind::Float:
        made.setSampleFormat(QAudioFormat::Float);
        break;
    // The sample format stays as QAudioFormat starts out, unknown, so the result is not a valid
    // format.
    case SampleKind::Unknown:
        break;
    }
    return made;
}

// Each handle's callbacks are connected to its `receiver`, its last member: the first to go, so
// nothing is told while the rest is taken apart.
struct Input
{
    std::unique_ptr<QAudioSource> source;
    // The source's own device, handed out by start(): it is not deleted here and is of no use once
    // the source is gone.
    QIODevice *io = nullptr;
    QObject receiver;
};

struct Sink
{
    std::unique_ptr<QAudioSink> sink;
    QIODevice *output = nullptr;
    QObject receiver;
};

// The player reads the file from its own threads: it goes before the file, and its output after it.
struct Player
{
    QBuffer file;
    QAudioOutput output;
    QMediaPlayer player;
    QObject receiver;
};

// The cast is unchecked: the handle must come from openInput() and not be closed yet. The same
// holds for sink() and player() with their own open functions.
Input &input(void *handle)
{
    return *static_cast<Input *>(handle);
}

Sink &sink(void *handle)
{
    return *static_cast<Sink *>(handle);
}

Player &player(void *handle)
{
    return *static_cast<Player *>(handle);
}

// Translates by name, because the engine numbers its states itself: Suspended is 1 here whatever
// Qt's value is.
AudioEngine::SinkState state(QAudio::State state)
{
    switch (state) {
    case QAudio::ActiveState:
        return AudioEngine::Active;
    case QAudio::SuspendedState:
        return AudioEngine::Suspended;
    case QAudio::StoppedState:
        return AudioEngine::Stopped;
    case QAudio::IdleState:
        return AudioEngine::Idle;
    }
    // Reached only by a value outside the four named states.
    return AudioEngine::Stopped;
}

void *openInput(AudioEngine::Heard *heard, void *context, AudioFormat *format, bool *missing)
{
    *missing = false;
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        *missing = true;
        // The one failure that sets `missing`; a device that is there but does not start also
        // gives null, with `missing` left false.
        return nullptr;
    }
    // Owned here until release() at the end, so an early return frees whatever was built.
    auto opened = std::make_unique<Input>();
    opened->source = std::make_unique<QAudioSource>(device, device.preferredFormat());
    QIODevice *io = opened->source->start();
    // On this way out `format` has not been written.
    if (!io || opened->source->error() != QAudio::NoError)
        return nullptr;
    opened->io = io;
    *format = ours(opened->source->format());
    // Nothing of the input is touched once `heard` has been called: it may close the input.
    QObject::connect(io, &QIODevice::readyRead, &opened->receiver, [io, heard, context] {
        // The bytes live only as long as this call, so `heard` has to copy what it wants to keep.
        const QByteArray bytes = io->readAll();
        heard(context, bytes.constData(), bytes.size());
    });
    return opened.release();
}

void *openSink(AudioFormat format, int bufferBytes, double volume, AudioEngine::Changed *changed, void *context)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return nullptr;
    auto opened = std::make_unique<Sink>();
    opened->sink = std::make_unique<QAudioSink>(device, qt(format));
    // The size has to be set before start(); a sink already started does not take a new one.
    opened->sink->setBufferSize(bufferBytes);
    opened->sink->setVolume(volume);
    // Started without a device of ours, the sink gives back one to write into, which the engine's
    // write() uses. It belongs to the sink.
    QIODevice *output = opened->sink->start();
    if (!output || opened->sink->error() != QAudio::NoError)
        return nullptr;
    opened->output = output;
    // Connected after start(), so changes of state during the start are not told. Without a
    // callback nothing is connected at all.
    if (changed) {
        QAudioSink *made = opened->sink.get();
        QObject::connect(made, &QAudioSink::stateChanged, &opened->receiver,
                         [made, changed, context](QAudio::State now) {
                             changed(context, state(now), made->error() != QAudio::NoError);
                         });
    }
    return opened.release();
}

// Gives back a player even for bytes that are no sound: that shows only after play() has handed
// over the source, and is told as Ended.
void *openPlayer(const char *bytes, std::int64_t size, AudioEngine::Told *told, void *context)
{
    auto *made = new Player;
    // Copies the bytes, so the caller may free its own on return. It comes before open(), as a
    // QBuffer's data must not be replaced while it is open.
    made->file.setData(bytes, qsizetype(size));
    made->file.open(QIODevice::ReadOnly);
    made->player.setAudioOutput(&made->output);
    QObject::connect(&made->player, &QMediaPlayer::mediaStatusChanged, &made->receiver,
                     [told, context](QMediaPlayer::MediaStatus status) {
                         switch (status) {
                         // Both states tell Loaded, so one sound can tell it more than once.
                         case QMediaPlayer::LoadedMedia:
                         case QMediaPlayer::BufferedMedia:
                             told(context, AudioEngine::Loaded);
                             break;
                         // A sound played to its end reaches this and the stopped state below, and
                         // an error can add a third. `told` has to bear Ended several times.
                         case QMediaPlayer::EndOfMedia:
                         case QMediaPlayer::InvalidMedia:
                             told(context, AudioEngine::Ended);
                             break;
                         default:
                             break;
                         }
                     });
    QObject::connect(&made->player, &QMediaPlayer::errorOccurred, &made->receiver,
                     [told, context] { told(context, AudioEngine::Ended); });
    // Stopped by anything but its owner, the end of the file included.
    QObject::connect(&made->player, &QMediaPlayer::playbackStateChanged, &made->receiver,
                     [told, context](QMediaPlayer::PlaybackState now) {
                         if (now == QMediaPlayer::StoppedState)
                             told(context, AudioEngine::Ended);
                     });
    return made;
}

// The lambdas capture nothing, which lets them stand as plain function pointers; all state is in
// the handle.
const AudioEngine engine{
    .inputFormat = []() -> AudioFormat {
        // Asked anew at each call, so the answer follows a change of the default input.
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        return device.isNull() ? AudioFormat() : ours(device.preferredFormat());
    },
    .openInput = openInput,
    .closeInput =
        [](void *handle) {
            // Takes the handle back; the struct is freed when this function returns, after stop().
            const std::unique_ptr<Input> closed(&input(handle));
            // Cut before stop(), so that bytes arriving while the source stops no longer reach
            // `heard`.
            QObject::disconnect(closed->io, nullptr, &closed->receiver, nullptr);
            closed->source->stop();
        },
    .openSink = openSink,
    .bytesFree = [](void *handle) -> std::int64_t { return sink(handle).sink->bytesFree(); },
    .write = [](void *handle, const char *bytes, std::int64_t size) -> std::int64_t {
        return sink(handle).output->write(bytes, size);
    },
    .state = [](void *handle) -> int { return state(sink(handle).sink->state()); },
    .setVolume = [](void *handle, double volume) { sink(handle).sink->setVolume(volume); },
    .stopSink = [](void *handle) { sink(handle).sink->stop(); },
    .closeSink =
        [](void *handle) {
            // Frees the sink at the end of this function, once it has stopped.
            const std::unique_ptr<Sink> closed(&sink(handle));
            // What the sink reports as it stops goes nowhere.
            QObject::disconnect(closed->sink.get(), nullptr, &closed->receiver, nullptr);
            closed->sink->stop();
        },
    .openPlayer = openPlayer,
    .play =
        [](void *handle) {
            // Qt 6.4's GStreamer player ignores a stream handed over without a name. This one is
            // fixed and says nothing of the kind of audio: that is found in the bytes.
            player(handle).player.setSourceDevice(&player(handle).file, QUrl(QStringLiteral("speech")));
            // The source is handed over anew on each call, just before playing.
            player(handle).player.play();
        },
    .stopPlayer = [](void *handle) { player(handle).player.stop(); },
    .closePlayer =
        [](void *handle) {
            // Closing tells no Ended, unlike stopPlayer(), which leaves the connections in place.
            Player *closed = &player(handle);
            // What the player reports as it goes goes nowhere.
            QObject::disconnect(&closed->player, nullptr, &closed->receiver, nullptr);
            delete closed;
        },
};

} // namespace

KX_ENGINE_EXPORT const platform::AudioEngine *kx_audio_engine()
{
    // Points to a constant of this library: the caller does not free it, and it holds only while
    // the library stays loaded.
    return &engine;
}
