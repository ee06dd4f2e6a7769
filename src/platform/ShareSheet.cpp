#include "ShareSheet.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

namespace platform {

DesktopShareSheet::DesktopShareSheet(Opener open) : m_open(std::move(open))
{
    if (!m_open)
        m_open = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

void DesktopShareSheet::share(QString file)
{
    if (m_open(QUrl::fromLocalFile(file)))
        return;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->setText(file);
}

} // namespace platform
