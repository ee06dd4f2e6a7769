#include "kit/RingArc.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr double fullTurn = 2 * std::numbers::pi;

// The point at `radius` a share `turn` of the way round from 12 o'clock clockwise (y runs down).
QPointF onCircle(const RingArc::Stroke &stroke, qreal radius, double turn)
{
    const double angle = turn * fullTurn - std::numbers::pi / 2;
    return stroke.centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
}

// Segments enough that the outer edge stays within a quarter pixel of the circle.
int segmentsFor(const RingArc::Stroke &stroke)
{
    const double outer = stroke.radius + stroke.width / 2;
    const double step = 2 * std::acos(std::max(0.0, 1 - 0.25 / std::max(outer, 0.5)));
    return std::clamp(int(std::ceil(stroke.sweep * fullTurn / std::max(step, 1e-3))), 1, 512);
}

// The stroke as triangles: a band of quads along the arc, and a half disc at each end for round
// caps.
QList<QPointF> triangles(const RingArc::Stroke &stroke)
{
    QList<QPointF> points;
    if (stroke.sweep <= 0 || stroke.radius <= 0)
        return points;
    const qreal inner = std::max<qreal>(0, stroke.radius - stroke.width / 2);
    const qreal outer = stroke.radius + stroke.width / 2;
    const int segments = segmentsFor(stroke);
    for (int n = 0; n < segments; ++n) {
        const double from = stroke.sweep * n / segments;
        const double to = stroke.sweep * (n + 1) / segments;
        const QPointF a = onCircle(stroke, inner, from), b = onCircle(stroke, outer, from);
        const QPointF c = onCircle(stroke, inner, to), d = onCircle(stroke, outer, to);
        points << a << b << c << c << b << d;
    }
    if (!stroke.roundCaps || stroke.sweep >= 1)
        return points;
    constexpr int capSegments = 12;
    // The start's half disc bulges counter-clockwise, the end's clockwise.
    for (const auto &[end, way] : {std::pair{0.0, -1.0}, std::pair{stroke.sweep, 1.0}}) {
        const QPointF middle = onCircle(stroke, stroke.radius, end);
        const double facing = end * fullTurn - std::numbers::pi / 2; // the radius's direction
        for (int n = 0; n < capSegments; ++n) {
            const auto rim = [&](int k) {
                const double angle = facing + way * std::numbers::pi * k / capSegments;
                return middle + QPointF(stroke.width / 2 * std::cos(angle), stroke.width / 2 * std::sin(angle));
            };
            points << middle << rim(n) << rim(n + 1);
        }
    }
    return points;
}

// The hardware renderers' node: the stroke's triangles, refilled when it changes.
class ArcNode : public QSGGeometryNode
{
public:
    ArcNode() : m_geometry(QSGGeometry::defaultAttributes_Point2D(), 0)
    {
        m_geometry.setDrawingMode(QSGGeometry::DrawTriangles);
        setGeometry(&m_geometry);
        setMaterial(&m_material);
    }

    void set(const RingArc::Stroke &stroke)
    {
        const QList<QPointF> points = triangles(stroke);
        if (m_geometry.vertexCount() != points.size())
            m_geometry.allocate(int(points.size()));
        QSGGeometry::Point2D *vertices = m_geometry.vertexDataAsPoint2D();
        for (qsizetype n = 0; n < points.size(); ++n)
            vertices[n].set(float(points[n].x()), float(points[n].y()));
        markDirty(DirtyGeometry);
        if (m_material.color() != stroke.color) {
            m_material.setColor(stroke.color);
            markDirty(DirtyMaterial);
        }
    }

private:
    QSGGeometry m_geometry;
    QSGFlatColorMaterial m_material;
};

// The whole ring in the stroke's colour, antialiased, on a transparent square of the item's size.
QImage wholeRing(const RingArc::Stroke &stroke, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(stroke.color, stroke.width));
    painter.drawEllipse(stroke.centre, stroke.radius, stroke.radius);
    return image;
}

// A round end: a disc as wide as the stroke, centred on the square of its own width.
QImage capDisc(const RingArc::Stroke &stroke)
{
    const int side = int(std::ceil(stroke.width)) + 2;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(stroke.color);
    painter.drawEllipse(QPointF(side / 2.0, side / 2.0), stroke.width / 2, stroke.width / 2);
    return image;
}

