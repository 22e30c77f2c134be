/*
 * Copies the files a project refers to into one target folder and rewrites the references held by
 * the project's copy, while paths are resolved through the source project. save() sets the order:
 * base folder check, three subfolders, images, hotspot files, project catalogues, then skins and
 * output assets. The hotspot pass has to precede the catalogues, because it fills the rename table
 * by which their texts are rewritten. Everything except catalogues goes through copyOnce(), whose
 * shared tables give one source one name and one copy per folder. A single file that cannot be
 * copied joins the failure list and the run goes on.
 */
#include "export/bcsaveassets.h"


#include "common/boundary/bccontainedpath.h"
#include "common/boundary/bcoutsidefile.h"
#include "common/boundary/bcsavefile.h"
#include "config/tscconfigobject.h"
#include "export/bcassetrules.h"
#include "export/bcfolderutils.h"
#include "export/translations/bctranslationsprocessor.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcprojectbasefolder.h"
#include "project/bcprojectmessagesink.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace bcsaveassets {

const QString imagesFolderName = QStringLiteral("objectimages");
const QString mediaFolderName = QStringLiteral("media");
const QString assetsFolderName = QStringLiteral("assets");
// Only these two kinds leave a translations folder; anything else in it, such as a compiled
// catalogue, stays behind.
const QStringList catalogueFilters = {QStringLiteral("*.po"), QStringLiteral("*.pot")};

// Brings different spellings of one file (through a link, or with "..") to the same key, so that
// it gets one name and one copy. The canonical path is empty for a file that does not exist; the
// absolute path then keeps the key usable.
QString sourceKey(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QString escapedCatalogueText(QString text)
{
    // Backslashes go first. For a"b this gives a\"b; with the quotes done first, the backslash
    // just added would be doubled and the quote would end the catalogue string early.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return text;
}

// The rules of an export's assets, with the target standing for the output.
BcAssetRules assetRules(const BcObjectProject &source, const QDir &target)
{
    return BcAssetRules(BcAssetRules::projectFolders(source), {target.absolutePath()});
}

// Any entry counts, hidden ones and subfolders included, not just catalogues. Callers use it to
// avoid making a translations folder for a missing or empty source.
bool holdsEntries(const QDir &folder)
{
    return folder.exists() && !folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty();
}

} // namespace bcsaveassets

using namespace bcsaveassets;

// Both projects are held weakly, so the caller has to keep them alive; the methods lock what they
// need again and give up when it is gone.
BcSaveAssets::BcSaveAssets(const BcObjectProjectSPtr &source, const BcObjectProjectSPtr &target)
    : m_source(source)
    , m_target(target)
{
}

BcSaveAssets::~BcSaveAssets() = default;

void BcSaveAssets::addFailure(const QString &path)
{
    // One source can fail for several folders or outputs; it is listed once, at the place of its
    // first failure.
    if (!m_failed.contains(path))
        m_failed << path;
}

QString BcSaveAssets::destinationName(const QDir &folder, const QString &source)
{
    // The line break keeps "/a" + "/b/c" apart from "/a/b" + "/c". copyOutputFiles() builds the
    // same key by hand to look into m_destinations, so a change of the format has to be made in
    // both places.
    const QString key = folder.absolutePath() + QLatin1Char('\n') + source;
    const auto known = m_destinations.constFind(key);
    if (known != m_destinations.constEnd())
        return known.value();

    // The name list numbers names the way output media are numbered; a name without a
    // suffix stands in it with the trailing dot that numbering gives such names.
    OutputFileList &names = m_names[folder.absolutePath()];
    const bool withoutSuffix = QFileInfo(source).suffix().isEmpty();
    const auto listed = [&](const QString &name) -> QString {
        return folder.filePath(withoutSuffix ? QString(name + QLatin1Char('.')) : name);
    };
    // With /p/a/photo.jpg and /p/b/photo.jpg, the first takes photo.jpg and the second finds it
    // listed and gets a numbered name. The test looks at names given in this run, so a file left
    // by an earlier run does not by itself push a source to another name, and Copy::Replace can
    // overwrite it.
    QString name = QFileInfo(source).fileName();
    if (names.files().contains(listed(name))) {
        name = names.uniqueFileName(source, folder);
        if (withoutSuffix && name.endsWith(QLatin1Char('.')))
            name.chop(1);
    }
    // The name is reserved before anything is copied and stays so if the copy fails, so a later
    // source cannot take it.
    names.addFile(listed(name), QString());
    m_destinations.insert(key, name);
    return name;
}

