// The pairing code text as pasted or scanned.

#include "FuzzCheck.h"
#include "wire/PairingRecords.h"

// Any input may be refused, which is a normal end; the checks below bind an accepted code alone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto offer = PairingOffer::decode(QString::fromUtf8(fuzz::bytes(data, size)));
    if (offer) {
        const auto key = offer->keyData();
        // keyData() is tested for a value before its size is read, so an accepted code without a
        // key fails the check.
        fuzz::require(key && key->size() == 32, "an accepted code carries a 32-byte key");
        fuzz::require(offer->v == 1 && !offer->hosts.isEmpty() && offer->port >= 1 && offer->port <= 65535
                          && !offer->device.isEmpty(),
                      "an accepted code names version 1, a host, a port and a device");
    }
    return 0;
}
