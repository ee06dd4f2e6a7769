#include "platform/QtSpeechOutput.h"

#include <QAudioOutput>
#include <QLocale>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

QtSoundPlayer::QtSoundPlayer(QByteArray audioFile, QObject *parent)
    : SoundPlayer(parent), m_player(new QMediaPlayer(this)), m_output(new QAudioOutput(this))
{
    m_file.setData(audioFile);
    m_file.open(QIODevice::ReadOnly);
    m_player->setAudioOutput(m_output);
    follow();
}

QtSoundPlayer::~QtSoundPlayer()
{
    m_ended = true;
    // The player reads the file from its own threads: it goes first.
    delete m_player;
}

void QtSoundPlayer::follow()
{
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        switch (status) {
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferedMedia:
            m_loaded = true;
            break;
        case QMediaPlayer::EndOfMedia:
        case QMediaPlayer::InvalidMedia:
            end(m_loaded);
            break;
        default:
            break;
        }
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this] { end(m_loaded); });
    // Stopped by anything but us, the end of the file included.
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        if (state == QMediaPlayer::StoppedState)
            end(m_loaded);
    });
}

void QtSoundPlayer::play()
{
    // Qt 6.4's GStreamer player ignores a stream handed over without a name. This one is fixed
    // and says nothing of the kind of audio: that is found in the bytes.
    m_player->setSourceDevice(&m_file, QUrl(QStringLiteral("speech")));
    m_player->play();
}

void QtSoundPlayer::stop()
{
    m_ended = true;
    m_player->stop();
}

void QtSoundPlayer::end(bool loaded)
{
    if (m_ended)
        return;
    m_ended = true;
    if (loaded)
        emit finished();
    else
        emit unplayable();
}

QtUtterance::QtUtterance(QString text, QString language, QObject *parent) : Utterance(parent), m_text(std::move(text))
{
    const QLocale wanted(language);
    if (m_engine.availableLocales().contains(wanted))
        m_engine.setLocale(wanted);
    connect(&m_engine, &QTextToSpeech::stateChanged, this, &QtUtterance::follow);
}

void QtUtterance::speak()
{
    if (m_engine.state() == QTextToSpeech::Error) {
        // No voice to speak with: this speech is over before it began, reported like any end.
        QTimer::singleShot(0, this, &QtUtterance::end);
        return;
    }
    m_engine.say(m_text);
}

void QtUtterance::stop()
{
    m_ended = true;
    m_engine.stop(QTextToSpeech::BoundaryHint::Immediate);
}

void QtUtterance::follow(QTextToSpeech::State state)
{
    switch (state) {
    case QTextToSpeech::Speaking:
        m_spoken = true;
        break;
    case QTextToSpeech::Ready:
        // The engine is ready before it starts: only a return to ready ends the speech.
        if (m_spoken)
            end();
        break;
    case QTextToSpeech::Error:
        end();
        break;
    case QTextToSpeech::Paused:
        break;
    }
}

void QtUtterance::end()
{
    if (m_ended)
        return;
    m_ended = true;
    emit finished();
}

SpeechOutputs SpeechOutputs::desktop()
{
    return {
        [](QByteArray audioFile) { return std::make_unique<QtSoundPlayer>(std::move(audioFile)); },
        [](QString text, QString language) {
            return std::make_unique<QtUtterance>(std::move(text), std::move(language));
        },
    };
}
