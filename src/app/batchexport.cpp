#include "app/batchexport.h"

#include "app/bccommandline.h"
#include "common/bcappsettings.h"
#include "common/bclogging.h"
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
#include <cstdio>
#include <exception>
#include <new>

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

} // namespace batchexport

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
        if (kept)
            kept->reset();
        if (suffix == QLatin1String("tscr")) {
            qCDebug(lcApp) << "Export All: " << entry;
            result = batchexport::runBatchEntry(entry, progress, QString(), commandLine.batchOptions, kept);
        } else {
            qCDebug(lcApp) << "Export All : Temp " << commandLine.templatePath;
            result = batchexport::runBatchEntry(commandLine.templatePath, progress, entry, commandLine.batchOptions, kept);
            qCDebug(lcApp) << "Result: " << result;
        }
        if (result != BatchSucceeded)
            failed = true;
    }
    return failed ? 1 : 0;
}
