/*
 * Loads both languages from the stored settings when made, and writes each change back before
 * announcing it. A value that cannot be used gives way to a default: "auto" for the source, "ja"
 * for the target.
 */
#include "translate/TranslateLanguages.h"

#include "platform/Defaults.h"
#include "translate/LanguageTable.h"

namespace {

// Only a source may be "auto".
QString storedLanguage(const QString &key, const QString &otherwise, bool mayDetect)
{
    const QVariant value = platform::standardDefaults()->value(key);
    // The type is checked first, since toString would also turn a stored number into text.
    const QString code = value.typeId() == QMetaType::QString ? value.toString() : otherwise;
    if (code == TranslateLanguages::detect)
        return mayDetect ? code : otherwise;
    return LanguageTable::isCode(code) ? code : otherwise;
}

} // namespace

TranslateLanguages::TranslateLanguages(QObject *parent)
    : QObject(parent)
    , m_from(storedLanguage(fromKey, detect, true))
    , m_to(storedLanguage(toKey, QStringLiteral("ja"), false))
{
}

void TranslateLanguages::setFrom(const QString &code)
{
    if (m_from == code)
        return;
    // Set before changed is emitted, because the Text tab translates again from within that signal
    // and reads the languages here.
    m_from = code;
    platform::standardDefaults()->setValue(fromKey, code);
    emit changed();
}

void TranslateLanguages::setTo(const QString &code)
{
    if (m_to == code || code == detect)
        return;
    m_to = code;
    platform::standardDefaults()->setValue(toKey, code);
    emit changed();
}

std::optional<QString> TranslateLanguages::source() const
{
    if (m_from == detect)
        return std::nullopt;
    return m_from;
}
