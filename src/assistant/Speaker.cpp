#include "assistant/Speaker.h"

#include <QJSEngine>

Speaker &Speaker::shared()
{
    static auto *speaker = new Speaker;
    return *speaker;
}

Speaker *Speaker::create(QQmlEngine *, QJSEngine *)
{
    Speaker *speaker = &shared();
    QJSEngine::setObjectOwnership(speaker, QJSEngine::CppOwnership);
    return speaker;
}
