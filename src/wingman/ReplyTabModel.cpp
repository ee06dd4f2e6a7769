/*
 * Builds the reply request from this tab's text and note and the page's bio and pictures.
 */
#include "wingman/ReplyTabModel.h"

ReplyTabModel::ReplyTabModel(QObject *parent) : AdviceTabModel(parent)
{
    connect(this, &ReplyTabModel::fieldsChanged, this, &ReplyTabModel::controlsChanged);
}

bool ReplyTabModel::disabled() const
{
    // Either source is enough: a screenshot alone enables the button with the text left blank.
    return !page()->hasShot() && isBlank(m_chatText);
}

JSONObject ReplyTabModel::params() const
{
    JSONObject params = page()->base();
    params.emplace(QStringLiteral("chat"), m_chatText);
    params.emplace(QStringLiteral("bio"), page()->bio());
    params.emplace(QStringLiteral("note"), m_note);
    // The two pictures go under separate keys, so the chat and the profile stay apart.
    putShot(params, "image", WingmanScreenModel::Shot::Chat);
    putShot(params, "bioImage", WingmanScreenModel::Shot::Profile);
    return params;
}
