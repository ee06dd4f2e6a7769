#pragma once

#include "platform/SpeechOutput.h"

#include <QBuffer>
#include <QTextToSpeech>

class QAudioOutput;
class QMediaPlayer;

// A QMediaPlayer and its QAudioOutput for one file, fed from memory.
class QtSoundPlayer final : public SoundPlayer
{
    Q_OBJECT

public:
    explicit QtSoundPlayer(QByteArray audioFile, QObject *parent = nullptr);
    ~QtSoundPlayer() override;

    void play() override;
    void stop() override;

private:
    void follow();
    void end(bool loaded);

    QBuffer m_file;
    QMediaPlayer *m_player;
    QAudioOutput *m_output;
    bool m_loaded = false;
    bool m_ended = false;
};

// Qt's text to speech for one text. Qt 6.4 tells utterances apart by nothing, so each has an
// engine of its own.
class QtUtterance final : public Utterance
{
    Q_OBJECT

public:
    QtUtterance(QString text, QString language, QObject *parent = nullptr);

    void speak() override;
    void stop() override;

private:
    void follow(QTextToSpeech::State state);
    void end();

    QString m_text;
    QTextToSpeech m_engine;
    bool m_spoken = false;
    bool m_ended = false;
};
