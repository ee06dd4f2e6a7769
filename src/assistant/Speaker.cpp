#include "assistant/Speaker.h"

#include "platform/Defaults.h"

#include <QJSEngine>

Speaker::Speaker() : m_speakReplies(platform::standardDefaults()->value(speakRepliesKey, true).toBool()) {}

Speaker *Speaker::create(QQmlEngine *, QJSEngine *)
{
    Speaker *speaker = &shared();
    QJSEngine::setObjectOwnership(speaker, QJSEngine::CppOwnership);
    return speaker;
}

void Speaker::setSpeakReplies(bool on)
{
    const bool changed = on != m_speakReplies;
    m_speakReplies = on;
    platform::standardDefaults()->setValue(speakRepliesKey, on);
    if (changed)
        emit speakRepliesChanged();
}
