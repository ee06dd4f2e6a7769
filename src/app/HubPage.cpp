#include "app/HubPage.h"

#include "kit/Screens.h"
#include "link/Words.h"

namespace HubPages {

namespace {

struct Row
{
    HubPage page;
    // Also the page's id in the screen table, which gives its symbol and, unless `title`, its title.
    const char *raw;
    const char *subtitle;
    // The subtitle goes on with the stored computer word.
    bool namesComputer;
    quint32 color; // 0xRRGGBB
    // nullptr: the title of its screen.
    const char *title = nullptr;
};

constexpr Row rows[] = {
    {HubPage::deck, "deck", "Buttons for your ", true, 0x7B4FD6},
    {HubPage::toss, "toss", "Send to your ", true, 0xE8830C},
    {HubPage::wingman, "wingman", "What to say next", false, 0xD1408F},
    {HubPage::translate, "translate", "Any language", false, 0x2A78D6},
    // The hub calls it so; the screen, once open, says "Deliveries".
    {HubPage::parcels, "parcels", "Track deliveries", false, 0xB0743F, "Parcels"},
    {HubPage::weather, "weather", "Colder or warmer", false, 0x1E9AAE},
    {HubPage::trackpad, "trackpad", "Move and click", false, 0x16996A},
    {HubPage::printer, "printer", "Your 3D printer", false, 0xD23F3A},
    {HubPage::shortcuts, "shortcuts", "Run on the ", true, 0x9B5DE5},
    {HubPage::sound, "sound", "Speakers and volume", false, 0x2F80ED},
    {HubPage::tapIn, "tapIn", "Home or away", false, 0x4A4F5A},
    {HubPage::googleHome, "googleHome", "Lights, TV and more", false, 0x1A8F5C},
};

} // namespace

const QList<HubPage> &allCases()
{
    static const QList<HubPage> pages = [] {
        QList<HubPage> list;
        for (const Row &row : rows)
            list.append(row.page);
        return list;
    }();
    return pages;
}

QString rawValue(HubPage page)
{
    return QLatin1String(rows[int(page)].raw);
}

std::optional<HubPage> fromRawValue(const QString &text)
{
    for (const Row &row : rows) {
        if (text == QLatin1String(row.raw))
            return row.page;
    }
    return std::nullopt;
}

Info info(HubPage page)
{
    const Row &row = rows[int(page)];
    const QString id = screen(page);
    QString subtitle = QLatin1String(row.subtitle);
    // The stored word exactly as it is, an empty one included.
    if (row.namesComputer)
        subtitle += Words::computerAsStored();
    return {row.title ? QString(QLatin1String(row.title)) : ScreenTable::title(id), subtitle, ScreenTable::symbol(id),
            row.color};
}

QString screen(HubPage page)
{
    return rawValue(page);
}

} // namespace HubPages
