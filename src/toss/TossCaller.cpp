#include "TossCaller.h"

#include "client/LinkClient.h"

#include <memory>
#include <utility>

namespace toss {

Caller linkClientCaller()
{
    return [](QString method, JSONObject params) -> Send {
        const auto prepared = std::make_shared<LinkClient::PreparedCall>(
            LinkClient::shared().prepare(std::move(method), std::move(params)));
        return
            [prepared](double timeout) { return LinkClient::shared().send<JSONValue>(std::move(*prepared), timeout); };
    };
}

} // namespace toss
