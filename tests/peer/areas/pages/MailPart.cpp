/*
 * Plays the mail side of the computer from two stores: the `mailbox` record and the message texts
 * in `bodies`. install() fills both and registers the handlers, which read the stores at each
 * call, so what a test changes afterwards shows in the next answer. show() rebuilds the record
 * alone and leaves the texts as they are. The message ids link the two stores.
 */
#include "MailPart.h"

#include "TestComputer.h"

#include <QDateTime>
#include <QJsonArray>

namespace peer {

namespace {

// `age` is in seconds and is taken off the time of this call: 25 * 60 dates a message 25 minutes
// ago.
QJsonObject message(const char *id, const char *from, const char *subject, const char *snippet, double age, bool unread)
{
    return {{"id", id},
            {"from", QString::fromUtf8(from)},
            {"subject", QString::fromUtf8(subject)},
            {"snippet", QString::fromUtf8(snippet)},
            {"date", double(QDateTime::currentSecsSinceEpoch()) - age},
            {"unread", unread}};
}

QJsonArray inbox()
{
    QJsonArray messages{
        message("m-sam", "Sam Carter", "Friday?", "Are we still on for Friday? I can bring the projector and the",
                25 * 60, true),
        message("m-north", "Northwind Billing", "Invoice #2211 paid", "Thanks, we received your payment of €240.00.",
                3 * 3600, false),
        message("m-lena", "Lena Park", "Photos from the weekend",
                "I've put them in the shared album – the one of the lake at dusk is my favourite.", 26 * 3600, true),
        message("m-club", "Cycle Club", "Sunday ride: route and meeting point",
                "We meet at 8:30 by the old bridge. Bring a spare tube; the route has gravel.", 4 * 86400, false),
    };
    // A message the computer gives no date.
    QJsonObject undated = message("m-noreply", "noreply@example.com", "", "", 0, false);
    // An age of 0 would date the message now, so the key itself has to go.
    undated.remove(QStringLiteral("date"));
    messages.append(undated);
    return messages;
}

} // namespace

void MailPart::install(TestComputer &computer)
{
    show(Variant::Inbox);
    bodies = {
        {"m-sam", "Hi Alex,\n\nAre we still on for Friday? I can bring the projector and the long cable.\n\nSam"},
        // Mail the computer passes on as it came, markup and a tracking picture included.
        {"m-north",
         "<html><body><p>Thanks, we received your payment of <b>€240.00</b>.</p>"
         "<img src=\"https://track.example.com/open.gif\"></body></html>"},
        {"m-lena",
         "Hi!\n\nI've put them in the shared album – the one of the lake at dusk is my favourite.\n\n"
         "Lena"},
        {"m-club",
         "Sunday ride\n\nWe meet at 8:30 by the old bridge. Bring a spare tube; the route has gravel "
         "for the last 12 km.\n\nSee you there!"},
        {"m-noreply", "Your weekly summary is ready."},
    };
    computer.handle(QStringLiteral("mail.get"), [this](const Call &) { return Outcome::success(mailbox); });
    computer.handle(QStringLiteral("mail.body"), [this](const Call &call) {
        const QString id = call.params.value(QStringLiteral("id")).toString();
        // `bodies` alone decides, not the list: after show(Variant::Empty) the texts are still
        // answered, and taking an entry out of `bodies` refuses a message that is still listed.
        if (!bodies.contains(id))
            return Outcome::refusal(QStringLiteral("That message isn't in the inbox any more."));
        return Outcome::success(QJsonObject{{"text", bodies.value(id)}});
    });
}

void MailPart::show(Variant variant)
{
    // The whole record is replaced, so an earlier "problem" disappears and the dates are counted
    // from now again. The 2 is written by hand and matches the two messages inbox() marks unread;
    // change them together.
    mailbox = {{"connected", variant != Variant::NotConnected},
               {"needsSignIn", variant == Variant::SignInExpired},
               {"unread", variant == Variant::Empty ? 0 : 2},
               {"messages", variant == Variant::Empty ? QJsonArray() : inbox()}};
    if (variant == Variant::Problem)
        mailbox.insert(QStringLiteral("problem"),
                       QStringLiteral("Gmail answered slowly; the list may be out of date."));
}

} // namespace peer
