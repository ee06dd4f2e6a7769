/*
 * Describes the assistant's and the conversation coach's replies as plain records. Each struct
 * passes itself to its `wire::Record` base and lists its members in `fields()`, pairing the name
 * used on the wire with a pointer to the member. The two name sets are separate: renaming a member
 * leaves the wire as it is, while changing a string changes the wire name.
 */
#pragma once

#include "wire/Names.h"
#include "wire/Record.h"

// One line of the assistant conversation.
struct ChatLineDTO : wire::Record<ChatLineDTO>
{
    QString id;
    QString role; // "user", "quill"; any other word is a note
    QString text;
    double date = 0;
    QList<QString> tools;

    static constexpr auto fields()
    {
        // Only the id goes through `wire::identity`; the other members are ordinary fields.
        return std::tuple{wire::identity("id", &ChatLineDTO::id), wire::field("role", &ChatLineDTO::role),
                          wire::field("text", &ChatLineDTO::text), wire::field("date", &ChatLineDTO::date),
                          wire::field("tools", &ChatLineDTO::tools)};
    }
};

// The computer's assistant and its conversation: the reply of "assistant.get" and of every
// assistant action.
struct AssistantDTO : wire::Record<AssistantDTO>
{
    bool hasKey = false;
    QString phase;
    QString activity;
    bool busy = false;
    // Optional, so that no id at all stays distinct from an empty one.
    std::optional<QString> approvalID;
    std::optional<QString> approvalMessage;
    bool controlling = false;
    bool computerUse = false;
    bool voiceReady = false;
    QList<ChatLineDTO> lines; // oldest first
    std::optional<QString> name;

    static constexpr auto fields()
    {
        // A member added above has to be listed here as well, or the tuple does not carry it.
        return std::tuple{wire::field("hasKey", &AssistantDTO::hasKey),
                          wire::field("phase", &AssistantDTO::phase),
                          wire::field("activity", &AssistantDTO::activity),
                          wire::field("busy", &AssistantDTO::busy),
                          wire::field("approvalID", &AssistantDTO::approvalID),
                          wire::field("approvalMessage", &AssistantDTO::approvalMessage),
                          wire::field("controlling", &AssistantDTO::controlling),
                          wire::field("computerUse", &AssistantDTO::computerUse),
                          wire::field("voiceReady", &AssistantDTO::voiceReady),
                          wire::field("lines", &AssistantDTO::lines),
                          wire::field("name", &AssistantDTO::name)};
    }

    // Only the second place is filled, with the record's own `name`; the first stays empty.
    wire::Names names() const { return {std::nullopt, name}; }
};

// A reply spoken in the computer's voice ("voice.speak").
struct SpeechDTO : wire::Record<SpeechDTO>
{
    wire::Base64Text audio; // one complete audio file
    QString format;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("audio", &SpeechDTO::audio), wire::field("format", &SpeechDTO::format)};
    }
};

// One line the conversation coach suggests.
struct WingmanLineDTO : wire::Record<WingmanLineDTO>
{
    QString tone;
    QString text;
    // The page's rows show an absent reason as "".
    std::optional<QString> why;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("tone", &WingmanLineDTO::tone), wire::field("text", &WingmanLineDTO::text),
                          wire::field("why", &WingmanLineDTO::why)};
    }
};

// The coach's reading and suggestions ("wingman.reply", "wingman.openers", "wingman.polish",
// "wingman.bio").
struct WingmanReadDTO : wire::Record<WingmanReadDTO>
{
    QString read;
    // An absent score differs from 0: the page's text for 7 is "7/10", and without a score it is
    // empty.
    std::optional<qint64> interest; // out of 10
    // `WingmanScreenModel::tip()` turns an absent tip into an empty string, so its readers cannot
    // tell the two apart.
    std::optional<QString> tip;
    // Order matters: the page tells its rows apart by their place, and a tap names a line by its
    // index.
    QList<WingmanLineDTO> lines;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("read", &WingmanReadDTO::read),
                          wire::field("interest", &WingmanReadDTO::interest), wire::field("tip", &WingmanReadDTO::tip),
                          wire::field("lines", &WingmanReadDTO::lines)};
    }
};
