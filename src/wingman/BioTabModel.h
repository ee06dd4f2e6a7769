#pragma once

#include "wingman/WingmanTabModel.h"

// The bio tab: what the user says about themselves, written up for LinkedIn in the work mode and
// for a dating profile in any other; its button is off while the text is blank.
class BioTabModel : public AdviceTabModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString about MEMBER m_about NOTIFY fieldsChanged)

public:
    explicit BioTabModel(QObject *parent = nullptr);

    QString cardTitle() const override { return QStringLiteral("Your profile bio"); }
    QString adviceTitle() const override { return QStringLiteral("Write bios"); }

signals:
    void fieldsChanged();

protected:
    WingmanScreenModel::Tab tab() const override { return WingmanScreenModel::Tab::Bio; }
    bool disabled() const override { return isBlank(m_about); }
    JSONObject params() const override;

private:
    QString m_about;
};
