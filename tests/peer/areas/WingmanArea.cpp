/*
 * Answers the coaching calls with canned records. The four advice methods share one handler, which
 * looks up the called method in `adviceFor` and falls back to `advice`. Both are read at call
 * time, so a test can change them between calls.
 */
#include "WingmanArea.h"

#include "TestComputer.h"

#include <QJsonArray>

namespace peer {

namespace {

QJsonObject line(const char *tone, const char *text, const char *why)
{
    return QJsonObject{{"tone", tone}, {"text", text}, {"why", why}};
}

} // namespace

// Fills `adviceFor` for three methods, replacing records already there; "wingman.reply" gets none
// and keeps answering `advice`. Install leaves `adviceFor` alone, so this can run before or after
// it.
void WingmanArea::adviseDemo()
{
    adviceFor.insert(
        QStringLiteral("wingman.openers"),
        QJsonObject{{"read", "Their profile mentions hiking and bad puns: an easy way in."},
                    {"lines",
                     QJsonArray{line("funny", "Rate your best trail pun. I'll rate mine. Loser buys coffee.",
                                     "Plays along with the puns they mention."),
                                line("smooth", "Which trail would you show someone who's new in town?",
                                     "Invites a story and a plan.")}}});
    // The one demo record with a "tip". Its second line has an empty "why", so the demo also
    // covers a line given without a reason.
    adviceFor.insert(
        QStringLiteral("wingman.polish"),
        QJsonObject{{"read", "The message is clear; it only needs to sound more relaxed."},
                    {"tip", "Ask one question, not three."},
                    {"lines",
                     QJsonArray{line("smooth", "Fancy a coffee on Saturday? I know a place with great cake.",
                                     "Short, warm and easy to say yes to."),
                                line("chill", "No pressure, but coffee on Saturday sounds good to me.", "")}}});
    adviceFor.insert(
        QStringLiteral("wingman.bio"),
        QJsonObject{{"read", ""},
                    {"lines",
                     QJsonArray{line("witty", "Part-time baker, full-time taste tester. Looking for a second opinion.",
                                     "Shows what you love in one line."),
                                line("sweet", "I make the best banana bread in town and I'm happy to prove it.",
                                     "Warm and specific.")}}});
}

void WingmanArea::install(TestComputer &computer)
{
    // Overwrites `advice`, so a test's own advice must be set after install. Without a fixture it
    // becomes an empty object.
    advice = computer.fixture(QStringLiteral("wingman.reply")).value_or(QJsonValue()).toObject();
    for (const char *method : {"wingman.reply", "wingman.openers", "wingman.polish", "wingman.bio"})
        computer.handle(QString::fromLatin1(method),
                        [this](const Call &call) { return Outcome::success(adviceFor.value(call.method, advice)); });
    computer.handle(QStringLiteral("wingman.ask"), [this](const Call &) {
        return Outcome::success(QJsonObject{{"message", answer}});
    });
    // Needs nothing from the area: the reply is the same whatever was picked.
    computer.handle(QStringLiteral("wingman.picked"), [](const Call &) {
        return Outcome::success(QJsonObject{{"message", "Noted."}});
    });
}

} // namespace peer
