#pragma once

#include "cancel/CancelToken.h"
#include "client/ScreenModel.h"
#include "json/JSONValue.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The live picture of the computer's screen and what the user does on it. While the screen is
// shown, the snapshot is fetched again 1.2 s after each fetch ends as long as "Keep refreshing"
// is on and the application is active; one fetch at a time, overlapping ones are dropped. The
// JPEG is decoded off the main thread, under an allocation limit; a picture that does not decode
// leaves the last good one in place. A tap on the picture, a key, a scroll or typed text goes out
// as one "screen.do", each on its own, followed by a snapshot 0.35 s after the reply. Leaving the
// page ends the snapshot request under way, whoever asked for it, and nothing more is decoded or
// shown for that visit; actions run to their end. Main thread only.
class RemoteScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY pictureChanged)
    // The last good picture.
    Q_PROPERTY(QImage picture READ picture NOTIFY pictureChanged)
    // In pixels; the view draws it at its own aspect ratio.
    Q_PROPERTY(QSizeF pictureSize READ pictureSize NOTIFY pictureChanged)
    Q_PROPERTY(bool live READ isLive WRITE setLive NOTIFY liveChanged)
    Q_PROPERTY(bool fetching READ isFetching NOTIFY fetchingChanged)
    Q_PROPERTY(TapMode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(QString typed READ typed WRITE setTyped NOTIFY typedChanged)
    Q_PROPERTY(bool hasMarker READ hasMarker NOTIFY markerChanged)
    Q_PROPERTY(QPointF marker READ markerPoint NOTIFY markerChanged)
    // Read each time: the computer word may change.
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY namesChanged)
    // [{label, combination}] for the computer's kind.
    Q_PROPERTY(QVariantList chords READ chords NOTIFY namesChanged)

public:
    enum class TapMode { Click, DoubleClick, RightClick };
    Q_ENUM(TapMode)

    static constexpr double getTimeout = 20;
    static constexpr double doTimeout = 30;
    static constexpr std::chrono::milliseconds refreshPause{1200};
    static constexpr std::chrono::milliseconds settle{350};
    static constexpr int allocationLimitMB = 128;

    explicit RemoteScreenModel(QObject *parent = nullptr);
    // Ends the loop; actions under way still run to their end, writing into nothing.
    ~RemoteScreenModel() override;


    bool hasPicture() const { return !m_picture.isNull(); }
    const QImage &picture() const { return m_picture; }
    QSizeF pictureSize() const { return m_picture.size(); }
    bool isLive() const { return m_live; }
    void setLive(bool live);
    bool isFetching() const { return m_fetching; }
    TapMode mode() const { return m_mode; }
    void setMode(TapMode mode);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    const QString &typed() const { return m_typed; }
    void setTyped(const QString &typed);
    bool hasMarker() const { return m_marker.has_value(); }
    const std::optional<QPointF> &marker() const { return m_marker; }
    QPointF markerPoint() const { return m_marker.value_or(QPointF()); }
    static QString placeholder();
    static QVariantList chords();
    static QString actionWord(TapMode mode);

    // One snapshot; nothing when one is under way, nor while the page is away after a visit.
    QCoro::Task<void> fetch();
    Q_INVOKABLE void refresh();
    // A tap at (x, y) on the picture shown at `shownWidth` × `shownHeight`.
    Q_INVOKABLE void tapped(double x, double y, double shownWidth, double shownHeight);
    // Sends `params` as "screen.do", then fetches 0.35 s after the reply; returns at once.
    void act(JSONObject params);
    Q_INVOKABLE void pressKey(const QString &name);
    Q_INVOKABLE void scroll(const QString &direction);
    Q_INVOKABLE void sendText();

    // The pixel a tap maps to, or nothing for a tap off the picture or a picture shown at no size.
    static std::optional<QPoint> pixelOf(QPointF tap, QSizeF shown, QSize picture);

signals:
    // The computer word changed: the placeholder and the chords follow it.
    void namesChanged();
    void pictureChanged();
    void liveChanged();
    void fetchingChanged();
    void modeChanged();
    void zoomChanged();
    void typedChanged();
    void markerChanged();

protected:
    void appeared() override;
    void disappeared() override;

private:
    // The loop's key: it starts again whenever this changes.
    bool keepsRefreshing() const;
    void restartLoop();
    static QCoro::Task<void> loop(QPointer<RemoteScreenModel> self, CancelToken cancel);
    static QCoro::Task<void> actTask(QPointer<RemoteScreenModel> self, JSONObject params, Sleeper sleeper);
    void setFetching(bool fetching);
    void setMarker(std::optional<QPointF> marker);

    std::optional<CancelToken> m_loop;
    bool m_loopKey = false;
    // Cancelled when the page goes: every snapshot of the visit is asked for under it.
    CancelToken m_visit;
    QImage m_picture;
    bool m_live = true;
    bool m_fetching = false;
    TapMode m_mode = TapMode::Click;
    double m_zoom = 1;
    QString m_typed;
    std::optional<QPointF> m_marker;
};
