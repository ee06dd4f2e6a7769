#pragma once

#include "cancel/CancelToken.h"
#include "client/ScreenModel.h"
#include "wire/CameraRecords.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One movement event in its sheet: the photo, the clip fetched from the computer in parts and
// kept in the cache, and saving or sharing either. The clip streams into a hidden temporary file
// in its own folder of the cache and becomes the clip only once it is whole, so a sheet closed
// half-way leaves nothing behind and the next opening starts again; a clip already in the cache
// asks the computer nothing. There is no retry: closing and opening the sheet again is the retry. Its notice is what
// the last save or share came to.
// Main thread only.
class CameraEventSheetModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The camera screen hands the sheet its model.")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool hasClip READ hasClip CONSTANT)
    Q_PROPERTY(bool hasPhoto READ hasPhoto NOTIFY photoChanged)
    Q_PROPERTY(QImage photo READ photo NOTIFY photoChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)
    Q_PROPERTY(bool downloading READ isDownloading NOTIFY progressChanged)
    // The clip on the phone, once it is whole; empty until then.
    Q_PROPERTY(QUrl clip READ clipUrl NOTIFY clipChanged)
    // Set when the player cannot play the clip that came.
    Q_PROPERTY(QString playbackProblem READ playbackProblem NOTIFY playbackProblemChanged)

public:
    // The most a clip may hold: a camera clip is half a minute, far below it.
    static constexpr qint64 clipCeiling = qint64(512) << 20;
    // Another ceiling, for tests; before show().
    void setCeiling(qint64 bytes) { m_ceiling = bytes; }
    static inline const QString incomplete = QStringLiteral("The clip didn't come through completely. Try again.");

    explicit CameraEventSheetModel(QObject *parent = nullptr);
    ~CameraEventSheetModel() override;

    // Shows `event` and, when it has a clip, starts getting it. Once per sheet.
    void show(CameraEventDTO event);

    QString title() const;
    bool hasClip() const { return m_event.clipSeconds.has_value(); }
    bool hasPhoto() const { return !m_photo.isNull(); }
    const QImage &photo() const { return m_photo; }
    double progress() const { return m_progress; }
    QString progressText() const;
    bool isDownloading() const { return m_downloading; }
    QUrl clipUrl() const;
    const QString &playbackProblem() const { return m_playbackProblem; }

    // The folder the clips are kept in, in the user's cache.
    static QString clipsFolder();
    // Where an event's clip is kept: a folder named by a hash of the id (stamps can clash, and
    // ids from outside never become paths), holding the clip under its stamp name, the name a
    // share or a save gives it, and the hidden temporary files of its downloads.
    static QString clipPath(const CameraEventDTO &event);
    // The private folder the photos handed on are written to, each named by a hash of its id.
    static QString photosFolder();
    // "2026-12-17 at 10.05.33" in the phone's time zone; none when `at` is no time.
    static std::optional<QString> fileStamp(double at);

    // The sheet was closed: a download under way stops and leaves no file.
    Q_INVOKABLE void close();
    // The player could not play the clip.
    Q_INVOKABLE void cannotPlay();
    // Hands the clip, or for an event without one the photo, to the share sheet.
    Q_INVOKABLE void share();
    // Adds the clip, or the photo, to the photo library.
    Q_INVOKABLE void save();

signals:
    void photoChanged();
    void progressChanged();
    void clipChanged();
    void playbackProblemChanged();

private:
    QCoro::Task<void> decodePhoto(QByteArray bytes);
    QCoro::Task<void> download(CancelToken cancel);
    QCoro::Task<void> saveFile(QString file, bool video);
    QCoro::Task<void> handOn(QString file);
    void ready(const QString &clip);
    // The file to hand on: the clip, or the photo written to its private file; empty when there
    // is none (the reason is shown).
    QString sharedFile();
    void setProgress(double progress);

    CameraEventDTO m_event;
    QImage m_photo;
    double m_progress = 0;
    bool m_downloading = false;
    QString m_clip;
    QString m_playbackProblem;
    CancelToken m_cancel;
    qint64 m_ceiling = clipCeiling;
    bool m_shown = false;
};
