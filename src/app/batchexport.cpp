#include "app/batchexport.h"

#include "app/bccommandline.h"
#include "common/bcappsettings.h"
#include "common/bclogging.h"
#include "common/bcplatformhelpers.h"
#include "common/bctextutils.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectinput.h"
#include "config/tscconfigobjectoutput.h"
#include "config/tscconfigobjectoutputitem.h"
#include "export/bcobjectexport.h"
#include "image/bcimagereaderwriter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QUnhandledException>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <new>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace batchexport {

void logError(const BcProgressSPtr &progress, const QString &message)
{
    if (progress)
        progress->logMessage(message);
}

// Restores the cursor however the export ends.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Whether the exception thrown is an allocation that failed, here or on a worker thread
// whose exception Qt's concurrent calls hand on wrapped.
bool isAllocationFailure(const std::exception_ptr &thrown)
{
    try {
        std::rethrow_exception(thrown);
    } catch (const std::bad_alloc &) {
        return true;
    } catch (const QUnhandledException &wrapped) {
        return wrapped.exception() && isAllocationFailure(wrapped.exception());
    } catch (...) {
        return false;
    }
}

// One entry of the batch. Memory that runs out anywhere in its load or export ends this
// entry with a message, not the whole program: what it held is freed on the way out, its
// previous output stays as it was (what announces an output is written last), and the
// next entry starts afresh.
int runBatchEntry(const QString &projectPath, const BcProgressSPtr &progress, const QString &inputPath, int options,
                  BcObjectProjectSPtr *kept)
{
    try {
        return batchExportProject(projectPath, progress, inputPath, options, kept);
    } catch (...) {
        if (!isAllocationFailure(std::current_exception()))
            throw;
    }
    if (kept)
        kept->reset();
    if (progress)
        progress->stop();
    logError(progress, QCoreApplication::translate("BatchProcessing", "There was not enough memory to export '%1'.")
                           .arg(QDir::toNativeSeparators(inputPath.isEmpty() ? projectPath : inputPath)));
    return BatchFailed;
}

// Makes the pages of a range present at once, written (Linux 5.14 and later).
#ifdef MADV_POPULATE_WRITE
constexpr int populateWrite = MADV_POPULATE_WRITE;
#else
constexpr int populateWrite = 23;
#endif

// How far the heap grows at a time beyond what is asked of it, in a batch run of a large
// project: each step is made present with one call.
constexpr int heapStep = 32 << 20;

// Where the heap's pages are known to be present up to: what the last step made present,
// or the heap's end when the run began.
uintptr_t heapPresentTo = 0;

// Makes the whole pages of [from, to) present with one call.
void makePresent(uintptr_t from, uintptr_t to)
{
    if (to > from)
        adviseWholePages(reinterpret_cast<void *>(from), qint64(to - from), sysconf(_SC_PAGESIZE), populateWrite);
}

// Every first touch of a page traps into the kernel, and in a virtual machine a trap costs
// many times the clearing of the page: for the million-cell grid that was a second of a
// four-second run. Once a project file has passed every check that can refuse it, a block
// of what its load will take beyond the file's bytes and their copy (both present by
// then), at most three times the file, is made present with one call and freed again;
// as the heap's top is not handed back while the entry runs, the load then builds in
// pages that are already there. Nothing is made present for a file that is refused. It
// never takes more than a quarter of the memory that is free, and a kernel without the
// call leaves the pages to be faulted in as before.
void makeHeapPresent(qint64 memory, qint64 fileBytes)
{
    const long page = sysconf(_SC_PAGESIZE);
    const long freePages = sysconf(_SC_AVPHYS_PAGES);
    if (page <= 0 || freePages <= 0 || fileBytes <= 0)
        return;
    const qint64 beyondFile = std::min(memory - 2 * fileBytes, 3 * fileBytes);
    const unsigned long long wanted =
        std::min<unsigned long long>(std::max<qint64>(beyondFile, 0),
                                     (unsigned long long)freePages * (unsigned long long)page / 4);
    if (wanted < (64ULL << 20) || wanted > std::numeric_limits<size_t>::max())
        return;
    void *block = std::malloc(size_t(wanted));
    if (!block)
        return;
    const uintptr_t end = uintptr_t(block) + uintptr_t(wanted);
    makePresent(uintptr_t(block), end);
    std::free(block);
    heapPresentTo = std::max(heapPresentTo, end);
}

