#pragma once

#include "client/KeyedList.h"
#include "wingman/WingmanTabModel.h"

// The ask tab: a conversation with the coach. Send adds the user's line at once (the question
// trimmed, or "(screenshot)" when there is only the chat's screenshot), empties the field and the
// screenshot, and the computer's answer is added when it comes; off while the page is busy and
// while there is neither a question nor a screenshot.
class AskTabModel : public WingmanTabModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString question MEMBER m_question NOTIFY fieldsChanged)
    // The conversation in order, each line a row of "me" and "text"; a new line adds one row.
    Q_PROPERTY(KeyedListModel *conversation READ conversation CONSTANT)
    Q_PROPERTY(bool sendDisabled READ sendDisabled NOTIFY controlsChanged)

public:
    // A line of the conversation; `at` is its place, which tells it apart.
    struct Line
    {
        int at = 0;
        bool me = false;
        QString text;
    };
    using Conversation = KeyedRows<Line, int>;

    explicit AskTabModel(QObject *parent = nullptr);

    QString cardTitle() const override { return QStringLiteral("Ask your wingman"); }
    Conversation *conversation() { return &m_conversation; }
    bool sendDisabled() const;
    // "Send".
    Q_INVOKABLE void ask();

signals:
    void fieldsChanged();

private:
    void addLine(bool me, QString text);

    QString m_question;
    Conversation m_conversation;
};
