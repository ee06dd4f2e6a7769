// The reply envelope, read from an opened box.

#include "FuzzCheck.h"
#include "wire/LinkEnvelope.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        fuzz::requireRoundTrip(wire::decode<LinkResponse>(fuzz::bytes(data, size)));
    } catch (const wire::DecodeError &) {
    }
    return 0;
}
