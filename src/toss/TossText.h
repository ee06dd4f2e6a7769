#pragma once

#include <QString>

namespace toss {

// A byte count as a file size in decimal units, trailing zeros dropped: "999 bytes", "1 KB",
// "1.5 MB", "2 MB", "1.23 GB" (whole kilobytes, megabytes to one place, larger units to two).
// QLocale::formattedDataSize would write "2.0 MB".
QString fileSize(qint64 bytes);

} // namespace toss
