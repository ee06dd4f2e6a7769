#include "TossCaller.h"

#include "client/LinkClient.h"

#include <memory>
#include <utility>

namespace toss {

namespace {

// Every Toss reply shorter than this is opened and read where it arrives, on the main thread: a
// download asks for its next piece only once this one is read, and a piece of up to 96 KiB (its
// reply in base64 under 128 KiB) costs the main thread about 0.1 ms at most there, less than the
// reply's hand-over to the thread pool and back, which the next piece waits for. Longer replies
// (a hostile one of 32 MiB too) are read on the pool.
constexpr qsizetype readHereBelow = 128 * 1024;

Send sendOf(LinkClient::PreparedCall call)
{
    const auto prepared = std::make_shared<LinkClient::PreparedCall>(std::move(call));
    return [prepared](double timeout) { return LinkClient::shared().send<JSONValue>(std::move(*prepared), timeout); };
}

} // namespace

Caller linkClientCaller()
{
    const auto prepare = [](QString method, JSONObject params) -> Send {
        return sendOf(LinkClient::shared().prepare(std::move(method), std::move(params), readHereBelow));
    };
    const auto prepareHeard = [](QString method, JSONObject params, Arrived arrived) -> Send {
        LinkClient::PreparedCall call = LinkClient::shared().prepare(std::move(method), std::move(params),
                                                                     readHereBelow);
        call.arrived = std::move(arrived);
        return sendOf(std::move(call));
    };
    const auto sealing = []() -> Sealing {
        const auto taken = std::make_shared<LinkClient::Sealing>(LinkClient::shared().sealing());
        return {taken->sealer,
                [taken](QString method, JSONObject params, std::optional<LinkSession::SealedCall> sealed) -> Send {
                    return sendOf(LinkClient::ready(std::move(*taken), std::move(method), std::move(params),
                                                    std::move(sealed), readHereBelow));
                }};
    };
    return {prepare, sealing, prepareHeard};
}

} // namespace toss
