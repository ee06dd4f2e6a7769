/*
 * Gathers the bio request from the page's shared parameters and the typed text.
 */
#include "wingman/BioTabModel.h"

BioTabModel::BioTabModel(QObject *parent) : AdviceTabModel(parent)
{
    // Typing can change whether the button is off, so it is announced as a controls change.
    connect(this, &BioTabModel::fieldsChanged, this, &BioTabModel::controlsChanged);
}

JSONObject BioTabModel::params() const
{
    JSONObject params = page()->base();
    params.emplace(QStringLiteral("about"), m_about);
    params.emplace(QStringLiteral("platform"),
                   page()->mode() == u"work" ? QStringLiteral("LinkedIn") : QStringLiteral("dating profile"));
    return params;
}
