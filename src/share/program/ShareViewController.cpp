/*
 * Ties the share model to its window and to the process: the model's ended() becomes the exit code
 * of the event loop, and closing the window becomes the model's cancel().
 */
#include "share/program/ShareViewController.h"

#include "kit/ViewEngine.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQmlEngine>

ShareViewController::ShareViewController(std::shared_ptr<platform::SecretStore> secrets, platform::MotionSource &motion,
                                         QObject *parent)
    : QObject(parent), m_model(std::move(secrets)), m_view(m_model, motion)
{
    // exit() has an effect only while the event loop runs, so main() returns 1 itself when start()
    // fails.
    connect(&m_model, &ShareModel::ended, this, [](int code) { QCoreApplication::exit(code); });
    m_window.installEventFilter(this);
}

bool ShareViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The event is still passed on, so the window closes as usual.
    if (watched == &m_window && event->type() == QEvent::Close)
        m_model.cancel();
    return QObject::eventFilter(watched, event);
}

bool ShareViewController::start(share::Providers providers)
{
    ViewEngine::setUp(*m_window.engine());
    m_window.setTitle(QStringLiteral("Toss"));
    m_window.setResizeMode(QQuickView::SizeRootObjectToView);
    // Set before setSource(), which creates the root object with them.
    m_window.setInitialProperties({{QStringLiteral("view"), QVariant::fromValue(&m_view)}});
    m_window.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/Share/PitchboxView.qml")));
    if (m_window.status() != QQuickView::Ready)
        return false;
    m_window.resize(400, 720);
    m_window.show();
    m_model.load(std::move(providers));
    return true;
}
