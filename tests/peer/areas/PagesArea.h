#pragma once

#include "Area.h"
#include "areas/pages/DeckPart.h"
#include "areas/pages/GoogleHomePart.h"
#include "areas/pages/MailPart.h"
#include "areas/pages/MusicPart.h"
#include "areas/pages/PrinterPart.h"
#include "areas/pages/ShortcutsPart.h"
#include "areas/pages/SoundPart.h"
#include "areas/pages/TapInPart.h"

namespace peer {

// The hub pages: each page's methods and state in a part of its own, named after the page.
class PagesArea : public Area
{
public:
    DeckPart deck;
    GoogleHomePart googleHome;
    MailPart mail;
    MusicPart music;
    PrinterPart printer;
    ShortcutsPart shortcuts;
    SoundPart sound;
    TapInPart tapIn;

    void install(TestComputer &computer) override;
};

} // namespace peer
