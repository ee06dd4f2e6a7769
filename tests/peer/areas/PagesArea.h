#pragma once

#include "Area.h"
#include "areas/pages/PrinterPart.h"
#include "areas/pages/TapInPart.h"

namespace peer {

// The hub pages: each page's state and methods in a part of its own, named after the page.
class PagesArea : public Area
{
public:
    PrinterPart printer;
    TapInPart tapIn;

    void install(TestComputer &computer) override;
};

} // namespace peer
