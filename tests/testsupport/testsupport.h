// Shared test support: every tests/<folder>/tst_*.cpp registers its test class with
// TURNSCOPE_TEST(Class); one executable per folder runs them all, or with
// "-only <file stem>" the classes of one file (that is how CTest runs them).
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QRandomGenerator;

namespace TestSupport {

using Factory = std::function<QObject *()>;
int registerTest(const char *file, const char *name, Factory factory);

// Folder of this test folder's fixtures: tests/<folder>/data/<sub>.
QString dataPath(const QString &sub = QString());

// Compares bytes with a golden file. With TURNSCOPE_REGENERATE_GOLDEN=1 in the
// environment the golden file is rewritten instead and the comparison passes.
// On a mismatch, writes the actual bytes next to the build for inspection and
// returns false with a description of the first difference in *why.
bool matchesGolden(const QByteArray &actual, const QString &goldenPath, QString *why);

// The hostile-input corpus of a parser test. Flips that many random bits of the bytes,
// each at a random position below span (anywhere when span is 0).
void flipRandomBits(QByteArray &bytes, int flips, QRandomGenerator &random, quint32 span = 0);
// Appends the seed cut every step bytes, then copies of the seed with random bit flips.
// The same generator state gives the same corpus.
void appendMutations(QList<QByteArray> &inputs, const QByteArray &seed, int step, int copies, int flips,
                     QRandomGenerator &random, quint32 span = 0);
// Appends every readable file of the fixture folder (see dataPath).
void appendCorpusFiles(QList<QByteArray> &inputs, const QString &folder);

// An XML document of depth elements named tag, each inside the one before and each start
// tag on a line of its own (so the line of the deepest one is depth), around inner.
QByteArray nestedXml(int depth, const QByteArray &tag = "a", const QByteArray &inner = QByteArray());

// The bytes of the file at path; empty when it cannot be read.
QByteArray fileBytes(const QString &path);
// Writes bytes to the file at path, making its folder; false when it could not.
bool putFile(const QString &path, const QByteArray &bytes);

// The most a reply stopped at its limit may have taken from the wire. Past the limit,
// Qt's network thread goes on taking in from its socket until the main thread has seen
// the limit passed and its abort has reached that thread; on a loaded machine that wait
// was seen to let up to 190 MB through, beside the kernel's socket buffers (up to 32 MiB
// on loopback). So the bound is wide: it tells a reply let go soon after its limit from
// one read on to its end, which runs to gigabytes.
qint64 stoppedReplyWireBound(qint64 limit);

// Puts at path what no reader of outside files may wait on or read to its end: "fifo" a
// FIFO, "zero" a link to /dev/zero. False when it could not be made.
bool makeSpecialFile(const QString &path, const QString &what);

// The programs that check generated scripts; an empty path when missing, and the test
// skips. TURNSCOPE_CHROMIUM names a browser of one's own.
QString findNode();
QString findChromium();

// Files may not grow beyond limit bytes while it lives, the way a full disk stops them
// (writes fail with an error instead of a signal).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(quint64 limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool isActive() const { return m_active; }

private:
    quint64 m_previousSoft = 0;
    quint64 m_previousHard = 0;
    void (*m_previousHandler)(int) = nullptr;
    bool m_active = false;
};

// A line of /proc/self/status in bytes ("VmRSS", "VmHWM", "VmSize"), -1 when it is not there.
qint64 statusBytes(const QByteArray &key);
// The number after key ("key: 12 kB", "key 12") in a file of the system's (/proc), or -1.
qint64 systemNumber(const QString &file, const QByteArray &key);
// Sets the process's peak resident memory ("VmHWM") to what it holds now; false when the
// system cannot.
bool resetPeakMemory();

// The address space this process uses now, in bytes; -1 when it cannot be read.
qint64 addressSpaceNow();

// While it lives, the process may take only margin more address space than it has: what
// would hold more ends with std::bad_alloc, or a thread that cannot start. Not active in
// a sanitized build, whose shadow memory takes more than any margin.
class AddressSpaceLimit
{
public:
    explicit AddressSpaceLimit(qint64 margin);
    ~AddressSpaceLimit();
    AddressSpaceLimit(const AddressSpaceLimit &) = delete;
    AddressSpaceLimit &operator=(const AddressSpaceLimit &) = delete;
    bool isActive() const { return m_active; }

private:
    qint64 m_previousSoft = 0;
    qint64 m_previousHard = 0;
    bool m_active = false;
};

// Clients of a server on this machine's loopback address that each send one request and
// then read nothing of the answer: each takes a few kilobytes into its socket, so the
// server's writes to it stall as they would to a client that stopped reading.
class SlowReaders
{
public:
    // Connects count clients to port and sends request on each; count() tells how many
    // got that far.
    SlowReaders(quint16 port, const QByteArray &request, int count);
    ~SlowReaders();
    SlowReaders(const SlowReaders &) = delete;
    SlowReaders &operator=(const SlowReaders &) = delete;

    int count() const { return int(m_clients.size()); }
    // How many have the status line and headers of an answer waiting, looked at without
    // taking them from their sockets.
    int answered();
    // Waits, up to limitMs, for each client's end: the status of its answer (the client
    // then closes at once, so the server's place for it comes free), 0 for a connection
    // the server closed cleanly without a word, -1 for one reset or still silent at the
    // limit. The clients answered already close first.
    QList<int> finish(int limitMs);

private:
    struct Client
    {
        int fd = -1;
        int status = -2;
    };
    // Looks at what waits on the client; true once its end is known.
    static bool look(Client &client);

    std::vector<Client> m_clients;
};

} // namespace TestSupport

#define TURNSCOPE_TEST(Class)                                                                   \
    static const int turnscope_test_registration_##Class =                                     \
        TestSupport::registerTest(__FILE__, #Class, [] { return static_cast<QObject *>(new Class); })

#define TURNSCOPE_COMPARE_GOLDEN(actual, path)                                                  \
    do {                                                                                        \
        QString turnscopeWhy;                                                                   \
        if (!TestSupport::matchesGolden((actual), (path), &turnscopeWhy))                       \
            QFAIL(qPrintable(turnscopeWhy));                                                    \
    } while (false)
