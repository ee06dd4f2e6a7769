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

// Fails the running test on a QML binding loop, of which Qt only warns: the view then shows
// whatever value the loop happened to stop at. It goes in front of the message handler in place
// when the first view opens, as the test library puts its own in place only once the tests run.
class BindingLoopCheck
{
public:
    static void watch()
    {
        if (watching())
            return;
        previous() = qInstallMessageHandler(handle);
        watching() = true;
    }

    // The handler before it back in place, unless another has been put in front of it since.
    static void stop()
    {
        if (!watching())
            return;
        const QtMessageHandler current = qInstallMessageHandler(previous());
        if (current != &handle)
            qInstallMessageHandler(current);
        watching() = false;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (previous())
            previous()(type, context, message);
        if (type == QtWarningMsg && message.contains(QLatin1String("Binding loop detected"))
            && QTest::currentTestFunction())
            QTest::qFail(qPrintable(QStringLiteral("a binding loop: ") + message), context.file, context.line);
    }

    static QtMessageHandler &previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }

    static bool &watching()
    {
        static bool on = false;
        return on;
    }
};

// The views of a test: an engine, a phone-sized window and the stack a screen is opened in. A
// test of the client's screens has them from ViewFixture; one without the client (the share
// program's) derives from this after QObject and ends with closeViews() in cleanup().
class ViewWindow
{
protected:
    ~ViewWindow()
    {
        closeViews();
        BindingLoopCheck::stop();
    }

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
        BindingLoopCheck::watch();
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
