#pragma once

#include "platform/OwnFiles.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <optional>
#include <cerrno>
#include <unistd.h>

// A disk with room for `room` more bytes of new files, as a full one behaves: the write that
// reaches the end takes what fits, and every write after it fails with ENOSPC. The shared disk
// for its lifetime.
class FullDisk final : public platform::Disk
{
public:
    explicit FullDisk(qint64 room) : m_room(room) {}

    qint64 write(int fd, const char *data, qint64 size) override
    {
        const qint64 fits = std::min(size, m_room.load());
        if (fits <= 0) {
            errno = ENOSPC;
            return -1;
        }
        const qint64 written = ::write(fd, data, size_t(fits));
        if (written > 0)
            m_room -= written;
        return written;
    }

    // The room left, or `told` when a test has the disk say otherwise (-1: it cannot tell).
    qint64 room(const QString &) override { return told ? *told : std::max<qint64>(m_room.load(), 0); }

    std::optional<qint64> told;

private:
    std::atomic<qint64> m_room;
    const Scope m_scope{*this};
};
