#include "PagesArea.h"

namespace peer {

void PagesArea::install(TestComputer &computer)
{
    deck.install(computer);
    shortcuts.install(computer);
}

} // namespace peer
