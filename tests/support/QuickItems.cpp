/*
 * Builds QML windows and stacks for tests, then searches, measures and drives the items in them. A
 * stack needs a window made beforehand by showWindow(). The lookups recurse over childItems(), a
 * parent before its children, while everyItem() also follows QObject children and popups. No state
 * is kept between calls: a recursive walk either joins its children's lists or passes one output
 * list down.
 */
#include "support/QuickItems.h"

#include "kit/Palette.h"
#include "kit/ViewEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>

#include <algorithm>

namespace testsupport {

std::unique_ptr<QQuickWindow> showWindow(QQmlEngine &engine, const QByteArray &qml, QString *problem)
{
    ViewEngine::setUp(engine);
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/test-window.qml")));
    std::unique_ptr<QObject> made(component.create());
    if (problem)
        *problem = component.errorString();
    auto *window = qobject_cast<QQuickWindow *>(made.get());
    if (!window || !QTest::qWaitForWindowExposed(window))
        return nullptr;
    // Until here an early return destroys the object through `made`; now ownership passes to the
    // typed pointer, so only one of the two deletes it.
    made.release();
    Palette::dress(window);
    return std::unique_ptr<QQuickWindow>(window);
}

std::unique_ptr<QQuickItem> showStack(QQmlEngine &engine, QQuickWindow &window, const QString &root,
                                      QString *problem)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Kestrel.Kit\nScreenStack {}", QUrl());
    std::unique_ptr<QQuickItem> stack(qobject_cast<QQuickItem *>(component.createWithInitialProperties({{"root", root}})));
    if (problem)
        *problem = component.errorString();
    if (!stack)
        return nullptr;
    // This sets the visual parent only, and the caller's pointer still owns the stack. The size
    // below is copied once, so a later resize of the window does not reach it.
    stack->setParentItem(window.contentItem());
    stack->setSize(window.size());
    return stack;
}

QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

QQuickItem *shownItem(QQuickWindow *window, const QString &name)
{
    QQuickItem *item = findItem(window->contentItem(), name);
    // Only the first match counts: when it is hidden the answer is nullptr, even if a later item
    // of that name shows. isVisible() also covers hidden ancestors.
    return item && item->isVisible() ? item : nullptr;
}

QStringList texts(QQuickItem *item, const QString &name)
{
    QStringList found;
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name)
            found << child->property("text").toString();
        found << texts(child, name);
    }
    return found;
}

QStringList shownTexts(QQuickItem *item, const QString &name)
{
    QStringList found;
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == name)
            found << child->property("text").toString();
        found << shownTexts(child, name);
    }
    return found;
}

namespace {

// One item can be reached both as a visual child and as a QObject descendant; `seen` lists it once
// and ends the recursion. A null item is ignored, so callers pass lookups on unchecked.
void collect(QQuickItem *item, QSet<QQuickItem *> &seen, QList<QQuickItem *> &out)
{
    if (!item || seen.contains(item))
        return;
    seen.insert(item);
    out << item;
    for (QQuickItem *child : item->childItems())
        collect(child, seen, out);
    for (QObject *object : item->findChildren<QObject *>()) {
        if (auto *descendant = qobject_cast<QQuickItem *>(object)) {
            collect(descendant, seen, out);
        } else if (object->inherits("QQuickPopup")) {
            // A popup is no item: its own item is the parent of its content.
            auto *content = object->property("contentItem").value<QQuickItem *>();
            collect(content && content->parentItem() ? content->parentItem() : content, seen, out);
            // A popup without a header or footer property yields null here, which collect() skips.
            collect(object->property("header").value<QQuickItem *>(), seen, out);
            collect(object->property("footer").value<QQuickItem *>(), seen, out);
        }
    }
}

} // namespace

QList<QQuickItem *> everyItem(QQuickItem *root)
{
    QSet<QQuickItem *> seen;
    QList<QQuickItem *> out;
    collect(root, seen, out);
    return out;
}

