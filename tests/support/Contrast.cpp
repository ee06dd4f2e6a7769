#include "support/Contrast.h"

#include "kit/LookColors.h"

#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>

namespace testsupport {

namespace {

bool isText(const QQuickItem *item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

// The opacity the item is drawn with: its own times every ancestor's.
qreal shownOpacity(const QQuickItem *item)
{
    qreal opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

// Where the item's text is drawn in the window: its text's extent, cut by its own clip and by
// every clipping ancestor's.
QRectF shownRect(const QQuickItem *item)
{
    QRectF rect = item->boundingRect();
    if (item->clip())
        rect &= QRectF(0, 0, item->width(), item->height());
    rect = item->mapRectToScene(rect);
    for (const QQuickItem *above = item->parentItem(); above; above = above->parentItem()) {
        if (above->clip())
            rect &= above->mapRectToScene(QRectF(0, 0, above->width(), above->height()));
    }
    return rect;
}

// The most common colour of the pixels just around `rect`: what the text is drawn on, without the
// text itself, whose strokes can outnumber each shade of a gradient behind them.
QColor mostCommonAround(const QImage &frame, const QRect &rect)
{
    const QRect outer = rect.adjusted(-2, -2, 2, 2) & frame.rect();
    QHash<QRgb, int> counts;
    for (int y = outer.top(); y <= outer.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        for (int x = outer.left(); x <= outer.right(); ++x) {
            if (!rect.contains(x, y))
                ++counts[line[x] | 0xFF000000u];
        }
    }
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return QColor::fromRgb(best);
}

void collect(QQuickItem *item, const QImage &frame, double least, QList<FaintText> &found)
{
    if (!item->isVisible())
        return;
    const qreal opacity = shownOpacity(item);
    if (opacity < 0.01)
        return;
    // A disabled control may be faint by design.
    const QString text = isText(item) && item->isEnabled() ? item->property("text").toString().trimmed() : QString();
    if (!text.isEmpty()) {
        const qreal scale = item->window() ? item->window()->effectiveDevicePixelRatio() : 1;
        const QRectF scene = shownRect(item);
        const QRect rect = QRectF(scene.topLeft() * scale, scene.size() * scale).toAlignedRect() & frame.rect();
        // A sliver left by a clip shows too little to be read, or to judge.
        if (rect.width() >= 3 && rect.height() >= 3) {
            const QColor ground = mostCommonAround(frame, rect);
            const QColor ink = item->property("color").value<QColor>();
            const QColor shown = mixed(ground, ink, ink.alphaF() * opacity);
            const double ratio = contrastRatio(shown, ground);
            if (ratio < least) {
                const QString name = item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                                                  : item->objectName();
                found.append({name, text, shown, ground, ratio});
            }
        }
    }
    for (QQuickItem *child : item->childItems())
        collect(child, frame, least, found);
}

} // namespace

QString FaintText::describe() const
{
    return QStringLiteral("%1 \"%2\": %3 on %4, %5:1")
        .arg(item, text.left(40), color.name(), ground.name(), QString::number(ratio, 'f', 2));
}

QList<FaintText> faintTexts(QQuickItem *root, const QImage &frame, double least)
{
    QList<FaintText> found;
    const QImage pixels = frame.convertToFormat(QImage::Format_ARGB32);
    collect(root, pixels, least, found);
    return found;
}

} // namespace testsupport
