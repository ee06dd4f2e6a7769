/*
 * Turns a tap on an app into openApp or quitApp, with the app's name as both the request's
 * parameter and its label.
 */
#include "control/AppsCardModel.h"

AppsCardModel::AppsCardModel(Feed<MacDTO> &feed, MacPerform perform, QObject *parent)
    : ScreenModel(parent), m_rows(feed, &MacDTO::apps, this), m_perform(std::move(perform))
{
}

void AppsCardModel::open(const QString &name)
{
    m_perform(QStringLiteral("openApp"), {{QStringLiteral("name"), name}}, name);
}

void AppsCardModel::quit(const QString &name)
{
    m_perform(QStringLiteral("quitApp"), {{QStringLiteral("name"), name}}, name);
}
