/*
 * Works out the page, card and accent colours from the stored background and accent ids. Nothing
 * is kept between calls: each getter reads the settings again and looks the id up in the
 * LookColors tables. Without a background swatch, the page and card colours come from Palette.
 * readable() builds on the others, testing a colour against both page and card.
 */
#include "kit/LookStore.h"

#include "kit/AppLook.h"
#include "kit/Palette.h"
#include "platform/Defaults.h"

#include <algorithm>

namespace {

QString storedText(const QString &key, const QString &fallback)
{
    return platform::standardDefaults()->value(key, fallback).toString();
}

QString storedBackground()
{
    return storedText(AppLook::backgroundKey, QStringLiteral("system"));
}

} // namespace

LookStore::LookStore(QObject *parent) : QObject(parent)
{
    // One signal serves all the properties, so QML reads each of them again after any change.
    connect(&AppearanceWatch::instance(), &AppearanceWatch::changed, this, &LookStore::changed);
}

std::optional<Swatch> LookStore::background()
{
    const QString id = storedBackground();
    // Caught before the lookup because "system" has a row of its own, whose placeholder black
    // would otherwise become the page colour.
    if (id == QLatin1String("system"))
        return std::nullopt;
    const Swatch *swatch = LookColors::find(LookColors::backgrounds(), id);
    return swatch ? std::optional<Swatch>(*swatch) : std::nullopt;
}

QColor LookStore::accentColor()
{
    const QString id = storedText(AppLook::accentKey, QStringLiteral("indigo"));
    const Swatch *swatch = LookColors::find(LookColors::accents(), id);
    // An id without a row gives cyan, not the indigo handed in above as the default.
    return swatch ? swatch->color() : colorFromHex(0x4FD8F5);
}

QColor LookStore::onAccent()
{
    return textOn(accentColor());
}

QColor LookStore::accentText()
{
    // What small text needs, so that it still reads on a tint of the accent or a pressed fill.
    return readable(accentColor(), 4.5);
}

QColor LookStore::readable(const QColor &colour, double least)
{
    const QColor page = pageColor();
    // The card's fill may be translucent, so it is laid over the page before contrast is measured.
    const QColor card = over(cardFill(), page);
    QColor text = colour;
    // Each try mixes from the original colour, 10% further toward the primary colour, and the
    // worse of the two contrasts decides. A colour that passes at once comes back unchanged; one
    // that first passes at step 3 is 30% mixed. Step 10 is the primary colour itself, returned
    // even if it falls short of `least`.
    for (int step = 1; step <= 10 && std::min(contrastRatio(text, page), contrastRatio(text, card)) < least; ++step)
        text = mixed(colour, Palette::primary(), step / 10.0);
    return text;
}

QColor LookStore::pageColor()
{
    const std::optional<Swatch> swatch = background();
    return swatch ? swatch->color() : Palette::groupedBackground();
}

bool LookStore::showsQuillWash()
{
    return storedBackground() == QLatin1String("quill");
}

QColor LookStore::cardFill()
{
    const std::optional<Swatch> swatch = background();
    if (!swatch)
        return Palette::secondaryGroupedBackground();
    // A dark page gets cards slightly lighter than itself, a light page slightly darker ones.
    return swatch->dark ? Palette::withAlpha(Qt::white, 0.08) : Palette::withAlpha(Qt::black, 0.05);
}

QString LookStore::colorScheme()
{
    const std::optional<Swatch> swatch = background();
    if (!swatch)
        return QString();
    return swatch->dark ? QStringLiteral("dark") : QStringLiteral("light");
}

QVariant LookStore::backgroundValue() const
{
    const std::optional<Swatch> swatch = background();
    return swatch ? QVariant::fromValue(*swatch) : QVariant();
}
