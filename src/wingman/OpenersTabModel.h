#pragma once

#include "wingman/WingmanTabModel.h"

// The openers tab: who the other person is, their bio and profile screenshot, the moment and the
// mood; openers or, with `pickup`, pick-up lines, which retitles the card and the button.
class OpenersTabModel : public AdviceTabModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString person MEMBER m_person NOTIFY fieldsChanged)
    Q_PROPERTY(QString moment MEMBER m_moment NOTIFY fieldsChanged)
    Q_PROPERTY(QString mood MEMBER m_mood NOTIFY fieldsChanged)
    Q_PROPERTY(bool pickup MEMBER m_pickup NOTIFY fieldsChanged)

public:
    explicit OpenersTabModel(QObject *parent = nullptr);

    QString cardTitle() const override;
    QString adviceTitle() const override;

signals:
    void fieldsChanged();

protected:
    WingmanScreenModel::Tab tab() const override { return WingmanScreenModel::Tab::Openers; }
    JSONObject params() const override;

private:
    QString m_person;
    QString m_moment;
    QString m_mood;
    bool m_pickup = false;
};
