// A method result read as ParcelsDTO.

#include "FuzzCheck.h"
#include "wire/ParcelRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzz::decodeResult<ParcelsDTO>(data, size);
}
