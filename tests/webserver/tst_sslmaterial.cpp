// The HTTPS side: a key pair of this installation, made once and kept private, and a
// TLS connection served with it.
#include "testsupport/testsupport.h"
#include "webserver/bchttpserver.h"
#include "webserver/bcsslmaterial.h"
#include "webservertest.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Checks the files BcSslMaterial keeps in a folder, and one HTTPS request answered with such a
// pair. The file tests build a temporary folder, call loadOrCreate or prefixSecret on it, and then
// look at both what was returned and what lies on disk. The last test loads the pair into a server
// and fetches a page through an encrypted socket.
class TestSslMaterial : public QObject
{
    Q_OBJECT

private slots:
    void theFirstStartMakesAPrivatePair();
    void aPairInTheFolderWins();
    void aBrokenPairIsReported();
    void aSecretThatIsNotTheProgramsOwnIsMadeAnew_data();
    void aSecretThatIsNotTheProgramsOwnIsMadeAnew();
    void servesOverTls();
};

void TestSslMaterial::theFirstStartMakesAPrivatePair()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("sslserver"));
    QSslCertificate certificate;
    QSslKey key;
    QString why;
    QVERIFY2(BcSslMaterial::loadOrCreate(folder, &certificate, &key, &why), qPrintable(why));
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(folder + QStringLiteral("/key.pem")).constData(), &info), 0);
    // The mask drops the bits for the file's type; 0600 is read and write for the owner alone.
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
    QCOMPARE(certificate.subjectInfo(QSslCertificate::CommonName), QStringList{QStringLiteral("localhost")});
    QCOMPARE(key.algorithm(), QSsl::Rsa);
    QVERIFY(certificate.expiryDate() > QDateTime::currentDateTimeUtc().addYears(1));

    // Another installation makes another pair.
    QTemporaryDir other;
    QSslCertificate otherCertificate;
    QSslKey otherKey;
    QVERIFY(BcSslMaterial::loadOrCreate(other.filePath(QStringLiteral("sslserver")), &otherCertificate, &otherKey, &why));
    // The keys are compared, not the certificates: two certificates could differ in their dates or
    // serial numbers and still share one key.
    QVERIFY(otherKey.toPem() != key.toPem());
}

void TestSslMaterial::aPairInTheFolderWins()
{
    QTemporaryDir made, user;
    QSslCertificate certificate;
    QSslKey key;
    QString why;
    // The pair is made in one folder and copied into another, so loadOrCreate meets files it did
    // not write there itself.
    QVERIFY(BcSslMaterial::create(made.path(), &why));
    QVERIFY(QFile::copy(made.filePath(QStringLiteral("cert.pem")), user.filePath(QStringLiteral("cert.pem"))));
    QVERIFY(QFile::copy(made.filePath(QStringLiteral("key.pem")), user.filePath(QStringLiteral("key.pem"))));
    QVERIFY(BcSslMaterial::loadOrCreate(user.path(), &certificate, &key, &why));
    QFile original(made.filePath(QStringLiteral("cert.pem")));
    QVERIFY(original.open(QIODevice::ReadOnly));
    // Both sides pass through QSslCertificate, so a mere difference in PEM layout cannot fail the
    // comparison.
    QCOMPARE(certificate.toPem(), QSslCertificate(original.readAll()).toPem());
}

void TestSslMaterial::aBrokenPairIsReported()
{
    QTemporaryDir dir;
    QVERIFY(WebServerTest::writeFile(dir.filePath(QStringLiteral("cert.pem")), "not a certificate"));
    QVERIFY(WebServerTest::writeFile(dir.filePath(QStringLiteral("key.pem")), "not a key"));
    // The user's own files, private as a pair must be: used, not replaced.
    for (const char *name : {"cert.pem", "key.pem"})
        QVERIFY(::chmod(QFile::encodeName(dir.filePath(QLatin1String(name))).constData(), 0600) == 0);
    QSslCertificate certificate;
    QSslKey key;
    QString why;
    QVERIFY(!BcSslMaterial::loadOrCreate(dir.path(), &certificate, &key, &why));
    QVERIFY(!why.isEmpty());
    // Nothing of the user's was replaced.
    QFile file(dir.filePath(QStringLiteral("cert.pem")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("not a certificate"));
}

void TestSslMaterial::aSecretThatIsNotTheProgramsOwnIsMadeAnew_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("what");
    // Three names times three kinds of fault give nine rows.
    for (const char *name : {"cert.pem", "key.pem", "prefix.secret"}) {
        QTest::newRow(QByteArray(name) + " that others may read") << name << "readable";
        QTest::newRow(QByteArray(name) + " that is a link") << name << "link";
        QTest::newRow(QByteArray(name) + " that is a FIFO") << name << "fifo";
    }
}

