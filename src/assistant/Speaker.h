#pragma once

#include "platform/Shared.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The program's one speech output, held for the whole run and shared with every screen. It
// speaks nothing yet. Made on first use.
class Speaker : public QObject, public platform::Shared<Speaker, Speaker>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static Speaker *create(QQmlEngine *, QJSEngine *);

private:
    friend class platform::Shared<Speaker, Speaker>;
    Speaker() = default;
};
