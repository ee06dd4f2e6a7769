#include "support/QuickItems.h"

#include "kit/Palette.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace testsupport {

std::unique_ptr<QQuickWindow> showWindow(QQmlEngine &engine, const QByteArray &qml, QString *problem)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/test-window.qml")));
    std::unique_ptr<QObject> made(component.create());
    if (problem)
        *problem = component.errorString();
    auto *window = qobject_cast<QQuickWindow *>(made.get());
    if (!window || !QTest::qWaitForWindowExposed(window))
        return nullptr;
    made.release();
    Palette::dress(window);
    return std::unique_ptr<QQuickWindow>(window);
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

void click(QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), Qt::LeftButton, {}, centre.toPoint());
}

bool screenshot(QQuickWindow *window, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QImage image = window->grabWindow();
    return !image.isNull() && image.save(path);
}

} // namespace testsupport
