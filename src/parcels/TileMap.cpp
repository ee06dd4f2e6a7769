/*
 * Draws a map from square web tiles and keeps in memory just those near the view. Changes of
 * centre, zoom, size or points end in viewChanged, which runs fetchMissing(): it drops what left
 * the kept ring and requests what the view lacks. A tile's name passes from m_replies through
 * m_decoding to m_images, or lands in m_failures, and all four are checked before a new request.
 * Replies and decodes finish later, so their handlers look at the ring again before keeping a
 * result. A single timed wait wakes fetchMissing() for the soonest failed tile.
 */
#include "parcels/TileMap.h"

#include "kit/PictureDecoder.h"
#include "kit/PictureNetwork.h"
#include "parcels/GeocoderSearch.h"
#include "platform/Defaults.h"
#include "platform/UrlOpener.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QQmlEngine>
#include <QSettings>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The Mercator projection ends here; beyond it there are no tiles.
constexpr double mercatorLimit = 85.05112878;
constexpr int tileLimitMiB = 4;

// The key of a tile in every table here, such as "3/4/2" for zoom 3, column 4, row 2. As the zoom
// is part of it, a change of zoom puts all the old names outside the ring.
QString tileName(int zoom, int x, int y)
{
    return QStringLiteral("%1/%2/%3").arg(zoom).arg(x).arg(y);
}

// The map may be destroyed while the decoder works. `done` holds a bare pointer to it, so it is
// called only while the QPointer still finds the map.
QCoro::Task<void> decodeTile(QPointer<TileMap> map, QByteArray bytes, std::function<void(QImage)> done)
{
    const QImage tile = co_await kit::decodePictureLater(
        std::move(bytes), kit::PictureBounds::fromOutside(tileLimitMiB, QSize(512, 512)));
    if (map)
        done(tile);
}

} // namespace

TileMap::TileMap(QQuickItem *parent) : PaintedItem(parent)
{
    const QString set = platform::standardDefaults()->value(QLatin1String(settingKey)).toString();
    m_tiles = set.isEmpty() ? QString::fromLatin1(defaultTiles) : set;
    setAcceptedMouseButtons(Qt::NoButton);
    connect(this, &TileMap::viewChanged, this, &TileMap::fetchMissing);
}

TileMap::~TileMap()
{
    m_life.cancel();
    for (QNetworkReply *reply : std::as_const(m_replies)) {
        // abort() emits finished() at once; still connected, its handler would change m_replies
        // while this loop walks it.
        reply->disconnect(this);
        reply->abort();
    }
}

void TileMap::setView(double latitude, double longitude, int zoom)
{
    // A NaN would pass through the clamp and never compare equal below, so such a view is refused
    // and the old one stays.
    if (!std::isfinite(latitude) || !std::isfinite(longitude))
        return;
    latitude = std::clamp(latitude, -mercatorLimit, mercatorLimit);
    // Wraps into -180 to 180: 190 becomes -170.
    longitude = std::remainder(longitude, 360.0);
    zoom = std::clamp(zoom, minimumZoom, maximumZoom);
    // Compared after clamping, so zooming in at maximumZoom emits nothing.
    if (latitude == m_latitude && longitude == m_longitude && zoom == m_zoom)
        return;
    m_latitude = latitude;
    m_longitude = longitude;
    m_zoom = zoom;
    emit viewChanged();
    update();
}

void TileMap::setCenterLatitude(double latitude)
{
    setView(latitude, m_longitude, m_zoom);
}

void TileMap::setCenterLongitude(double longitude)
{
    setView(m_latitude, longitude, m_zoom);
}

void TileMap::setZoom(int zoom)
{
    setView(m_latitude, m_longitude, zoom);
}

void TileMap::setWaiting(bool waiting)
{
    if (waiting == m_waiting)
        return;
    m_waiting = waiting;
    emit waitingChanged();
    // Does nothing when waiting has just begun; when it ends, this fetches for whatever view was
    // set meanwhile.
    fetchMissing();
}

void TileMap::setPoints(const QVariantList &points)
{
    if (points == m_pointsVariant)
        return;
    m_pointsVariant = points;
    m_points.clear();
    for (const QVariant &point : points) {
        const QVariantMap map = point.toMap();
        // A missing or unreadable key gives 0, not an error.
        m_points.append(
            {map.value(QStringLiteral("latitude")).toDouble(), map.value(QStringLiteral("longitude")).toDouble()});
    }
    emit pointsChanged();
    // marker and hasMarker have no signal of their own and notify through this one.
    emit viewChanged();
    update();
}

