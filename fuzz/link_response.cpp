// The reply envelope, read from an opened box.

#include "FuzzCheck.h"
#include "wire/LinkEnvelope.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = fuzz::bytes(data, size);
    fuzz::requireInOrderAsFromTree<LinkResponse>(text);
    const auto response = wire::tryDecode<LinkResponse>(text);
    // The client's one reading of a reply: the result of a success, nothing for anything else.
    const auto answered = wire::answeredResult<JSONValue>(text, response ? response->id : QString());
    fuzz::require(answered.has_value() == (response && response->ok), "a reply is answered only when a success");
    if (!response)
        return 0;
    if (answered)
        fuzz::require(*answered == response->result.value_or(JSONValue()), "an answered result is the reply's result");
    fuzz::requireRoundTrip(*response);
    return 0;
}
