#pragma once

#include "platform/QmlShared.h"
#include "platform/Shared.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The chosen look, one instance for the whole run. Every assignment is stored at once under its
// key in the standard defaults and then raises `version`, so whatever observes the look redraws.
class AppLook : public QObject, public platform::Shared<AppLook, AppLook>
{
    Q_OBJECT
    Q_PROPERTY(QString background READ background WRITE setBackground NOTIFY backgroundChanged)
    Q_PROPERTY(QString accent READ accent WRITE setAccent NOTIFY accentChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(int version READ version NOTIFY versionChanged)

public:
    static inline const QString backgroundKey = QStringLiteral("look.background");
    static inline const QString accentKey = QStringLiteral("look.accent");
    static inline const QString nameKey = QStringLiteral("look.name");

    QString background() const { return m_background; }
    QString accent() const { return m_accent; }
    QString name() const { return m_name; }
    int version() const { return m_version; }

    void setBackground(const QString &value);
    void setAccent(const QString &value);
    void setName(const QString &value);

signals:
    void backgroundChanged();
    void accentChanged();
    void nameChanged();
    void versionChanged();

private:
    friend class platform::Shared<AppLook, AppLook>;
    friend struct AppLookTestAccess; // tests make fresh instances to check the first read
    AppLook();
    void save(const QString &key, const QString &value, void (AppLook::*fieldChanged)());

    QString m_background;
    QString m_accent;
    QString m_name;
    int m_version = 0;
};

// QML's AppLook is the shared one.
struct AppLookForeign : platform::QmlShared<AppLook>
{
    Q_GADGET
    QML_FOREIGN(AppLook)
    QML_SINGLETON
    QML_NAMED_ELEMENT(AppLook)
};
