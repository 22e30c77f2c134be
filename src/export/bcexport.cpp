#include "export/bcexport.h"

#include "common/boundary/bccontainedpath.h"
#include "common/bcerrorsummary.h"
#include "common/bcexception.h"
#include "common/boundary/bcoutputname.h"
#include "common/boundary/bcownfolders.h"
#include "common/boundary/bcoutsidefile.h"
#include "common/boundary/bcsavefile.h"
#include "export/bcfolderutils.h"
#include "export/bczipentryinfo.h"
#include "export/htmltemplate.h"
#include "webserver/bchttpfilecache.h"
#include "webserver/bchttppackage.h"
#include "project/bcprojectmessagesink.h"
#include "webserver/bcwebserverdialog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <zlib.h>

#include <algorithm>


namespace bcexport {

// A root no package entry may leave; it never exists, so names are checked by their text.
const QString packageRoot = QStringLiteral("/.turnscope-package-root");

// The entry name a template asked for, by its place in the package: "out/../skin.js" is
// the skin.js at the package's top. Empty when even its place lies outside the package.
QString packageEntryName(const QString &name, QString *why)
{
    const QString clean = QDir::cleanPath(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')));
    const QString contained = containedPath(packageRoot, clean, why);
    return contained.isEmpty() ? QString() : contained.mid(packageRoot.size() + 1);
}

// Files compressed in their own format: deflated again they shrink by a few percent at
// most, and every reader, the preview server among them, would have to unpack them
// instead of sending them straight from the package.
bool isCompressedAlready(const QString &name)
{
    static const QSet<QString> suffixes{
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),   QStringLiteral("webp"), QStringLiteral("gif"),
        QStringLiteral("avif"), QStringLiteral("mp4"),  QStringLiteral("m4v"),   QStringLiteral("mov"),  QStringLiteral("webm"),
        QStringLiteral("ogv"),  QStringLiteral("mp3"),  QStringLiteral("m4a"),   QStringLiteral("aac"),  QStringLiteral("ogg"),
        QStringLiteral("oga"),  QStringLiteral("opus"), QStringLiteral("flac"),  QStringLiteral("woff"), QStringLiteral("woff2"),
        QStringLiteral("svgz"), QStringLiteral("gz"),   QStringLiteral("zip"),   QStringLiteral("bcpkg"), QStringLiteral("7z")};
    return suffixes.contains(QFileInfo(name).suffix().toLower());
}

bool needsUtf8Flag(const QString &name)
{
    for (const QChar c : name) {
        if (c.unicode() > 0x7f)
            return true;
    }
    return false;
}

// What the package written before holds under a name: its time, size and checksum.
struct PackedMember
{
    QDateTime time;
    quint64 size = 0;
    quint32 crc = 0;
};

// What the package written before holds, read as the preview server reads a package,
// within the same limits of its central directory. False, with why, when it asks for more
// than they allow: no package an export writes does, so that file is not the export's own.
// A file that is no package at all holds nothing to compare with.
bool packedMembers(const QString &packageFile, QHash<QString, PackedMember> *members, QString *why)
{
    members->clear();
    QFile file;
    BcHttpFileCache::Identity identity;
    if (!QFileInfo(packageFile).isFile() || BcOutsideFile::openRegular(&file, packageFile) != BcOutsideFile::Read
        || !BcHttpFileCache::identify(file.handle(), &identity))
        return true;
    const std::shared_ptr<BcHttpPackage> package = BcHttpPackage::read(file.handle(), identity);
    if (!package || package->isBeyondLimits()) {
        *why = package ? package->error() : QStringLiteral("central directory too large");
        return false;
    }
    members->reserve(package->memberCount());
    for (int i = 0; i < package->memberCount(); ++i) {
        const BcHttpPackage::Member &member = package->member(i);
        // Its time as written, in the time of day the entries of a package carry.
        members->insert(member.name, PackedMember{package->stamp(member).modified.toLocalTime(), member.size, member.crc});
    }
    return true;
}

} // namespace bcexport

BcExport::BcExport(const BcProjectSPtr &project)
    : m_project(project)
{
    m_outputGate.setBudget(&m_outputBudget);
}

BcExport::~BcExport() = default;