bool BcSaveAssets::copyOnce(const QString &source, const QDir &folder, Copy mode, QString *copiedFile)
{
    const QFileInfo info(source);
    // The canonical path names ".." and "." by their real names, so nothing lands beside
    // the folder; only the file-system root has no name at all.
    const QString name = destinationName(folder, sourceKey(source));
    if (name.isEmpty()) {
        addFailure(info.absoluteFilePath());
        return false;
    }
    const QString destination = folder.filePath(name);
    // Filled before the copy is tried, so it names the destination even when the result is false;
    // callers have to look at the result.
    if (copiedFile)
        *copiedFile = destination;
    // A failure is remembered as well: the copy is not tried again, and later requests get the
    // same false.
    const auto done = m_copied.constFind(destination);
    if (done != m_copied.constEnd())
        return done.value();

    bool copied = false;
    if (info.isDir()) {
        copied = copyDirectoryTree(QDir(info.absoluteFilePath()), QDir(destination));
    } else if (info.isFile()) {
        // QFile::copy() does not overwrite, it fails when the destination exists. Replace
        // therefore clears the place first, while Plain leaves the existing file alone and the
        // copy counts as failed. A folder is copied the same way in both modes.
        if (mode == Copy::Replace && QFileInfo::exists(destination))
            QFile::remove(destination);
        copied = QFile::copy(info.absoluteFilePath(), destination);
    }
    // Anything else (a pipe, a device) is no file to publish.
    if (!copied)
        addFailure(info.absoluteFilePath());
    m_copied.insert(destination, copied);
    return copied;
}

bool BcSaveAssets::copyWithAlternatives(const QDir &folder, const QString &path, const BcTranslationsProcessor &processor,
                                        RenameTable *renames, QString *copiedFile)
{
    const BcObjectProjectSPtr source = m_source.lock();
    if (!source)
        return false;
    // Index 0 is the original, followed by each language's own file where the table names one. The
    // loop below relies on that position.
    QStringList files{path};
    for (auto it = processor.projectTranslations.cbegin(); it != processor.projectTranslations.cend(); ++it) {
        const QString alternative = it.value().value(path);
        if (!alternative.isEmpty())
            files << alternative;
    }

    bool result = false;
    for (int i = 0; i < files.size(); ++i) {
        const QString &file = files.at(i);
        const QString absolute = file.isEmpty() ? QString() : source->absolutePath(file, true);
        // A path that leads to no regular file is passed over without an entry in the failure
        // list. If it is the original, the result stays false and the caller keeps the stored
        // path.
        if (absolute.isEmpty() || !QFileInfo(absolute).isFile())
            continue;
        QString copy;
        const bool copied = copyOnce(absolute, folder, Copy::Replace, &copy);
        // Only the original decides the result and copiedFile; an alternative that fails shows up
        // in the failure list alone.
        if (i == 0) {
            result = copied;
            if (copied && copiedFile)
                *copiedFile = copy;
        }
        // The key is the path as stored, since that is how the catalogues spell it; the new form
        // uses the name really given. "pics/a.jpg" becomes "media/a.jpg", or the numbered name if
        // a.jpg was taken.
        if (copied && renames)
            renames->insert(file, folder.dirName() + QLatin1Char('/') + QFileInfo(copy).fileName());
    }
    return result;
}

void BcSaveAssets::copySkinTranslations(const QDir &target, const QString &skinPath, const QString &skinCopyName)
{
    const auto folderName = [](const QString &skinName) -> QString {
        // The text before the first dot counts, not the complete base name: "night.v2.skin" gives
        // "night_translations".
        return skinName.section(QLatin1Char('.'), 0, 0) + QStringLiteral("_translations");
    };
    const QFileInfo skin(skinPath);
    const QDir from(skin.absoluteDir().filePath(folderName(skin.fileName())));
    if (!holdsEntries(from))
        return;
    // The folder follows the name of the copy, so a skin that was numbered on copying still finds
    // its catalogues. Without a rename table their bytes are passed on unchanged.
    copyCatalogues(from, target, folderName(skinCopyName.isEmpty() ? skin.fileName() : skinCopyName), nullptr);
}

