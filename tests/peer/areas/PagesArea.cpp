/*
 * Passes the computer on to each page's part, which installs itself.
 */
#include "PagesArea.h"

namespace peer {

void PagesArea::install(TestComputer &computer)
{
    printer.install(computer);
    tapIn.install(computer);
}

} // namespace peer
