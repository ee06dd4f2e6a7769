#include "app/HubPage.h"

#include "link/Words.h"

namespace HubPages {

namespace {

struct Row
{
    HubPage page;
    const char *raw;
};

constexpr Row rows[] = {
    {HubPage::deck, "deck"},           {HubPage::toss, "toss"},       {HubPage::wingman, "wingman"},
    {HubPage::translate, "translate"}, {HubPage::parcels, "parcels"}, {HubPage::weather, "weather"},
    {HubPage::trackpad, "trackpad"},   {HubPage::printer, "printer"}, {HubPage::shortcuts, "shortcuts"},
    {HubPage::sound, "sound"},         {HubPage::tapIn, "tapIn"},     {HubPage::googleHome, "googleHome"},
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
    // The stored word exactly as it is, an empty one included.
    const QString word = Words::computerAsStored();
    switch (page) {
    case HubPage::deck:
        return {"Deck", "Buttons for your " + word, "square.grid.3x3.fill", 0x7B4FD6};
    case HubPage::toss:
        return {"Toss", "Send to your " + word, "paperplane.fill", 0xE8830C};
    case HubPage::wingman:
        return {"Wingman", "What to say next", "bubble.left.and.text.bubble.right.fill", 0xD1408F};
    case HubPage::translate:
        return {"Translate", "Any language", "character.bubble.fill", 0x2A78D6};
    case HubPage::parcels:
        return {"Parcels", "Track deliveries", "shippingbox.fill", 0xB0743F};
    case HubPage::weather:
        return {"Weather", "Colder or warmer", "cloud.sun.fill", 0x1E9AAE};
    case HubPage::trackpad:
        return {"Trackpad", "Move and click", "rectangle.and.hand.point.up.left.filled", 0x16996A};
    case HubPage::printer:
        return {"Printer", "Your 3D printer", "cube.fill", 0xD23F3A};
    case HubPage::shortcuts:
        return {"Shortcuts", "Run on the " + word, "square.stack.3d.up.fill", 0x9B5DE5};
    case HubPage::sound:
        return {"Sound", "Speakers and volume", "speaker.wave.2.fill", 0x2F80ED};
    case HubPage::tapIn:
        return {"Red Av", "Home or away", "sensor.tag.radiowaves.forward.fill", 0x4A4F5A};
    case HubPage::googleHome:
        return {"Google Home", "Lights, TV and more", "homekit", 0x1A8F5C};
    }
    Q_UNREACHABLE();
}

QString screen(HubPage page)
{
    return rawValue(page);
}

} // namespace HubPages
