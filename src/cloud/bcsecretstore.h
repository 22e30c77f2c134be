// Where the cloud sign-in keeps its refresh tokens between runs: the desktop's secret
// store, never the settings file. Reads are asynchronous because the secret store is a
// separate service; a machine without one keeps nothing and the user signs in again.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class BcSecretStore : public QObject
{
    Q_OBJECT
public:
    using ReadDone = std::function<void(const QString &secret)>;

    explicit BcSecretStore(QObject *parent = nullptr);

    // Calls done on this object's thread with the stored secret, or an empty text when
    // nothing is stored or the store cannot be reached.
    virtual void read(const QString &key, ReadDone done) = 0;
    virtual void write(const QString &key, const QString &secret) = 0;
    virtual void remove(const QString &key) = 0;

    // The store the application uses; the desktop's secret store unless a test or the
    // application installed another. The caller keeps ownership of what it installs.
    static BcSecretStore *instance();
    static void setInstance(BcSecretStore *store);
};

// The desktop's secret store (the Secret Service on Linux). Secrets never fall back to a
// plain file when the service is missing.
class BcKeychainSecretStore : public BcSecretStore
{
    Q_OBJECT
public:
    explicit BcKeychainSecretStore(const QString &service, QObject *parent = nullptr);

    void read(const QString &key, ReadDone done) override;
    void write(const QString &key, const QString &secret) override;
    void remove(const QString &key) override;

private:
    QString m_service;
};

// Secrets kept in memory for the run only; what tests install.
class BcMemorySecretStore : public BcSecretStore
{
    Q_OBJECT
public:
    using BcSecretStore::BcSecretStore;

    void read(const QString &key, ReadDone done) override;
    void write(const QString &key, const QString &secret) override;
    void remove(const QString &key) override;

    QHash<QString, QString> secrets;
};
