#pragma once

#include "Area.h"
#include "areas/pages/GoogleHomePart.h"
#include "areas/pages/MailPart.h"

namespace peer {

// The hub pages: each page's state and methods are a part of their own.
class PagesArea : public Area
{
public:
    GoogleHomePart googleHome;
    MailPart mail;

    void install(TestComputer &computer) override;
};

} // namespace peer
