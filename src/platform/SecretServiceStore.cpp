#include "platform/SecretServiceStore.h"

#include <qt6keychain/keychain.h>

#include <QCoroSignal>

#include <memory>

namespace platform {

namespace {

struct LaterDeleter
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

template<class J>
using JobHandle = std::unique_ptr<J, LaterDeleter>;

// Starts `job` and waits for it to finish. Gives the finished job, or nothing after the
// time-out. A job cannot be stopped and its backend may still call back into it, so one that
// timed out is never deleted here: it deletes itself if it ever ends.
template<class J>
QCoro::Task<JobHandle<J>> finish(J *job, std::chrono::milliseconds timeout)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    QKeychain::Job *base = job;
    // qCoro connects when it is called, so the signal cannot be missed once the job starts.
    auto finished = qCoro(base, &QKeychain::Job::finished, timeout);
    job->start();
    const auto ended = co_await std::move(finished);
    if (!ended) {
        job->setAutoDelete(true);
        co_return JobHandle<J>();
    }
    co_return JobHandle<J>(job);
}

} // namespace

SecretServiceStore::SecretServiceStore(std::chrono::milliseconds jobTimeout) : m_jobTimeout(jobTimeout) {}

QCoro::Task<std::optional<QByteArray>> SecretServiceStore::read(QString service, QString account)
{
    auto *job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    const auto done = co_await finish(job, m_jobTimeout);
    if (!done || done->error() != QKeychain::NoError)
        co_return std::nullopt;
    co_return done->binaryData();
}

QCoro::Task<bool> SecretServiceStore::save(QString service, QString account, QByteArray bytes)
{
    // The Secret Service replaces an item with the same attributes in place, so there is no
    // moment in which neither the old nor the new value exists: no deletion first.
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setBinaryData(bytes);
    const auto done = co_await finish(job, m_jobTimeout);
    co_return done && done->error() == QKeychain::NoError;
}

QCoro::Task<> SecretServiceStore::remove(QString service, QString account)
{
    auto *job = new QKeychain::DeletePasswordJob(service);
    job->setKey(account);
    co_await finish(job, m_jobTimeout);
}

} // namespace platform
