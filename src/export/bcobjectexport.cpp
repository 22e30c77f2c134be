#include "export/bcobjectexport.h"

#include "common/boundary/bcbeneathlock.h"
#include "common/boundary/bcexportrecord.h"
#include "common/boundary/bcownfolders.h"
#include "common/boundary/bcoutputbudget.h"
#include "common/outputfilelist.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectoutputhtmlcss.h"
#include "export/bchtmlobject.h"
#include "export/bcxmlvrobject.h"
#include "project/bcprojectbasefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <utility>

BcObjectExport::BcObjectExport(const BcObjectProjectSPtr &project, TscConfigObjectOutputItem *output)
    : BcExport(project)
    , m_objectProject(project)
    , m_output(output)
{
}

BcObjectExport::~BcObjectExport() = default;

QObject *BcObjectExport::configurationRoot()
{
    const BcObjectProjectSPtr project = m_objectProject.lock();
    return project ? project->configuration() : nullptr;
}

QObject *BcObjectExport::outputItem()
{
    return m_output.data();
}

QString BcObjectExport::templateName()
{
    return m_output && m_output->html ? m_output->html->htmlTemplate()
                                      : QStringLiteral("normal.bct");
}

QString BcObjectExport::outputFileName()
{
    return m_output && m_output->html ? m_output->html->filename()
                                      : QStringLiteral("output/index.html");
}

void BcObjectExport::fileWritten(const QString &path)
{
    if (!m_output)
        return;
    if (!m_output->fileList)
        m_output->fileList = std::make_shared<OutputFileList>();
    m_output->fileList->addFile(path, QString());
}

void BcObjectExport::values(QVariantMap &map)
{
    if (!m_output || !m_output->html)
        return;
    const QVariantMap stored = m_output->html->values();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        map.insert(it.key(), it.value());
}

QStringList BcObjectExport::announcedFiles(const BcObjectProject &project, TscConfigObjectOutputItem *output, bool package)
{
    QStringList files;
    if (!output)
        return files;
    files << BcXmlVrObject::outputPathOf(project, output->filename());
    if (!package && (!output->html || output->html->enabled()))
        files << BcXmlVrObject::outputPathOf(project, output->html ? output->html->filename()
                                                                   : QStringLiteral("output/index.html"));
    files.removeAll(QString());
    return files;
}

bool BcObjectExport::refusesAnnouncedFiles(const BcObjectProject &project)
{
    // The files a browser reads first are known before anything is written: a file of
    // the user's in the place of one of them stops the export before it begins.
    const QStringList files = announcedFiles(project, m_output, !packageFileName.isEmpty());
    for (const QString &file : files)
        outputGate().addOutputFolder(QFileInfo(file).absolutePath());
    bool refused = !mayWriteAll(files);
    // The package is one more output, never in the program's own folders: refused before
    // its folder is made.
    const QString package = packageFileName.isEmpty() ? QString() : project.absolutePath(packageFileName, true);
    const QString own = package.isEmpty() ? QString() : BcOwnFolders::holding(package);
    if (!own.isEmpty()) {
        addError(BcOwnFolders::refusalMessage(package, own));
        refused = true;
    }
    if (refused)
        showErrors();
    return refused;
}

bool BcObjectExport::writeHeldOutput()
{
    if (!m_writer)
        return true;
    m_writer->writeHeldFiles();
    for (qsizetype i = m_heldErrors; i < m_writer->errors.size(); ++i)
        addError(m_writer->errors.at(i));
    m_heldErrors = m_writer->errors.size();
    for (const QString &consequence : std::exchange(m_writer->consequences, {}))
        addConsequence(consequence);
    return !m_writer->keptPreviousOutput();
}

