/*
 * Holds the chosen look in memory and mirrors it in the standard defaults. The constructor reads
 * the stored texts, with fallbacks for missing ones; each setter changes its field, then leaves
 * storing and signalling to save().
 */
#include "kit/AppLook.h"

#include "platform/Defaults.h"

AppLook::AppLook()
{
    const auto defaults = platform::standardDefaults();
    m_background = defaults->value(backgroundKey, QStringLiteral("system")).toString();
    m_accent = defaults->value(accentKey, QStringLiteral("indigo")).toString();
    m_name = defaults->value(nameKey, QString()).toString();
}

void AppLook::setBackground(const QString &value)
{
    // Compared before the assignment, which would make the two equal. Setting the same value again
    // still stores it and raises the version; only the field's own signal is left out.
    const bool changed = value != m_background;
    m_background = value;
    save(backgroundKey, value, changed ? &AppLook::backgroundChanged : nullptr);
}

void AppLook::setAccent(const QString &value)
{
    const bool changed = value != m_accent;
    m_accent = value;
    save(accentKey, value, changed ? &AppLook::accentChanged : nullptr);
}

void AppLook::setName(const QString &value)
{
    const bool changed = value != m_name;
    m_name = value;
    save(nameKey, value, changed ? &AppLook::nameChanged : nullptr);
}

// Stored before anything is announced, so an observer that reads the defaults sees the new value.
void AppLook::save(const QString &key, const QString &value, void (AppLook::*fieldChanged)())
{
    platform::standardDefaults()->setValue(key, value);
    if (fieldChanged)
        emit(this->*fieldChanged)();
    ++m_version;
    emit versionChanged();
}
