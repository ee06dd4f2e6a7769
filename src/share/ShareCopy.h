#pragma once

#include "ItemProvider.h"

#include <QString>

#include <atomic>
#include <optional>

// How a shared file comes into the share's working folder.
namespace share {

// The copy's name: the provided file's, or the sharer's suggestion (its last part) with the
// provided file's extension when it has none of its own; always one safe file name.
QString chosenName(const QString &provided, const std::optional<QString> &suggested);

// The name tried after `name` was taken, for n = 2, 3, ...: the name without its extension, a
// space, n, a dot and the provided file's extension (the dot even when it has none).
QString candidate(const QString &name, const QString &providedExtension, int n);

// How a copy into the working folder came out.
struct Copy
{
    enum class Outcome {
        Done,
        Failed,
        NoSpace, // it does not fit, or the disk filled while it was written
        Stopped, // the share ended under way
    };
    Outcome outcome = Outcome::Failed;
    QString path; // the copy, when done
};

// Copies `file` into `folder` under `name`, or the first candidate free, created new (mode 0600)
// and never through a link. Only a regular file is read, and only when it fits the room left.
// Once `stop` is set the copy ends within a block and leaves nothing behind. Any thread.
Copy copyInto(const QString &folder, const ProvidedFile &file, const QString &name, const std::atomic<bool> &stop);

} // namespace share
