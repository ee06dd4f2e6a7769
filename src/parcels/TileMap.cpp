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
#include <numbers>

namespace {

// The Mercator projection ends here; beyond it there are no tiles.
constexpr double mercatorLimit = 85.05112878;
constexpr int tileLimitMiB = 4;

QString tileName(int zoom, int x, int y)
{
    return QStringLiteral("%1/%2/%3").arg(zoom).arg(x).arg(y);
}

QCoro::Task<void> decodeTile(QPointer<TileMap> map, QByteArray bytes, std::function<void(QImage)> done)
{
    const QImage tile = co_await kit::decodePictureLater(std::move(bytes), kit::PictureBounds::fromOutside(tileLimitMiB, QSize(512, 512)));
    if (map)
        done(tile);
}

} // namespace

TileMap::TileMap(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    const QString set = platform::standardDefaults()->value(QLatin1String(settingKey)).toString();
    m_tiles = set.isEmpty() ? QString::fromLatin1(defaultTiles) : set;
    setAcceptedMouseButtons(Qt::NoButton);
    connect(this, &TileMap::viewChanged, this, &TileMap::fetchMissing);
}

TileMap::~TileMap()
{
    for (QNetworkReply *reply : std::as_const(m_replies)) {
        reply->disconnect(this);
        reply->abort();
    }
}

void TileMap::setView(double latitude, double longitude, int zoom)
{
    if (!std::isfinite(latitude) || !std::isfinite(longitude))
        return;
    latitude = std::clamp(latitude, -mercatorLimit, mercatorLimit);
    longitude = std::remainder(longitude, 360.0);
    zoom = std::clamp(zoom, minimumZoom, maximumZoom);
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
        m_points.append(
            {map.value(QStringLiteral("latitude")).toDouble(), map.value(QStringLiteral("longitude")).toDouble()});
    }
    emit pointsChanged();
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

QPointF TileMap::marker() const
{
    return m_points.isEmpty() ? QPointF() : toItem(m_points.constLast().x(), m_points.constLast().y());
}

void TileMap::fit(double latitude, double longitude, double latitudeSpan, double longitudeSpan)
{
    // The region is fitted again as the map takes its size, until the user moves it.
    m_fitting = true;
    m_fit = {latitude, longitude, latitudeSpan, longitudeSpan};
    if (width() <= 0 || height() <= 0)
        return;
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
    m_fitting = false;
    const double world = tileSize * std::exp2(m_zoom);
    const QPointF center = worldPixel(m_latitude, m_longitude, m_zoom) - QPointF(dx, dy);
    const double longitude = center.x() / world * 360 - 180;
    const double n = std::numbers::pi * (1 - 2 * center.y() / world);
    const double latitude = std::atan(std::sinh(n)) * 180 / std::numbers::pi;
    setView(latitude, longitude, m_zoom);
}

void TileMap::zoomBy(int steps)
{
    m_fitting = false;
    setZoom(m_zoom + steps);
}

QList<TileMap::Tile> TileMap::tilesInView() const
{
    QList<Tile> tiles;
    if (width() <= 0 || height() <= 0)
        return tiles;
    const int count = 1 << m_zoom;
    const QPointF center = worldPixel(m_latitude, m_longitude, m_zoom);
    const QPointF topLeft = center - QPointF(width() / 2, height() / 2);
    const int firstX = int(std::floor(topLeft.x() / tileSize));
    const int lastX = int(std::floor((topLeft.x() + width()) / tileSize));
    const int firstY = std::max(0, int(std::floor(topLeft.y() / tileSize)));
    const int lastY = std::min(count - 1, int(std::floor((topLeft.y() + height()) / tileSize)));
    for (int y = firstY; y <= lastY; ++y) {
        for (int x = firstX; x <= lastX; ++x) {
            const QPointF at(x * tileSize - topLeft.x(), y * tileSize - topLeft.y());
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
    return QUrl(address, QUrl::StrictMode);
}

void TileMap::fetch(const QString &name, const QUrl &address)
{
    m_asked.insert(name);
    QQmlEngine *engine = qmlEngine(this);
    if (!engine || !platform::isWebLink(address))
        return;
    QNetworkRequest request = PictureNetwork::tileRequest(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, GeocoderSearch::userAgent());
    QNetworkReply *reply = engine->networkAccessManager()->get(request);
    m_replies.append(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, name] {
        m_replies.removeOne(reply);
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError)
            return;
        decodeTile(this, reply->readAll(), [this, name](QImage tile) {
            if (tile.isNull())
                return;
            m_images.insert(name, std::move(tile));
            update();
        });
    });
}

void TileMap::fetchMissing()
{
    if (m_waiting || !isComponentComplete())
        return;
    for (const Tile &tile : tilesInView()) {
        const QString name = tileName(m_zoom, tile.x, tile.y);
        if (!m_asked.contains(name))
            fetch(name, addressOf(tile.x, tile.y));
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
    QQuickPaintedItem::componentComplete();
    fetchMissing();
}

void TileMap::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (m_fitting && newGeometry.size() != oldGeometry.size())
        fit(m_fit[0], m_fit[1], m_fit[2], m_fit[3]);
    emit viewChanged();
    update();
}
