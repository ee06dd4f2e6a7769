// The reply envelope, read from an opened box.

#include "FuzzCheck.h"
#include "wire/LinkEnvelope.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (const auto response = wire::tryDecode<LinkResponse>(fuzz::bytes(data, size)))
        fuzz::requireRoundTrip(*response);
    return 0;
}
