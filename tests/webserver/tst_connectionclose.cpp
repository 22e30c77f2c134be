// Connections that end while the preview server writes to them: the peer's reset must
// end that connection, never the program.
#include "testsupport/testsupport.h"
#include "webserver/bchttpserver.h"
#include "webservertest.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace WebServerTest;

namespace {

// The threads of this process that QThread named after the class they run.
QList<pid_t> threadsNamed(const QByteArray &name)
{
    QList<pid_t> found;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            found << pid_t(task.toInt());
    }
    return found;
}

// Asks for path with a small receive window, takes the first bytes of the answer and
// resets the connection while the rest is still being sent.
bool resetDuringAnswer(quint16 port, const QByteArray &path)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const int small = 4096;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const QByteArray request = "GET " + path + " HTTP/1.1\r\n" + hostHeader(port) + "\r\n";
    char first[1024];
    const bool answered = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
        && ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size()
        && ::recv(fd, first, sizeof first, 0) > 0;
    const linger reset{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(fd);
    return answered;
}

} // namespace

class TestConnectionClose : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void aBrokenPipeInAServingLoopEndsNothing();
    void clientsThatResetDuringALargeAnswerLeaveTheServerServing();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<BcHttpServer> m_server;
    quint16 m_port = 0;
};

void TestConnectionClose::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("large.bin")), QByteArray(16 * 1024 * 1024, 'L')));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("small.txt")), "small"));
    m_server.reset(startServer(2));
    QVERIFY(m_server);
    m_port = m_server->serverPort();
    QVERIFY(openProjectIn(m_server.get(), m_dir.path()));
    m_server->setPrefix(QStringLiteral("F"), QFileInfo(m_dir.path()).canonicalFilePath());
}

void TestConnectionClose::cleanupTestCase()
{
    m_server.reset();
}

void TestConnectionClose::aBrokenPipeInAServingLoopEndsNothing()
{
    // The kernel sends SIGPIPE to the thread whose write found the peer gone; a file goes
    // out with sendfile, which cannot ask for no signal.
    // A loop takes its name as it starts.
    QTRY_COMPARE_WITH_TIMEOUT(threadsNamed("BcHttpReactor").size(), 2, 30000);
    const QList<pid_t> loops = threadsNamed("BcHttpReactor");
    for (pid_t loop : loops)
        QCOMPARE(syscall(SYS_tgkill, getpid(), loop, SIGPIPE), 0L);
    const Reply reply = get(m_port, QStringLiteral("/F/small.txt"));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.body, QByteArray("small"));
}

void TestConnectionClose::clientsThatResetDuringALargeAnswerLeaveTheServerServing()
{
    for (int i = 0; i < 64; ++i)
        QVERIFY(resetDuringAnswer(m_port, "/F/large.bin"));
    const Reply reply = get(m_port, QStringLiteral("/F/small.txt"));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.body, QByteArray("small"));
}

TURNSCOPE_TEST(TestConnectionClose);
#include "tst_connectionclose.moc"
