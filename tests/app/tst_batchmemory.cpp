// An allocation that fails anywhere in a batch entry, on the entry's own thread or on a
// worker thread of its export, ends that entry with a message naming it, and the run with
// exit code 1; the program goes on with the next entry instead of aborting. The exporter
// stands in for the export and runs out of memory where the real one could.
#include "app/batchexport.h"
#include "app/bccommandline.h"
#include "config/bcenumerationtables.h"
#include "image/bcimage.h"
#include "image/bcimagethread.h"
#include "image/bcparallelpieces.h"

#include "testsupport/testsupport.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

#include <new>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class MemoryFault { InTheExport, InPoolPieces, InImageJobs, InConcurrentMap };

class OutOfMemoryJob : public BcImageThread
{
public:
    void work() override { throw std::bad_alloc(); }
};

// Runs out of memory at its first call, where it is told to.
class OutOfMemoryExporter : public BcBatchOutputExporter
{
public:
    BcExportStatus exportOutput(const BcObjectProjectSPtr &, TscConfigObjectOutputItem *, const BcProgressSPtr &) override
    {
        if (++calls == 1)
            runOutOfMemory();
        return BcExportStatus();
    }

    void runOutOfMemory() const
    {
        switch (fault) {
        case MemoryFault::InTheExport:
            throw std::bad_alloc();
        case MemoryFault::InPoolPieces: {
            BcParallelPieces pieces{BcProgressSPtr()};
            pieces.run(64, [](int) -> qint64 { throw std::bad_alloc(); });
            break;
        }
        case MemoryFault::InImageJobs: {
            QImage picture(16, 64, QImage::Format_RGB32);
            picture.fill(Qt::gray);
            BcImage source(picture);
            BcImage target(picture);
            runImageJobs(&source, &target, BcProgressSPtr(), [] { return std::make_unique<OutOfMemoryJob>(); });
            break;
        }
        case MemoryFault::InConcurrentMap: {
            QList<int> items(64);
            QtConcurrent::blockingMap(items, [](int &) { throw std::bad_alloc(); });
            break;
        }
        }
    }

    MemoryFault fault = MemoryFault::InTheExport;
    int calls = 0;
};

class MemoryMessages : public BcProgress
{
public:
    void logMessage(const QString &message) override { messages << message; }
    QStringList messages;
};

// One entry of a batch without outputs, in this process.
int runEntry(const QString &file)
{
    BcCommandLine commandLine;
    commandLine.batch = true;
    commandLine.batchOptions = BatchNoOutput;
    commandLine.files = QStringList{file};
    return runBatchEntries(commandLine, QSharedPointer<MemoryMessages>::create());
}

// What a batch takes, in a child process whose memory is readied as a batch run's is:
// the peak of an entry that is refused, and what is still held once an entry that loads
// has ended, each beyond what the process held before; -1 apiece where the system cannot
// tell or an entry did not end as it should.
struct BatchMemory
{
    qint64 refusedPeak = -1;
    qint64 heldAfter = -1;
    // The peak of the entry that loads, beyond what was held before it, and the page
    // faults it took.
    qint64 loadedPeak = -1;
    qint64 loadedFaults = -1;
    // The large pages the system could not find meanwhile (any process's).
    qint64 largePagesMissed = -1;
};

qint64 minorFaults()
{
    rusage usage{};
    return getrusage(RUSAGE_SELF, &usage) == 0 ? qint64(usage.ru_minflt) : -1;
}

BatchMemory measureBatch(const QString &refused, const QString &loaded)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        prepareBatchMemory();
        BatchMemory taken;
        malloc_trim(0);
        qint64 before = TestSupport::statusBytes("VmRSS");
        if (before > 0 && TestSupport::resetPeakMemory() && runEntry(refused) == 1)
            taken.refusedPeak = TestSupport::statusBytes("VmHWM") - before;
        before = TestSupport::statusBytes("VmRSS");
        const qint64 faultsBefore = minorFaults();
        const qint64 missedBefore = TestSupport::systemNumber(QStringLiteral("/proc/vmstat"), "thp_fault_fallback");
        if (before > 0 && TestSupport::resetPeakMemory() && runEntry(loaded) == 0) {
            taken.loadedFaults = minorFaults() - faultsBefore;
            const qint64 missedAfter = TestSupport::systemNumber(QStringLiteral("/proc/vmstat"), "thp_fault_fallback");
            taken.largePagesMissed = missedBefore < 0 || missedAfter < 0 ? -1 : missedAfter - missedBefore;
            taken.loadedPeak = TestSupport::statusBytes("VmHWM") - before;
            taken.heldAfter = TestSupport::statusBytes("VmRSS") - before;
        }
        [[maybe_unused]] const ssize_t written = ::write(ends[1], &taken, sizeof taken);
        ::_exit(0);
    }
    ::close(ends[1]);
    BatchMemory taken;
    if (::read(ends[0], &taken, sizeof taken) != ssize_t(sizeof taken))
        taken = BatchMemory();
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return taken;
}

