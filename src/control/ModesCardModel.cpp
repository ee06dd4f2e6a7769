/*
 * Starts a focus mode by its id through runMode; its name serves only as the action's label.
 */
#include "control/ModesCardModel.h"

ModesCardModel::ModesCardModel(Feed<MacDTO> &feed, MacPerform perform, QObject *parent)
    : ScreenModel(parent), m_rows(feed, &MacDTO::modes, this), m_perform(std::move(perform))
{
}

void ModesCardModel::run(const QString &id, const QString &name)
{
    m_perform(QStringLiteral("runMode"), {{QStringLiteral("id"), id}}, name);
}