QRectF paintedRect(QQuickItem *item)
{
    QRectF local(0, 0, item->width(), item->height());
    if (item->inherits("QQuickText")) {
        const qreal lines = item->property("contentWidth").toReal();
        const qreal left = item->property("leftPadding").toReal();
        const qreal room = item->width() - left - item->property("rightPadding").toReal();
        qreal start = left;
        switch (item->property("effectiveHorizontalAlignment").toInt()) {
        case Qt::AlignRight:
            start = left + room - lines;
            break;
        case Qt::AlignHCenter:
            start = left + (room - lines) / 2;
            break;
        default:
            break;
        }
        // Uniting keeps the item's own rectangle as the least result, so lines narrower than the
        // item change nothing.
        local = local.united(QRectF(start, 0, lines, item->height()));
    }
    return item->mapRectToScene(local);
}

QStringList pastRight(QQuickItem *root, qreal right)
{
    QStringList found;
    // Opacity is the item's own value, not its ancestors', so stopping here is what leaves out
    // everything under a fully transparent item.
    if (!root->isVisible() || root->opacity() <= 0)
        return found;
    const QRectF painted = paintedRect(root);
    // Only what draws: a bare item holding others draws nothing itself. Half a point of slack
    // for rounding.
    const bool draws = root->flags().testFlag(QQuickItem::ItemHasContents);
    if (draws && painted.width() > 0 && painted.height() > 0 && painted.right() > right + 0.5) {
        const QString name = root->objectName().isEmpty() ? QString::fromLatin1(root->metaObject()->className())
                                                          : root->objectName();
        const QString text = root->property("text").toString();
        found << QStringLiteral("%1%2 reaches %3")
                     .arg(name, text.isEmpty() ? QString() : " \"" + text.left(40) + "\"")
                     .arg(painted.right());
    }
    // Children are checked even when their parent fits, since an item's children may reach beyond
    // its bounds.
    for (QQuickItem *child : root->childItems())
        found << pastRight(child, right);
    return found;
}

static void collectNamed(QQuickItem *item, const QString &name, bool prefix, QList<QQuickItem *> &out)
{
    if (prefix ? item->objectName().startsWith(name) : item->objectName() == name)
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collectNamed(child, name, prefix, out);
}

QList<QQuickItem *> itemsNamed(QQuickItem *item, const QString &name)
{
    QList<QQuickItem *> out;
    collectNamed(item, name, false, out);
    return out;
}

QList<QQuickItem *> itemsNamedFrom(QQuickItem *item, const QString &prefix)
{
    QList<QQuickItem *> out;
    collectNamed(item, prefix, true, out);
    return out;
}

bool scrollToEnd(QQuickItem *page)
{
    // Up to 50 rounds of 20 ms, about a second of waiting. The first round only scrolls; a later
    // one succeeds when the position set before still matches the end computed afresh, so a
    // content height that grew meanwhile causes another scroll.
    for (int tries = 0; tries < 50; ++tries) {
        // Content shorter than the page gives 0 rather than a negative position.
        const qreal end = std::max(0.0, page->property("contentHeight").toReal() - page->height());
        if (tries > 0 && qAbs(page->property("contentY").toReal() - end) < 0.5)
            return true;
        page->setProperty("contentY", end);
        QTest::qWait(20);
    }
    return false;
}

bool onScreen(QQuickItem *item)
{
    if (!item->isVisible() || !item->window())
        return false;
    // Only the vertical extent is compared, and strictly: an item whose bottom is exactly at 0 is
    // off screen.
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return scene.bottom() > 0 && scene.top() < item->window()->height();
}

void click(QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), Qt::LeftButton, {}, centre.toPoint());
}

void addLookRows()
{
    QTest::addColumn<QString>("look");
    for (const char *look : {"quill", "white", "black"})
        QTest::newRow(look) << QString::fromLatin1(look);
}

bool screenshot(QQuickWindow *window, const QString &path)
{
    // The folder is made first because saving an image does not create it; a failure here shows up
    // as a failed save.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QImage image = window->grabWindow();
    return !image.isNull() && image.save(path);
}

} // namespace testsupport
