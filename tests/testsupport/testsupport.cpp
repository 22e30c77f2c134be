/*
 * Gives tests golden file comparison, damaged inputs, file and tool lookup, process limits and
 * clients that leave replies unread. The limit classes change the whole process: the constructor
 * saves the old limit and the destructor puts it back, so overlapping ones must end in reverse
 * order. AddressSpaceLimit sets its limit from the current size, read through statusBytes() and
 * systemNumber(). SlowReaders connects and sends in its constructor, answered() looks without
 * closing, and finish() waits, closes the connections and reports one status for each client.
 */
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef TURNSCOPE_TEST_DATA
#define TURNSCOPE_TEST_DATA ""
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
// Clang reports sanitizers through __has_feature and GCC through __SANITIZE_ADDRESS__, so both are
// asked. The inner test is nested because a preprocessor without __has_feature could not parse it.
#define TESTSUPPORT_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TESTSUPPORT_SANITIZED 1
#endif

namespace TestSupport {

QString dataPath(const QString &sub)
{
    // The folder comes from the environment the runner sets up from the
    // executable's compile definition (see testmain.cpp).
    const QString base = qEnvironmentVariable("TURNSCOPE_TEST_DATA_DIR");
    return sub.isEmpty() ? base : base + QLatin1Char('/') + sub;
}

bool matchesGolden(const QByteArray &actual, const QString &goldenPath, QString *why)
{
    // In this mode the file is rewritten and true returned without a comparison, so such a run
    // says nothing about whether the output changed.
    if (qEnvironmentVariableIntValue("TURNSCOPE_REGENERATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(goldenPath).absolutePath());
        // QSaveFile replaces the target only on commit, so a failed write leaves the old golden
        // file whole.
        QSaveFile out(goldenPath);
        if (!out.open(QIODevice::WriteOnly) || out.write(actual) != actual.size() || !out.commit()) {
            *why = QStringLiteral("cannot write golden file %1").arg(goldenPath);
            return false;
        }
        return true;
    }
    QFile in(goldenPath);
    if (!in.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("golden file %1 is missing (run with TURNSCOPE_REGENERATE_GOLDEN=1)")
                   .arg(goldenPath);
        return false;
    }
    const QByteArray expected = in.readAll();
    if (expected == actual)
        return true;
    qsizetype i = 0;
    while (i < expected.size() && i < actual.size() && expected.at(i) == actual.at(i))
        ++i;
    const int line = expected.left(i).count('\n') + 1;
    const QString actualPath = QDir::temp().filePath(QFileInfo(goldenPath).fileName() + QStringLiteral(".actual"));
    QFile dump(actualPath);
    if (dump.open(QIODevice::WriteOnly))
        dump.write(actual);
    *why = QStringLiteral("differs from %1 at line %2:\n expected: %3\n actual:   %4\n(actual written to %5)")
               .arg(goldenPath)
               .arg(line)
               .arg(QString::fromUtf8(expected.mid(i, 80)), QString::fromUtf8(actual.mid(i, 80)), actualPath);
    return false;
}

void flipRandomBits(QByteArray &bytes, int flips, QRandomGenerator &random, quint32 span)
{
    for (int k = 0; k < flips; ++k) {
        // A span of 0 means the whole array. The index is not checked, so bytes must not be empty
        // and span must not exceed its size.
        const int at = int(random.bounded(span ? span : quint32(bytes.size())));
        // Flips one bit: 'A' (0x41) with bit 1 becomes 'C' (0x43). The same bit can be drawn twice
        // and flip back, so flips is an upper bound on the changed bits.
        bytes[at] = char(bytes.at(at) ^ (1 << random.bounded(8)));
    }
}

void appendMutations(QList<QByteArray> &inputs, const QByteArray &seed, int step, int copies, int flips,
                     QRandomGenerator &random, quint32 span)
{
    // Step must be positive or the loop does not end. A 10-byte seed with step 4 gives prefixes of
    // 0, 4 and 8 bytes; the whole seed is not added.
    for (int n = 0; n < seed.size(); n += step)
        inputs.append(seed.left(n));
    for (int i = 0; i < copies; ++i) {
        QByteArray copy = seed;
        flipRandomBits(copy, flips, random, span);
        inputs.append(copy);
    }
}

void appendCorpusFiles(QList<QByteArray> &inputs, const QString &folder)
{
    QDirIterator it(dataPath(folder), QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            inputs.append(file.readAll());
    }
}

qint64 stoppedReplyWireBound(qint64 limit)
{
    return limit + qint64(512) * 1024 * 1024;
}

bool makeSpecialFile(const QString &path, const QString &what)
{
    // Both kinds fail if the path already exists, and an unknown kind returns false. Reading the
    // "zero" link never reaches an end.
    if (what == QLatin1String("fifo"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    return what == QLatin1String("zero") && QFile::link(QStringLiteral("/dev/zero"), path);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // An unreadable file and an empty one both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool putFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray nestedXml(int depth, const QByteArray &tag, const QByteArray &inner)
{
    // Depth 2 with tag a and inner x gives "<a>\n<a>\nx</a></a>"; the newlines follow opening tags
    // only.
    const QByteArray open = '<' + tag + ">\n";
    const QByteArray close = "</" + tag + '>';
    QByteArray xml;
    xml.reserve((open.size() + close.size()) * depth + inner.size());
    for (int i = 0; i < depth; ++i)
        xml += open;
    xml += inner;
    for (int i = 0; i < depth; ++i)
        xml += close;
    return xml;
}

QString findNode()
{
    // Looked up once per process, so a later change of PATH is not noticed, even after an empty
    // result.
    static const QString program = QStandardPaths::findExecutable(QStringLiteral("node"));
    return program;
}

QString findChromium()
{
    const QString fromEnv = qEnvironmentVariable("TURNSCOPE_CHROMIUM");
    // A set variable rules out the search below: if it names no executable, the result is empty.
    if (!fromEnv.isEmpty())
        return QFileInfo(fromEnv).isExecutable() ? fromEnv : QString();
    for (const QString &name : {QStringLiteral("chromium"), QStringLiteral("chromium-browser")}) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

FileSizeLimit::FileSizeLimit(quint64 limit)
{
    // By default SIGXFSZ ends the process. Ignored, a write past the limit fails with an error the
    // tested code can handle, so this comes before the limit is set.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    m_previousSoft = previous.rlim_cur;
    m_previousHard = previous.rlim_max;
    rlimit next = previous;
    // Only the soft limit is lowered; an unprivileged process could not raise a lowered hard limit
    // again.
    next.rlim_cur = rlim_t(limit);
    m_active = setrlimit(RLIMIT_FSIZE, &next) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    const rlimit previous{rlim_t(m_previousSoft), rlim_t(m_previousHard)};
    // The limit goes back before the handler, so no write can meet the low limit with the signal
    // active again.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, m_previousHandler);
}

qint64 systemNumber(const QString &file, const QByteArray &key)
{
    QFile numbers(file);
    if (!numbers.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : numbers.readAll().split('\n')) {
        // The separator check keeps a key from matching a longer name, as "VmS" would match
        // "VmSize". From "VmSize:  1234 kB" the result is 1234.
        if (line.startsWith(key) && line.size() > key.size() && (line.at(key.size()) == ':' || line.at(key.size()) == ' '))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

qint64 statusBytes(const QByteArray &key)
{
    const qint64 kib = systemNumber(QStringLiteral("/proc/self/status"), key);
    return kib < 0 ? -1 : kib * 1024;
}

bool resetPeakMemory()
{
    QFile peak(QStringLiteral("/proc/self/clear_refs"));
    // The flush hands the byte to the kernel here, so a refused write shows in the return value.
    return peak.open(QIODevice::WriteOnly) && peak.write("5") == 1 && peak.flush();
}

qint64 addressSpaceNow()
{
    return statusBytes("VmSize");
}

AddressSpaceLimit::AddressSpaceLimit(qint64 margin)
{
#ifndef TESTSUPPORT_SANITIZED
    rlimit previous{};
    const qint64 now = addressSpaceNow();
    if (now <= 0 || getrlimit(RLIMIT_AS, &previous) != 0)
        return;
    m_previousSoft = qint64(previous.rlim_cur);
    m_previousHard = qint64(previous.rlim_max);
    rlimit next = previous;
    // The margin counts from the present size: with 300 MiB mapped and a margin of 100 MiB,
    // mappings beyond 400 MiB fail.
    next.rlim_cur = rlim_t(now + margin);
    // The kernel refuses a soft limit above the hard one, so no limit is set then.
    if (previous.rlim_max != RLIM_INFINITY && next.rlim_cur > previous.rlim_max)
        return;
    m_active = setrlimit(RLIMIT_AS, &next) == 0;
#else
    Q_UNUSED(margin);
#endif
}

AddressSpaceLimit::~AddressSpaceLimit()
{
    if (!m_active)
        return;
    const rlimit previous{rlim_t(m_previousSoft), rlim_t(m_previousHard)};
    setrlimit(RLIMIT_AS, &previous);
}

SlowReaders::SlowReaders(quint16 port, const QByteArray &request, int count)
{
    m_clients.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            break;
        // Set before connecting, so the window offered to the server stays this small.
        const int small = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // MSG_NOSIGNAL turns a connection closed by the server into an error instead of a SIGPIPE.
        // The first failure ends the loop, leaving fewer clients than asked for.
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
            || ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size()) {
            ::close(fd);
            break;
        }
        m_clients.push_back(Client{fd, -2});
    }
}

SlowReaders::~SlowReaders()
{
    for (const Client &client : m_clients) {
        if (client.fd >= 0)
            ::close(client.fd);
    }
}

// Returns true once the status is settled: -2 is still waiting, 0 ended with nothing to read, -1
// failed, and a positive number is the HTTP status.
bool SlowReaders::look(Client &client)
{
    char start[4096];
    // Peeking leaves the bytes queued, so the client stays slow and a head that arrives in pieces
    // is seen from its start each time.
    const ssize_t got = ::recv(client.fd, start, sizeof start, MSG_PEEK | MSG_DONTWAIT);
    if (got == 0) {
        client.status = 0;
        return true;
    }
    if (got < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return false;
        client.status = -1;
        return true;
    }
    const QByteArray head(start, int(got));
    if (!head.contains("\r\n\r\n"))
        return false;
    // "HTTP/1.1 200 OK": the number after the first space.
    client.status = head.mid(head.indexOf(' ') + 1, 3).toInt();
    return true;
}

int SlowReaders::answered()
{
    int known = 0;
    for (Client &client : m_clients) {
        if (client.status == -2)
            look(client);
        known += client.status > 0 ? 1 : 0;
    }
    return known;
}

QList<int> SlowReaders::finish(int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    const auto closeKnown = [this] {
        for (Client &client : m_clients) {
            if (client.fd >= 0 && client.status != -2) {
                ::close(client.fd);
                // Marks the socket as closed, so neither a later round nor the destructor closes
                // the number again.
                client.fd = -1;
            }
        }
    };
    for (;;) {
        for (Client &client : m_clients) {
            if (client.status == -2)
                look(client);
        }
        closeKnown();
        std::vector<pollfd> open;
        for (const Client &client : m_clients) {
            if (client.fd >= 0)
                open.push_back(pollfd{client.fd, POLLIN, 0});
        }
        // Checked after the first look, so even a limit of 0 collects replies that are already
        // there.
        const qint64 left = limitMs - clock.elapsed();
        if (open.empty() || left <= 0)
            break;
        ::poll(open.data(), nfds_t(open.size()), int(std::min<qint64>(left, 250)));
    }
    QList<int> statuses;
    for (Client &client : m_clients) {
        // Clients still waiting at the time limit count as failed, which also lets the last
        // closeKnown() close them.
        if (client.status == -2)
            client.status = -1;
        statuses << client.status;
    }
    closeKnown();
    return statuses;
}

} // namespace TestSupport
