#pragma once

// For tests that show QML offscreen. Header only: save() writes into the test's own
// KX_SCREENSHOT_DIR, and is there when its CMake names one.

#include "support/QuickItems.h"

#include "kit/AppLook.h"
#include "kit/LookStore.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

#include <memory>

namespace testsupport {

// The views of a test: an engine, a phone-sized window and the stack a screen is opened in. A
// test of the client's screens has them from ViewFixture; one without the client (the share
// program's) derives from this after QObject and ends with closeViews() in cleanup().
class ViewWindow
{
protected:
    ~ViewWindow() { closeViews(); }

    // The screen `id` as the root of its stack, as the program's tabs and More show theirs, in a
    // new window 390 wide and `height` tall on the look's page colour.
    void open(const QString &id, int height = 844)
    {
        openWindow("import QtQuick\nWindow { width: 390; height: 844; visible: true }", height);
        QVERIFY(window);
        window->setColor(LookStore::pageColor());
        QString problem;
        stack = showStack(*engine, *window, id, &problem);
        QVERIFY2(stack, qPrintable(problem));
    }

    // The window `qml` describes (see showWindow), `height` tall, in a new engine whose root
    // context holds the objects of `context` by their names.
    void openWindow(const QByteArray &qml, int height = 844, const QVariantMap &context = {})
    {
        closeViews();
        engine = std::make_unique<QQmlEngine>();
        for (auto it = context.cbegin(); it != context.cend(); ++it)
            engine->rootContext()->setContextProperty(it.key(), it.value());
        QString problem;
        window = showWindow(*engine, qml, &problem);
        QVERIFY2(window, qPrintable(problem));
        window->resize(window->width(), height);
    }

    // Until the stack's push has ended (taps during one go nowhere).
    void settle()
    {
        QTest::qWait(300);
        if (QQuickItem *views = findItem(window->contentItem(), QStringLiteral("stackViews")))
            QTRY_VERIFY(!views->property("busy").toBool());
    }

#ifdef KX_SCREENSHOT_DIR
    // Once settled, what the window shows saved as `name` in the test's screenshot folder.
    void screenshot(const QString &name)
    {
        settle();
        QVERIFY(testsupport::screenshot(window.get(), QStringLiteral(KX_SCREENSHOT_DIR "/") + name));
    }

    // The screenshot, then nothing of the shown items named in `sections` (of the whole window
    // when none is named) draws past the window's right edge.
    void save(const QString &name, const QStringList &sections = {})
    {
        screenshot(name);
        QList<QQuickItem *> checked;
        if (sections.isEmpty())
            checked << window->contentItem();
        for (const QString &section : sections) {
            if (QQuickItem *item = shownItem(window.get(), section))
                checked << item;
        }
        for (QQuickItem *item : checked) {
            const QStringList past = pastRight(item, window->width());
            QVERIFY2(past.isEmpty(), qPrintable(past.join(QStringLiteral("; "))));
        }
    }
#endif

    // The look `look` (a row of addLookRows), the window's colour with it.
    void wear(const QString &look)
    {
        AppLook::shared().setBackground(look);
        if (window)
            window->setColor(LookStore::pageColor());
    }

    QQuickItem *root() const { return window->contentItem(); }

    // The views gone, the stack before the window and the window before its engine.
    void closeViews()
    {
        stack.reset();
        window.reset();
        engine.reset();
    }

    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> stack;
};

} // namespace testsupport
