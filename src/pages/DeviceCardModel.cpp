/*
 * Turns a device's kind into what its card shows and keeps the slider's level apart from the one
 * the device reports. setKind swaps the whole look, which the buttons, swatches and slider range
 * are read from. appeared fills the level from deviceLevel or the look's default, so both kind and
 * deviceLevel need to be set before it runs.
 */
#include "pages/DeviceCardModel.h"

#include "kit/Format.h"

#include <algorithm>
#include <cmath>

DeviceCardModel::DeviceCardModel(QObject *parent) : ScreenModel(parent) {}

void DeviceCardModel::setKind(const QString &kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    m_look = HomeKind::of(kind);
    emit kindChanged();
    // sliderValue and valueText depend on the look's range and unit but notify through
    // levelChanged, so a new kind emits it although m_level stays as it was.
    emit levelChanged();
}

void DeviceCardModel::setDeviceLevel(const QVariant &level)
{
    if (level == m_deviceLevel)
        return;
    m_deviceLevel = level;
    emit deviceLevelChanged();
}

QVariantList DeviceCardModel::buttons() const
{
    QVariantList list;
    for (const HomeKind::Button &button : m_look.buttons)
        list.append(QVariantMap{{QStringLiteral("title"), button.title}, {QStringLiteral("action"), button.action}});
    return list;
}

QVariantList DeviceCardModel::swatches() const
{
    QVariantList list;
    if (!m_look.hasSwatches)
        return list;
    for (const HomeKind::Swatch &swatch : HomeKind::swatches())
        list.append(QVariantMap{{QStringLiteral("name"), swatch.name}, {QStringLiteral("color"), swatch.color}});
    return list;
}

void DeviceCardModel::setLevel(double level)
{
    if (level == m_level)
        return;
    m_level = level;
    emit levelChanged();
}

double DeviceCardModel::sliderValue() const
{
    return hasSlider() ? std::clamp(m_level, from(), to()) : 0;
}

QString DeviceCardModel::valueText() const
{
    if (!hasSlider())
        return {};
    // Only the lower bound applies: on a thermostat (16 to 30) 22.7 reads "22°" and the untaken -1
    // reads "16°".
    const std::optional<qint64> whole = Number::int64(std::trunc(std::max(from(), m_level)));
    return (whole ? QString::number(*whole) : QStringLiteral("–")) + m_look.slider->unit;
}

void DeviceCardModel::appeared()
{
    if (m_level >= 0)
        return;
    bool number = false;
    const double reported = m_deviceLevel.toDouble(&number);
    setLevel(!m_deviceLevel.isNull() && number ? reported : m_look.defaultLevel);
}
