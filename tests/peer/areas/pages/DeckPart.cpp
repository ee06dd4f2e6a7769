/*
 * Serves a deck of pages and keys held as one JSON object. "deck.get" returns it as it stands;
 * "deck.press" finds a key by page index and slot, records its id in `pressed`, and writes the
 * outcome into the deck's "message". A press therefore changes what later calls of either kind
 * return.
 */
#include "areas/pages/DeckPart.h"

#include "TestComputer.h"

#include <QJsonArray>

#include <cmath>
#include <optional>

namespace peer {

namespace {

// The slot is the key's position on its page, stored as a field because a page may leave slots
// empty.
QJsonObject key(const char *id, int slot, const char *title, const char *symbol, int color)
{
    return {{QStringLiteral("id"), QString::fromLatin1(id)},
            {QStringLiteral("slot"), slot},
            {QStringLiteral("title"), QString::fromLatin1(title)},
            {QStringLiteral("symbol"), QString::fromLatin1(symbol)},
            {QStringLiteral("color"), color}};
}

QJsonObject page(const char *id, const char *name, QJsonArray keys)
{
    return {{QStringLiteral("id"), QString::fromLatin1(id)},
            {QStringLiteral("name"), QString::fromLatin1(name)},
            {QStringLiteral("keys"), keys}};
}

// A whole number in `params` under `name`.
std::optional<qint64> whole(const QJsonObject &params, const char *name)
{
    const QJsonValue value = params.value(QLatin1String(name));
    // A missing value or a string is not a double and gives nothing, as does 2.5, while 2.0 passes
    // as 2. The optional keeps a real 0, the first page or slot, apart from a missing one.
    if (!value.isDouble() || value.toDouble() != std::floor(value.toDouble()))
        return std::nullopt;
    return qint64(value.toDouble());
}

} // namespace

// The main page skips from slot 5 to 7 and then to 14, so slots cannot be taken for places in the
// array. The message is there before any key is pressed.
QJsonObject DeckPart::demoDeck()
{
    return {
        {QStringLiteral("pages"),
         QJsonArray{
             page("p-main", "Main",
                  {key("k-mute", 0, "Mute", "mic.slash.fill", 3), key("k-cam", 1, "Camera off", "video.slash", 1),
                   key("k-shot", 2, "Screenshot", "camera.viewfinder", 4), key("k-focus", 3, "Focus", "moon.fill", 0),
                   key("k-music", 4, "Play music", "music.note", 5),
                   key("k-lights", 5, "Desk lamp", "lightbulb.fill", 2),
                   key("k-coffee", 7, "Coffee break", "cup.and.saucer.fill", 6),
                   key("k-lock", 14, "Lock", "lock.fill", 7)}),
             page("p-stream", "Stream",
                  {key("k-live", 0, "Go live", "record.circle", 3), key("k-scene", 1, "Next scene", "forward.fill", 0),
                   key("k-clip", 2, "Save clip", "square.and.arrow.down", 2)}),
             page("p-meet", "Meetings", {key("k-hand", 0, "Raise hand", "hand.raised.fill", 1)})}},
        {QStringLiteral("message"), QStringLiteral("Zoom is not running")}};
}

void DeckPart::install(TestComputer &computer)
{
    computer.handle(QStringLiteral("deck.get"), [this](const Call &) { return Outcome::success(deck); });
    computer.handle(QStringLiteral("deck.press"), [this](const Call &call) {
        // Read afresh at each press, so a deck changed since install is the one searched.
        const QJsonArray pages = deck.value(QStringLiteral("pages")).toArray();
        const std::optional<qint64> at = whole(call.params, "page");
        const std::optional<qint64> slot = whole(call.params, "slot");
        if (!at || !slot)
            return Outcome::refusal(QStringLiteral("A press names a page and a slot."));
        // Pages are numbered from 0 by their order in the array, not by id: with three pages, 2 is
        // the last one accepted.
        if (*at < 0 || *at >= pages.size())
            return Outcome::refusal(QStringLiteral("That page isn't on the deck any more."));
        for (const QJsonValue &entry : pages.at(*at).toObject().value(QStringLiteral("keys")).toArray()) {
            const QJsonObject found = entry.toObject();
            // Compares the stored slot, not the array index: on the demo's first page slot 7 finds
            // "k-coffee", the seventh key, and slot 6 finds nothing. If two keys share a slot the
            // first one wins.
            if (found.value(QStringLiteral("slot")).toInteger() != *slot)
                continue;
            pressed.append(found.value(QStringLiteral("id")).toString());
            // The message stays in the deck until the next successful press replaces it, for
            // example "Ran Coffee break". Refused presses leave both the message and `pressed`
            // unchanged.
            deck.insert(QStringLiteral("message"),
                        QStringLiteral("Ran ") + found.value(QStringLiteral("title")).toString());
            return Outcome::success(deck);
        }
        return Outcome::refusal(QStringLiteral("That button isn't on the deck any more."));
    });
}

} // namespace peer
