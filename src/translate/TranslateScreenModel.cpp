/*
 * Ties one pair of languages to the page's pickers and to the tab models that translate. A change
 * to the pair comes back as one signal, which drops the cached picker entries before the page is
 * told, so the next read builds them afresh. Picker entries and picker positions both come from
 * choices(), and must keep its order to agree. Translator sessions are opened when the page
 * appears, or when the configuration changes while it is on screen.
 */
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

namespace {

using Tab = TranslateScreenModel::Tab;

// tabNamed() searches this list, so a tab left out of it would not be restored from its stored
// name.
constexpr Tab tabs[] = {Tab::Text, Tab::Talk, Tab::Photo, Tab::Phrasebook};

QString stored(const QString &key, const QString &otherwise)
{
    const QVariant value = platform::standardDefaults()->value(key);
    // A missing value or one of another type gives the fallback; nothing is converted to text.
    return value.typeId() == QMetaType::QString ? value.toString() : otherwise;
}

QString detectName()
{
    return QStringLiteral("Detect");
}

QVariantMap option(const QString &code, const QString &name)
{
    return {{QStringLiteral("code"), code}, {QStringLiteral("name"), name}};
}

} // namespace

// m_languages is declared before the tab models, so it is built by the time they take it.
TranslateScreenModel::TranslateScreenModel(QObject *parent)
    : ScreenModel(parent)
    , m_tab(tabNamed(stored(tabKey, QString())).value_or(Tab::Text))
    , m_textTab(new TextTabModel(m_languages, this))
    , m_talkTab(new TalkTabModel(m_languages, this))
    , m_photoTab(new PhotoTabModel(m_languages, this))
    , m_savedTab(new SavedTabModel(this))
{
    connect(&m_languages, &TranslateLanguages::changed, this, [this] {
        // Must come before the signal, whose receivers may read the options at once and would get
        // the old lists.
        m_options.reset();
        emit languagesChanged();
    });
    const auto report = [this](const std::optional<QString> &problem) { setProblem(problem.value_or(QString())); };
    connect(m_textTab, &TextTabModel::reported, this, report);
    connect(m_photoTab, &PhotoTabModel::reported, this, report);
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
    for (const QString &code : {from(), to()}) {
        // Checked against the growing list, so an unlisted code that is both source and target is
        // added once.
        if (code != TranslateLanguages::detect && !codes.contains(code))
            codes.append(code);
    }
    return codes;
}

void TranslateScreenModel::setTab(Tab tab)
{
    // Stored even when the tab is unchanged; only the signal depends on a change.
    platform::standardDefaults()->setValue(tabKey, rawValue(tab));
    if (m_tab == tab)
        return;
    m_tab = tab;
    emit tabChanged();
}

const TranslateScreenModel::Options &TranslateScreenModel::options() const
{
    if (!m_options) {
        Options made{QVariantList{option(TranslateLanguages::detect, detectName())}, {}};
        for (const QString &code : choices())
            made.to.append(option(code, languageName(code)));
        // Adds the entries one by one, not as a nested list, so each language sits one place later
        // than in `to`.
        made.from.append(made.to);
        m_options = std::move(made);
    }
    return *m_options;
}

QVariantList TranslateScreenModel::fromOptions() const
{
    return options().from;
}

QVariantList TranslateScreenModel::toOptions() const
{
    return options().to;
}

QString TranslateScreenModel::fromName() const
{
    return from() == TranslateLanguages::detect ? detectName() : languageName(from());
}

QString TranslateScreenModel::toName() const
{
    return languageName(to());
}

int TranslateScreenModel::fromIndex() const
{
    // Detect takes place 0, so a code at position 2 of choices() is entry 3 here.
    return from() == TranslateLanguages::detect ? 0 : int(choices().indexOf(from())) + 1;
}

int TranslateScreenModel::toIndex() const
{
    return int(choices().indexOf(to()));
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
    if (!canSwap())
        return;
    // Copied first because setFrom() replaces it: with en to es, es becomes the source and the
    // kept en the target.
    const QString formerFrom = from();
    setFrom(to());
    setTo(formerFrom);
    platform::Haptics::shared().selection();
}

void TranslateScreenModel::appeared()
{
    // Picks up a configuration set while the page was off screen, when the change handler does
    // nothing.
    if (PhoneTranslator::shared().configuration())
        serveTranslator();
}

void TranslateScreenModel::serveTranslator()
{
    PhoneTranslator &translator = PhoneTranslator::shared();
    // The change may have left no configuration, and then no session is opened.
    if (const std::optional<TranslationPair> &pair = translator.configuration())
        translator.serve(TranslationBackend::shared().open(*pair));
}
