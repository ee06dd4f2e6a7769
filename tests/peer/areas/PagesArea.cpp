#include "PagesArea.h"

namespace peer {

void PagesArea::install(TestComputer &computer)
{
    googleHome.install(computer);
    mail.install(computer);
}

} // namespace peer
