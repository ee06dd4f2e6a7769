// A method result read as TodayDTO.

#include "FuzzCheck.h"
#include "wire/TodayRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzz::decodeResult<TodayDTO>(data, size);
}
