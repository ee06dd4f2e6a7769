#pragma once

#include <QBuffer>

#include <algorithm>

namespace testsupport {

// A buffer that counts the bytes read from it: how much of a picture a decoder took.
class CountingBuffer : public QBuffer
{
public:
    qint64 taken = 0;

protected:
    qint64 readData(char *data, qint64 most) override
    {
        const qint64 read = QBuffer::readData(data, most);
        taken += std::max<qint64>(read, 0);
        return read;
    }
};

} // namespace testsupport
