// The secret store keeps the cloud sign-in between runs only where the desktop has a
// secret service; without one nothing is kept, nothing is written to a plain file, and a
// read still answers (empty) so the sign-in simply starts over.
#include "testsupport/testsupport.h"
#include "cloud/bcsecretstore.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestSecretStore : public QObject
{
    Q_OBJECT

private slots:
    void memoryStoreAnswersLater();
    void withoutASecretServiceNothingIsKeptInTheClear();
};

void TestSecretStore::memoryStoreAnswersLater()
{
    BcMemorySecretStore store;
    store.write(QStringLiteral("token"), QStringLiteral("r1"));
    QString answer = QStringLiteral("unset");
    store.read(QStringLiteral("token"), [&](const QString &secret) { answer = secret; });
    QCOMPARE(answer, QStringLiteral("unset"));
    QTRY_COMPARE(answer, QStringLiteral("r1"));
    store.remove(QStringLiteral("token"));
    bool answered = false;
    store.read(QStringLiteral("token"), [&](const QString &secret) {
        answered = true;
        answer = secret;
    });
    QTRY_VERIFY(answered);
    QVERIFY(answer.isEmpty());
}

void TestSecretStore::withoutASecretServiceNothingIsKeptInTheClear()
{
    // A session bus address that leads nowhere stands for a desktop without a secret
    // service (the test machine may or may not run one).
    QTemporaryDir home;
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=") + home.filePath(QStringLiteral("nobus")).toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());

    BcKeychainSecretStore store(QStringLiteral("TurnscopeTest"));
    store.write(QStringLiteral("refresh"), QStringLiteral("secret-value-123"));
    bool answered = false;
    QString answer = QStringLiteral("unset");
    store.read(QStringLiteral("refresh"), [&](const QString &secret) {
        answered = true;
        answer = secret;
    });
    QTRY_VERIFY_WITH_TIMEOUT(answered, 60000);
    QVERIFY(answer.isEmpty());

    // No settings file anywhere below the temporary home holds the secret.
    QDirIterator files(home.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(!file.readAll().contains("secret-value-123"), qPrintable(file.fileName()));
    }
}

TURNSCOPE_TEST(TestSecretStore);
#include "tst_secretstore.moc"