// The wedge from the centre over the swept part, reaching past the stroke's outer edge.
QPainterPath wedge(const RingArc::Stroke &stroke)
{
    const qreal beyond = stroke.radius + stroke.width;
    const int segments = std::max(1, int(std::ceil(stroke.sweep * 64)));
    QPainterPath path(stroke.centre);
    for (int n = 0; n <= segments; ++n)
        path.lineTo(onCircle(stroke, beyond / std::cos(std::numbers::pi / 64), stroke.sweep * n / segments));
    path.closeSubpath();
    return path;
}

// The software renderer's node, inside the item's rectangle only, so that an animation frame
// repaints that rectangle and nothing around it. The ring and its round end are rasterised once
// for their size and colour; a frame only copies them, the ring clipped to the swept wedge.
class PaintedArcNode : public QSGRenderNode
{
public:
    explicit PaintedArcNode(QQuickWindow *window) : m_window(window) {}

    void set(const RingArc::Stroke &stroke, QSize size)
    {
        const bool sameLook = size == m_ring.size() && stroke.color == m_stroke.color && stroke.width == m_stroke.width
            && stroke.radius == m_stroke.radius;
        m_stroke = stroke;
        if (!sameLook) {
            m_ring = size.isEmpty() ? QImage() : wholeRing(stroke, size);
            m_cap = capDisc(stroke);
        }
        markDirty(DirtyMaterial);
    }

    void render(const RenderState *state) override
    {
        auto *painter = static_cast<QPainter *>(
            m_window->rendererInterface()->getResource(m_window, QSGRendererInterface::PainterResource));
        if (!painter || m_stroke.sweep <= 0 || m_ring.isNull())
            return;
        if (const QRegion *clip = state->clipRegion(); clip && !clip->isEmpty())
            painter->setClipRegion(*clip, Qt::ReplaceClip);
        painter->setTransform(matrix()->toTransform());
        painter->setOpacity(inheritedOpacity());
        if (m_stroke.sweep >= 1) {
            painter->drawImage(QPointF(0, 0), m_ring);
            return;
        }
        painter->save();
        painter->setClipPath(wedge(m_stroke), Qt::IntersectClip);
        painter->drawImage(QPointF(0, 0), m_ring);
        painter->restore();
        if (!m_stroke.roundCaps)
            return;
        const QPointF half(m_cap.width() / 2.0, m_cap.height() / 2.0);
        for (const double end : {0.0, m_stroke.sweep})
            painter->drawImage(onCircle(m_stroke, m_stroke.radius, end) - half, m_cap);
    }

    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return QRectF(QPointF(0, 0), m_ring.size()); }

private:
    QQuickWindow *m_window;
    RingArc::Stroke m_stroke;
    QImage m_ring;
    QImage m_cap;
};

} // namespace

RingArc::RingArc(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void RingArc::setSweep(qreal sweep)
{
    sweep = std::isnan(sweep) ? 0 : std::clamp<qreal>(sweep, 0, 1);
    if (sweep == m_sweep)
        return;
    m_sweep = sweep;
    emit sweepChanged();
    // A step of the ease-out that moves the arc's end by less than a quarter of a pixel draws
    // nothing new: it costs no frame. The arc drawn stays within that of the value.
    const qreal outerLength = fullTurn * (stroke().radius + m_lineWidth / 2);
    if (sweep == 0 || sweep == 1 || std::abs(sweep - m_drawnSweep) * outerLength >= 0.25)
        update();
}

void RingArc::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void RingArc::setLineWidth(qreal width)
{
    if (width == m_lineWidth)
        return;
    m_lineWidth = width;
    emit lineWidthChanged();
    update();
}

void RingArc::setRoundCaps(bool round)
{
    if (round == m_roundCaps)
        return;
    m_roundCaps = round;
    emit roundCapsChanged();
    update();
}

RingArc::Stroke RingArc::stroke() const
{
    Stroke stroke;
    stroke.centre = QPointF(width() / 2, height() / 2);
    stroke.width = m_lineWidth;
    stroke.radius = std::max<qreal>(0, std::min(width(), height()) / 2 - m_lineWidth / 2);
    stroke.sweep = m_sweep;
    stroke.roundCaps = m_roundCaps;
    stroke.color = m_color;
    return stroke;
}

void RingArc::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *RingArc::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    m_drawnSweep = m_sweep;
    if (window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        auto *node = old ? static_cast<PaintedArcNode *>(old) : new PaintedArcNode(window());
        node->set(stroke(), QSize(int(std::ceil(width())), int(std::ceil(height()))));
        return node;
    }
    auto *node = old ? static_cast<ArcNode *>(old) : new ArcNode;
    node->set(stroke());
    return node;
}
