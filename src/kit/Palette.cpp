/*
 * Works out the program's colours from the stored look and the system's palette, and keeps QML
 * bindings and windows in step with them. darkScheme() is the root: a chosen swatch decides, else
 * the system palette, and the ink, knob and grouped colours follow. controls() mixes the ink with
 * LookStore's page, card and accent colours into a whole QPalette, which dress() writes onto a
 * window. Palette keeps no computed colour: the getters work afresh when asked, and the one
 * AppearanceWatch says when to ask again.
 */
#include "kit/Palette.h"

#include "kit/AppLook.h"
#include "kit/LookColors.h"
#include "kit/LookStore.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QPalette>
#include <QQuickWindow>

#include <algorithm>

QColor ColorPair::resolve(bool darkScheme) const
{
    return colorFromHex(darkScheme ? dark : light);
}

AppearanceWatch::AppearanceWatch()
{
    connect(&AppLook::shared(), &AppLook::versionChanged, this, &AppearanceWatch::changed);
    // Done once, at the first instance() call: a watch made before the application object exists
    // hears look changes only.
    if (qGuiApp)
        qGuiApp->installEventFilter(this);
}

AppearanceWatch &AppearanceWatch::instance()
{
    // Never deleted, so its connections hold until the process ends, whatever order other statics
    // are destroyed in.
    static AppearanceWatch *watch = new AppearanceWatch;
    return *watch;
}

bool AppearanceWatch::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application object also sees events meant for other objects, so the receiver
    // is checked as well as the type.
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange)
        emit changed();
    // The event is only observed: the base class returns false, and it goes on to its receiver.
    return QObject::eventFilter(watched, event);
}

namespace {

QPalette systemPalette()
{
    return qGuiApp ? QGuiApplication::palette() : QPalette();
}

// Qt Quick's palette type is not public in C++: its colour groups are reached through their
// properties, named as QPalette's roles with a small first letter.
void setGroup(QObject *group, const QPalette &palette, QPalette::ColorGroup which)
{
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    for (int i = 0; i < roles.keyCount(); ++i) {
        const auto role = QPalette::ColorRole(roles.value(i));
        // These two enum entries are markers, not colours.
        if (role == QPalette::NoRole || role == QPalette::NColorRoles)
            continue;
        QByteArray name(roles.key(i));
        // WindowText becomes windowText, the property's name.
        name[0] = char(QChar::toLower(uchar(name[0])));
        group->setProperty(name.constData(), palette.color(which, role));
    }
}

void apply(QQuickWindow *window, const QPalette &palette)
{
    auto *quick = window->property("palette").value<QObject *>();
    // A window without a palette object is left as it is, and so is a group that cannot be
    // reached.
    if (!quick)
        return;
    const std::pair<const char *, QPalette::ColorGroup> groups[] = {{"active", QPalette::Active},
                                                                    {"inactive", QPalette::Inactive},
                                                                    {"disabled", QPalette::Disabled}};
    for (const auto &[name, which] : groups) {
        if (auto *group = quick->property(name).value<QObject *>())
            setGroup(group, palette, which);
    }
}

} // namespace

Palette::Palette(QObject *parent) : QObject(parent)
{
    // changed() is the notify signal of every property here, so one emission makes QML read them
    // all again.
    connect(&AppearanceWatch::instance(), &AppearanceWatch::changed, this, &Palette::changed);
}

