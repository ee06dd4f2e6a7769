#include "pages/ShortcutsScreenModel.h"

#include "kit/Palette.h"
#include "link/Words.h"
#include "platform/Haptics.h"

#include <QLocale>
#include <QSet>

#include <algorithm>

namespace {

// Keys apart for the two cards: the same name may be pinned and in the list of all.
QString keyOf(const ShortcutRow &row)
{
    const QChar card = row.pinned ? u'p' : u'a';
    return row.kind == ShortcutRow::Kind::Top ? QString(card) : card + QStringLiteral(":") + row.name;
}

QList<KeyedRole<ShortcutRow>> rowRoles()
{
    return {
        KeyedRole<ShortcutRow>::of("head", [](const ShortcutRow &row) { return row.kind == ShortcutRow::Kind::Top; }),
        KeyedRole<ShortcutRow>::of("pinned", [](const ShortcutRow &row) { return row.pinned; }),
        KeyedRole<ShortcutRow>::of("name", [](const ShortcutRow &row) { return row.name; }),
        KeyedRole<ShortcutRow>::of("first", [](const ShortcutRow &row) { return row.first; }),
        KeyedRole<ShortcutRow>::of("last", [](const ShortcutRow &row) { return row.last; }),
    };
}

// One card: its top, then a row per name.
void appendCard(QList<ShortcutRow> &rows, bool pinned, const QList<QString> &names)
{
    rows.append({ShortcutRow::Kind::Top, pinned, QString(), false, names.isEmpty()});
    for (qsizetype i = 0; i < names.size(); ++i)
        rows.append({ShortcutRow::Kind::Shortcut, pinned, names.at(i), i == 0, i == names.size() - 1});
}

} // namespace

ShortcutsScreenModel::ShortcutsScreenModel(QObject *parent)
    : ScreenModel(parent)
    , m_feed(makeFeed<ShortcutsDTO>(QStringLiteral("shortcuts.get"), interval, timeout))
    , m_rows(new KeyedRows<ShortcutRow, QString>(keyOf, rowRoles(), this))
{
    connect(m_feed.get(), &FeedBase::valueChanged, this, [this] {
        updateRows();
        emit changed();
    });
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &ShortcutsScreenModel::namesChanged);
}

void ShortcutsScreenModel::setSearch(const QString &search)
{
    if (search == m_search)
        return;
    m_search = search;
    emit searchChanged();
    updateRows();
}

QString ShortcutsScreenModel::running() const
{
    return isRunning() ? *m_feed->value()->running : QString();
}

QString ShortcutsScreenModel::runningText() const
{
    return isRunning() ? QStringLiteral("Running ") + running() + QChar(0x2026) : QString();
}

QString ShortcutsScreenModel::resultText() const
{
    return hasRecord() && !isRunning() ? m_feed->value()->lastResult.value_or(QString()) : QString();
}

QString ShortcutsScreenModel::emptyMessage() const
{
    return QStringLiteral("Shortcuts made in the Shortcuts app on the ") + Words::computerAsStored()
        + QStringLiteral(" appear here.");
}

bool ShortcutsScreenModel::matches(const QString &name, const QString &search)
{
    const QLocale locale;
    return holds(locale, name, locale.toLower(search));
}

bool ShortcutsScreenModel::holds(const QLocale &locale, const QString &name, const QString &loweredSearch)
{
    return loweredSearch.isEmpty() || locale.toLower(name).contains(loweredSearch);
}

int ShortcutsScreenModel::colorIndex(const QString &name) const
{
    return DeckColors::nameIndex(name);
}

void ShortcutsScreenModel::run(const QString &name)
{
    if (!hasRecord() || isRunning())
        return;
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    runOn(m_feed, name);
}

QCoro::Task<void> ShortcutsScreenModel::runOn(std::shared_ptr<Feed<ShortcutsDTO>> feed, QString name)
{
    JSONObject params;
    params.emplace(QStringLiteral("name"), name);
    co_await feed->send(QStringLiteral("shortcuts.run"), params, runTimeout);
}

QList<QString> ShortcutsScreenModel::pinnedOf(const ShortcutsDTO &record, const QString &search)
{
    const QLocale locale;
    const QString lowered = locale.toLower(search);
    QList<QString> pinned;
    for (const QString &name : record.pinned)
        if (holds(locale, name, lowered))
            pinned.append(name);
    return pinned;
}

QList<QString> ShortcutsScreenModel::othersOf(const ShortcutsDTO &record, const QString &search)
{
    const QLocale locale;
    const QString lowered = locale.toLower(search);
    // The pinned names among the names, hashed from the shorter list: a computer may pin many
    // more shortcuts than it lists, or list many more than it pins.
    QSet<QString> pinnedNames;
    if (record.pinned.size() <= record.names.size()) {
        pinnedNames = QSet<QString>(record.pinned.cbegin(), record.pinned.cend());
    } else {
        const QSet<QString> names(record.names.cbegin(), record.names.cend());
        for (const QString &name : record.pinned)
            if (names.contains(name))
                pinnedNames.insert(name);
    }
    QList<QString> rest;
    for (const QString &name : record.names)
        if (!pinnedNames.contains(name) && holds(locale, name, lowered))
            rest.append(name);
    return rest;
}

QList<ShortcutRow> ShortcutsScreenModel::pageRowsOf(const ShortcutsDTO &record, const QString &search)
{
    const QList<QString> pinned = pinnedOf(record, search);
    const QList<QString> rest = othersOf(record, search);
    QList<ShortcutRow> rows;
    rows.reserve(pinned.size() + rest.size() + 2);
    if (!pinned.isEmpty())
        appendCard(rows, true, pinned);
    appendCard(rows, false, rest);
    return rows;
}

QList<ShortcutRow> ShortcutsScreenModel::firstRowsOf(const ShortcutsDTO &record)
{
    constexpr qsizetype madeAtOnce = 64;
    ShortcutsDTO first;
    first.pinned = record.pinned.first(std::min(madeAtOnce, record.pinned.size()));
    // Which names are pinned is known from the pinned names whole; past a screenful of them the
    // card of all is below the screen and comes with the rest.
    if (record.pinned.size() <= madeAtOnce)
        first.names = record.names.first(std::min(madeAtOnce, record.names.size()));
    return pageRowsOf(first, QString());
}

void ShortcutsScreenModel::updateRows()
{
    if (!hasRecord()) {
        m_rows->setRows({});
        return;
    }
    // Worked out on the pool for a long list (KeyedRows::setRowsMade), from the record as it is
    // now and the search as it is now. Into an empty page the first rows come at once, with the
    // screen's first frame, and the rest a turn or two later as insertions after them; not under
    // a search, which the first names may not hold while later ones do.
    const ShortcutsDTO record = *m_feed->value();
    const QString search = m_search;
    const qsizetype weight = record.names.size() + record.pinned.size();
    if (m_rows->rows().isEmpty() && search.isEmpty() && weight >= KeyedRows<ShortcutRow, QString>::madeElsewhereFrom)
        m_rows->setRows(firstRowsOf(record));
    m_rows->setRowsMade([record, search] { return pageRowsOf(record, search); }, weight);
}
