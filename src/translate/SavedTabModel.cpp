#include "translate/SavedTabModel.h"

#include "translate/EntryPreview.h"
#include "translate/PhoneTranslator.h"
#include "translate/TranslateVoice.h"

QList<KeyedRole<SavedTabModel::Row>> SavedTabModel::rowRoles()
{
    return {
        KeyedRole<Row>::of("entryId", [](const Row &row) { return row.entry.id.toString(QUuid::WithoutBraces); }),
        KeyedRole<Row>::of("source", [](const Row &row) { return row.entry.source; }),
        KeyedRole<Row>::of("result", [](const Row &row) { return row.entry.result; }),
        KeyedRole<Row>::of("saved", [](const Row &row) { return row.entry.saved; }),
        KeyedRole<Row>::of("sourcePreview", [](const Row &row) { return row.sourcePreview; }),
        KeyedRole<Row>::of("resultPreview", [](const Row &row) { return row.resultPreview; }),
    };
}

QUuid SavedTabModel::keyOf(const Row &row)
{
    return row.entry.id;
}

SavedTabModel::SavedTabModel(QObject *parent)
    : ScreenModel(parent)
    , m_saved(new KeyedRows<Row, QUuid>(keyOf, rowRoles(), this))
    , m_recent(new KeyedRows<Row, QUuid>(keyOf, rowRoles(), this))
{
    connect(&m_romanization, &Romanization::readingChanged, this, &SavedTabModel::cardRomanizedChanged);
    connect(&PhoneTranslator::shared(), &PhoneTranslator::historyChanged, this, &SavedTabModel::reload);
    reload();
}

SavedTabModel::~SavedTabModel() = default;

void SavedTabModel::reload()
{
    QHash<QUuid, Row> before;
    for (const auto *rows : {m_saved, m_recent})
        for (const Row &row : rows->rows())
            before.insert(row.entry.id, row);
    QList<Row> saved;
    QList<Row> recent;
    for (const PhoneTranslation &entry : PhoneTranslator::shared().history()) {
        if (entry.saved)
            saved.append(rowOf(entry, before));
        else if (recent.size() < recentCount)
            recent.append(rowOf(entry, before));
    }
    m_saved->setRows(saved);
    m_recent->setRows(recent);
    emit historyChanged();
    changeCard();
}

SavedTabModel::Row SavedTabModel::rowOf(const PhoneTranslation &entry, const QHash<QUuid, Row> &before)
{
    // An entry's texts never change: only its saved mark does.
    const auto kept = before.constFind(entry.id);
    if (kept != before.cend())
        return {entry, kept->resultPreview, kept->sourcePreview};
    return {entry, EntryPreview::of(entry.result), EntryPreview::of(entry.source)};
}

void SavedTabModel::changeCard()
{
    emit cardChanged();
    m_romanization.read(cardResult());
}

std::optional<PhoneTranslation> SavedTabModel::current() const
{
    const QList<Row> &saved = m_saved->rows();
    if (saved.isEmpty())
        return std::nullopt;
    return saved.at(m_card % saved.size()).entry;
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