bool BcSaveAssets::copyCatalogues(const QDir &from, const QDir &target, const QString &name,
                                  const RenameTable *renames)
{
    // mkpath() also succeeds when the folder is already there; catalogues of the same name in it
    // are then written over.
    if (!target.mkpath(name)) {
        addFailure(from.absolutePath());
        return false;
    }
    const QDir to(target.filePath(name));
    const QFileInfoList catalogues = from.entryInfoList(catalogueFilters, QDir::Files, QDir::Name);
    for (const QFileInfo &catalogue : catalogues) {
        const QString written = to.filePath(catalogue.fileName());
        // Read through the gate of outside files: under a catalogue's name may stand a
        // FIFO or a link to an endless device. The copy is written whole, rewritten where
        // files were renamed.
        QByteArray bytes;
        bool copied = BcOutsideFile::read(catalogue.absoluteFilePath(), BcOutsideFile::Catalogue, &bytes);
        // Decoding as UTF-8 happens only when paths have to be rewritten; otherwise the bytes keep
        // whatever encoding they have.
        if (copied && renames) {
            const bool translation = catalogue.suffix() == QLatin1String("po");
            bytes = renamedCataloguePaths(QString::fromUtf8(bytes), *renames, translation).toUtf8();
        }
        copied = copied && writeFileWhole(written, bytes);
        if (!copied)
            addFailure(catalogue.absoluteFilePath());
    }
    // True says that the folder exists, even if single catalogues failed; those are in the failure
    // list.
    return true;
}

