#include "kit/Palette.h"

#include "kit/AppLook.h"
#include "kit/LookColors.h"
#include "kit/LookStore.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

QColor ColorPair::resolve(bool darkScheme) const
{
    return colorFromHex(darkScheme ? dark : light);
}

AppearanceWatch::AppearanceWatch()
{
    connect(&AppLook::shared(), &AppLook::versionChanged, this, &AppearanceWatch::changed);
    if (qGuiApp)
        qGuiApp->installEventFilter(this);
}

AppearanceWatch &AppearanceWatch::instance()
{
    static AppearanceWatch *watch = new AppearanceWatch;
    return *watch;
}

bool AppearanceWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange)
        emit changed();
    return QObject::eventFilter(watched, event);
}

namespace {

QPalette systemPalette()
{
    return qGuiApp ? QGuiApplication::palette() : QPalette();
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

Palette::Palette(QObject *parent) : QObject(parent)
{
    connect(&AppearanceWatch::instance(), &AppearanceWatch::changed, this, &Palette::changed);
}

bool Palette::systemDark()
{
    const QPalette palette = systemPalette();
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
    return withAlpha(ColorPair{0x3C3C43, 0xEBEBF5}.resolve(darkScheme()), 0.3);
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
    return systemPalette().color(QPalette::Window);
}

QColor Palette::secondaryGroupedBackground()
{
    return systemPalette().color(QPalette::Base);
}

QColor Palette::pair(quint32 light, quint32 dark, bool darkScheme) const
{
    return ColorPair{light, dark}.resolve(darkScheme);
}
