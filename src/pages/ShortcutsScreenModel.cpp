#include "pages/ShortcutsScreenModel.h"

#include "kit/Palette.h"
#include "link/Words.h"
#include "platform/Haptics.h"

#include <QLocale>
#include <QSet>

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
    : QObject(parent)
    , m_feed(std::make_shared<Feed<ShortcutsDTO>>(QStringLiteral("shortcuts.get"), interval, timeout))
    , m_pinned(new KeyedList<NameRow>(this))
    , m_all(new KeyedList<NameRow>(this))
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

void ShortcutsScreenModel::updateRows()
{
    QList<QString> pinned;
    QList<QString> rest;
    if (hasRecord()) {
        const ShortcutsDTO &record = *m_feed->value();
        const QLocale locale;
        const QString search = locale.toLower(m_search);
        const auto matching = [&](const QString &name) { return holds(locale, name, search); };
        for (const QString &name : record.pinned)
            if (matching(name))
                pinned.append(name);
        const QSet<QString> pinnedNames(record.pinned.cbegin(), record.pinned.cend());
        for (const QString &name : record.names)
            if (!pinnedNames.contains(name) && matching(name))
                rest.append(name);
    }
    m_pinned->setRows(NameRow::rowsOf(pinned));
    m_all->setRows(NameRow::rowsOf(rest));
    updatePageRows(pinned, rest);
}

void ShortcutsScreenModel::updatePageRows(const QList<QString> &pinned, const QList<QString> &rest)
{
    QList<ShortcutRow> rows;
    if (hasRecord()) {
        rows.reserve(pinned.size() + rest.size() + 2);
        if (!pinned.isEmpty())
            appendCard(rows, true, pinned);
        appendCard(rows, false, rest);
    }
    m_rows->setRows(std::move(rows));
}
