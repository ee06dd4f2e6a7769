#include "platform/SecretServiceStore.h"

#include "platform/EngineLibrary.h"
#include "platform/KeychainEngine.h"

#include <QCoroSignal>
#include <QObject>

#include <memory>

namespace platform {

const KeychainEngine *keychainEngine()
{
    return engineTable<KeychainEngine>(keychainEngineFile, "kx_keychain_engine");
}

namespace {

// One job's end as the engine tells it, awaited as a signal. A job that never ends is forgotten
// when its wait is given up.
class JobEnd : public QObject
{
    Q_OBJECT

public:
    ~JobEnd() override
    {
        if (m_job && !m_told)
            m_engine->forget(m_job);
    }

    void start(const KeychainEngine &engine, KeychainEngine::Job job, const QString &service, const QString &account,
               const QByteArray &bytes)
    {
        m_engine = &engine;
        m_job = engine.start(job, service, account, bytes, &JobEnd::tell, this);
    }

    bool succeeded() const { return m_succeeded; }
    QByteArray bytes() const { return m_bytes; }

signals:
    void ended();

private:
    static void tell(void *context, bool succeeded, const QByteArray &bytes)
    {
        auto *end = static_cast<JobEnd *>(context);
        end->m_told = true;
        end->m_succeeded = succeeded;
        end->m_bytes = bytes;
        emit end->ended();
    }

    const KeychainEngine *m_engine = nullptr;
    void *m_job = nullptr;
    bool m_told = false;
    bool m_succeeded = false;
    QByteArray m_bytes;
};

// Runs one job and waits for its end: nothing when the engine is missing or the job did not end
// within `timeout` (some backends never answer, for example when the GLib event loop does not run).
QCoro::Task<std::unique_ptr<JobEnd>> finish(KeychainEngine::Job job, QString service, QString account, QByteArray bytes,
                                            std::chrono::milliseconds timeout)
{
    // Looked for before the wait is made: a wait left unawaited would never end.
    const KeychainEngine *engine = keychainEngine();
    if (!engine)
        co_return std::unique_ptr<JobEnd>();
    auto end = std::make_unique<JobEnd>();
    // qCoro connects when it is called, so the end cannot be missed once the job starts.
    auto ended = qCoro(end.get(), &JobEnd::ended, timeout);
    end->start(*engine, job, service, account, bytes);
    const auto came = co_await std::move(ended);
    if (!came)
        co_return std::unique_ptr<JobEnd>();
    co_return end;
}

} // namespace

SecretServiceStore::SecretServiceStore(std::chrono::milliseconds jobTimeout) : m_jobTimeout(jobTimeout) {}

QCoro::Task<std::optional<QByteArray>> SecretServiceStore::read(QString service, QString account)
{
    const QByteArray none;
    const auto done = co_await finish(KeychainEngine::Read, service, account, none, m_jobTimeout);
    if (!done || !done->succeeded())
        co_return std::nullopt;
    co_return done->bytes();
}

QCoro::Task<bool> SecretServiceStore::save(QString service, QString account, QByteArray bytes)
{
    // The Secret Service replaces an item with the same attributes in place, so there is no
    // moment in which neither the old nor the new value exists: no deletion first.
    const auto done = co_await finish(KeychainEngine::Write, service, account, bytes, m_jobTimeout);
    co_return done && done->succeeded();
}

QCoro::Task<> SecretServiceStore::remove(QString service, QString account)
{
    const QByteArray none;
    co_await finish(KeychainEngine::Remove, service, account, none, m_jobTimeout);
}

} // namespace platform

#include "SecretServiceStore.moc"
