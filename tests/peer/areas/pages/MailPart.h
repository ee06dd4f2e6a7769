#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

namespace peer {

class TestComputer;

// The inbox the computer reads from Gmail: "mail.get" answers `mailbox`, "mail.body" the text
// of `bodies` under the message's id. It starts as a believable inbox, dated from now, one of
// its texts looking like HTML.
struct MailPart
{
    // The mailbox's states a page tells apart.
    enum class Variant {
        Inbox,         // connected, two unread, no problem
        NotConnected,  // Gmail not connected, the messages still there
        SignInExpired, // connected, but the sign-in has to be done again
        Problem,       // connected, with the computer's reason the list may be stale
        Empty,         // connected, nothing passes the inbox filter
    };

    QJsonObject mailbox; // the "mail.get" record
    QHash<QString, QString> bodies;

    void install(TestComputer &computer);
    // Makes `mailbox` the inbox in the state `variant`.
    void show(Variant variant);
};

} // namespace peer
