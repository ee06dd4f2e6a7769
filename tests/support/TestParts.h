#pragma once

// For a long test that ctest runs in parts side by side (kx_test PARTS n).

#include <QtGlobal>
#include <QByteArray>
#include <QList>

namespace testsupport {

// The cases of `all` this run checks: every one when the test runs whole, else the share that
// KX_TEST_PART=<k>/<n> names, the k-th of n runs of consecutive cases (k from 0), so the n parts
// together check each case once. A part that is not understood stops the test.
template<class T>
QList<T> partOf(const QList<T> &all)
{
    const QByteArray part = qgetenv("KX_TEST_PART");
    if (part.isEmpty())
        return all;
    const QList<QByteArray> numbers = part.split('/');
    bool read = numbers.size() == 2;
    const qsizetype k = read ? numbers[0].toLongLong(&read) : 0;
    const qsizetype n = read ? numbers[1].toLongLong(&read) : 0;
    if (!read || n < 1 || k < 0 || k >= n)
        qFatal("KX_TEST_PART is \"%s\", not <k>/<n> with 0 <= k < n", part.constData());
    const qsizetype from = k * all.size() / n;
    const qsizetype to = (k + 1) * all.size() / n;
    return all.mid(from, to - from);
}

} // namespace testsupport
