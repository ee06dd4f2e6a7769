#pragma once

#include "wingman/WingmanTabModel.h"

// The polish tab: a draft to rewrite; its button is off while the draft is blank.
class PolishTabModel : public AdviceTabModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString draft MEMBER m_draft NOTIFY fieldsChanged)

public:
    explicit PolishTabModel(QObject *parent = nullptr);

    QString cardTitle() const override { return QStringLiteral("Polish your message"); }
    QString adviceTitle() const override { return QStringLiteral("Rewrite it"); }

signals:
    void fieldsChanged();

protected:
    WingmanScreenModel::Tab tab() const override { return WingmanScreenModel::Tab::Polish; }
    bool disabled() const override { return isBlank(m_draft); }
    JSONObject params() const override;

private:
    QString m_draft;
};