void TileMap::setLineColor(const QColor &color)
{
    if (color == m_lineColor)
        return;
    m_lineColor = color;
    emit lineColorChanged();
    update();
}

void TileMap::setBackground(const QColor &color)
{
    if (color == m_background)
        return;
    m_background = color;
    emit backgroundChanged();
    update();
}

// Web Mercator, with y growing southwards: latitude 0, longitude 0 at zoom 1 is (256, 256) in a
// world 512 pixels wide. Latitude is clamped because the formula runs to infinity at the poles.
// Longitude is not wrapped, so 190 lies beyond the right edge.
QPointF TileMap::worldPixel(double latitude, double longitude, int zoom)
{
    const double world = tileSize * std::exp2(zoom);
    const double phi = std::clamp(latitude, -mercatorLimit, mercatorLimit) * std::numbers::pi / 180;
    const double x = (longitude + 180) / 360 * world;
    const double y = (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / std::numbers::pi) / 2 * world;
    return {x, y};
}

QPointF TileMap::toItem(double latitude, double longitude) const
{
    const QPointF center = worldPixel(m_latitude, m_longitude, m_zoom);
    const double world = tileSize * std::exp2(m_zoom);
    QPointF point = worldPixel(latitude, longitude, m_zoom) - center;
    // The nearer copy of the world, for points across the 180th meridian from the centre.
    point.setX(std::remainder(point.x(), world));
    return point + QPointF(width() / 2, height() / 2);
}

// Without points this is (0, 0), which could also be a real place in the item; hasMarker tells
// them apart.
QPointF TileMap::marker() const
{
    return m_points.isEmpty() ? QPointF() : toItem(m_points.constLast().x(), m_points.constLast().y());
}

void TileMap::fit(double latitude, double longitude, double latitudeSpan, double longitudeSpan)
{
    // The region is fitted again as the map takes its size, until the user moves it.
    m_fitting = true;
    m_fit = {latitude, longitude, latitudeSpan, longitudeSpan};
    // Without a size no zoom can be chosen; the region is remembered and geometryChange() fits it
    // later.
    if (width() <= 0 || height() <= 0)
        return;
    // Each step down halves the region's pixels. A longitude span of 90 in an item 400 wide takes
    // 512 pixels at zoom 3 and 256 at zoom 2, so 2 is taken if the height fits too. minimumZoom is
    // taken untested, even if the region overflows there.
    int zoom = maximumZoom;
    for (; zoom > minimumZoom; --zoom) {
        const QPointF low = worldPixel(latitude - latitudeSpan / 2, longitude - longitudeSpan / 2, zoom);
        const QPointF high = worldPixel(latitude + latitudeSpan / 2, longitude + longitudeSpan / 2, zoom);
        if (std::abs(high.x() - low.x()) <= width() && std::abs(high.y() - low.y()) <= height())
            break;
    }
    setView(latitude, longitude, zoom);
}

void TileMap::panBy(double dx, double dy)
{
    // From here on a resize keeps the user's view instead of fitting the region again.
    m_fitting = false;
    const double world = tileSize * std::exp2(m_zoom);
    // Dragging right brings what lies to the left into view, so the centre moves against the drag.
    const QPointF center = worldPixel(m_latitude, m_longitude, m_zoom) - QPointF(dx, dy);
    const double longitude = center.x() / world * 360 - 180;
    // The inverse of worldPixel()'s y. A drag past the map's top or bottom gives a latitude that
    // setView() clamps.
    const double n = std::numbers::pi * (1 - 2 * center.y() / world);
    const double latitude = std::atan(std::sinh(n)) * 180 / std::numbers::pi;
    setView(latitude, longitude, m_zoom);
}

void TileMap::zoomBy(int steps)
{
    m_fitting = false;
    setZoom(m_zoom + steps);
}

