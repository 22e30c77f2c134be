// The preview server under packages written to cost it much for a few bytes: a million
// names without a suffix, and many names over one member that unfolds a thousandfold.
#include "hostilepackages.h"
#include "testsupport/testsupport.h"
#include "webserver/bchttppackage.h"
#include "webserver/bchttpserver.h"
#include "webservertest.h"

#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using namespace WebServerTest;

namespace {

// What a thousandfold member unfolds to in these tests: far more than is ever unpacked
// whole, from some 64 KB.
const qint64 bombBytes = qint64(64) * 1024 * 1024;
const int bombNames = 200;

} // namespace

class TestHostilePackages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void namesWithoutASuffixAreServedWithTheirType();
    void aThousandfoldMemberIsSentAPieceAtATime_data();
    void aThousandfoldMemberIsSentAPieceAtATime();
    void manyRequestsForAThousandfoldMemberAreAllAnswered();
    void aMemberThatUnfoldsBeyondItsClaimIsRefused();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<BcHttpServer> m_server;
    quint16 m_port = 0;
};

void TestHostilePackages::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(HostilePackages::writeDeflateBomb(m_dir.filePath(QStringLiteral("bomb.bcpkg")), bombNames, bombBytes));
    QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("bomb.bcpkg"))).size() < bombBytes / 500);
    m_server.reset(startServer());
    QVERIFY(m_server);
    m_port = m_server->serverPort();
    QVERIFY(openProjectIn(m_server.get(), m_dir.path()));
    m_server->setPackage(QStringLiteral("Z"), m_dir.filePath(QStringLiteral("bomb.bcpkg")));
}

void TestHostilePackages::cleanupTestCase()
{
    m_server.reset();
}

void TestHostilePackages::namesWithoutASuffixAreServedWithTheirType()
{
    // Each name is its own kind: the index holds the names only, and a type is looked up
    // for the member asked for.
    const QString path = m_dir.filePath(QStringLiteral("names.bcpkg"));
    const int members = 100000;
    QVERIFY(HostilePackages::writeSuffixlessNames(path, members));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    BcHttpFileCache::Identity identity;
    QVERIFY(BcHttpFileCache::identify(file.handle(), &identity));
    const std::shared_ptr<BcHttpPackage> package = BcHttpPackage::read(file.handle(), identity);
    QVERIFY(package);
    QVERIFY2(package->error().isEmpty(), qPrintable(package->error()));
    QCOMPARE(package->memberCount(), members);

    m_server->setPackage(QStringLiteral("S"), path);
    for (const QString &name : {QStringLiteral("m0099999"), QStringLiteral("m0000007")}) {
        const Reply reply = get(m_port, QStringLiteral("/S/") + name);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, QByteArray("x"));
        QCOMPARE(reply.header(QStringLiteral("Content-Type")), QStringLiteral("application/octet-stream"));
    }
    QCOMPARE(get(m_port, QStringLiteral("/S/m0100000")).status, 404);
}

void TestHostilePackages::aThousandfoldMemberIsSentAPieceAtATime_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("range");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("length");
    QTest::newRow("the whole member") << "bomb000.bin" << "" << qint64(0) << bombBytes;
    QTest::newRow("its first bytes") << "bomb001.bin" << "bytes=0-99" << qint64(0) << qint64(100);
    QTest::newRow("its last bytes under another name") << "bomb199.bin" << "bytes=-100" << bombBytes - 100 << qint64(100);
    QTest::newRow("bytes from its middle") << "bomb100.bin" << "bytes=33554432-33620000" << qint64(33554432) << qint64(65569);
}

void TestHostilePackages::aThousandfoldMemberIsSentAPieceAtATime()
{
    QFETCH(QString, name);
    QFETCH(QString, range);
    QFETCH(qint64, first);
    QFETCH(qint64, length);
    const QStringList headers = range.isEmpty() ? QStringList() : QStringList{QStringLiteral("Range: ") + range};
    const Reply reply = get(m_port, QStringLiteral("/Z/") + name, headers);
    QCOMPARE(reply.status, range.isEmpty() ? 200 : 206);
    QCOMPARE(reply.header(QStringLiteral("Content-Length")).toLongLong(), length);
    QCOMPARE(qint64(reply.body.size()), length);
    QCOMPARE(reply.body.count('\0'), length);
    if (!range.isEmpty())
        QCOMPARE(reply.header(QStringLiteral("Content-Range")),
                 QStringLiteral("bytes %1-%2/%3").arg(first).arg(first + length - 1).arg(bombBytes));
    const Reply head = get(m_port, QStringLiteral("/Z/") + name, {}, true);
    QCOMPARE(head.header(QStringLiteral("Content-Length")).toLongLong(), bombBytes);
}

void TestHostilePackages::manyRequestsForAThousandfoldMemberAreAllAnswered()
{
    // A page of the package asks for many of its names at once.
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < 12; ++i) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        sockets.back()->connectToHost(QStringLiteral("127.0.0.1"), m_port);
    }
    for (const auto &socket : sockets)
        QVERIFY(socket->waitForConnected(30000));
    for (size_t i = 0; i < sockets.size(); ++i)
        sockets[i]->write("GET /Z/bomb" + QByteArray::number(int(i) * 16 + 3).rightJustified(3, '0')
                          + ".bin HTTP/1.1\r\n" + hostHeader(m_port) + "Range: bytes=-1024\r\n\r\n");
    for (const auto &socket : sockets) {
        QByteArray raw;
        QVERIFY(QTest::qWaitFor([&] {
            raw += socket->readAll();
            return parse(raw, false).body.size() >= 1024 || socket->state() != QAbstractSocket::ConnectedState;
        }, 120000));
        const Reply reply = parse(raw, false);
        QCOMPARE(reply.status, 206);
        QCOMPARE(reply.body, QByteArray(1024, '\0'));
    }
}

void TestHostilePackages::aMemberThatUnfoldsBeyondItsClaimIsRefused()
{
    // The central directory claims half of what the bytes unfold to: the member is damaged,
    // found so before any of it is sent, and never unfolds further than its claim.
    const QString source = m_dir.filePath(QStringLiteral("bomb.bcpkg"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4))
        qToLittleEndian<quint32>(quint32(bombBytes / 2), bytes.data() + at + 24);
    const QString path = m_dir.filePath(QStringLiteral("claims.bcpkg"));
    QVERIFY(writeFile(path, bytes));
    m_server->setPackage(QStringLiteral("C"), path);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Reply reply = get(m_port, QStringLiteral("/C/bomb007.bin"), {QStringLiteral("Range: bytes=0-9")});
        QCOMPARE(reply.status, 404);
        QVERIFY(reply.body.contains("cannot be read"));
    }
}

TURNSCOPE_TEST(TestHostilePackages);
#include "tst_hostilepackages.moc"
