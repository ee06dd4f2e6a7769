#pragma once

#include "support/ComputerProcess.h"

#include "link/LinkCodec.h"
#include "link/SealingContext.h"
#include "wire/LinkEnvelope.h"
#include "json/JSONValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

namespace bench {

// A call to `computer` as the link seals it for "/rpc", under an id of its own: what a bare
// client posts beside the program's own call.
inline QByteArray sealedCall(const ComputerProcess &computer, const QString &method, JSONObject params)
{
    LinkRequest request;
    request.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    request.ts = double(QDateTime::currentMSecsSinceEpoch()) / 1000;
    request.method = method;
    request.params = JSONValue(std::move(params));
    return LinkCodec::seal(wire::encode(request), computer.key(), SealingContext::request(computer.device()));
}

} // namespace bench
