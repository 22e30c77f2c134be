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
#include "image/bcimagecache.h"
#include "image/bcimagereaderwriter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUnhandledException>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <new>

#include <malloc.h>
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

// How far the heap grows at a time beyond what is asked of it, in a batch run of a large
// project.
constexpr int heapStep = 32 << 20;

// Where the heap has been advised up to: the end of the last range advised, or the heap's
// end when the run began.
uintptr_t heapAdvisedTo = 0;

// Grows the heap by a block of bytes, taken and freed again (the heap's top is not handed
// back while the entry runs), and advises the heap's new reach; what is later built there
// takes large pages as it touches them. Nothing is made present.
void growHeapAdvised(unsigned long long bytes)
{
    if (bytes > 0 && bytes < std::numeric_limits<size_t>::max()) {
        if (void *block = std::malloc(size_t(bytes)))
            std::free(block);
    }
    const auto end = uintptr_t(sbrk(0));
    if (end == uintptr_t(-1))
        return;
    if (heapAdvisedTo != 0 && end > heapAdvisedTo)
        adviseHugePages(reinterpret_cast<void *>(heapAdvisedTo), qint64(end - heapAdvisedTo));
    heapAdvisedTo = std::max(heapAdvisedTo, end);
}

// The first touch of each small page traps into the kernel, and on a virtual machine that
// keeps its own copy of the guest's page tables each page's first touch costs as much
// again, even for a page the kernel was asked to make present in advance: for the
// million-cell grid that was a fifth of the run. A large page takes one trap for 512 small
// ones. Once a project file has passed every check that can refuse it, the heap grows by
// what its load will take beyond the file's bytes and their copy (there by then), at most
// three times the file, advised for large pages before anything touches it. It never
// grows by more than a quarter of the memory that is free; nothing is made present, and a
// kernel without large pages serves small ones as before.
void adviseHeapForLoad(qint64 memory, qint64 fileBytes)
{
    const long page = sysconf(_SC_PAGESIZE);
    const long freePages = sysconf(_SC_AVPHYS_PAGES);
    if (page <= 0 || freePages <= 0 || fileBytes <= 0)
        return;
    const qint64 beyondFile = std::min(memory - 2 * fileBytes, 3 * fileBytes);
    const unsigned long long wanted =
        std::min<unsigned long long>(std::max<qint64>(beyondFile, 0),
                                     (unsigned long long)freePages * (unsigned long long)page / 4);
    if (wanted >= (64ULL << 20))
        growHeapAdvised(wanted);
}

// Before a project file's bytes are read (comingBytes, once the file has passed the checks
// before its read), the heap grows to take them, advised, so that the read writes them
// into large pages; while a file is read and checked, what it builds (a million cells,
// before the reader knows whether the file will pass) grows the heap a padded step at a
// time, and each new step is advised as soon as it is seen (comingBytes 0). What a step's
// first few thousand cells touched before that keeps its small pages.
void adviseHeapGrowth(qint64 comingBytes)
{
    growHeapAdvised(comingBytes > 0 ? (unsigned long long)comingBytes + 1 : 0);
}

// What an entry freed, and the heap it grew by, go back to the system before the next
// entry: kept, they would be held while the next project loads, whatever that one takes.
void releaseFreedMemory()
{
    ::releaseFreedMemory();
    heapAdvisedTo = uintptr_t(sbrk(0));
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
// pages are faulted in, for a peak a few percent higher. The heap grows in steps of its
// own size, and what a load grows it by is advised for large pages before it is touched
// (the C library's own large pages would have to be asked for before the process
// starts). A large page is cleared whole at its first touch: where the system has to
// find one in memory it has not used lately that costs more kernel time than the same
// memory in small pages, but far less than the small pages' traps.
void prepareBatchMemory()
{
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    mallopt(M_TOP_PAD, batchexport::heapStep);
    batchexport::heapAdvisedTo = uintptr_t(sbrk(0));
    BcObjectProject::setLoadPreparation(batchexport::adviseHeapForLoad);
    BcObjectProject::setLoadGrowth(batchexport::adviseHeapGrowth);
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

void endBatchProcess(int result)
{
    BcImageCache::instance().removeFile();
    QSettings().sync();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(result);
}
