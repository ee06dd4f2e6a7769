#include "translate/TranslateScreenModel.h"

#include "platform/Defaults.h"
#include "platform/Haptics.h"
#include "translate/LanguageName.h"
#include "translate/LanguageTable.h"
#include "translate/PhoneTranslator.h"
#include "translate/PhotoTabModel.h"
#include "translate/SavedTabModel.h"
#include "translate/TalkTabModel.h"
#include "translate/TextTabModel.h"
#include "translate/TranslateVoice.h"

namespace {

using Tab = TranslateScreenModel::Tab;

constexpr Tab tabs[] = {Tab::Text, Tab::Talk, Tab::Photo, Tab::Phrasebook};

QString stored(const QString &key, const QString &otherwise)
{
    const QVariant value = platform::standardDefaults()->value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : otherwise;
}

// A stored language that is not a language code counts as none stored; only a source may be
// "auto".
QString storedLanguage(const QString &key, const QString &otherwise, bool mayDetect)
{
    const QString code = stored(key, otherwise);
    if (code == TranslateScreenModel::detect)
        return mayDetect ? code : otherwise;
    return LanguageTable::isCode(code) ? code : otherwise;
}

QVariantMap option(const QString &code, const QString &name)
{
    return {{QStringLiteral("code"), code}, {QStringLiteral("name"), name}};
}

} // namespace

TranslateScreenModel::TranslateScreenModel(QObject *parent)
    : ScreenModel(parent)
    , m_tab(tabNamed(stored(tabKey, QString())).value_or(Tab::Text))
    , m_from(storedLanguage(fromKey, detect, true))
    , m_to(storedLanguage(toKey, QStringLiteral("ja"), false))
    , m_textTab(new TextTabModel(this))
    , m_talkTab(new TalkTabModel(this))
    , m_photoTab(new PhotoTabModel(this))
    , m_savedTab(new SavedTabModel(this))
{
    connect(&PhoneTranslator::shared(), &PhoneTranslator::configurationChanged, this, [this] {
        if (isOnScreen())
            serveTranslator();
    });
}

TranslateScreenModel::~TranslateScreenModel() = default;

std::optional<Tab> TranslateScreenModel::tabNamed(const QString &raw)
{
    for (Tab tab : tabs) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

QString TranslateScreenModel::rawValue(Tab tab)
{
    switch (tab) {
    case Tab::Text:
        return QStringLiteral("text");
    case Tab::Talk:
        return QStringLiteral("talk");
    case Tab::Photo:
        return QStringLiteral("photo");
    case Tab::Phrasebook:
        break;
    }
    return QStringLiteral("phrasebook");
}

QStringList TranslateScreenModel::choices() const
{
    QStringList codes = LanguageTable::codes();
    for (const QString &code : {m_from, m_to}) {
        if (code != detect && !codes.contains(code))
            codes.append(code);
    }
    return codes;
}

std::optional<QString> TranslateScreenModel::source() const
{
    if (m_from == detect)
        return std::nullopt;
    return m_from;
}

void TranslateScreenModel::setTab(Tab tab)
{
    platform::standardDefaults()->setValue(tabKey, rawValue(tab));
    if (m_tab == tab)
        return;
    m_tab = tab;
    emit tabChanged();
}

void TranslateScreenModel::setFrom(const QString &code)
{
    if (m_from == code)
        return;
    m_from = code;
    platform::standardDefaults()->setValue(fromKey, code);
    languageChanged();
}

void TranslateScreenModel::setTo(const QString &code)
{
    if (m_to == code || code == detect)
        return;
    m_to = code;
    platform::standardDefaults()->setValue(toKey, code);
    languageChanged();
}

void TranslateScreenModel::languageChanged()
{
    emit languagesChanged();
    m_textTab->schedule(true);
}

QVariantList TranslateScreenModel::fromOptions() const
{
    QVariantList options{option(detect, QStringLiteral("Detect"))};
    options.append(toOptions());
    return options;
}

QVariantList TranslateScreenModel::toOptions() const
{
    QVariantList options;
    for (const QString &code : choices())
        options.append(option(code, languageName(code)));
    return options;
}

int TranslateScreenModel::fromIndex() const
{
    return m_from == detect ? 0 : int(choices().indexOf(m_from)) + 1;
}

int TranslateScreenModel::toIndex() const
{
    return int(choices().indexOf(m_to));
}

QVariantList TranslateScreenModel::tabSegments() const
{
    return {QVariantMap{{QStringLiteral("text"), QStringLiteral("Text")}},
            QVariantMap{{QStringLiteral("text"), QStringLiteral("Talk")}},
            QVariantMap{{QStringLiteral("text"), QStringLiteral("Photo")}},
            QVariantMap{{QStringLiteral("text"), QStringLiteral("Saved")}}};
}

void TranslateScreenModel::swap()
{
    if (m_from == detect)
        return;
    const QString formerFrom = m_from;
    setFrom(m_to);
    setTo(formerFrom);
    platform::Haptics::shared().selection();
}

void TranslateScreenModel::setProblem(std::optional<QString> problem)
{
    if (m_problem == problem)
        return;
    m_problem = std::move(problem);
    emit problemChanged();
}

void TranslateScreenModel::speak(const QString &text, const QString &language, bool slow)
{
    TranslateVoice::shared().say(text, language,
                                 slow ? platform::SpeechOutputs::slowRate : platform::SpeechOutputs::normalRate);
}

void TranslateScreenModel::appeared()
{
    if (PhoneTranslator::shared().configuration())
        serveTranslator();
}

void TranslateScreenModel::serveTranslator()
{
    PhoneTranslator &translator = PhoneTranslator::shared();
    if (const std::optional<TranslationPair> &pair = translator.configuration())
        translator.serve(TranslationBackend::shared().open(*pair));
}
