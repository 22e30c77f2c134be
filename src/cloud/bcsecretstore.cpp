/*
 * Stores, reads and deletes secrets by key through QtKeychain, or in a hash in memory behind the
 * same interface. Keychain operations are jobs that run after the call has returned and delete
 * themselves when finished; a read answers through its callback, while a failed write is only
 * logged. The store in use is one process-wide pointer, filled on first request unless another
 * store was installed before.
 */
#include "cloud/bcsecretstore.h"

#include <QLoggingCategory>
#include <QMetaObject>

#include <qt6keychain/keychain.h>

Q_LOGGING_CATEGORY(lcSecretStore, "turnscope.cloud.secrets")

namespace {

// Returned by reference so that instance() and setInstance() work on the same pointer.
BcSecretStore *&installedStore()
{
    static BcSecretStore *store = nullptr;
    return store;
}

} // namespace

BcSecretStore::BcSecretStore(QObject *parent)
    : QObject(parent)
{
}

BcSecretStore *BcSecretStore::instance()
{
    if (!installedStore()) {
        // Made on first use and kept for the process, like the settings store.
        static BcKeychainSecretStore keychain(QStringLiteral("Turnscope"));
        installedStore() = &keychain;
    }
    return installedStore();
}

// Installing null makes the next instance() call go back to the keychain store.
void BcSecretStore::setInstance(BcSecretStore *store)
{
    installedStore() = store;
}

BcKeychainSecretStore::BcKeychainSecretStore(const QString &service, QObject *parent)
    : BcSecretStore(parent)
    , m_service(service)
{
}

void BcKeychainSecretStore::read(const QString &key, ReadDone done)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service, this);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    // With this as context, destroying the store before the job finishes means done is not called.
    // A missing entry is an ordinary answer and is not logged; other errors are, and both give an
    // empty text.
    connect(job, &QKeychain::Job::finished, this, [done = std::move(done), key](QKeychain::Job *finished) {
        auto *readJob = static_cast<QKeychain::ReadPasswordJob *>(finished);
        if (readJob->error() != QKeychain::NoError) {
            // The error text names the store's trouble, never the secret.
            if (readJob->error() != QKeychain::EntryNotFound)
                qCInfo(lcSecretStore) << "secret" << key << "not read:" << readJob->errorString();
            done(QString());
            return;
        }
        done(readJob->textData());
    });
    job->start();
}

void BcKeychainSecretStore::write(const QString &key, const QString &secret)
{
    auto *job = new QKeychain::WritePasswordJob(m_service, this);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(secret);
    connect(job, &QKeychain::Job::finished, this, [key](QKeychain::Job *finished) {
        if (finished->error() != QKeychain::NoError)
            qCInfo(lcSecretStore) << "secret" << key << "not kept:" << finished->errorString();
    });
    job->start();
}

void BcKeychainSecretStore::remove(const QString &key)
{
    auto *job = new QKeychain::DeletePasswordJob(m_service, this);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    job->start();
}

// The hash is looked up when the queued call runs, so a write made after read() but before the
// event loop continues is already seen.
void BcMemorySecretStore::read(const QString &key, ReadDone done)
{
    // Answered later, as the real store does, so callers cannot come to rely on a
    // synchronous answer.
    QMetaObject::invokeMethod(this, [this, key, done = std::move(done)] { done(secrets.value(key)); },
                              Qt::QueuedConnection);
}

void BcMemorySecretStore::write(const QString &key, const QString &secret)
{
    secrets.insert(key, secret);
}

void BcMemorySecretStore::remove(const QString &key)
{
    secrets.remove(key);
}
