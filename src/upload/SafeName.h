#pragma once

#include <QString>

namespace toss {

// A name from outside (an offered or shared file's) as one file name: its last part, without
// control characters, never hidden nor looking like a download under way, never empty, within the
// length a file name may have.
QString safeName(const QString &offered);

} // namespace toss
