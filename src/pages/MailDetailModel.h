#pragma once

#include "link/CancelToken.h"
#include "wire/HomeMailRecords.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One message of the mail page: the header it was opened with, and its plain text, fetched from
// the computer each time the page comes on view. The fetch ends with the page.
class MailDetailModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The row of the list the page was opened from (the message's fields by their wire names).
    Q_PROPERTY(QVariantMap message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(QString subject READ subject NOTIFY messageChanged)
    Q_PROPERTY(QString from READ from NOTIFY messageChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY messageChanged)
    Q_PROPERTY(QVariant text READ textVariant NOTIFY loaded)
    Q_PROPERTY(QVariant problem READ problemVariant NOTIFY loaded)

public:
    static constexpr double timeout = 40;

    explicit MailDetailModel(QObject *parent = nullptr);
    ~MailDetailModel() override;

    QVariantMap message() const { return m_message; }
    void setMessage(const QVariantMap &message);
    QString subject() const { return m_message.value(QStringLiteral("subject")).toString(); }
    QString from() const { return m_message.value(QStringLiteral("from")).toString(); }
    QString dateText() const;
    const std::optional<QString> &text() const { return m_text; }
    const std::optional<QString> &problem() const { return m_problem; }

    // The page came on view: asks the computer for the message's text once more.
    Q_INVOKABLE void load();
    // The page went: the fetch under way ends.
    Q_INVOKABLE void cancel();

signals:
    void messageChanged();
    void loaded();

private:
    QCoro::Task<void> fetch(CancelToken cancel);
    QVariant textVariant() const { return m_text ? QVariant(*m_text) : QVariant(); }
    QVariant problemVariant() const { return m_problem ? QVariant(*m_problem) : QVariant(); }

    QVariantMap m_message;
    std::optional<QString> m_text;
    std::optional<QString> m_problem;
    CancelToken m_fetching;
};
