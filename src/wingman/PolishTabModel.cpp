/*
 * Sends the draft with the page's shared parameters.
 */
#include "wingman/PolishTabModel.h"

PolishTabModel::PolishTabModel(QObject *parent) : AdviceTabModel(parent)
{
    connect(this, &PolishTabModel::fieldsChanged, this, &PolishTabModel::controlsChanged);
}

JSONObject PolishTabModel::params() const
{
    // Starts from the shared mode and tones.
    JSONObject params = page()->base();
    params.emplace(QStringLiteral("draft"), m_draft);
    return params;
}
