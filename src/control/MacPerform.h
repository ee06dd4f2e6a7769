#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

// How a card of the computer tab runs an action on the computer: through the tab's one routine,
// which lets one action run at a time (MacScreenModel::perform).
using MacPerform = std::function<void(const QString &action, const QVariantMap &params, const QString &label)>;