BcExportStatus BcExport::status(int result) const
{
    BcExportStatus status{result, m_errors + m_consequences, m_notes};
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

QString BcExport::writerPart()
{
    return QCoreApplication::translate("Export", "the output's images and files");
}

void BcExport::showErrors() const
{
    showErrorSummary(nullptr, m_errors, m_consequences);
}

void BcExport::outputPlaced() const
{
    if (!m_packageFile.isEmpty()) {
        const BcBeneathPlace place = m_outputGate.placeOf(m_packageFile);
        place.root().setMode(place.relative, 0644);
    }
    if (!m_pageFolder.isEmpty())
        BcWebServerDialog::reloadPagesOf(m_pageFolder);
}

bool BcExport::readTemplateSource(const QString &source, const QDir &templateDir, QByteArray *bytes, QDateTime *modified)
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
    // What its user keeps apart is not copied out, whichever of the folders holds it.
    const QString hidden = BcOwnFolders::keptApartRefusal(absolute, m_sourceFolders);
    if (!hidden.isEmpty()) {
        addError(hidden);
        return false;
    }
    if (!allowed) {
        addError(QCoreApplication::translate("Export", "The template may not read '%1': it lies outside the template and output folders.")
                     .arg(source));
        return false;
    }
    // A file this export writes (the skin and player scripts a package takes in) is read
    // as it will be once the export is in place.
    if (m_outputGate.readStaged(absolute, bytes)) {
        if (modified)
            *modified = QDateTime::currentDateTime();
        return true;
    }
    QString why;
    if (!BcOutsideFile::read(absolute, BcOutsideFile::TemplateSource, bytes, &why)) {
        addError(QCoreApplication::translate("Export", "Can not read from file '%1'").arg(absolute) + QStringLiteral(" (")
                 + why + QLatin1Char(')'));
        return false;
    }
    if (modified)
        *modified = QFileInfo(absolute).lastModified();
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
        std::unique_ptr<HtmlTemplateDocument> document(runHtmlTemplate(scripts.outputScript, values, project,
                                                                       configurationRoot(), outputItem(), pageFile,
                                                                       m_sourceFolders));
        if (document->zipOutput()) {
            // The package takes in the files held back: they are written first.
            m_outputGate.setPart(writerPart());
            result = writeHeldOutput() ? writePackage(project, *document, sourceDir, progress) : PageNotWritable;
        } else {
            result = writeFolder(*document, pageFile, sourceDir);
            // Pages of this output open in a browser show the new export, once it is in
            // place: the export that staged it reloads them when it puts it there.
            if (result == Done)
                m_pageFolder = QFileInfo(pageFile).absolutePath();
        }
    } catch (const BcException &exception) {
        if (m_outputBudget.exceeded()) {
            // A template that asked for more than the export may write: its call is
            // named with the export's other problems.
            addError(exception.message());
        } else {
            BcProjectMessageSink::instance().warning(nullptr, QCoreApplication::translate("BcExport", "Template Error"),
                                                     exception.message());
        }
        result = TemplateError;
    }
    if (m_outputBudget.exceeded() && result != TemplateError && !m_errors.contains(m_outputBudget.refusal()))
        addError(m_outputBudget.refusal());
    return result;
}

