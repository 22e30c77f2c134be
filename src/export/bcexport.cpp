#include "export/bcexport.h"

#include "common/bccontainedpath.h"
#include "common/bcdialogrunner.h"
#include "common/bcerrorsummary.h"
#include "common/bcexception.h"
#include "common/bcsavefile.h"
#include "export/bcfolderutils.h"
#include "export/bczipentryinfo.h"
#include "export/htmltemplate.h"
#include "webserver/bcwebserverdialog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QBuffer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>


namespace bcexport {

// A root no package entry may leave; it never exists, so names are checked by their text.
const QString packageRoot = QStringLiteral("/.turnscope-package-root");

// The entry name a template asked for, or empty when it would leave the package's root.
QString packageEntryName(const QString &name, QString *why)
{
    const QString contained = containedPath(packageRoot, name, why);
    return contained.isEmpty() ? QString() : contained.mid(packageRoot.size() + 1);
}

} // namespace bcexport

BcExport::BcExport(const BcProjectSPtr &project)
    : m_project(project)
{
}

BcExport::~BcExport() = default;

BcExportStatus BcExport::status(int result) const
{
    BcExportStatus status{result, m_errors};
    if (result == Done || !status.messages.isEmpty())
        return status;
    switch (result) {
    case NotHtml5:
        status.messages << QCoreApplication::translate("Export", "The output is not an HTML5 output.");
        break;
    case ProjectGone:
        status.messages << QCoreApplication::translate("Export", "The project was closed during the export.");
        break;
    case Canceled:
        status.messages << QCoreApplication::translate("Export", "The export was cancelled.");
        break;
    default:
        status.messages << QCoreApplication::translate("Export", "The export failed (%1).").arg(result);
        break;
    }
    return status;
}

void BcExport::showErrors() const
{
    showErrorSummary(nullptr, m_errors);
}

bool BcExport::readTemplateSource(const QString &source, const QDir &templateDir, QByteArray *bytes)
{
    const QString absolute = QFileInfo(source).isAbsolute() ? QDir::cleanPath(source)
                                                            : QDir::cleanPath(templateDir.absoluteFilePath(source));
    bool allowed = false;
    for (const QString &folder : std::as_const(m_sourceFolders)) {
        if (!containedPath(folder, QDir(folder).relativeFilePath(absolute)).isEmpty()) {
            allowed = true;
            break;
        }
    }
    if (!allowed) {
        addError(QCoreApplication::translate("Export", "The template may not read '%1': it lies outside the template and output folders.")
                     .arg(source));
        return false;
    }
    QFile file(absolute);
    if (!file.open(QIODevice::ReadOnly)) {
        addError(QCoreApplication::translate("Export", "Can not read from file '%1'").arg(absolute));
        return false;
    }
    *bytes = file.readAll();
    return true;
}

int BcExport::runExport(const QString &templateSubFolder, QVariantMap values, BcProgressSPtr progress)
{
    const BcProjectSPtr project = m_project.lock();
    if (!project)
        return ProjectGone;
    const QDir templateDir = htmlTemplateDirectory(templateSubFolder);

    // Templates named plainly live in the template folder; names with placeholders are
    // the project's own.
    const QString name = templateName();
    QString templateFile;
    bool projectTemplate = false;
    if (name.contains(QLatin1Char('$'))) {
        templateFile = project->absolutePath(name, true);
        projectTemplate = true;
    } else {
        templateFile = containedPath(templateDir.absolutePath(), name);
    }
    // The built-in templates stand in for a template folder that has not been filled yet.
    auto inTemplateFolder = [&](const QString &file) {
        const QString installed = containedPath(templateDir.absolutePath(), file);
        const QString builtIn = QStringLiteral(":/resources/Turnscope/HtmlTemplates/%1/%2").arg(templateSubFolder, file);
        return (QFileInfo(installed).isFile() || !QFileInfo(builtIn).isFile()) ? installed : builtIn;
    };
    if (!packageFileName.isEmpty()) {
        QString package = templateFile;
        package.replace(QLatin1String(".bct"), QLatin1String("_bcpkg.bct"));
        templateFile = (!package.isEmpty() && QFileInfo(package).isFile()) ? package : inTemplateFolder(QStringLiteral("bcpkg.bct"));
        projectTemplate = projectTemplate && templateFile == package;
    } else if (templateFile.isEmpty() || !QFileInfo(templateFile).isFile()) {
        templateFile = inTemplateFolder(QStringLiteral("normal.bct"));
        projectTemplate = false;
    }
    HtmlTemplateScripts scripts;
    if (loadHtmlTemplate(scripts, templateFile) != 0)
        addError(QCoreApplication::translate("Export", "Can not read from file '%1'").arg(templateFile));

    const QDir sourceDir = QFileInfo(templateFile).absoluteDir();
    int result = Done;
    try {
        this->values(values);
        const QString pageFile = QFileInfo(project->absolutePath(outputFileName(), true)).absoluteFilePath();
        m_sourceFolders = QStringList{sourceDir.absolutePath(), templateDir.absolutePath(), QFileInfo(pageFile).absolutePath()};
        if (projectTemplate && !project->fileName().isEmpty())
            m_sourceFolders << QFileInfo(project->fileName()).absolutePath();
        std::unique_ptr<HtmlTemplateDocument> document(
            runHtmlTemplate(scripts.outputScript, values, project, configurationRoot(), outputItem(), pageFile));
        QDir().mkpath(QFileInfo(pageFile).absolutePath());
        if (document->zipOutput()) {
            result = writePackage(project, *document, sourceDir, progress);
        } else {
            result = writeFolder(*document, pageFile, sourceDir);
            // Pages of this output open in a browser show the new export.
            if (result == Done)
                BcWebServerDialog::reloadPagesOf(QFileInfo(pageFile).absolutePath());
        }
    } catch (const BcException &exception) {
        QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("BcExport", "Template Error"), exception.message(),
                        QMessageBox::Ok);
        BcDialogRunner::current()->run(&box);
        result = TemplateError;
    }
    return result;
}

