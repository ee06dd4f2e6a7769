#pragma once

#include "wingman/WingmanTabModel.h"

// The reply tab: the chat as a screenshot or pasted messages, the other person's bio and profile
// screenshot, and a note; its button is off while there is neither a screenshot nor text.
class ReplyTabModel : public AdviceTabModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString chatText MEMBER m_chatText NOTIFY fieldsChanged)
    Q_PROPERTY(QString note MEMBER m_note NOTIFY fieldsChanged)

public:
    explicit ReplyTabModel(QObject *parent = nullptr);

    QString cardTitle() const override { return QStringLiteral("The chat"); }
    QString adviceTitle() const override { return QStringLiteral("Get replies"); }

signals:
    void fieldsChanged();

protected:
    WingmanScreenModel::Tab tab() const override { return WingmanScreenModel::Tab::Reply; }
    bool disabled() const override;
    JSONObject params() const override;

private:
    QString m_chatText;
    QString m_note;
};
