#include "pages/ShortcutsScreenModel.h"

#include "kit/Palette.h"
#include "link/Words.h"
#include "platform/Haptics.h"

#include <QLocale>

ShortcutsScreenModel::ShortcutsScreenModel(QObject *parent)
    : QObject(parent)
    , m_feed(std::make_shared<Feed<ShortcutsDTO>>(QStringLiteral("shortcuts.get"), interval, timeout))
    , m_pinned(new KeyedList<NameRow>(this))
    , m_all(new KeyedList<NameRow>(this))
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
    if (search.isEmpty())
        return true;
    const QLocale locale;
    return locale.toLower(name).contains(locale.toLower(search));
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
        for (const QString &name : record.pinned)
            if (matches(name, m_search))
                pinned.append(name);
        for (const QString &name : record.names)
            if (matches(name, m_search) && !record.pinned.contains(name))
                rest.append(name);
    }
    m_pinned->setRows(NameRow::rowsOf(pinned));
    m_all->setRows(NameRow::rowsOf(rest));
}
