#pragma once

#include "platform/FrameSource.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Reads the pairing code from a source's frames. Frames are decoded on the scanner's own serial
// worker, one at a time; frames that arrive meanwhile are dropped. The first code that begins with "KX1:" is delivered,
// once: a success haptic, then `code`. After that every frame is ignored for this object's life,
// so each presentation of the scanner makes a new one.
class ScannerController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(platform::FrameSource *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool delivered READ delivered NOTIFY deliveredChanged)
    // A frame is being decoded; frames that arrive meanwhile are dropped.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    static inline const QString prefix = QStringLiteral("KX1:");

    explicit ScannerController(QObject *parent = nullptr);

    // What one frame's codes deliver: only the first is looked at, and it counts when it begins
    // with the prefix exactly (case-sensitive, untrimmed).
    static std::optional<QString> pairingCode(const QStringList &codes);

    platform::FrameSource *source() const { return m_source; }
    void setSource(platform::FrameSource *source);
    bool delivered() const { return m_delivered; }
    bool busy() const { return m_busy; }

signals:
    void sourceChanged();
    void deliveredChanged();
    void busyChanged();
    // The whole code text, delivered once.
    void code(const QString &text);
    // A frame was decoded and judged (whether or not it held a code).
    void frameChecked();

private:
    // Starts reading `frame` on the worker unless a frame is being read.
    void onFrame(const QImage &frame);
    void onDecoded();
    void updateWanted();

    QPointer<platform::FrameSource> m_source;
    QMetaObject::Connection m_frames;
    QFutureWatcher<QStringList> m_decoding;
    bool m_busy = false;
    bool m_delivered = false;
};
