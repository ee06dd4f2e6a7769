/*
 * Hands callers the installed haptics, or the silent one while none is installed.
 */
#include "platform/Haptics.h"

namespace {
SilentHaptics silent;
Haptics *installed = nullptr;
} // namespace

Haptics &Haptics::current()
{
    return installed ? *installed : silent;
}

void Haptics::install(Haptics *haptics)
{
    installed = haptics;
}
