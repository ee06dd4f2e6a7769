#pragma once

#include "TestComputer.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <functional>

namespace bench {

// The test computer on a thread of its own, as it would be a machine of its own, so the CPU times
// of the benchmark's thread are the phone side's alone. Needs the application object in place.
class RemoteComputer
{
public:
    using SetUp = std::function<void(peer::TestComputer &)>;

    // `setUp` adds methods and routes before it starts, on the computer's thread.
    explicit RemoteComputer(const QList<peer::Role> &roles, const SetUp &setUp = {})
    {
        m_anchor.moveToThread(&m_thread);
        m_thread.start();
        inside([this, roles, &setUp](peer::TestComputer &computer) {
            if (setUp)
                setUp(computer);
            m_started = computer.start(roles);
        });
    }

    ~RemoteComputer()
    {
        QMetaObject::invokeMethod(
            &m_anchor, [this] { delete m_computer; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    RemoteComputer(const RemoteComputer &) = delete;
    RemoteComputer &operator=(const RemoteComputer &) = delete;

    bool started() const { return m_started; }
    // What is fixed once it has started may be read from here.
    const peer::TestComputer &computer() const { return *m_computer; }

    // Runs `work` on the computer's thread and waits for it.
    void inside(const std::function<void(peer::TestComputer &)> &work)
    {
        QMetaObject::invokeMethod(
            &m_anchor,
            [this, &work] {
                if (!m_computer)
                    m_computer = new peer::TestComputer;
                work(*m_computer);
            },
            Qt::BlockingQueuedConnection);
    }

private:
    QThread m_thread;
    QObject m_anchor;
    peer::TestComputer *m_computer = nullptr;
    bool m_started = false;
};

} // namespace bench