// Found: a template planted the server's secret and key pair, readable by all, and the
// server used them, so its prefixes could be worked out beforehand.
void TestSslMaterial::aSecretThatIsNotTheProgramsOwnIsMadeAnew()
{
    QFETCH(QString, name);
    QFETCH(QString, what);
    QTemporaryDir dir;
    // A sound pair and secret, as an attacker who knows them would plant them.
    const QString planted = dir.filePath(QStringLiteral("planted"));
    const QString folder = dir.filePath(QStringLiteral("sslserver"));
    QString why;
    QVERIFY(BcSslMaterial::create(planted, &why));
    // 32 bytes is the size expected of a secret below, so a wrong length cannot be the reason for
    // turning this one down.
    QVERIFY(WebServerTest::writeFile(planted + QStringLiteral("/prefix.secret"), QByteArray(32, 'k')));
    for (const char *file : {"cert.pem", "key.pem", "prefix.secret"}) {
        const QString from = planted + QLatin1Char('/') + QLatin1String(file);
        // Set before the copy, because QFile::copy carries permissions over: the two files a row
        // leaves alone arrive as 0600, and only the third is out of order.
        QVERIFY(::chmod(QFile::encodeName(from).constData(), 0600) == 0);
        QVERIFY(QDir().mkpath(folder) && QFile::copy(from, folder + QLatin1Char('/') + QLatin1String(file)));
    }
    const QString path = folder + QLatin1Char('/') + name;
    // Read before the file goes: the bytes are written back in the readable row and compared with
    // the new content in all rows.
    const QByteArray plantedBytes = TestSupport::fileBytes(path);
    QVERIFY(QFile::remove(path));
    if (what == QLatin1String("readable")) {
        QVERIFY(WebServerTest::writeFile(path, plantedBytes));
        // The mode of a newly written file depends on the umask, so it is set outright.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
    } else if (what == QLatin1String("link")) {
        // The link's target is a regular file with mode 0600, so being a link is the only thing
        // wrong with it.
        QVERIFY(QFile::link(planted + QLatin1Char('/') + name, path));
    } else {
        // With no writer at the other end, a plain blocking open of a FIFO for reading would hang
        // here.
        QVERIFY(TestSupport::makeSpecialFile(path, QStringLiteral("fifo")));
    }
    // Has to be registered before the call that warns. QTest also fails the test if the message
    // never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("was not used \\(.+\\): it is made anew")));
    // What the program uses now is not what was planted.
    if (name == QLatin1String("prefix.secret")) {
        const QByteArray used = BcSslMaterial::prefixSecret(folder);
        QCOMPARE(used.size(), 32);
        QVERIFY(used != plantedBytes);
    } else {
        QSslCertificate certificate;
        QSslKey key;
        QVERIFY2(BcSslMaterial::loadOrCreate(folder, &certificate, &key, &why), qPrintable(why));
        QVERIFY(!key.isNull() && !certificate.isNull());
        if (name == QLatin1String("cert.pem"))
            QVERIFY(certificate.toPem() != QSslCertificate(plantedBytes).toPem());
        else
            QVERIFY(key.toPem() != QSslKey(plantedBytes, QSsl::Rsa).toPem());
    }
    struct stat info;
    // lstat looks at the link itself. stat would follow it to the planted file, which is regular
    // and 0600, and a link left in place would pass.
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &info), 0);
    QVERIFY(S_ISREG(info.st_mode));
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
    // What a link led to is left as it was.
    QCOMPARE(TestSupport::fileBytes(planted + QLatin1Char('/') + name), plantedBytes);
}

void TestSslMaterial::servesOverTls()
{
    if (!QSslSocket::supportsSsl())
        QSKIP("no TLS back end");
    BcHttpServer server;
    server.setUseSsl(true);
    QString why;
    QVERIFY2(server.loadSslMaterial(&why), qPrintable(why));
    // Port 0 lets the system choose a free port, which is read back from the server.
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    QByteArray raw;
    // The client blocks in its waitFor calls while the server needs to go on handling events. raw
    // is filled through the reference and read after runAside has returned.
    QVERIFY(WebServerTest::runAside([&] {
        QSslSocket socket;
        // No authority known to the client has signed this pair, so verification would end the
        // handshake.
        socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.connectToHostEncrypted(QStringLiteral("localhost"), port);
        if (!socket.waitForEncrypted(30000))
            return;
        socket.write("GET / HTTP/1.1\r\nHost: localhost:" + QByteArray::number(port) + "\r\nConnection: close\r\n\r\n");
        // bytesAvailable keeps the loop alive for data that came in before the wait. The request's
        // Connection: close lets the server end the connection, which ends the loop.
        while (socket.waitForReadyRead(30000) || socket.bytesAvailable())
            raw += socket.readAll();
    }));
    const WebServerTest::Reply reply = WebServerTest::parse(raw, false);
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.body.contains("No prefixes found."));
}

TURNSCOPE_TEST(TestSslMaterial);
#include "tst_sslmaterial.moc"
