#include "platform/LargeBuffers.h"

#include <cstdlib> // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void keepLargeBuffers()
{
#if defined(__GLIBC__)
    // Two pieces of the largest size with their base64 and sealed forms come from the heap
    // rather than a mapping of their own; free space at the heap's top is kept up to twice that.
    constexpr int fromHeapBelow = 32 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, fromHeapBelow);
    mallopt(M_TRIM_THRESHOLD, 2 * fromHeapBelow);
#endif
}

void giveBackFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace platform