QString BcSaveAssets::renamedCataloguePaths(const QString &text, const RenameTable &renames, bool translation)
{
    // The text between the quotes is a run of plain characters or of a backslash with the
    // character after it, so an escaped quote does not end the match. A line break does end it.
    static const QRegularExpression entry(QStringLiteral(R"re((msgid|msgstr) "((?:[^"\\\n]|\\.)*)")re"));
    QString result;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = entry.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const bool isMsgid = match.captured(1) == QLatin1String("msgid");
        // The table holds plain paths while the file holds escaped ones, so the text is unescaped
        // for the lookup and the new path escaped again on writing.
        const QString value = BcTranslationsProcessor::unescapeCatalogueText(match.captured(2));
        const auto renamed = renames.constFind(value);
        // Skipping without moving "last" leaves the entry inside the stretch that the next
        // replacement, or the end of the text, copies unchanged. In a template only msgid is
        // replaced, since its msgstr is no translation.
        if ((!isMsgid && !translation) || renamed == renames.constEnd())
            continue;
        result += QStringView(text).mid(last, match.capturedStart() - last);
        result += match.captured(1) + QStringLiteral(" \"") + escapedCatalogueText(renamed.value())
                + QLatin1Char('"');
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

void BcSaveAssets::copyProjectTranslations(const QDir &target, BcObjectProject &source, BcObjectProject &copy,
                                           const RenameTable &renames)
{
    TscConfigObjectProjectSettings *settings = source.configuration() ? source.configuration()->projectsettings : nullptr;
    TscConfigObjectProjectSettings *newSettings = copy.configuration() ? copy.configuration()->projectsettings : nullptr;
    if (!settings || !newSettings || settings->translationsPath().isEmpty())
        return;
    const QDir from(source.absolutePath(settings->translationsPath(), true));
    if (!holdsEntries(from))
        return;
    // Only the last component of the stored path names the copy, which stays inside the
    // target whatever the path climbed through ("../..", a drive, a share).
    QString stored = settings->translationsPath();
    // Outside Windows a backslash is no separator for QFileInfo, so "..\lang" would count as one
    // name. After the exchange and cleaning, "..\lang\" gives "lang", while "../.." ends in ".."
    // and falls back to "translations".
    stored.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString ownName = QFileInfo(QDir::cleanPath(stored)).fileName();
    if (ownName.isEmpty() || ownName == QLatin1String(".") || ownName == QLatin1String(".."))
        ownName = QStringLiteral("translations");
    QString name = ownName;
    // An existing entry is never mixed with: if "lang" is there, "lang_1" is tried, then "lang_2".
    // This also keeps the catalogues out of the media and assets folders made earlier.
    for (int n = 1; target.exists(name); ++n)
        name = ownName + QLatin1Char('_') + QString::number(n);
    if (containedPath(target.absolutePath(), name).isEmpty()) {
        addFailure(from.absolutePath());
        return;
    }
    // The setting changes only once the folder exists; otherwise the copy keeps the old path.
    if (copyCatalogues(from, target, name, &renames))
        newSettings->setTranslationsPath(copy.relativeOrUrlPath(target.absoluteFilePath(name)));
}

void BcSaveAssets::copyOutputFiles(const QDir &target, const QDir &assets, BcObjectProject &source,
                                   BcObjectProject &copy)
{
    for (TscConfigObjectOutputHtmlCss *output : copy.htmlOutputs()) {
        const QString skin = output->skinFile();
        if (!skin.isEmpty()) {
            // The outputs belong to the copy, but their paths are resolved by the source: the copy
            // already carries its new file name, from which relative paths would lead elsewhere.
            const QString resolved = source.skinFilePath(skin, false);
            if (QFileInfo(resolved).isFile()) {
                // Has to be asked before copyOnce(), which enters this very key.
                const bool firstUse = !m_destinations.contains(target.absolutePath() + QLatin1Char('\n')
                                                               + sourceKey(resolved));
                QString copied;
                if (copyOnce(resolved, target, Copy::Plain, &copied))
                    output->setSkinFile(QStringLiteral("$d/") + QFileInfo(copied).fileName());
                // A skin shared by two outputs brings its catalogues once.
                if (firstUse)
                    copySkinTranslations(target, resolved, QFileInfo(copied).fileName());
            }
        }

        QStringList entries = output->assets();
        bool changed = false;
        for (const QString &entry : output->assets()) {
            const QString absolute = source.absolutePath(entry, true);
            if (!QFileInfo::exists(absolute))
                continue;
            // The assets an export would refuse (~/.ssh, the program's own folders, a
            // folder holding the target) are not copied into a folder made to be passed on.
            if (!assetRules(source, target).refusal(absolute).isEmpty()) {
                addFailure(QFileInfo(absolute).absoluteFilePath());
                continue;
            }
            QString copied;
            if (!copyOnce(absolute, assets, Copy::Plain, &copied))
                continue;
            // Finds the first entry still in its old form, so a path listed twice is replaced
            // twice: for [a, a] the first pass changes index 0 and the second finds index 1.
            const qsizetype at = entries.indexOf(entry);
            if (at >= 0) {
                entries[at] = copy.relativeOrUrlPath(copied);
                changed = true;
            }
        }
        if (changed)
            output->setAssets(entries);
    }
}

bool BcSaveAssets::save(const QDir &target)
{
    const BcObjectProjectSPtr source = m_source.lock();
    const BcObjectProjectSPtr copy = m_target.lock();
    if (!source || !copy)
        return false;
    // The photos and files are found from the base folder: one the document may not name
    // gives nothing to a folder made to be passed on.
    const QString baseRefusal = baseFolderRefusal(*source);
    if (!baseRefusal.isEmpty()) {
        addFailure(source->baseFolder(true));
        BcProjectMessageSink::instance().warning(nullptr, tr("Warning"), baseRefusal);
        return false;
    }
    for (const QString &name : {imagesFolderName, mediaFolderName, assetsFolderName}) {
        // mkdir() fails for a folder that exists, hence the test before it: a target used before
        // is accepted, while a plain file of that name ends the save.
        if (!QFileInfo(target.filePath(name)).isDir() && !target.mkdir(name)) {
            BcProjectMessageSink::instance().warning(nullptr, tr("Warning"),
                                                     tr("Error creating subfolders inside the target folder!"));
            return false;
        }
    }
    const QDir images(target.filePath(imagesFolderName));
    const QDir media(target.filePath(mediaFolderName));
    const QDir assets(target.filePath(assetsFolderName));

    BcTranslationsProcessor processor(source);
    processor.loadTranslations();

    // Images are paired by index, so the copy has to hold them in the source's order. A missing
    // partner or an empty file name is skipped.
    for (int i = 0; i < source->imageCount(); ++i) {
        const BcObjectImageSPtr image = source->imageAt(i);
        const BcObjectImageSPtr newImage = copy->imageAt(i);
        QString copied;
        if (image && newImage && !image->fileName.isEmpty()
            && copyWithAlternatives(images, image->fileName, processor, nullptr, &copied))
            newImage->fileName = copy->relativeOrUrlPath(copied);
    }

    RenameTable renames;
    for (const BcObjectElementSPtr &element : std::as_const(copy->elements)) {
        const auto hotspot = std::dynamic_pointer_cast<BcObjectElementPointHotspot>(element);
        if (!hotspot)
            continue;
        QString copied;
        // The url still holds the old stored path here, which both the source lookup and the
        // rename table need; it is overwritten only after the copy succeeded.
        if (hotspot->linksToMediaFile() && copyWithAlternatives(media, hotspot->url, processor, &renames, &copied))
            hotspot->url = copy->relativeOrUrlPath(copied);
        if (!hotspot->customImagePath.isEmpty()
            && copyWithAlternatives(media, hotspot->customImagePath, processor, nullptr, &copied)) {
            hotspot->customImagePath = copy->relativeOrUrlPath(copied);
            // The picture in memory is dropped together with the path it belonged to.
            hotspot->customImage = QImage();
        }
    }

    copyProjectTranslations(target, *source, *copy, renames);
    copyOutputFiles(target, assets, *source, *copy);
    return true;
}
