#include "translate/SavedTabModel.h"

#include "translate/PhoneTranslator.h"
#include "translate/TranslateVoice.h"

namespace {

QList<KeyedRole<PhoneTranslation>> entryRoles()
{
    using Entry = PhoneTranslation;
    return {
        KeyedRole<Entry>::of("entryId", [](const Entry &entry) { return entry.id.toString(QUuid::WithoutBraces); }),
        KeyedRole<Entry>::of("source", [](const Entry &entry) { return entry.source; }),
        KeyedRole<Entry>::of("result", [](const Entry &entry) { return entry.result; }),
        KeyedRole<Entry>::of("saved", [](const Entry &entry) { return entry.saved; }),
    };
}

QUuid keyOf(const PhoneTranslation &entry)
{
    return entry.id;
}

} // namespace

SavedTabModel::SavedTabModel(QObject *parent)
    : ScreenModel(parent)
    , m_saved(new KeyedRows<PhoneTranslation, QUuid>(keyOf, entryRoles(), this))
    , m_recent(new KeyedRows<PhoneTranslation, QUuid>(keyOf, entryRoles(), this))
{
    connect(&m_romanization, &Romanization::readingChanged, this, &SavedTabModel::cardRomanizedChanged);
    connect(&PhoneTranslator::shared(), &PhoneTranslator::historyChanged, this, &SavedTabModel::reload);
    reload();
}

SavedTabModel::~SavedTabModel() = default;

void SavedTabModel::reload()
{
    QList<PhoneTranslation> saved;
    QList<PhoneTranslation> recent;
    for (const PhoneTranslation &entry : PhoneTranslator::shared().history()) {
        if (entry.saved)
            saved.append(entry);
        else if (recent.size() < recentCount)
            recent.append(entry);
    }
    m_saved->setRows(saved);
    m_recent->setRows(recent);
    emit historyChanged();
    changeCard();
}

void SavedTabModel::changeCard()
{
    emit cardChanged();
    m_romanization.read(cardResult());
}

std::optional<PhoneTranslation> SavedTabModel::current() const
{
    const QList<PhoneTranslation> &saved = m_saved->rows();
    if (saved.isEmpty())
        return std::nullopt;
    return saved.at(m_card % saved.size());
}

QString SavedTabModel::cardSource() const
{
    const std::optional<PhoneTranslation> entry = current();
    return entry ? entry->source : QString();
}

QString SavedTabModel::cardResult() const
{
    const std::optional<PhoneTranslation> entry = current();
    return entry ? entry->result : QString();
}

void SavedTabModel::showOrHear()
{
    if (!m_revealed) {
        m_revealed = true;
        emit cardChanged();
        return;
    }
    if (const std::optional<PhoneTranslation> entry = current())
        TranslateVoice::speak(entry->result, entry->to, false);
}

void SavedTabModel::next()
{
    ++m_card;
    m_revealed = false;
    changeCard();
}

std::optional<PhoneTranslation> SavedTabModel::entry(const QString &id) const
{
    const QUuid key(id);
    for (const PhoneTranslation &entry : PhoneTranslator::shared().history()) {
        if (entry.id == key)
            return entry;
    }
    return std::nullopt;
}

void SavedTabModel::speakEntry(const QString &id)
{
    if (const std::optional<PhoneTranslation> found = entry(id))
        TranslateVoice::speak(found->result, found->to, false);
}

void SavedTabModel::toggle(const QString &id)
{
    if (const std::optional<PhoneTranslation> found = entry(id))
        PhoneTranslator::shared().toggleSaved(*found);
}
