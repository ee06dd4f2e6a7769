#include "PagesArea.h"

namespace peer {

void PagesArea::install(TestComputer &computer)
{
    deck.install(computer);
    googleHome.install(computer);
    mail.install(computer);
    music.install(computer);
    printer.install(computer);
    shortcuts.install(computer);
    sound.install(computer);
    tapIn.install(computer);
}

} // namespace peer