namespace bcobjectexport {

// Removes the folders below folder that hold nothing but empty folders, deepest first,
// beneath its descriptor; whether folder is empty now.
bool removeEmptyFoldersBelow(const BcBeneathFolder &folder)
{
    QStringList folders;
    QStringList files;
    folder.list(&folders, &files);
    bool empty = files.isEmpty();
    for (const QString &name : std::as_const(folders)) {
        const BcBeneathFolder below = folder.folder(name);
        if (below.isOpen() && removeEmptyFoldersBelow(below) && folder.removeEmptyFolder(name))
            continue;
        empty = false;
    }
    return empty;
}

} // namespace bcobjectexport

BcObjectExport::FolderLocks::~FolderLocks()
{
    locks.clear();
    // A folder the export made and then wrote nothing into goes; after a failed export
    // with the tile folders and the like it made below it for files it then discarded.
    // One swapped in under the name meanwhile is someone else's, empty or not.
    for (const auto &[path, folder] : std::as_const(madeFolders)) {
        if (!folder.isStillNamed(path))
            continue;
        if (failed)
            bcobjectexport::removeEmptyFoldersBelow(folder);
        QDir().rmdir(path);
    }
}

bool BcObjectExport::lockOutputFolders(const BcObjectProject &project)
{
    m_folderLocks = std::make_unique<FolderLocks>();
    // Each output folder is opened once, here, before anything is written: every write of
    // the export goes beneath that descriptor. Two exports into one folder would mix their
    // files and records: the second waits for nothing and says who is in its way.
    QStringList folders;
    for (const QString &file : announcedFiles(project, m_output, false)) {
        const QString folder = QFileInfo(file).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    for (const QString &folder : std::as_const(folders)) {
        const bool there = QFileInfo(folder).isDir() || QFileInfo(folder).isSymLink();
        QString error;
        const bool held = outputGate().addOutputFolder(folder, &error);
        const BcBeneathFolder opened = outputGate().heldFolder(folder);
        if (!there && held)
            m_folderLocks->madeFolders.append({QFileInfo(folder).absoluteFilePath(), opened});
        if (!held) {
            addError(error);
            showErrors();
            return false;
        }
        // Made, held and removed beneath the folder the export opened: a running export may
        // take long; a lock whose process has ended is taken over.
        auto lock = std::make_unique<BcBeneathLock>();
        const BcBeneathLock::Status locked = lock->lock(opened, exportLockFileName());
        if (locked != BcBeneathLock::Locked) {
            addError(locked == BcBeneathLock::Busy
                         ? QCoreApplication::translate("Export", "Another export is writing the folder '%1'")
                               .arg(QDir::toNativeSeparators(folder))
                         : QCoreApplication::translate("Export", "Cannot write into the output folder '%1'")
                               .arg(QDir::toNativeSeparators(folder)));
            showErrors();
            return false;
        }
        m_folderLocks->locks.push_back(std::move(lock));
        // An export killed while it put its files in place is completed before this one
        // looks at what is there.
        outputGate().completeInterruptedCommit(folder);
    }
    return true;
}

int BcObjectExport::exportOutput(TscConfigObjectOutputItem *output, BcProgressSPtr progress)
{
    auto *html5 = qobject_cast<TscConfigObjectOutputHtmlCss *>(output);
    if (!html5)
        return NotHtml5;
    return exportHtml5(html5, progress);
}

int BcObjectExport::exportHtml5(TscConfigObjectOutputItem *output, BcProgressSPtr progress)
{
    const BcObjectProjectSPtr project = m_objectProject.lock();
    auto *html5 = qobject_cast<TscConfigObjectOutputHtmlCss *>(output);
    if (!project)
        return ProjectGone;
    if (!html5)
        return NotHtml5;
    m_output = output;
    if (progress) {
        progress->setLabel(QCoreApplication::translate("BcObjectExport", "HTML5 export"));
        progress->start();
        progress->setMaximum(project->columnCount() * project->rowCount() * project->stateCount() + 10);
    }
    QVariantMap templateValues;
    int result = Done;
    // Everything the export reads on this thread, and the project it was loaded from, set
    // what it may write; its script writer's temporary files and its template count too.
    const BcOutputBudget::Scope budgetScope(&outputBudget());
    outputBudget().addInput(project->fileName());
    const bool page = !output->html || output->html->enabled();
    // Every output path, photo and file of the export is found from the base folder:
    // one the document may not name stops it before anything is made there.
    const QString baseRefusal = baseFolderRefusal(*project);
    if (!baseRefusal.isEmpty()) {
        addError(baseRefusal);
        showErrors();
        if (progress)
            progress->stop();
        return FinishedWithErrors;
    }
    {
        m_writer = std::make_unique<BcHtmlObject>(project, html5, &templateValues);
        BcHtmlObject &writer = *m_writer;
        writer.outputGate = &outputGate();
        writer.holdLastFiles = page;
        if (!lockOutputFolders(*project) || refusesAnnouncedFiles(*project)) {
            m_writer.reset();
            if (progress)
                progress->stop();
            return FinishedWithErrors;
        }
        // Until the export has written everything, the previous output stays whole and
        // served: every file is written beside its target and put in place at the end,
        // and nothing is removed before.
        outputGate().beginStaging();
        outputGate().setPart(writerPart());
        const int run = writer.run(progress);
        // What passed the budget is named first: the files refused after it follow from it.
        if (outputBudget().exceeded())
            addError(outputBudget().refusal());
        for (const QString &error : std::as_const(writer.errors))
            addError(error);
        for (const QString &consequence : std::exchange(writer.consequences, {}))
            addConsequence(consequence);
        for (const QString &note : std::as_const(writer.notes))
            addNote(note);
        m_heldErrors = writer.errors.size();
        if (run == BcXmlVrObject::RunNoImageSize)
            result = NoImageSize;
        else if (run == BcXmlVrObject::RunNoConfigurationFile)
            result = NoConfigurationFile;
        else if (run != 0)
            result = ProjectGone;
        else if (progress && progress->isCanceled())
            // Half an output is no result: no page is written, and nothing opens or
            // publishes it as if the export had finished.
            result = Canceled;
        else if (writer.keptPreviousOutput())
            // Its tiles or media could not all be written: the previous page stays with
            // the previous configuration it announces.
            result = FinishedWithErrors;
    }
    if (result == Done && page) {
        if (progress)
            progress->setLabel(QCoreApplication::translate("BcObjectExport", "HTML file"));
        // The template's files go first, then what the writer held back, then the page.
        result = runExport(QStringLiteral("html5"), templateValues, progress);
    }
    if (result == Done && errors().isEmpty()) {
        QString commitError;
        if (!outputGate().commitStaged(&commitError)) {
            addError(commitError);
        } else {
            outputPlaced();
            // Tiles of the previous export this one no longer lists (a smaller grid,
            // fewer levels) go once the new ones are in place, as far as the records
            // prove them the export's own.
            QStringList removeErrors;
            if (const auto isStale = m_writer ? m_writer->staleTileTest() : std::function<bool(const QString &)>())
                outputGate().removeStale(isStale, &removeErrors);
            for (const QString &error : std::as_const(removeErrors))
                addError(error);
        }
    } else {
        // A failed export leaves the previous output as it was: what it staged goes.
        outputGate().discardStaged();
    }
    m_writer.reset();
    if (progress)
        progress->stop();
    QString recordError;
    if (!outputGate().writeRecords(&recordError))
        addError(recordError);
    // A folder renamed or replaced by a link while the export ran (its record written
    // last) got nothing under its name: that is said, and the export is no success.
    for (const QString &message : outputGate().foldersNoLongerNamed())
        addError(message);
    // Held until the page and the records are written.
    if (m_folderLocks)
        m_folderLocks->failed = result != Done || !errors().isEmpty();
    m_folderLocks.reset();
    // Problems are shown once, together, and never pass for success.
    if (!errors().isEmpty()) {
        showErrors();
        if (result == Done)
            result = FinishedWithErrors;
    }
    return result;
}
