/*
 * Turns a fixed table of four quick actions into the maps that QML draws as tiles, and hands the
 * action and label of a tapped tile, unchanged, to the MacPerform given at construction.
 */
#include "control/ActionsCardModel.h"

namespace {

struct Tile
{
    const char *symbol;
    const char *title;
    const char *action;
    const char *label;
};

// The action text goes to the computer as written, so rewording it changes the request; title and
// label may differ, as "Light / dark" and "Appearance" do.
constexpr Tile tileRows[] = {{"lock.fill", "Lock screen", "lock", "Lock"},
                             {"moon.fill", "Sleep display", "sleepDisplay", "Sleep display"},
                             {"circle.lefthalf.filled", "Light / dark", "darkMode", "Appearance"},
                             {"camera.viewfinder", "Screenshot", "screenshot", "Screenshot"}};

} // namespace

ActionsCardModel::ActionsCardModel(MacPerform perform, QObject *parent) : ScreenModel(parent), m_perform(std::move(perform))
{
}

QVariantList ActionsCardModel::tiles()
{
    QVariantList list;
    for (const Tile &tile : tileRows) {
        list.append(QVariantMap{{QStringLiteral("symbol"), QLatin1String(tile.symbol)},
                                {QStringLiteral("title"), QLatin1String(tile.title)},
                                {QStringLiteral("action"), QLatin1String(tile.action)},
                                {QStringLiteral("label"), QLatin1String(tile.label)}});
    }
    return list;
}

void ActionsCardModel::run(const QString &action, const QString &label)
{
    m_perform(action, {}, label);
}
