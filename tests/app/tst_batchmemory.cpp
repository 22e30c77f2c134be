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
#include <QtConcurrent>
#include <QtTest>

#include <new>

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
};

TURNSCOPE_TEST(TestBatchMemory);
#include "tst_batchmemory.moc"
