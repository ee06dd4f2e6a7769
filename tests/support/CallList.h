#pragma once

// For tests that link kx_peer.

#include "TestComputer.h"

#include <QStringList>

namespace testsupport {

// The methods of `calls` in order, each piece's with its "index" ("toss.chunk 0"), joined by ", ".
inline QString methodsOf(const QList<peer::Call> &calls)
{
    QStringList methods;
    for (const peer::Call &call : calls)
        methods << call.method
                + (call.params.contains(QStringLiteral("index"))
                       ? u' ' + QString::number(call.params.value(QStringLiteral("index")).toInt())
                       : QString());
    return methods.join(u", ");
}

} // namespace testsupport
