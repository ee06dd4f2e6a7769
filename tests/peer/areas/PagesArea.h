#pragma once

#include "Area.h"
#include "areas/pages/MusicPart.h"
#include "areas/pages/SoundPart.h"

namespace peer {

// The hub pages, each page's state a part of its own.
class PagesArea : public Area
{
public:
    MusicPart music;
    SoundPart sound;

    void install(TestComputer &computer) override;
};

} // namespace peer
