/*
 * Runs QtKeychain jobs behind a table of function pointers that the exported function hands out.
 * start() returns a Running as the job's handle, and whichever comes first, the job's end or
 * forget(), cuts the connection and frees it. A handle must therefore not be passed to forget()
 * once its end has been told.
 */
#include "platform/KeychainEngine.h"

#include "platform/EngineExport.h"

#include <qt6keychain/keychain.h>

#include <QObject>

namespace platform {

namespace {

// A job under way and the one connection that tells its end.
struct Running
{
    QMetaObject::Connection told;
};

void *start(KeychainEngine::Job kind, const QString &service, const QString &account, const QByteArray &bytes,
            KeychainEngine::Ended *ended, void *context)
{
    QKeychain::Job *job = nullptr;
    if (kind == KeychainEngine::Read) {
        job = new QKeychain::ReadPasswordJob(service);
    } else if (kind == KeychainEngine::Write) {
        auto *write = new QKeychain::WritePasswordJob(service);
        write->setBinaryData(bytes);
        job = write;
    } else {
        job = new QKeychain::DeletePasswordJob(service);
    }
    job->setKey(account);
    job->setInsecureFallback(false);
    // The job deletes itself once it has ended, also one that was forgotten.
    job->setAutoDelete(true);
    // On the heap because the handler needs it before connect() has returned the connection it is
    // to hold.
    auto *running = new Running;
    running->told =
        QObject::connect(job, &QKeychain::Job::finished, job, [running, ended, context](QKeychain::Job *finished) {
            // The handle is gone before `ended` runs, so the callback must not forget this job.
            QObject::disconnect(running->told);
            delete running;
            const bool succeeded = finished->error() == QKeychain::NoError;
            const auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished);
            // A failed read and an empty secret both give empty bytes; only `succeeded` tells them
            // apart.
            ended(context, succeeded, succeeded && read ? read->binaryData() : QByteArray());
        });
    job->start();
    return running;
}

void forget(void *job)
{
    auto *running = static_cast<Running *>(job);
    QObject::disconnect(running->told);
    delete running;
}

const KeychainEngine engine{
    .start = &start,
    .forget = &forget,
};

} // namespace

} // namespace platform

KX_ENGINE_EXPORT const platform::KeychainEngine *kx_keychain_engine()
{
    return &platform::engine;
}