QList<TileMap::Tile> TileMap::tilesAround(int margin) const
{
    QList<Tile> tiles;
    if (width() <= 0 || height() <= 0)
        return tiles;
    const int count = 1 << m_zoom;
    const QPointF center = worldPixel(m_latitude, m_longitude, m_zoom);
    const QPointF topLeft = center - QPointF(width() / 2, height() / 2);
    const int firstX = int(std::floor(topLeft.x() / tileSize)) - margin;
    const int lastX = int(std::floor((topLeft.x() + width()) / tileSize)) + margin;
    // Rows stop at the world's top and bottom, while columns run on past its sides and are wrapped
    // below.
    const int firstY = std::max(0, int(std::floor(topLeft.y() / tileSize)) - margin);
    const int lastY = std::min(count - 1, int(std::floor((topLeft.y() + height()) / tileSize)) + margin);
    for (int y = firstY; y <= lastY; ++y) {
        for (int x = firstX; x <= lastX; ++x) {
            // Placed by the unwrapped column, so copies of the world lie side by side; a wide item
            // at a low zoom can list one tile several times.
            const QPointF at(x * tileSize - topLeft.x(), y * tileSize - topLeft.y());
            // The remainder of a negative column is negative in C++, hence the added count: with 8
            // columns, -1 becomes 7.
            tiles.append({((x % count) + count) % count, y, at});
        }
    }
    return tiles;
}

QStringList TileMap::visibleTiles() const
{
    QStringList names;
    for (const Tile &tile : tilesInView())
        names.append(tileName(m_zoom, tile.x, tile.y));
    return names;
}

QUrl TileMap::addressOf(int x, int y) const
{
    QString address = m_tiles;
    address.replace(QLatin1String("{z}"), QString::number(m_zoom))
        .replace(QLatin1String("{x}"), QString::number(x))
        .replace(QLatin1String("{y}"), QString::number(y));
    // StrictMode gives an invalid address for a malformed one instead of repairing it.
    return QUrl(address, QUrl::StrictMode);
}

std::chrono::milliseconds TileMap::retryWait(const QString &name) const
{
    const auto failure = m_failures.constFind(name);
    if (failure == m_failures.cend())
        return std::chrono::milliseconds(0);
    // Infinity cannot be converted to a whole number of milliseconds; the longest duration stands
    // for "not while it stays in the ring".
    if (!std::isfinite(failure->retryAt))
        return std::chrono::milliseconds::max();
    const double left = failure->retryAt - m_clock();
    // Rounded up, so that 0.2 ms left counts as 1 and not as zero, which would mean the tile is
    // due.
    return left > 0 ? std::chrono::milliseconds(qint64(std::ceil(left * 1000))) : std::chrono::milliseconds(0);
}

void TileMap::fetch(const QString &name, const QUrl &address)
{
    // An item without a QML engine has no network to ask. No failure is recorded, so the next
    // fetchMissing() tries again.
    QQmlEngine *engine = qmlEngine(this);
    if (!engine || !platform::isWebLink(address))
        return;
    QNetworkRequest request = PictureNetwork::tileRequest(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, GeocoderSearch::userAgent());
    QNetworkReply *reply = engine->networkAccessManager()->get(request);
    m_replies.insert(name, reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, name] {
        m_replies.remove(name);
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            failed(name);
            return;
        }
        // Covers the time between the reply and the finished picture, when the name is in neither
        // m_replies nor m_images and would be requested twice.
        m_decoding.insert(name);
        decodeTile(this, reply->readAll(), [this, name](QImage tile) {
            m_decoding.remove(name);
            if (tile.isNull()) {
                // What came is no picture, and asked again it would come from the disk cache as
                // it is: it is asked for again only once it has left the ring and come back.
                if (keptNames().contains(name))
                    m_failures[name] = {1, std::numeric_limits<double>::infinity()};
                return;
            }
            // The view may have gone on meanwhile.
            if (keptNames().contains(name)) {
                m_failures.remove(name);
                m_images.insert(name, std::move(tile));
                update();
            }
        });
    });
}

void TileMap::failed(const QString &name)
{
    Failure &failure = m_failures[name];
    ++failure.times;
    // Waits run 2, 4, 8, 16, 32 and 64 seconds, then 120, as 128 is over the cap. The shift stops
    // at 16, so a long row of failures cannot overflow it.
    const auto wait = std::min<std::chrono::milliseconds>(retryFirst * (1LL << std::min(failure.times - 1, 16)),
                                                          retryLongest);
    failure.retryAt = m_clock() + double(wait.count()) / 1000;
    // `failure` refers into the table and must not be used after this removal.
    if (!keptNames().contains(name))
        m_failures.remove(name);
    armRetry();
}

