#pragma once

#include "cancel/CancelToken.h"
#include "kit/PaintedItem.h"
#include "platform/SteadyClock.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QSet>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <chrono>
#include <optional>

class QNetworkReply;

// A map of square web tiles (OpenStreetMap's scheme, 256 pixels, Web Mercator) that can be
// panned and zoomed, with a dashed line through its points. The tiles come through the view
// engine's picture network from the "parcels.tiles" address, else OpenStreetMap's; a tile that
// cannot be had leaves the plain background and is asked for again later, each time after twice
// the wait before (retryFirst up to retryLongest). Only the tiles of the view and a ring of
// keptMargin tiles around it are kept decoded: a tile is let go as it leaves that ring (the
// network's disk cache still has it), and one on its way there is given up.
class TileMap : public PaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double centerLatitude READ centerLatitude WRITE setCenterLatitude NOTIFY viewChanged)
    Q_PROPERTY(double centerLongitude READ centerLongitude WRITE setCenterLongitude NOTIFY viewChanged)
    Q_PROPERTY(int zoom READ zoom WRITE setZoom NOTIFY viewChanged)
    // Each point as {latitude, longitude}, in drawing order.
    Q_PROPERTY(QVariantList points READ points WRITE setPoints NOTIFY pointsChanged)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor NOTIFY lineColorChanged)
    Q_PROPERTY(QColor background READ background WRITE setBackground NOTIFY backgroundChanged)
    // The corners' radius; the map is drawn only inside them.
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // The view is about to be set (its places are being looked up): no tile is fetched until
    // this is false, so none is fetched for a view that is never shown.
    Q_PROPERTY(bool waiting READ waiting WRITE setWaiting NOTIFY waitingChanged)
    // Where the last point lies in the item; none while there are no points.
    Q_PROPERTY(bool hasMarker READ hasMarker NOTIFY viewChanged)
    Q_PROPERTY(QPointF marker READ marker NOTIFY viewChanged)

public:
    static constexpr int tileSize = 256;
    static constexpr int minimumZoom = 1;
    static constexpr int maximumZoom = 18;
    static constexpr char defaultTiles[] = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";
    static constexpr char settingKey[] = "parcels.tiles";
    static constexpr int keptMargin = 1;
    static constexpr std::chrono::seconds retryFirst{2};
    static constexpr std::chrono::seconds retryLongest{120};

    explicit TileMap(QQuickItem *parent = nullptr);
    ~TileMap() override;

    double centerLatitude() const { return m_latitude; }
    void setCenterLatitude(double latitude);
    double centerLongitude() const { return m_longitude; }
    void setCenterLongitude(double longitude);
    int zoom() const { return m_zoom; }
    void setZoom(int zoom);
    QVariantList points() const { return m_pointsVariant; }
    void setPoints(const QVariantList &points);
    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor &color);
    QColor background() const { return m_background; }
    void setBackground(const QColor &color);
    double radius() const { return m_radius; }
    void setRadius(double radius);
    bool waiting() const { return m_waiting; }
    void setWaiting(bool waiting);
    bool hasMarker() const { return !m_points.isEmpty(); }
    QPointF marker() const;

    // Centres the map and takes the largest zoom that shows both spans whole, in one step: no
    // view between the old one and the new is ever fetched.
    Q_INVOKABLE void fit(double latitude, double longitude, double latitudeSpan, double longitudeSpan);
    // Moves the map with a drag of (dx, dy) pixels.
    Q_INVOKABLE void panBy(double dx, double dy);
    Q_INVOKABLE void zoomBy(int steps);

    // A point's place in the whole world's pixels at `zoom`.
    static QPointF worldPixel(double latitude, double longitude, int zoom);
    // The tiles the view asks for, as "Z/X/Y".
    QStringList visibleTiles() const;
    // The tiles held decoded now, as "Z/X/Y".
    QStringList keptTiles() const { return m_images.keys(); }
    // The wait before failing tile `name` is asked for again; zero when it may be asked now.
    std::chrono::milliseconds retryWait(const QString &name) const;

    // How the retries wait and what time it is: the real ones, unless a test puts its own in.
    void setSleeper(Sleeper sleeper) { m_sleeper = std::move(sleeper); }
    void setClock(platform::SteadyClock clock) { m_clock = std::move(clock); }

    void paint(QPainter *painter) override;

signals:
    void viewChanged();
    void pointsChanged();
    void lineColorChanged();
    void backgroundChanged();
    void radiusChanged();
    void waitingChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    struct Tile
    {
        int x = 0; // wrapped into the world
        int y = 0;
        QPointF at; // its top left corner in the item
    };
    QList<Tile> tilesInView() const { return tilesAround(0); }
    // The tiles of the view and of `margin` tiles more on each side.
    QList<Tile> tilesAround(int margin) const;
    // Shows the view centred on (latitude, longitude) at `zoom`, each brought into its range.
    void setView(double latitude, double longitude, int zoom);
    QPointF toItem(double latitude, double longitude) const;
    QUrl addressOf(int x, int y) const;
    void fetch(const QString &name, const QUrl &address);
    void fetchMissing();
    // The names of the view's tiles and of the ring around it.
    QSet<QString> keptNames() const;
    // Lets go of the decoded tiles, the failures and the fetches outside the kept ring.
    void dropFarTiles();
    void failed(const QString &name);
    // Wakes fetchMissing() when the soonest failed tile may be asked for again.
    void armRetry();
    QCoro::Task<void> retryAfter(std::chrono::milliseconds wait, CancelToken cancel);

    double m_latitude = 0;
    double m_longitude = 0;
    int m_zoom = 3;
    QVariantList m_pointsVariant;
    QList<QPointF> m_points; // latitude, longitude
    QColor m_lineColor = Qt::red;
    QColor m_background = QColor(0xDDE3E8);
    double m_radius = 0;
    bool m_fitting = false;
    bool m_waiting = false;
    std::array<double, 4> m_fit{}; // the region last asked to fit

    // A tile that could not be had: how often in a row, and when it may be asked for again.
    struct Failure
    {
        int times = 0;
        double retryAt = 0; // on m_clock
    };

    QString m_tiles;
    QHash<QString, QImage> m_images;
    QHash<QString, QNetworkReply *> m_replies;
    QSet<QString> m_decoding;
    QHash<QString, Failure> m_failures;
    Sleeper m_sleeper = sleepFor;
    platform::SteadyClock m_clock = platform::steadySeconds;
    std::optional<double> m_retryAt; // when the armed retry wakes
    CancelToken m_retry;
    CancelToken m_life;
};