// Whether the kernel serves memory advised for large pages with them.
bool largePagesOnAdvice()
{
    QFile setting(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (!setting.open(QIODevice::ReadOnly))
        return false;
    const QByteArray modes = setting.readAll();
    return modes.contains("[always]") || modes.contains("[madvise]");
}

// A grid of cells, each naming a photo of its own: its load takes several times its file.
QByteArray gridFile(int cells)
{
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<turnscopeconfig version=\"4.0.1a\"><object><input><columns>"
                       + QByteArray::number(cells) + "</columns><images>";
    for (int i = 0; i < cells; ++i) {
        bytes += "<image><orderid>" + QByteArray::number(i) + ",0,0,0</orderid><filename>images/shot_" + QByteArray::number(i)
                 + ".jpg</filename></image>";
    }
    return bytes + "</images></input></object></turnscopeconfig>\n";
}

} // namespace

Q_DECLARE_METATYPE(MemoryFault)

class TestBatchMemory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerEnumerationTables(); }

    void allocationFailureEndsTheEntry_data()
    {
        QTest::addColumn<MemoryFault>("fault");
        QTest::newRow("memory runs out in the export itself") << MemoryFault::InTheExport;
        QTest::newRow("memory runs out in a piece on a pool thread") << MemoryFault::InPoolPieces;
        QTest::newRow("memory runs out in an image job on the image pool") << MemoryFault::InImageJobs;
        QTest::newRow("memory runs out in a concurrent map") << MemoryFault::InConcurrentMap;
    }

    void allocationFailureEndsTheEntry()
    {
        QFETCH(MemoryFault, fault);
        auto exporter = std::make_shared<OutOfMemoryExporter>();
        exporter->fault = fault;
        const std::shared_ptr<BcBatchOutputExporter> previous = BcBatchOutputExporter::setCurrent(exporter);
        const QString project = TestSupport::dataPath(QStringLiteral("batch/template.tscr"));
        BcCommandLine commandLine;
        commandLine.batch = true;
        commandLine.files = QStringList{project, project};
        const QSharedPointer<MemoryMessages> progress = QSharedPointer<MemoryMessages>::create();
        const int exitCode = runBatchEntries(commandLine, progress);
        BcBatchOutputExporter::setCurrent(previous);
        QCOMPARE(exitCode, 1);
        // The first entry ended at its first output; the second wrote both of its own.
        QCOMPARE(exporter->calls, 3);
        QCOMPARE(progress->messages,
                 QStringList{QStringLiteral("There was not enough memory to export '%1'.").arg(QDir::toNativeSeparators(project))});
    }

    // Found as a batch run of a sparse 4 GiB file that took 5.8 GB before it refused it,
    // and a batch of two projects that held what it had made present for the first while
    // the second loaded. Nothing is taken for a file before it is taken, what an entry
    // took goes back before the next, and what a load takes comes in large pages (its
    // small pages' faults were a fifth of a large batch run).
    void nothingIsHeldForARefusedFileOrPastItsEntry()
    {
        QTemporaryDir dir;
        const QString sparse = dir.filePath(QStringLiteral("big.tscr"));
        {
            QFile file(sparse);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(qint64(4) << 30));
        }
        // A load of this grid takes more than the batch's least block.
        const QString grid = dir.filePath(QStringLiteral("grid.tscr"));
        QVERIFY(TestSupport::putFile(grid, gridFile(400000)));
        const BatchMemory taken = measureBatch(sparse, grid);
        QFile::remove(sparse);
        if (taken.refusedPeak < 0 && taken.heldAfter < 0)
            QSKIP("the system does not tell a process's memory");
        QVERIFY2(taken.refusedPeak >= 0 && taken.refusedPeak < (16 << 20), qPrintable(QString::number(taken.refusedPeak)));
        QVERIFY2(taken.heldAfter >= 0 && taken.heldAfter < (16 << 20), qPrintable(QString::number(taken.heldAfter)));
        // The load's memory is served in large pages where the system has them: a small
        // page each would take one fault per 4 KiB of the peak. Where the system found
        // none meanwhile (its memory in pieces), small ones serve and nothing is asked.
        if (taken.largePagesMissed > 0) {
            qWarning("The system could not give large pages %lld times during the load.", taken.largePagesMissed);
        } else if (largePagesOnAdvice()) {
            QVERIFY2(taken.loadedPeak > (64 << 20) && taken.loadedFaults >= 0
                         && taken.loadedFaults < taken.loadedPeak / 4096 / 4,
                     qPrintable(QStringLiteral("%1 faults for a peak of %2 bytes").arg(taken.loadedFaults).arg(taken.loadedPeak)));
        }
    }
};

TURNSCOPE_TEST(TestBatchMemory);
#include "tst_batchmemory.moc"
