/*
 * Holds two fixed swatch tables and the arithmetic that compares and blends colours. For contrast,
 * sRGB channels are turned into linear light, weighted into a luminance and compared, and textOn()
 * chooses by that ratio. Blending works on the encoded channels instead, with over() as a case of
 * mixed(). Each table is built at its first use and not changed afterwards, so a pointer from
 * find() into it holds while the program runs.
 */
#include "kit/LookColors.h"

#include <QHashFunctions>

#include <cmath>

QColor colorFromHex(quint32 hex)
{
    // Bits above the low 24 are ignored: 0x2F80ED gives 47, 128, 237.
    return QColor::fromRgb(int((hex >> 16) & 0xFF), int((hex >> 8) & 0xFF), int(hex & 0xFF));
}

namespace {

double linear(float channel)
{
    // The sRGB curve undone: a straight line near black, a power above it. Luminance weights hold
    // only for linear light.
    return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double first = luminance(a) + 0.05;
    const double second = luminance(b) + 0.05;
    // The larger goes on top, so the order of the arguments doesn't matter; the added 0.05 keeps
    // the divisor above zero. White on black is 1.05 / 0.05 = 21. Opacity is not looked at, so a
    // translucent colour has to go through over() first.
    return first > second ? first / second : second / first;
}

QColor mixed(const QColor &from, const QColor &to, qreal share)
{
    const auto channel = [share](float a, float b) { return float(a + (b - a) * share); };
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    // No alpha is passed on, so the result is opaque even when an end is translucent.
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                            channel(a.blueF(), b.blueF()));
}

QColor over(const QColor &color, const QColor &ground)
{
    // The opacity is the share: at 0 the ground is left as it is, at 1 it is covered. White at
    // 0.08 over black gives 0.08 in each channel.
    return mixed(ground, color, color.alphaF());
}

QColor textOn(const QColor &fill)
{
    static const QColor white(Qt::white);
    static const QColor ink = colorFromHex(0x0B1A24);
    // White passes while the fill's luminance is at most 0.30, as 1.05 / 0.35 = 3. Cyan 0x4FD8F5,
    // at about 0.57, gives white only 1.7 and so gets the ink.
    return contrastRatio(white, fill) >= 3 ? white : ink;
}

QColor Swatch::color() const
{
    return colorFromHex(hex);
}

size_t qHash(const Swatch &swatch, size_t seed)
{
    // Takes in the same four fields that the defaulted == compares, so equal swatches hash alike;
    // a new field belongs here only if == sees it too.
    return qHashMulti(seed, swatch.id, swatch.name, swatch.hex, swatch.dark);
}

const QList<Swatch> &LookColors::backgrounds()
{
    // "system" follows the system appearance; its colour fields are never drawn.
    static const QList<Swatch> table{
        {QStringLiteral("system"), QStringLiteral("Automatic"), 0x000000, false},
        {QStringLiteral("quill"), QStringLiteral("Quill"), 0x061019, true},
        {QStringLiteral("black"), QStringLiteral("Black"), 0x000000, true},
        {QStringLiteral("graphite"), QStringLiteral("Graphite"), 0x1C1C1E, true},
        {QStringLiteral("navy"), QStringLiteral("Navy"), 0x0E1A2E, true},
        {QStringLiteral("forest"), QStringLiteral("Forest"), 0x0F2A1E, true},
        {QStringLiteral("plum"), QStringLiteral("Plum"), 0x2A1330, true},
        {QStringLiteral("maroon"), QStringLiteral("Maroon"), 0x34110F, true},
        {QStringLiteral("slate"), QStringLiteral("Slate"), 0x2B3440, true},
        {QStringLiteral("white"), QStringLiteral("White"), 0xFFFFFF, false},
        {QStringLiteral("sand"), QStringLiteral("Sand"), 0xF3EBDD, false},
        {QStringLiteral("mint"), QStringLiteral("Mint"), 0xE3F4EC, false},
        {QStringLiteral("sky"), QStringLiteral("Sky"), 0xE4EEFB, false},
        {QStringLiteral("blush"), QStringLiteral("Blush"), 0xF9E6EA, false},
    };
    return table;
}

const QList<Swatch> &LookColors::accents()
{
    // LookStore looks a stored id up here, so renaming an id makes settings that hold the old one
    // fall back to cyan.
    static const QList<Swatch> table{
        {QStringLiteral("cyan"), QStringLiteral("Quill cyan"), 0x4FD8F5, false},
        {QStringLiteral("indigo"), QStringLiteral("Indigo"), 0x7C7CF2, true},
        {QStringLiteral("blue"), QStringLiteral("Blue"), 0x2F80ED, true},
        {QStringLiteral("teal"), QStringLiteral("Teal"), 0x1EA7B8, true},
        {QStringLiteral("green"), QStringLiteral("Green"), 0x22A86B, true},
        {QStringLiteral("yellow"), QStringLiteral("Yellow"), 0xE6B000, false},
        {QStringLiteral("orange"), QStringLiteral("Orange"), 0xF08A24, true},
        {QStringLiteral("red"), QStringLiteral("Red"), 0xE5484D, true},
        {QStringLiteral("pink"), QStringLiteral("Pink"), 0xE5609E, true},
        {QStringLiteral("purple"), QStringLiteral("Purple"), 0x9B5DE5, true},
        {QStringLiteral("mono"), QStringLiteral("Mono"), 0x8E8E93, true},
    };
    return table;
}

const Swatch *LookColors::find(const QList<Swatch> &table, const QString &id)
{
    // Ids match exactly, case included. The pointer is into `table` itself, so the list must
    // outlive it.
    for (const Swatch &swatch : table) {
        if (swatch.id == id)
            return &swatch;
    }
    return nullptr;
}

QVariantList LookColors::toVariantList(const QList<Swatch> &table)
{
    QVariantList list;
    list.reserve(table.size());
    for (const Swatch &swatch : table)
        list.append(QVariant::fromValue(swatch));
    return list;
}