// While a file is read and checked, what it builds (a million cells, before the reader
// knows whether the file will pass) grows the heap a padded step at a time; each new
// step is made present with one call as soon as it is seen, instead of a fault at the
// first touch of each of its pages. Nothing beyond the heap's own end is made present:
// what was not taken for the load is at most one step.
void makeHeapGrowthPresent()
{
    const auto end = uintptr_t(sbrk(0));
    if (end == uintptr_t(-1))
        return;
    if (heapPresentTo != 0)
        makePresent(heapPresentTo, end);
    heapPresentTo = end;
}

// What an entry freed, and what was made present for it, goes back to the system before
// the next entry: kept, it would be held while the next project loads, whatever that one
// takes.
void releaseFreedMemory()
{
    ::releaseFreedMemory();
    heapPresentTo = uintptr_t(sbrk(0));
}

} // namespace batchexport

// A batch run of a large project (a grid of up to a million cells, hundreds of thousands
// of hotspots) builds it in a process that has only just started: every page of that
// memory is faulted in and cleared by the kernel first, which was most of what the run
// cost beyond the same load in a process long under way. Such a run keeps what it frees
// for what comes next: a large block (the file's bytes once read, the list of cells once
// placed) was mapped for itself and handed back to the kernel when freed, and the memory
// that followed was faulted in afresh. Taken from the heap instead, and the heap's top
// not handed back before the entry ends, the freed block serves the cells: a fifth fewer
// pages are faulted in, for a peak a few percent higher. The C library's huge pages,
// which this run once asked for by starting itself again, cleared three times the time of
// the same memory in small pages on a busy machine (a huge page is found, and compacted,
// in memory the system has not touched lately), and are no longer asked for. The heap
// grows in steps of its own size, each made present at once as a load reads its file.
// What stays is the first touch of each new page from the program itself, which a virtual
// machine that shadows the guest's page tables charges as the program's own time (some
// five microseconds a page here, where a process long under way reuses its pages).
void prepareBatchMemory()
{
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    mallopt(M_TOP_PAD, batchexport::heapStep);
    batchexport::heapPresentTo = uintptr_t(sbrk(0));
    BcObjectProject::setLoadPreparation(batchexport::makeHeapPresent);
    BcObjectProject::setLoadGrowth(batchexport::makeHeapGrowthPresent);
}

BcExportStatus BcObjectExportRunner::exportOutput(const BcObjectProjectSPtr &project, TscConfigObjectOutputItem *item,
                                                  const BcProgressSPtr &asyncProgress)
{
    if (m_project.lock() != project || !m_claims) {
        m_project = project;
        m_claims = std::make_shared<BcOutputClaims>();
    }
    BcObjectExport exporter(project, item);
    exporter.outputGate().shareClaims(m_claims, project->absolutePath(item->filename(), true));
    const int result = exporter.exportOutput(item, asyncProgress);
    return exporter.status(result);
}

QStringList batchInputImages(const QString &folder)
{
    const QStringList suffixes = readableImageSuffixes();
    QStringList images;
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::Unsorted);
    // "frame_2" comes before "frame_10", or the turn would jump.
    std::sort(names.begin(), names.end(), naturalLess);
    const QDir dir(folder);
    for (const QString &name : std::as_const(names)) {
        if (suffixes.contains(QFileInfo(name).suffix().toLower()) && !name.contains(QLatin1String(".preview.")))
            images << dir.absoluteFilePath(name);
    }
    return images;
}

