#include "kit/WashGlow.h"

#include "kit/Palette.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QRadialGradient>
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
        image->setFiltering(QSGTexture::Linear);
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
    // coarse pixels and stretched smoothly over the item: a page's glow costs a sixteenth of
    // a picture of its size in device pixels.
    const QSize pixels(std::max(1, int(std::ceil(size.width() * ratio / coarseness))),
                       std::max(1, int(std::ceil(size.height() * ratio / coarseness))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(pixels.width() / size.width(), pixels.height() / size.height());
    const QPointF top(size.width() / 2, 0);
    QRadialGradient glow(top, reach, top, 10);
    glow.setColorAt(0, Palette::withAlpha(color, 0.16));
    glow.setColorAt(1, Palette::withAlpha(color, 0));
    painter.fillRect(QRectF(QPointF(), size), glow);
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
