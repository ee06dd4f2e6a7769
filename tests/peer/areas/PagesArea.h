#pragma once

#include "Area.h"
#include "areas/pages/DeckPart.h"
#include "areas/pages/ShortcutsPart.h"

namespace peer {

// The hub pages: each page's methods and state in a part of its own, named after the page.
class PagesArea : public Area
{
public:
    DeckPart deck;
    ShortcutsPart shortcuts;

    void install(TestComputer &computer) override;
};

} // namespace peer
