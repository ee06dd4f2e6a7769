#pragma once

#include "cancel/CancelToken.h"
#include "client/ScreenModel.h"
#include "kit/LongText.h"
#include "wire/HomeMailRecords.h"

#include <QObject>
#include <QTimer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

// One message of the mail page: the header it was opened with, and its plain text, fetched from
// the computer each time the page comes on view. The fetch ends with the page.
//
// The text is shown as a list of pieces (body), each laid out only when near the screen, with
// one selection across them. It is cut into them in runs (textRun), each cut after a line break
// and as long as the turn before could take in about runBudget; a run of one long line is cut
// over further turns of the event loop at that pace, so the page keeps answering and shows the
// first pieces at once.
class MailDetailModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    // The row of the list the page was opened from (the message's fields by their wire names).
    Q_PROPERTY(QVariantMap message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(QString subject READ subject NOTIFY messageChanged)
    Q_PROPERTY(QString from READ from NOTIFY messageChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY messageChanged)
    // The text is in (never handed to QML whole: a script string of megabytes).
    Q_PROPERTY(bool hasText READ hasText NOTIFY loaded)
    // Runs of the text are still to come.
    Q_PROPERTY(bool filling READ filling NOTIFY fillingChanged)
    Q_PROPERTY(LongText *body READ body CONSTANT)

public:
    static constexpr double timeout = 40;
    // What one run should take the page to show, and the first run's length, in characters.
    static constexpr std::chrono::milliseconds runBudget{20};
    static constexpr qsizetype firstRunLength = 16 * 1024;
    static constexpr qsizetype longestRun = 256 * 1024;

    explicit MailDetailModel(QObject *parent = nullptr);
    ~MailDetailModel() override;

    QVariantMap message() const { return m_message; }
    void setMessage(const QVariantMap &message);
    QString subject() const { return m_message.value(QStringLiteral("subject")).toString(); }
    QString from() const { return m_message.value(QStringLiteral("from")).toString(); }
    QString dateText() const;
    const std::optional<QString> &text() const { return m_text; }
    bool hasText() const { return m_text.has_value(); }
    bool filling() const { return m_filling; }
    LongText *body() { return &m_body; }

    // Where a run of about `length` characters from `from` ends: after the last line break within
    // `length`, else after the next one (or at the end of the text). That next one is looked for
    // up to `lookTo`: none by then gives nullopt, a paragraph looked through as it is cut.
    static std::optional<qsizetype> runEnd(const QString &text, qsizetype from, qsizetype length, qsizetype lookTo);

signals:
    void messageChanged();
    void loaded();
    // The next part of the text; `first` starts the text afresh.
    void textRun(const QString &run, bool first);
    void fillingChanged();

protected:
    // The page came on view: asks the computer for the message's text once more.
    void appeared() override;
    // The page went: the fetch under way ends.
    void disappeared() override;

private:
    QCoro::Task<void> fetch(CancelToken cancel);
    void sendRun();

    QVariantMap m_message;
    std::optional<QString> m_text;
    CancelToken m_fetching;
    LongText m_body;
    QTimer m_runs;
    bool m_filling = false;
    qsizetype m_sent = 0;
    // Where the run being cut ends; none while its paragraph is looked through, up to m_lookedTo.
    std::optional<qsizetype> m_runEnd = 0;
    qsizetype m_lookedTo = 0;
    qsizetype m_runLength = firstRunLength;
};
