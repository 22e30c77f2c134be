// The HTTPS side: a key pair of this installation, made once and kept private, and a
// TLS connection served with it.
#include "testsupport/testsupport.h"
#include "webserver/bchttpserver.h"
#include "webserver/bcsslmaterial.h"
#include "webservertest.h"

#include <QFile>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TestSslMaterial : public QObject
{
    Q_OBJECT

private slots:
    void theFirstStartMakesAPrivatePair();
    void aPairInTheFolderWins();
    void aBrokenPairIsReported();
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
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
    QCOMPARE(certificate.subjectInfo(QSslCertificate::CommonName), QStringList{QStringLiteral("localhost")});
    QCOMPARE(key.algorithm(), QSsl::Rsa);
    QVERIFY(certificate.expiryDate() > QDateTime::currentDateTimeUtc().addYears(1));

    // Another installation makes another pair.
    QTemporaryDir other;
    QSslCertificate otherCertificate;
    QSslKey otherKey;
    QVERIFY(BcSslMaterial::loadOrCreate(other.filePath(QStringLiteral("sslserver")), &otherCertificate, &otherKey, &why));
    QVERIFY(otherKey.toPem() != key.toPem());
}

void TestSslMaterial::aPairInTheFolderWins()
{
    QTemporaryDir made, user;
    QSslCertificate certificate;
    QSslKey key;
    QString why;
    QVERIFY(BcSslMaterial::create(made.path(), &why));
    QVERIFY(QFile::copy(made.filePath(QStringLiteral("cert.pem")), user.filePath(QStringLiteral("cert.pem"))));
    QVERIFY(QFile::copy(made.filePath(QStringLiteral("key.pem")), user.filePath(QStringLiteral("key.pem"))));
    QVERIFY(BcSslMaterial::loadOrCreate(user.path(), &certificate, &key, &why));
    QFile original(made.filePath(QStringLiteral("cert.pem")));
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(certificate.toPem(), QSslCertificate(original.readAll()).toPem());
}

void TestSslMaterial::aBrokenPairIsReported()
{
    QTemporaryDir dir;
    QVERIFY(WebServerTest::writeFile(dir.filePath(QStringLiteral("cert.pem")), "not a certificate"));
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

void TestSslMaterial::servesOverTls()
{
    if (!QSslSocket::supportsSsl())
        QSKIP("no TLS back end");
    BcHttpServer server;
    server.setUseSsl(true);
    QString why;
    QVERIFY2(server.loadSslMaterial(&why), qPrintable(why));
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    QByteArray raw;
    QVERIFY(WebServerTest::runAside([&] {
        QSslSocket socket;
        socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.connectToHostEncrypted(QStringLiteral("localhost"), port);
        if (!socket.waitForEncrypted(30000))
            return;
        socket.write("GET / HTTP/1.1\r\nHost: localhost:" + QByteArray::number(port) + "\r\nConnection: close\r\n\r\n");
        while (socket.waitForReadyRead(30000) || socket.bytesAvailable())
            raw += socket.readAll();
    }));
    const WebServerTest::Reply reply = WebServerTest::parse(raw, false);
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.body.contains("No prefixes found."));
}

TURNSCOPE_TEST(TestSslMaterial);
#include "tst_sslmaterial.moc"
