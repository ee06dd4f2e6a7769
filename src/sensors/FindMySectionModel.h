#pragma once

#include "client/ScreenModel.h"
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The More screen's "Find My" section on the shared locator: its texts, worked out each time they
// are read (the computer word and how long ago the last report went), and its three actions.
class FindMySectionModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isOn READ isOn NOTIFY changed)
    Q_PROPERTY(QString lastSent READ lastSent NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString shareLabel READ shareLabel NOTIFY changed)
    Q_PROPERTY(QString footer READ footer NOTIFY changed)

public:
    explicit FindMySectionModel(QObject *parent = nullptr);

    bool isOn() const;
    // "Not yet", else how long ago in words ("2 minutes ago", "yesterday").
    QString lastSent() const;
    QString status() const;
    QString shareLabel() const;
    QString footer() const;

    Q_INVOKABLE void share();
    // Asks for a fix only while sharing is on and access is granted; the status says why not.
    Q_INVOKABLE void sendNow();
    Q_INVOKABLE void stopSharing();

signals:
    void changed();
};