int BcExport::writePackage(const BcProjectSPtr &project, const HtmlTemplateDocument &document, const QDir &templateDir,
                           BcProgressSPtr progress)
{
    const QString zipName = QFileInfo(project->absolutePath(packageFileName.isEmpty() ? outputFileName() : packageFileName, true))
                                .absoluteFilePath();
    // The package's folder is held once, like any output folder: the package and what is
    // put beside it go beneath it.
    QString heldError;
    if (!m_outputGate.addOutputFolder(QFileInfo(zipName).absolutePath(), &heldError)) {
        addError(heldError);
        return PackageFailed;
    }
    // A package an export killed while it put its files in place is completed first.
    m_outputGate.completeInterruptedCommit(QFileInfo(zipName).absolutePath());
    m_outputGate.setPart(QCoreApplication::translate("Export", "the package"));
    const QList<HtmlTemplateFileEntry> &files = document.files();
    // Members are named by their place in the package; two names of one place are one
    // member, the later taking the earlier's place as a later addfile of the same name does.
    std::vector<std::pair<QString, const HtmlTemplateFileEntry *>> members;
    QString page;
    {
        QHash<QString, size_t> placed;
        bool refused = false;
        const auto placeOf = [&](const QString &entry) {
            QString why;
            const QString name = bcexport::packageEntryName(entry, &why);
            if (name.isEmpty()) {
                addError(QCoreApplication::translate("Export", "Refused the package entry '%1': %2").arg(entry, why));
                refused = true;
                return name;
            }
            // Unpacked, the package is a folder: its members follow the folder's rule.
            const QString nameRefused = outputNameRefusal(name);
            if (!nameRefused.isEmpty()) {
                addError(nameRefused);
                refused = true;
                return QString();
            }
            return name;
        };
        if (!document.zipDocumentName().isEmpty())
            page = placeOf(document.zipDocumentName());
        for (const HtmlTemplateFileEntry &entry : files) {
            const QString name = placeOf(entry.destination);
            if (name.isEmpty())
                continue;
            const auto at = placed.constFind(name);
            if (at != placed.cend()) {
                members[*at].second = &entry;
            } else {
                placed.insert(name, members.size());
                members.emplace_back(name, &entry);
            }
        }
        if (refused || !mayWriteAll({zipName})) {
            removeFilesBesidePackage(zipName, files, templateDir);
            return PackageFailed;
        }
    }
    // Each member carries its content's own time, as the files of a folder output keep
    // theirs: a file its source's, a text of the template's making the time the previous
    // package gave the same bytes. An unchanged export thus writes the same package,
    // which then stays as it is (nor is it published again).
    // A file beyond the limits of any package the export writes is not its own: it is
    // refused as any file of the user's, and replaced, its members unread, only when the
    // user agrees.
    QHash<QString, bcexport::PackedMember> previous;
    QString notOwn;
    if (!bcexport::packedMembers(zipName, &previous, &notOwn)) {
        m_outputGate.disown(zipName);
        if (!mayWriteAll({zipName})) {
            addError(QCoreApplication::translate("Export", "'%1' is no package this export wrote (%2).")
                         .arg(QDir::toNativeSeparators(zipName), notOwn));
            removeFilesBesidePackage(zipName, files, templateDir);
            return PackageFailed;
        }
    }
    const QDateTime exportTime = QDateTime::currentDateTime();
    if (progress) {
        progress->setLabel(QCoreApplication::translate("BcExport", "Creating package"));
        progress->setValue(0);
        progress->setMaximum(int(files.size()));
    }
    // Each member goes into a temporary file beside the package as soon as it is read, so
    // that the export holds one member at a time however large the package grows. The
    // temporary file replaces the package only when it is whole, so a failed export
    // leaves the previous package as it was; an unchanged one leaves it with its time.
    const auto writeMembers = [&](QIODevice *device) {
        QuaZip zip(device);
        zip.setAutoClose(false);
        zip.setDataDescriptorWritingEnabled(false);
        // Names are written as UTF-8; a package holding one beyond ASCII says so for its
        // members (general purpose bit 11), or readers take them for their old code page.
        // A package of ASCII names stays as it was written before.
        zip.setUtf8Enabled(bcexport::needsUtf8Flag(page)
                           || std::any_of(members.cbegin(), members.cend(),
                                          [](const auto &member) { return bcexport::needsUtf8Flag(member.first); }));
        if (!zip.open(QuaZip::mdCreate))
            return false;
        bool ok = true;
        auto writeEntry = [&](const QString &safe, const QByteArray &bytes, QDateTime time) {
            if (!time.isValid()) {
                const auto before = previous.constFind(safe);
                const bool same = before != previous.cend() && before->size == quint64(bytes.size())
                                  && before->crc == quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
                time = same ? before->time : exportTime;
            }
            const bool store = bcexport::isCompressedAlready(safe);
            QuaZipFile file(&zip);
            if (!file.open(QIODevice::WriteOnly, bcZipEntryInfo(safe, time), nullptr, 0, store ? 0 : Z_DEFLATED,
                           store ? 0 : Z_DEFAULT_COMPRESSION)
                || file.write(bytes) != bytes.size()) {
                ok = false;
            }
            file.close();
            if (file.getZipError() != ZIP_OK)
                ok = false;
        };
        if (!page.isEmpty())
            writeEntry(page, document.pageText().toUtf8(), QDateTime());
        for (const auto &[name, entry] : members) {
            if (progress)
                progress->increment();
            QByteArray bytes = entry->data;
            QDateTime time;
            // A package without one of its members is no package: the previous one stays.
            if (!entry->source.isEmpty() && !readTemplateSource(entry->source, templateDir, &bytes, &time))
                return false;
            writeEntry(name, bytes, time);
            if (!ok)
                return false;
        }
        zip.close();
        return ok && zip.getZipError() == ZIP_OK;
    };
    QString writeError;
    if (!m_outputGate.write(zipName, writeMembers, &writeError)) {
        addError(writeError.isEmpty() ? QCoreApplication::translate("Export", "Cannot write to file '%1'").arg(zipName) : writeError);
        removeFilesBesidePackage(zipName, files, templateDir);
        return PackageFailed;
    }
    m_packageFile = zipName;
    return Done;
}

