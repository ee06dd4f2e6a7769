#include "kit/WashGlow.h"

#include "kit/Palette.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// What a glow's picture depends on.
struct GlowKey
{
    const QQuickWindow *window;
    QSizeF size;
    qreal ratio;
    QRgb color;
    bool operator==(const GlowKey &) const = default;
};

size_t qHash(const GlowKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.window, key.size.width(), key.size.height(), key.ratio, key.color);
}

// The glows' textures, each kept while a node shows it. Nodes are made and freed on the render
// thread of their window, which need not be the thread of another window.
class GlowTextures
{
public:
    std::shared_ptr<QSGTexture> texture(QQuickWindow *window, const GlowKey &key, const QColor &color)
    {
        const QMutexLocker lock(&m_mutex);
        if (std::shared_ptr<QSGTexture> shown = m_textures.value(key).lock())
            return shown;
        m_textures.removeIf([](const auto &entry) { return entry.value().expired(); });
        std::shared_ptr<QSGTexture> made(window->createTextureFromImage(WashGlow::picture(color, key.size, key.ratio)));
        m_textures.insert(key, made);
        return made;
    }

private:
    QMutex m_mutex;
    QHash<GlowKey, std::weak_ptr<QSGTexture>> m_textures;
};

GlowTextures &glowTextures()
{
    static GlowTextures textures;
    return textures;
}

// Shows a shared texture, keeping it alive while shown.
class GlowNode : public QSGNode
{
public:
    GlowNode(QQuickWindow *window, const GlowKey &shown, std::shared_ptr<QSGTexture> texture)
        : key(shown), m_texture(std::move(texture))
    {
        QSGImageNode *image = window->createImageNode();
        image->setTexture(m_texture.get());
        image->setOwnsTexture(false);
        image->setSourceRect(QRectF(QPointF(), m_texture->textureSize()));
        // Neighbouring pixels of the picture differ by less than a step of colour, so each one
        // stretched whole looks as a smooth stretch does; a smooth stretch of the software
        // renderer is shared out to the GUI thread pool.
        image->setFiltering(QSGTexture::Nearest);
        m_image = image;
        appendChildNode(image);
    }

    void setRect(const QRectF &rect) { m_image->setRect(rect); }

    const GlowKey key;

private:
    std::shared_ptr<QSGTexture> m_texture;
    QSGImageNode *m_image;
};

} // namespace

WashGlow::WashGlow(QQuickItem *parent) : DrawnItem(parent) {}

void WashGlow::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

QImage WashGlow::picture(const QColor &color, QSizeF size, qreal ratio)
{
    // The glow changes by less than a step of its colour across a few pixels, so it is drawn in
    // coarse pixels and stretched over the item: a page's glow costs a sixteenth of a picture of
    // its size in device pixels.
    const QSize pixels(std::max(1, int(std::ceil(size.width() * ratio / coarseness))),
                       std::max(1, int(std::ceil(size.height() * ratio / coarseness))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A radial gradient from the top centre, full within `inner` and gone at the reach, worked
    // out here pixel by pixel (at each one's centre, as a painter samples it): a painter's
    // gradient fill shares the rows out to the GUI thread pool, whose threads would start for
    // the window's first frame.
    constexpr qreal inner = 10;
    const QRgb full = Palette::withAlpha(color, 0.16).rgba();
    const qreal across = size.width() / pixels.width();
    const qreal down = size.height() / pixels.height();
    for (int y = 0; y < pixels.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const qreal dy = (y + 0.5) * down;
        for (int x = 0; x < pixels.width(); ++x) {
            const qreal dx = (x + 0.5) * across - size.width() / 2;
            const qreal t = std::clamp((std::hypot(dx, dy) - inner) / (reach - inner), 0.0, 1.0);
            const int alpha = int(std::lround(qAlpha(full) * (1 - t)));
            line[x] = qPremultiply(qRgba(qRed(full), qGreen(full), qBlue(full), alpha));
        }
    }
    return image;
}

QSGNode *WashGlow::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<GlowNode *>(old);
    // Nothing shows past the reach, so pages of one width share one picture whatever their height.
    const QSizeF size(width(), std::min(height(), reach));
    const qreal ratio = window()->effectiveDevicePixelRatio();
    if (size.isEmpty()) {
        delete node;
        return nullptr;
    }
    const GlowKey key{window(), size, ratio, m_color.rgba()};
    if (!node || !(node->key == key)) {
        delete node;
        node = new GlowNode(window(), key, glowTextures().texture(window(), key, m_color));
    }
    node->setRect(QRectF(QPointF(), size));
    return node;
}
