#include "PagesArea.h"

namespace peer {

void PagesArea::install(TestComputer &computer)
{
    music.install(computer);
    sound.install(computer);
}

} // namespace peer
