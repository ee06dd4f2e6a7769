#include "translate/SavedTabModel.h"

#include "translate/EntryPreview.h"
#include "translate/PhoneTranslator.h"
#include "translate/TranslateVoice.h"

#include <algorithm>

QList<KeyedRole<SavedTabModel::Row>> SavedTabModel::rowRoles()
{
    return {
        KeyedRole<Row>::of("entryId", [](const Row &row) { return row.entry.id.toString(QUuid::WithoutBraces); }),
        KeyedRole<Row>::of("source", [](const Row &row) { return row.entry.source; }),
        KeyedRole<Row>::of("result", [](const Row &row) { return row.entry.result; }),
        KeyedRole<Row>::of("saved", [](const Row &row) { return row.entry.saved; }),
        preview("sourcePreview", &PhoneTranslation::source),
        preview("resultPreview", &PhoneTranslation::result),
    };
}

KeyedRole<SavedTabModel::Row> SavedTabModel::preview(QByteArray name, QString PhoneTranslation::*text)
{
    // Worked out as a row is made, from a text that never changes for its entry: a list of any
    // length costs only the rows shown.
    return {std::move(name), [text](const Row &row) { return QVariant(EntryPreview::of(row.entry.*text)); },
            [text](const Row &a, const Row &b) { return a.entry.*text == b.entry.*text; }};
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
    connect(&PhoneTranslator::shared(), &PhoneTranslator::historyHeadChanged, this, &SavedTabModel::reload);
    // A long saved list is worked out on the pool: its count and the card follow it as it comes.
    connect(m_saved, &QAbstractItemModel::rowsInserted, this, &SavedTabModel::savedChanged);
    connect(m_saved, &QAbstractItemModel::rowsRemoved, this, &SavedTabModel::savedChanged);
    connect(m_saved, &QAbstractItemModel::rowsMoved, this, &SavedTabModel::savedChanged);
    connect(m_saved, &QAbstractItemModel::modelReset, this, &SavedTabModel::savedChanged);
    connect(m_saved, &QAbstractItemModel::layoutChanged, this, &SavedTabModel::savedChanged);
    reload();
}

SavedTabModel::~SavedTabModel() = default;

void SavedTabModel::reload()
{
    const PhoneTranslator &translator = PhoneTranslator::shared();
    // A long stored history is still being read on the pool: its head shows meanwhile, the rest
    // comes when it has been read.
    if (!translator.historyRead()) {
        const PhoneTranslator::Head *head = translator.historyHead();
        show(head ? head->entries : QList<PhoneTranslation>(), head ? head->saved : -1);
        return;
    }
    const QList<PhoneTranslation> &history = translator.history();
    show(history, std::count_if(history.cbegin(), history.cend(), [](const PhoneTranslation &e) { return e.saved; }));
}

void SavedTabModel::show(const QList<PhoneTranslation> &history, qsizetype savedInHistory)
{
    qsizetype savedCount = 0;
    QList<Row> recent;
    for (const PhoneTranslation &entry : history) {
        if (entry.saved)
            ++savedCount;
        else if (recent.size() < recentCount)
            recent.append({entry});
    }
    m_saved->setRowsMade(
        [history] {
            QList<Row> saved;
            for (const PhoneTranslation &entry : history) {
                if (entry.saved)
                    saved.append({entry});
            }
            return saved;
        },
        savedCount);
    m_savedInHistory = savedInHistory;
    m_recent->setRows(recent);
    savedChanged();
}

void SavedTabModel::savedChanged()
{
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
    const QList<Row> &saved = m_saved->rows();
    if (saved.isEmpty())
        return std::nullopt;
    // The card counts round the whole saved list, of which the rows may be only the head yet.
    const qsizetype at = m_card % std::max(m_savedInHistory, saved.size());
    if (at >= saved.size())
        return std::nullopt;
    return saved.at(at).entry;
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
    // A row's entry as the row shows it: a tap is answered without waiting for a history still
    // being read.
    const QUuid key(id);
    for (const KeyedRows<Row, QUuid> *rows : {m_recent, m_saved}) {
        for (const Row &row : rows->rows()) {
            if (row.entry.id == key)
                return row.entry;
        }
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