int batchExportProject(const QString &projectPath, const BcProgressSPtr &progress, const QString &inputPath,
                       int options, BcObjectProjectSPtr *kept)
{
    auto project = std::make_shared<BcObjectProject>();
    if (kept)
        *kept = project;
    if (project->load(projectPath, progress, QString()) != 0) {
        batchexport::logError(progress, QCoreApplication::translate("BatchProcessing", "The project '%1' cannot be loaded!")
                                            .arg(QDir::toNativeSeparators(projectPath)));
        return BatchFailed;
    }

    if (!inputPath.isEmpty()) {
        const QFileInfo input(inputPath);
        if (!input.isDir()) {
            batchexport::logError(progress, QCoreApplication::translate("BatchProcessing",
                                                                    "You need to provide a folder with images (%1)!")
                                                .arg(inputPath));
            return BatchFailed;
        }
        // However the folder is typed ("mug", "mug/", "mug/."), the project is named after it.
        const QString folder = QDir::cleanPath(input.absoluteFilePath());
        project->setFileName(QDir(folder).filePath(QFileInfo(folder).fileName() + QLatin1String(".tscr")));
        const QStringList images = batchInputImages(folder);
        const int cellCount = project->imageCount();
        if (images.size() != cellCount) {
            batchexport::logError(
                progress,
                QCoreApplication::translate(
                    "BatchProcessing",
                    "Number of images (%L1) in the folder '%3' doesn't match the number of images in the project (%L2)!")
                    .arg(images.size())
                    .arg(cellCount)
                    .arg(folder));
            return BatchFailed;
        }
        if (project->inputType() != 0) {
            project->setBaseFolder(folder);
        } else {
            for (int i = 0; i < cellCount; ++i) {
                if (const BcObjectImageSPtr cell = project->imageAt(i))
                    cell->fileName = images.at(i);
            }
        }
        // A new project made from the template: its placeholders become the texts of
        // this folder's project, as they do for a project made from a template in the window.
        project->expandUserdataPlaceholders();
    }

    if (options & BatchCreateProjectFile) {
        // Relative paths, so the written project still opens when the folder moves.
        if (project->save(project->fileName()) != 0) {
            batchexport::logError(progress, QCoreApplication::translate("BatchProcessing", "The project file '%1' cannot be written!")
                                                .arg(project->fileName()));
            return BatchFailed;
        }
    }
    if (options & BatchNoOutput)
        return BatchSucceeded;

    TscConfigObject *config = project->configuration();
    const QList<TscConfigObjectOutputItem *> outputs = config ? config->output->outputs : QList<TscConfigObjectOutputItem *>();
    int result = BatchSucceeded;
    batchexport::WaitCursor cursor;
    if (progress) {
        progress->start();
        progress->setMaximum(int(outputs.size()));
    }
    const std::shared_ptr<BcBatchOutputExporter> exporter = BcBatchOutputExporter::current();
    for (int i = 0; i < outputs.size(); ++i) {
        if (progress) {
            progress->setValue(i);
            if (progress->isCanceled()) {
                result = BatchCanceled;
                break;
            }
        }
        const BcProgressSPtr asyncProgress = progress ? progress->asyncProgress() : BcProgressSPtr();
        TscConfigObjectOutputItem *item = outputs.at(i);
        const QString fileName = item->filename();
        if (fileName.isEmpty())
            continue;
        const QString target = project->absolutePath(fileName, true);
        if (progress)
            progress->setLabel(QCoreApplication::translate("Main", "Exporting %1").arg(QFileInfo(target).fileName()));
        QCoreApplication::processEvents();
        const BcExportStatus status = exporter->exportOutput(project, item, asyncProgress);
        // What the output took from outside the project's folder is said on the console
        // beside the errors, whatever the result.
        for (const QString &note : status.notes)
            batchexport::logError(progress, note);
        if (status.succeeded()) {
            std::printf("%s\n", qPrintable(QDir::toNativeSeparators(target)));
            std::fflush(stdout);
        } else if (status.code == BcExport::Canceled) {
            result = BatchCanceled;
            break;
        } else {
            // The batch still writes the other outputs.
            batchexport::logError(progress, QCoreApplication::translate("BatchProcessing", "The output '%1' failed: %2")
                                                .arg(QDir::toNativeSeparators(target),
                                                     status.messages.join(QLatin1Char('\n'))));
            result = BatchFailed;
        }
    }
    if (progress)
        progress->stop();
    return result;
}

int runBatchEntries(const BcCommandLine &commandLine, const BcProgressSPtr &progress, BcObjectProjectSPtr *kept)
{
    const bool moviesAsFlash = BcAppSettings::moviesAsFlash.value();
    bool failed = false;
    for (const QString &entry : commandLine.files) {
        const QString suffix = QFileInfo(entry).suffix().toLower();
        if (suffix == QLatin1String("mov") && (commandLine.templatePath.isEmpty() || moviesAsFlash))
            continue;
        int result;
        if (kept && *kept) {
            kept->reset();
            batchexport::releaseFreedMemory();
        }
        if (suffix == QLatin1String("tscr")) {
            qCDebug(lcApp) << "Export All: " << entry;
            result = batchexport::runBatchEntry(entry, progress, QString(), commandLine.batchOptions, kept);
        } else {
            qCDebug(lcApp) << "Export All : Temp " << commandLine.templatePath;
            result = batchexport::runBatchEntry(commandLine.templatePath, progress, entry, commandLine.batchOptions, kept);
            qCDebug(lcApp) << "Result: " << result;
        }
        if (!kept)
            batchexport::releaseFreedMemory();
        if (result != BatchSucceeded)
            failed = true;
    }
    return failed ? 1 : 0;
}
