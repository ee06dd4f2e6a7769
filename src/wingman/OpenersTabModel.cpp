/*
 * Builds the openers request, where one switch changes both the titles and the kind asked for
 * while the other fields stay the same.
 */
#include "wingman/OpenersTabModel.h"

OpenersTabModel::OpenersTabModel(QObject *parent) : AdviceTabModel(parent)
{
    // The titles depend on the switch, so a field change is passed on as a controls change too.
    connect(this, &OpenersTabModel::fieldsChanged, this, &OpenersTabModel::controlsChanged);
}

QString OpenersTabModel::cardTitle() const
{
    return m_pickup ? QStringLiteral("Pick-up lines") : QStringLiteral("Openers");
}

QString OpenersTabModel::adviceTitle() const
{
    return m_pickup ? QStringLiteral("Get pick-up lines") : QStringLiteral("Get openers");
}

JSONObject OpenersTabModel::params() const
{
    JSONObject params = page()->base();
    params.emplace(QStringLiteral("person"), m_person);
    // The bio is held by the page, not by this tab.
    params.emplace(QStringLiteral("bio"), page()->bio());
    params.emplace(QStringLiteral("moment"), m_moment);
    params.emplace(QStringLiteral("mood"), m_mood);
    params.emplace(QStringLiteral("kind"), m_pickup ? QStringLiteral("pickup") : QStringLiteral("opener"));
    // The chat's screenshot is not sent here.
    putShot(params, "bioImage", WingmanScreenModel::Shot::Profile);
    return params;
}
