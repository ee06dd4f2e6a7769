/*
 * Describes as plain data the state behind several feature pages. The outer records have no
 * identity entry, since each stands for one whole state, while the keys, pages, spools and sound
 * devices in their lists do, so an item can be matched between two replies even when its position
 * changed. The deck nests deepest: DeckDTO holds pages and each page holds its keys. The structs
 * check no ranges, so code that uses a number as an index or a divisor must test it first.
 */
#pragma once

#include "wire/Record.h"

// Records of the deck, printer, shortcuts, sound and tap-in pages. Each top-level record is the
// whole state of its feature, the reply of its "get" method and of each of its actions.

struct DeckKeyDTO : wire::Record<DeckKeyDTO>
{
    // The identity is the id and not the slot, so a key moved to another slot is still the same
    // key.
    QString id;
    // Slots 0 to 14 in three columns make five rows. Test both ends before placing a key: the type
    // also admits negative numbers, and a key with slot 15 stays in the list.
    qint64 slot = 0; // 0 to 14 on a three-column grid; a key elsewhere is kept but not shown
    QString title;
    QString symbol;
    // Compare with the palette's size, and with 0, before indexing.
    qint64 color = 0; // index into the deck's palette

    static constexpr auto fields()
    {
        return std::tuple{wire::identity("id", &DeckKeyDTO::id), wire::field("slot", &DeckKeyDTO::slot),
                          wire::field("title", &DeckKeyDTO::title), wire::field("symbol", &DeckKeyDTO::symbol),
                          wire::field("color", &DeckKeyDTO::color)};
    }
};

// One page of the deck. A key's place comes from its own slot, not from its position in `keys`, so
// the list may have gaps or be in another order than the grid.
struct DeckPageDTO : wire::Record<DeckPageDTO>
{
    QString id;
    QString name;
    QList<DeckKeyDTO> keys;

    static constexpr auto fields()
    {
        return std::tuple{wire::identity("id", &DeckPageDTO::id), wire::field("name", &DeckPageDTO::name),
                          wire::field("keys", &DeckPageDTO::keys)};
    }
};

// "deck.get", "deck.press".
struct DeckDTO : wire::Record<DeckDTO>
{
    // Positions shift when pages are added, removed or moved: once page 0 is gone, the former page
    // 2 is page 1. Take the position from the newest state and use the page's id to follow a page
    // across replies.
    QList<DeckPageDTO> pages; // "deck.press" names a page by its position here
    QString message;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("pages", &DeckDTO::pages), wire::field("message", &DeckDTO::message)};
    }
};

// A spool is told apart by its number alone, so two with the same label, material and color remain
// separate.
struct SpoolDTO : wire::Record<SpoolDTO>
{
    qint64 id = 0;
    QString label;
    QString material;
    // QColor reads such digits only with the "#" in front, so add it when it is missing.
    QString color; // six hexadecimal digits, "#" optional
    // Absent means the amount is unknown; 0 means nothing is left.
    std::optional<qint64> remain; // percent

    static constexpr auto fields()
    {
        return std::tuple{wire::identity("id", &SpoolDTO::id), wire::field("label", &SpoolDTO::label),
                          wire::field("material", &SpoolDTO::material), wire::field("color", &SpoolDTO::color),
                          wire::field("remain", &SpoolDTO::remain)};
    }
};