void BcExport::removeFilesBesidePackage(const QString &zipName, const QList<HtmlTemplateFileEntry> &files,
                                        const QDir &templateDir)
{
    // What the export put beside the package only to take it in (the page's player and
    // skin script) goes with a package that failed; files of the user's stay, and so
    // does what lies in the output's own folders below.
    const QString folder = QFileInfo(zipName).absolutePath();
    for (const HtmlTemplateFileEntry &entry : files) {
        if (entry.source.isEmpty())
            continue;
        const QString source = QFileInfo(entry.source).isAbsolute() ? QDir::cleanPath(entry.source)
                                                                    : QDir::cleanPath(templateDir.absoluteFilePath(entry.source));
        const QFileInfo info(source);
        if (info.absolutePath() == folder && source != zipName && !m_outputGate.isUsersFile(source))
            m_outputGate.remove(source);
    }
}

bool BcExport::mayWriteAll(const QStringList &files)
{
    bool mayWrite = true;
    for (const QString &file : files) {
        QString refusal;
        if (!file.isEmpty() && !m_outputGate.mayWrite(file, &refusal)) {
            addError(refusal);
            mayWrite = false;
        }
    }
    return mayWrite;
}

int BcExport::writeFolder(const HtmlTemplateDocument &document, const QString &pageFile, const QDir &templateDir)
{
    // The page is what a browser reads first: it is written after the files it loads,
    // and not at all when one of them could not be written, so the previous page stays.
    const QString pageFolder = QFileInfo(pageFile).absolutePath();
    QString heldError;
    if (!m_outputGate.addOutputFolder(pageFolder, &heldError)) {
        addError(heldError);
        return PageNotWritable;
    }
    const QString templatePart = QCoreApplication::translate("Export", "a file of the template");
    const QString pagePart = QCoreApplication::translate("Export", "the page");
    // A file of the user's in the place of the page or one of its files, or a file another
    // part of this export writes, is refused before any of them is written.
    QStringList targets;
    for (const HtmlTemplateFileEntry &entry : document.files())
        targets << containedPath(pageFolder, entry.destination);
    m_outputGate.setPart(templatePart);
    bool mayWrite = mayWriteAll(targets);
    m_outputGate.setPart(pagePart);
    mayWrite = mayWriteAll({pageFile}) && mayWrite;
    if (targets.contains(QDir::cleanPath(pageFile))) {
        addError(QCoreApplication::translate("Export", "Refused to write '%1' as %2: the same export writes it as %3")
                     .arg(QDir::toNativeSeparators(pageFile), pagePart, templatePart));
        mayWrite = false;
    }
    if (!mayWrite)
        return PageNotWritable;
    // The template's files, the files the output's writer held back (configuration and
    // scripts) and the page are staged, and all put in place together only when every one
    // of them was made: a failed export leaves those of the previous one as they were.
    // The export stages all its output and puts these in place with the rest.
    m_outputGate.setPart(templatePart);
    bool filesWritten = true;
    for (const HtmlTemplateFileEntry &entry : document.files()) {
        QString why;
        const QString target = containedPath(pageFolder, entry.destination, &why);
        if (target.isEmpty()) {
            addError(QCoreApplication::translate("Export", "Refused to write '%1' outside the output folder: %2")
                         .arg(entry.destination, why));
            filesWritten = false;
            continue;
        }
        if (!entry.source.isEmpty()) {
            const QString source = QFileInfo(entry.source).isAbsolute() ? entry.source : templateDir.absoluteFilePath(entry.source);
            if (isSameFile(source, target)) {
                fileWritten(target);
                continue;
            }
            QByteArray bytes;
            if (!readTemplateSource(entry.source, templateDir, &bytes)) {
                filesWritten = false;
                continue;
            }
            QString refusal;
            if (!m_outputGate.writeWhole(target, bytes, &refusal)) {
                addError(refusal.isEmpty() ? QCoreApplication::translate("Export", "Cannot copy file '%1' to '%2'").arg(source, target)
                                           : refusal);
                filesWritten = false;
                continue;
            }
        } else {
            QString refusal;
            if (!m_outputGate.writeWhole(target, entry.data, &refusal)) {
                addError(refusal.isEmpty() ? QCoreApplication::translate("Export", "Cannot write to file '%1'").arg(target) : refusal);
                filesWritten = false;
                continue;
            }
        }
        fileWritten(target);
    }
    m_outputGate.setPart(writerPart());
    if (!filesWritten || !writeHeldOutput())
        return PageNotWritable;
    m_outputGate.setPart(pagePart);
    QString refusal;
    if (!m_outputGate.writeWhole(pageFile, document.pageText().toUtf8(), &refusal)) {
        addError(refusal.isEmpty() ? QCoreApplication::translate("Export", "Cannot write to file '%1'").arg(pageFile) : refusal);
        return PageNotWritable;
    }
    fileWritten(pageFile);
    return Done;
}