void TileMap::armRetry()
{
    // A failure whose time has come was asked for again by fetchMissing(), or is out of view.
    const double now = m_clock();
    std::optional<double> soonest;
    for (const Failure &failure : std::as_const(m_failures))
        if (failure.retryAt > now && std::isfinite(failure.retryAt) && (!soonest || failure.retryAt < *soonest))
            soonest = failure.retryAt;
    if (!soonest) {
        m_retry.cancel();
        m_retryAt.reset();
        return;
    }
    // An earlier wake may stand: if one is set for 10 and the soonest failure is due at 12,
    // fetchMissing() runs at 10 and arms 12 itself.
    if (m_retryAt && *m_retryAt <= *soonest)
        return;
    m_retry.cancel();
    m_retry = m_life.child();
    m_retryAt = soonest;
    const double left = *soonest - now;
    retryAfter(std::chrono::milliseconds(qint64(std::ceil(left * 1000))), m_retry);
}

QCoro::Task<void> TileMap::retryAfter(std::chrono::milliseconds wait, CancelToken cancel)
{
    QPointer<TileMap> self(this);
    const bool slept = co_await pauseWith(m_sleeper, wait, cancel);
    // `self` is checked before any member is used, since the map may have gone during the wait. A
    // cancelled wait must not clear m_retryAt, which may by then belong to its successor.
    if (!slept || !self || cancel.isCancelled())
        co_return;
    // Cleared before fetchMissing(): armRetry() would otherwise take the past wake for one still
    // to come and arm nothing.
    m_retryAt.reset();
    fetchMissing();
}

void TileMap::fetchMissing()
{
    // componentComplete() and setWaiting() call again once these conditions have passed.
    if (m_waiting || !isComponentComplete())
        return;
    dropFarTiles();
    for (const Tile &tile : tilesInView()) {
        const QString name = tileName(m_zoom, tile.x, tile.y);
        if (!m_images.contains(name) && !m_replies.contains(name) && !m_decoding.contains(name)
            && retryWait(name).count() == 0)
            fetch(name, addressOf(tile.x, tile.y));
    }
    armRetry();
}

QSet<QString> TileMap::keptNames() const
{
    QSet<QString> kept;
    for (const Tile &tile : tilesAround(keptMargin))
        kept.insert(tileName(m_zoom, tile.x, tile.y));
    return kept;
}

// Running decodes are left alone; their handler discards a picture whose name is no longer kept.
void TileMap::dropFarTiles()
{
    const QSet<QString> kept = keptNames();
    m_images.removeIf([&kept](const auto &image) { return !kept.contains(image.key()); });
    m_failures.removeIf([&kept](const auto &failure) { return !kept.contains(failure.key()); });
    for (auto reply = m_replies.begin(); reply != m_replies.end();) {
        if (kept.contains(reply.key())) {
            ++reply;
            continue;
        }
        QNetworkReply *given = reply.value();
        // Taken out and disconnected before abort(), whose finished() would otherwise change the
        // table in mid-loop and count a failure. With the handler cut off, the reply has to be
        // deleted here.
        reply = m_replies.erase(reply);
        given->disconnect(this);
        given->abort();
        given->deleteLater();
    }
}

void TileMap::paint(QPainter *painter)
{
    QPainterPath frame;
    frame.addRoundedRect(QRectF(0, 0, width(), height()), m_radius, m_radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipPath(frame);
    painter->fillRect(QRectF(0, 0, width(), height()), m_background);
    for (const Tile &tile : tilesInView()) {
        const auto image = m_images.constFind(tileName(m_zoom, tile.x, tile.y));
        if (image != m_images.constEnd())
            painter->drawImage(QRectF(tile.at, QSizeF(tileSize, tileSize)), *image);
    }
    // A single point makes no line; it shows only through marker.
    if (m_points.size() < 2)
        return;
    QPainterPath route;
    route.moveTo(toItem(m_points.constFirst().x(), m_points.constFirst().y()));
    for (qsizetype i = 1; i < m_points.size(); ++i)
        route.lineTo(toItem(m_points.at(i).x(), m_points.at(i).y()));
    QPen pen(m_lineColor, 4, Qt::CustomDashLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    pen.setDashPattern({2.5, 2.5}); // 10 points on, 10 off, in pen widths
    painter->strokePath(route, pen);
}

void TileMap::setRadius(double radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void TileMap::componentComplete()
{
    // The base class goes first: it marks the item complete, which fetchMissing() checks.
    PaintedItem::componentComplete();
    fetchMissing();
}

void TileMap::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    PaintedItem::geometryChange(newGeometry, oldGeometry);
    if (m_fitting && newGeometry.size() != oldGeometry.size())
        fit(m_fit[0], m_fit[1], m_fit[2], m_fit[3]);
    // Needed even if the fit changed nothing or did not run: the marker and the visible tiles
    // depend on the size as well.
    emit viewChanged();
    update();
}
