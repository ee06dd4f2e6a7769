#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace wire {

// Strict standard base64, as wire::fromBase64 takes it, decoded into `bytes`, which keeps its room
// for the next text: a download's pieces share one buffer. False (and `bytes` holding anything)
// when the text is not strict base64.
bool fromBase64Into(QByteArrayView text, QByteArray &bytes);

} // namespace wire
