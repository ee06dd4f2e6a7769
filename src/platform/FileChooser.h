#pragma once

#include "platform/Shared.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform {

class PortalFileChooser;

// The desktop's own file chooser, where the desktop offers one. Main thread.
class FileChooser : public QObject, public Shared<FileChooser, PortalFileChooser>
{
    Q_OBJECT

public:
    struct Request
    {
        QString title;
        bool multiple = false;
        QStringList nameFilters; // as a file dialog's: "Photos (*.jpg *.png)"
        QUrl folder;
    };

    using QObject::QObject;

    // Opens the chooser for `request` and reports once, with the request's `tag`: picked() with
    // the files chosen, dismissed() when none was, or absent() when the desktop has no chooser.
    virtual void open(const Request &request, QObject *tag) = 0;

signals:
    void picked(QObject *tag, const QList<QUrl> &files);
    void dismissed(QObject *tag);
    void absent(QObject *tag);
};

// The file chooser of the XDG desktop portal, on the session bus: the desktop's own dialog under
// GNOME, KDE and the others that run the portal.
class PortalFileChooser final : public FileChooser
{
    Q_OBJECT

public:
    void open(const Request &request, QObject *tag) override;
};

} // namespace platform