int BcExport::writePackage(const BcProjectSPtr &project, const HtmlTemplateDocument &document, const QDir &templateDir,
                           BcProgressSPtr progress)
{
    const QString zipName = QFileInfo(project->absolutePath(packageFileName.isEmpty() ? outputFileName() : packageFileName, true))
                                .absoluteFilePath();
    QDir().mkpath(QFileInfo(zipName).absolutePath());
    // The package is built in memory and written whole, so a failed export never leaves
    // a broken package (nor destroys the previous one).
    QByteArray packageBytes;
    QBuffer buffer(&packageBytes);
    QuaZip zip(&buffer);
    zip.setDataDescriptorWritingEnabled(false);
    if (!zip.open(QuaZip::mdCreate)) {
        addError(QCoreApplication::translate("Export", "Cannot write to file '%1'").arg(zipName));
        return PackageFailed;
    }
    bool ok = true;
    auto writeEntry = [&](const QString &entry, const QByteArray &bytes) {
        QString why;
        const QString safe = bcexport::packageEntryName(entry, &why);
        if (safe.isEmpty()) {
            addError(QCoreApplication::translate("Export", "Refused the package entry '%1': %2").arg(entry, why));
            return;
        }
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, bcZipEntryInfo(safe), nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION)
            || file.write(bytes) != bytes.size()) {
            ok = false;
        }
        file.close();
        if (file.getZipError() != ZIP_OK)
            ok = false;
    };
    if (!document.zipDocumentName().isEmpty())
        writeEntry(document.zipDocumentName(), document.pageText().toUtf8());
    const QList<HtmlTemplateFileEntry> &files = document.files();
    if (progress) {
        progress->setLabel(QCoreApplication::translate("BcExport", "Creating package"));
        progress->setValue(0);
        progress->setMaximum(int(files.size()));
    }
    for (const HtmlTemplateFileEntry &entry : files) {
        if (progress)
            progress->increment();
        QByteArray bytes = entry.data;
        if (!entry.source.isEmpty() && !readTemplateSource(entry.source, templateDir, &bytes))
            continue;
        writeEntry(entry.destination, bytes);
    }
    zip.close();
    if (!ok || zip.getZipError() != ZIP_OK) {
        addError(QCoreApplication::translate("Export", "Cannot write to file '%1'").arg(zipName));
        return PackageFailed;
    }
    if (!writeFileWhole(zipName, packageBytes)) {
        addError(QCoreApplication::translate("Export", "Cannot write to file '%1'").arg(zipName));
        return PackageFailed;
    }
    QFile::setPermissions(zipName, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return Done;
}

int BcExport::writeFolder(const HtmlTemplateDocument &document, const QString &pageFile, const QDir &templateDir)
{
    // The page is what a browser reads first: it is written after the files it loads,
    // and not at all when one of them could not be written, so the previous page stays.
    bool filesWritten = true;
    const QString pageFolder = QFileInfo(pageFile).absolutePath();
    for (const HtmlTemplateFileEntry &entry : document.files()) {
        QString why;
        const QString target = containedPath(pageFolder, entry.destination, &why);
        if (target.isEmpty()) {
            addError(QCoreApplication::translate("Export", "Refused to write '%1' outside the output folder: %2")
                         .arg(entry.destination, why));
            continue;
        }
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!entry.source.isEmpty()) {
            const QString source = QFileInfo(entry.source).isAbsolute() ? entry.source : templateDir.absoluteFilePath(entry.source);
            if (isSameFile(source, target)) {
                fileWritten(target);
                continue;
            }
            QByteArray bytes;
            if (!readTemplateSource(entry.source, templateDir, &bytes))
                continue;
            if (!writeFileWhole(target, bytes)) {
                addError(QCoreApplication::translate("Export", "Cannot copy file '%1' to '%2'").arg(source, target));
                filesWritten = false;
                continue;
            }
        } else if (!writeFileWhole(target, entry.data)) {
            addError(QCoreApplication::translate("Export", "Cannot write to file '%1'").arg(target));
            filesWritten = false;
            continue;
        }
        fileWritten(target);
    }
    if (!filesWritten)
        return PageNotWritable;
    if (!writeFileWhole(pageFile, document.pageText().toUtf8())) {
        addError(QCoreApplication::translate("Export", "Cannot write to file '%1'").arg(pageFile));
        return PageNotWritable;
    }
    fileWritten(pageFile);
    return Done;
}
