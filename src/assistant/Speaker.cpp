#include "assistant/Speaker.h"

#include <QJSEngine>

Speaker *Speaker::create(QQmlEngine *, QJSEngine *)
{
    Speaker *speaker = &shared();
    QJSEngine::setObjectOwnership(speaker, QJSEngine::CppOwnership);
    return speaker;
}