bool Palette::systemDark()
{
    const QPalette palette = systemPalette();
    // Equal lightness counts as light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

bool Palette::darkScheme()
{
    const std::optional<Swatch> swatch = LookStore::background();
    return swatch ? swatch->dark : systemDark();
}

QColor Palette::pick(ColorPair pair)
{
    return pair.resolve(darkScheme());
}

QColor Palette::primary()
{
    return darkScheme() ? QColor(Qt::white) : QColor(Qt::black);
}

QColor Palette::secondary()
{
    return withAlpha(ColorPair{0x3C3C43, 0xEBEBF5}.resolve(darkScheme()), 0.6);
}

QColor Palette::tertiary()
{
    // As faint as it can be while it still reads at 3:1 on the page and on a card.
    const bool dark = darkScheme();
    return withAlpha(ColorPair{0x3C3C43, 0xEBEBF5}.resolve(dark), dark ? 0.5 : 0.58);
}

QColor Palette::track()
{
    return withAlpha(primary(), 0.12);
}

QColor Palette::hairline()
{
    return withAlpha(primary(), 0.08);
}

QColor Palette::groupedBackground()
{
    // With a swatch chosen, darkScheme() returns that swatch's scheme, so the pair below never
    // follows the system. Without one, the system palette's own colour is used as it is.
    if (LookStore::background())
        return ColorPair{0xF2F2F7, 0x000000}.resolve(darkScheme());
    return systemPalette().color(QPalette::Window);
}

QColor Palette::secondaryGroupedBackground()
{
    if (LookStore::background())
        return ColorPair{0xFFFFFF, 0x1C1C1E}.resolve(darkScheme());
    return systemPalette().color(QPalette::Base);
}

QColor Palette::knob()
{
    // On a dark page the knob stops a tenth short of the ink, which is white there, so it still
    // takes a tint from the page.
    return darkScheme() ? mixed(LookStore::pageColor(), primary(), 0.9) : QColor(Qt::white);
}

QColor Palette::knobPressed()
{
    // As the style presses a white knob: toward the ink on a light page, toward the page on a dark one.
    return mixed(knob(), darkScheme() ? LookStore::pageColor() : primary(), 0.18);
}

QColor Palette::knobDisabled()
{
    return mixed(LookStore::pageColor(), knob(), 0.5);
}

QColor Palette::knobEdge()
{
    // The style's edge (Mid) where it reads, else taken toward the ink until it does.
    const QColor page = LookStore::pageColor();
    // Starts at the share controls() gives Mid, and grows by 0.02 a round while the contrast is
    // below 3. The cap at 1 ends the loop: at worst the edge is the ink itself.
    double share = 0.36;
    QColor edge = mixed(page, primary(), share);
    while (contrastRatio(edge, page) < 3 && share < 1) {
        share = std::min(1.0, share + 0.02);
        edge = mixed(page, primary(), share);
    }
    return edge;
}

// All three groups are set in full, so no role falls back to the default palette. Active and
// Inactive come out alike; only Disabled differs.
QPalette Palette::controls()
{
    const QColor page = LookStore::pageColor();
    const QColor ink = primary();
    // Laid over the page first, so the mixes below start from the colour that is seen.
    const QColor card = over(LookStore::cardFill(), page);
    const QColor button = mixed(page, ink, 0.14);
    const QColor accent = LookStore::accentColor();
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        // Disabled text is mixed from the ground it stands on, so page, card and button each get
        // their own shade.
        const auto text = [&](const QColor &ground) { return disabled ? mixed(ground, ink, 0.55) : ink; };
        const QColor fill = disabled ? mixed(page, accent, 0.5) : accent;
        palette.setColor(group, QPalette::Window, page);
        palette.setColor(group, QPalette::WindowText, text(page));
        palette.setColor(group, QPalette::Base, card);
        palette.setColor(group, QPalette::AlternateBase, mixed(card, ink, 0.04));
        palette.setColor(group, QPalette::Text, text(card));
        palette.setColor(group, QPalette::PlaceholderText, mixed(card, ink, 0.55));
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::ButtonText, text(button));
        palette.setColor(group, QPalette::Light, mixed(page, ink, 0.18));
        palette.setColor(group, QPalette::Midlight, mixed(page, ink, 0.24));
        palette.setColor(group, QPalette::Mid, mixed(page, ink, 0.36));
        // Dark carries the accent fill, and BrightText the text colour chosen for that same fill,
        // so the two must change together.
        palette.setColor(group, QPalette::Dark, fill);
        palette.setColor(group, QPalette::BrightText, textOn(fill));
        palette.setColor(group, QPalette::Shadow, Qt::black);
        // Selected text and the highlighted row of a list: a tint of the accent under the ink.
        palette.setColor(group, QPalette::Highlight, mixed(card, accent, 0.35));
        palette.setColor(group, QPalette::HighlightedText, ink);
        palette.setColor(group, QPalette::Link, LookStore::accentText());
        palette.setColor(group, QPalette::LinkVisited, LookStore::accentText());
        palette.setColor(group, QPalette::ToolTipBase, button);
        palette.setColor(group, QPalette::ToolTipText, ink);
    }
    return palette;
}

void Palette::dress(QQuickWindow *window)
{
    if (!window)
        return;
    apply(window, controls());
    // The window is the connection's context: when it is destroyed the connection goes too, and
    // the lambda never runs with a dead pointer. Each call adds a connection, so one call per
    // window is enough.
    QObject::connect(&AppearanceWatch::instance(), &AppearanceWatch::changed, window,
                     [window] { apply(window, controls()); });
}

QColor Palette::withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QColor Palette::inkOn(const QColor &fill) const
{
    return textOn(fill);
}

QColor Palette::pair(quint32 light, quint32 dark, bool darkScheme) const
{
    return ColorPair{light, dark}.resolve(darkScheme);
}

QColor Palette::deckColor(int index, bool darkScheme) const
{
    // The cast keeps a negative index in range: -1 wraps to the largest size_t, whose remainder by
    // 8 is 7. Index 9 gives entry 1.
    return DeckColors::all()[size_t(index) % DeckColors::all().size()].resolve(darkScheme);
}

const std::array<ColorPair, 8> &DeckColors::all()
{
    static constexpr std::array<ColorPair, 8> colors{{
        {0x2A78D6, 0x3987E5}, // blue
        Palette::emberPair,   // orange
        Palette::goodPair,    // green
        Palette::warnPair,    // red
        {0x7B4FD6, 0x9A74EB}, // purple
        {0xD1408F, 0xE868A9}, // pink
        {0x1E9AAE, 0x3BB7CB}, // teal
        {0x4A4F5A, 0x6B7180}, // slate grey
    }};
    return colors;
}

int DeckColors::index(qint64 n)
{
    // Negated as unsigned, since negating the most negative qint64 would overflow. For -11 the
    // magnitude is 11, which picks entry 3.
    const quint64 magnitude = n < 0 ? 0 - quint64(n) : quint64(n);
    return int(magnitude % all().size());
}

int DeckColors::nameIndex(const QString &name)
{
    // Whole code points are summed, so a surrogate pair counts once. "Ab" is 65 + 98 = 163, entry
    // 3, and "bA" gives the same; an empty name gives entry 0.
    qint64 sum = 0;
    for (const char32_t scalar : name.toUcs4())
        sum += qint64(scalar);
    return index(sum);
}