// "printer.get", "printer.do".
struct PrinterDTO : wire::Record<PrinterDTO>
{
    bool setUp = false; // even when false, every required field is there
    bool online = false;
    QString name;
    QString state; // display text; "Finished" after a completed print
    bool busy = false;
    bool paused = false;
    std::optional<QString> job;
    std::optional<QString> stage;
    qint64 percent = 0;
    // Whole minutes, so 135 is 2 hours 15 minutes. Absent means no estimate, which is not the same
    // as 0.
    std::optional<qint64> remainingMinutes;
    qint64 layer = 0;
    // Test for 0 before dividing: layer 50 of 200 is a quarter, but with no layer count there is
    // nothing to divide by.
    qint64 totalLayers = 0; // 0: no layer count
    // Each temperature and each target is optional by itself, so a reading can come without its
    // target; the chamber has no target field at all.
    std::optional<double> nozzle; // degrees
    std::optional<double> nozzleTarget;
    std::optional<double> bed;
    std::optional<double> bedTarget;
    std::optional<double> chamber;
    // Test presence first and the value second: a light that is switched off is present and false.
    std::optional<bool> light; // absent: the printer has no light to switch
    qint64 waiting = 0;
    bool plateNeedsClearing = false;
    QList<SpoolDTO> spools;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("setUp", &PrinterDTO::setUp),
                          wire::field("online", &PrinterDTO::online),
                          wire::field("name", &PrinterDTO::name),
                          wire::field("state", &PrinterDTO::state),
                          wire::field("busy", &PrinterDTO::busy),
                          wire::field("paused", &PrinterDTO::paused),
                          wire::field("job", &PrinterDTO::job),
                          wire::field("stage", &PrinterDTO::stage),
                          wire::field("percent", &PrinterDTO::percent),
                          wire::field("remainingMinutes", &PrinterDTO::remainingMinutes),
                          wire::field("layer", &PrinterDTO::layer),
                          wire::field("totalLayers", &PrinterDTO::totalLayers),
                          wire::field("nozzle", &PrinterDTO::nozzle),
                          wire::field("nozzleTarget", &PrinterDTO::nozzleTarget),
                          wire::field("bed", &PrinterDTO::bed),
                          wire::field("bedTarget", &PrinterDTO::bedTarget),
                          wire::field("chamber", &PrinterDTO::chamber),
                          wire::field("light", &PrinterDTO::light),
                          wire::field("waiting", &PrinterDTO::waiting),
                          wire::field("plateNeedsClearing", &PrinterDTO::plateNeedsClearing),
                          wire::field("spools", &PrinterDTO::spools)};
    }
};

// "shortcuts.get", "shortcuts.run".
struct ShortcutsDTO : wire::Record<ShortcutsDTO>
{
    QList<QString> names;
    // A list separate from `names`; nothing here ensures that a pinned name also occurs there.
    QList<QString> pinned;
    std::optional<QString> running;
    std::optional<QString> lastResult;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("names", &ShortcutsDTO::names), wire::field("pinned", &ShortcutsDTO::pinned),
                          wire::field("running", &ShortcutsDTO::running),
                          wire::field("lastResult", &ShortcutsDTO::lastResult)};
    }
};

// One sound output. Match devices by id, since two may bear the same name.
struct SoundDeviceDTO : wire::Record<SoundDeviceDTO>
{
    qint64 id = 0; // sent back as a JSON number
    QString name;
    QString kind; // display text
    QString symbol;
    // Nothing in the records limits this to one device of the list, or ensures that there is one.
    bool current = false;

    static constexpr auto fields()
    {
        return std::tuple{wire::identity("id", &SoundDeviceDTO::id), wire::field("name", &SoundDeviceDTO::name),
                          wire::field("kind", &SoundDeviceDTO::kind), wire::field("symbol", &SoundDeviceDTO::symbol),
                          wire::field("current", &SoundDeviceDTO::current)};
    }
};

// "sound.get", "sound.do".
struct SoundDTO : wire::Record<SoundDTO>
{
    QList<SoundDeviceDTO> outputs;
    // Another scale than MacDTO::volume, which runs from 0 to 100: 0.35 here corresponds to 35
    // there.
    double volume = 0; // 0 to 1
    bool muted = false;
    // Look at this before `volume`, which is a plain number starting at 0 and so can't itself tell
    // silence from having no volume.
    bool hasVolume = false;
    QList<QString> playing;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("outputs", &SoundDTO::outputs), wire::field("volume", &SoundDTO::volume),
                          wire::field("muted", &SoundDTO::muted), wire::field("hasVolume", &SoundDTO::hasVolume),
                          wire::field("playing", &SoundDTO::playing)};
    }
};

// The computer's away mode ("tapin.get", "tapin.leave").
struct TapInDTO : wire::Record<TapInDTO>
{
    QString state;
    QString detail;
    // Tells whether the mode is on without reading the text of `state`.
    bool away = false;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("state", &TapInDTO::state), wire::field("detail", &TapInDTO::detail),
                          wire::field("away", &TapInDTO::away)};
    }
};
