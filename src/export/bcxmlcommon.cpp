/*
 * Supplies what XML exports share: elements for translations and custom properties, and the
 * copying of files, folders and player libraries into the output. Project files pass through
 * copyFile(), which asks for a refusal, keeps a copy that is still current and otherwise writes
 * through outputGate; copyLibraryTree() does the same for libraries with a simpler test. Files
 * written are recorded in writtenFiles, from which translated files get names that are not taken.
 * The project's folders decide what may be copied as a translated file and are also handed to the
 * refusal check. A failed copy is reported as an error and the export goes on.
 */
#include "export/bcxmlcommon.h"

#include "common/boundary/bccontainedpath.h"
#include "common/boundary/bcownfolders.h"
#include "common/bcfilehash.h"
#include "common/boundary/bcoutsidefile.h"
#include "common/bcplatformhelpers.h"
#include "common/boundary/bcsavefile.h"
#include "common/bcxmlwriter.h"
#include "config/bcconfigcustomproperty.h"
#include "config/bcconfigcustompropsvalues.h"
#include "config/tscconfigobject.h"
#include "export/bcassetrules.h"
#include "export/bcfolderutils.h"
#include "export/htmltemplate.h"
#include "project/bcprojectbasefolder.h"
#include "skin/skin.h"
#include "skin/skinelement.h"
#include "skin/skinelementcode.h"
#include "skin/skinexternalfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>


namespace bcxmlcommon {

// Files are passed on in pieces of this size, so a large video is never held in memory whole.
constexpr qint64 copyBlockSize = 65536;

bool sameContent(BcFileHashCache &hashes, const QString &a, const QString &b)
{
    const QByteArray hash = hashes.hash(a);
    // An empty hash counts as no answer; without this test two files that both gave one would pass
    // for equal.
    return !hash.isEmpty() && hash == hashes.hash(b);
}

} // namespace bcxmlcommon

BcXmlCommon::BcXmlCommon(const BcObjectProjectSPtr &project)
    : translations(std::make_unique<BcTranslationsProcessor>(project))
    , m_project(project)
{
}

BcXmlCommon::~BcXmlCommon() = default;

QString BcXmlCommon::exportMessage(const char *text, const QString &arg1, const QString &arg2)
{
    // The text has to be marked with QT_TRANSLATE_NOOP under the same "Export" context, or its
    // translation is not found.
    QString message = QCoreApplication::translate("Export", text).arg(arg1);
    // Null means that the message has no second place; an empty but non-null text still fills it.
    if (!arg2.isNull())
        message = message.arg(arg2);
    return message;
}

// Here the name already is the path. copyFile() and copyFolder() take an empty answer to mean that
// there is no place in the output, and copy nothing.
QString BcXmlCommon::outputFilePath(const QString &name)
{
    return name;
}

QString BcXmlCommon::outputFileName(const QString &name)
{
    return name;
}

void BcXmlCommon::reportFileWritten(const QString &path)
{
    writtenFiles.addFile(path, QString());
}

QString BcXmlCommon::withReason(const QString &message, const QString &reason)
{
    // "Cannot copy" with the reason "disk full" gives "Cannot copy (disk full)"; without a reason
    // no empty brackets appear.
    return reason.isEmpty() ? message : message + QStringLiteral(" (") + reason + QLatin1Char(')');
}

// For output that could not be written: the failure is counted as well as reported. A missing or
// refused source goes to addError() alone.
void BcXmlCommon::addWriteFailure(const QString &message)
{
    countWriteFailures(1);
    addError(message);
}

void BcXmlCommon::writeTranslations(QDomElement &element)
{
    // The JSON text is read from a member that this call fills, so it has to come first. If it
    // stays empty, the whole block is left out, the list of languages included.
    translations->buildProjectTranslationsJson();
    const QString json = translations->projectTranslationsJson;
    if (json.isEmpty())
        return;
    QDomElement block = document.createElement(QStringLiteral("translations"));
    QDomElement jsonElement = document.createElement(QStringLiteral("json"));
    jsonElement.appendChild(document.createTextNode(json));
    block.appendChild(jsonElement);
    const BcObjectProjectSPtr strong = project();
    TscConfigObject *config = strong ? strong->configuration() : nullptr;
    if (config && config->projectsettings) {
        const QVariantMap names = config->projectsettings->translationsNames();
        const QVariantMap available = config->projectsettings->translationsAvailable();
        const QVariantMap enabled = config->projectsettings->translationsEnabled();
        // The three maps share their keys: one gives the shown name, one the language code, one
        // the switch. A language missing from the switches counts as off.
        for (auto it = names.cbegin(); it != names.cend(); ++it) {
            if (!enabled.value(it.key(), false).toBool())
                continue;
            QDomElement language = document.createElement(QStringLiteral("projecttranslation"));
            language.setAttribute(QStringLiteral("langcode"), available.value(it.key()).toString());
            language.setAttribute(QStringLiteral("langname"), it.value().toString());
            block.appendChild(language);
        }
    }
    element.appendChild(block);
}

void BcXmlCommon::writeCustomPropertyDefinitions(QDomElement &element)
{
    const BcObjectProjectSPtr strong = project();
    TscConfigObject *config = strong ? strong->configuration() : nullptr;
    if (!config)
        return;
    // Definitions are written whatever their property type; values are written elsewhere and find
    // their definition through the same "variablename".
    for (BcConfigCustomProperty *definition : std::as_const(config->customProperties)) {
        QDomElement property = document.createElement(QStringLiteral("customproperty"));
        property.setAttribute(QStringLiteral("variablename"), definition->variableName());
        property.setAttribute(QStringLiteral("variabletype"), definition->type());
        property.setAttribute(QStringLiteral("propertytype"), definition->propertyType());
        property.setAttribute(QStringLiteral("defaultvalue"), definition->defaultValue());
        element.appendChild(property);
    }
}

QDomElement BcXmlCommon::createCustomPropertyValue(const QString &name, const QString &value)
{
    QDomElement element = document.createElement(QStringLiteral("custompropertyvalue"));
    element.setAttribute(QStringLiteral("variablename"), name);
    element.setAttribute(QStringLiteral("value"), value);
    return element;
}

// Collects the definitions of one property type on first use and keeps them, so definitions
// changed later in the same export are not seen. Values are asked for once per hotspot, which
// would otherwise walk the whole list each time.
const QList<BcXmlCommon::PropertyDefinition> &BcXmlCommon::customPropertyDefinitions(int propertyType)
{
    auto found = m_definitions.find(propertyType);
    if (found != m_definitions.end())
        return found->second;
    // The entry is made before the configuration is looked at, so an empty list is remembered too
    // when there is none.
    QList<PropertyDefinition> &list = m_definitions[propertyType];
    const BcObjectProjectSPtr strong = project();
    TscConfigObject *config = strong ? strong->configuration() : nullptr;
    if (!config)
        return list;
    for (BcConfigCustomProperty *definition : std::as_const(config->customProperties)) {
        // The last field marks type 0 as text, the only kind in which propertyValues() expands
        // placeholders.
        if (definition->propertyType() == propertyType)
            list.append({definition->variableName(), definition->defaultValue(), definition->type() == 0});
    }
    return list;
}

// Gives one pair per definition, in the order of the definitions. A stored value wins over the
// default even when it is empty, and a stored value without a definition does not appear.
QList<QPair<QString, QString>> BcXmlCommon::propertyValues(int propertyType, BcConfigCustomPropsValues *values)
{
    QList<QPair<QString, QString>> result;
    const BcObjectProjectSPtr strong = project();
    if (!strong)
        return result;
    for (const PropertyDefinition &definition : customPropertyDefinitions(propertyType)) {
        BcConfigCustomPropValue *stored = values ? values->findValue(definition.name) : nullptr;
        QString value = stored ? stored->propValue() : definition.defaultValue;
        // Defaults are expanded like stored values, since the choice between them is already made
        // here.
        if (definition.text)
            value = strong->expandPlaceholders(value);
        result.append({definition.name, value});
    }
    return result;
}

void BcXmlCommon::writePropertyValues(int propertyType, BcConfigCustomPropsValues *values, QDomElement &element)
{
    for (const auto &[name, value] : propertyValues(propertyType, values))
        element.appendChild(createCustomPropertyValue(name, value));
}

void BcXmlCommon::writeUserdataCustomPropertyValues(QDomElement &element)
{
    const BcObjectProjectSPtr strong = project();
    TscConfigObject *config = strong ? strong->configuration() : nullptr;
    if (!config || !config->userdata)
        return;
    // Property type 0 belongs to the user data, type 1 to hotspots; the same numbers select the
    // definitions.
    writePropertyValues(0, config->userdata->customprops, element);
}

void BcXmlCommon::writeHotspotCustomPropertyValues(TscConfigObjectHotspotItem *hotspot, QDomElement &element)
{
    if (!hotspot)
        return;
    writePropertyValues(1, hotspot->customprops, element);
}

// The same output as the overload above for the other kind of element; element and attribute names
// have to stay equal in both.
void BcXmlCommon::writeHotspotCustomPropertyValues(TscConfigObjectHotspotItem *hotspot, BcXmlTextElement &element)
{
    if (!hotspot)
        return;
    for (const auto &[name, value] : propertyValues(1, hotspot->customprops)) {
        BcXmlTextElement &property = element.appendChild(QStringLiteral("custompropertyvalue"));
        property.setAttribute(QStringLiteral("variablename"), name);
        property.setAttribute(QStringLiteral("value"), value);
    }
}

// Empty when the file may be copied, otherwise the message to show. The roots include those given
// to addSourceRoot().
QString BcXmlCommon::copyRefusal(const QString &source) const
{
    return BcOwnFolders::keptApartRefusal(source, sourceRoots());
}

// Returns a web address unchanged, an empty text when there is no target or the source is refused,
// and otherwise the target, even if copying failed. A caller that needs the file has to check that
// it exists, as copyFolder() does.
QString BcXmlCommon::copyFile(const QString &source, const QString &targetName, bool report)
{
    if (source.contains(QLatin1String("://")))
        return source;
    const QString target = outputFilePath(targetName);
    if (target.isEmpty())
        return target;
    // A file many elements name is copied, and counted against the output's budget, once
    // for each target: the later ones find it staged already.
    const QString real = QFileInfo(source).canonicalFilePath();
    // A missing file has no canonical path; its cleaned absolute path stands in, so that a
    // repeated request for it is recognised too.
    const QString identity = real.isEmpty() ? QDir::cleanPath(QFileInfo(source).absoluteFilePath()) : real;
    const auto known = m_copied.find(target);
    // Another source for the same target does not match and runs through all the steps again,
    // replacing the record.
    if (known != m_copied.end() && known->source == identity) {
        // The first request may have come with report off; the first later one that asks for it
        // still gets the file listed, and only once.
        if (report && !known->reported && known->copied) {
            reportFileWritten(target);
            known->reported = true;
        }
        return known->refused ? QString() : target;
    }
    Copied &copy = m_copied[target];
    // Entered before the checks, so that a refusal or failure is remembered and its message
    // appears once for this source and target.
    copy = Copied{identity, false, false, false};
    const auto done = [&](bool copied) {
        copy.copied = copied;
        if (copied && report) {
            reportFileWritten(target);
            copy.reported = true;
        }
        return target;
    };
    const QString refusal = copyRefusal(source);
    if (!refusal.isEmpty()) {
        addError(refusal);
        copy.refused = true;
        return QString();
    }
    // With one file as source and target there is nothing to copy, and writing would touch the
    // very file being read.
    if (isSameFile(source, target))
        return target;
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.exists()) {
        addError(exportMessage(QT_TRANSLATE_NOOP("Export", "Source file '%1' not found"), source));
        return done(false);
    }
    // A pipe or a device (or a link to one) would hang the export or copy without end.
    if (!sourceInfo.isFile()) {
        addError(exportMessage(QT_TRANSLATE_NOOP("Export", "Source file '%1' is no regular file"), source));
        return done(false);
    }
    const QFileInfo targetInfo(target);
    // Size and time only say when a copy is surely stale: a file swapped for another of
    // the same size and time (a copy keeping its time, an archive extracted) is told
    // apart by its content.
    if (targetInfo.exists() && targetInfo.size() == sourceInfo.size()
        && targetInfo.lastModified() >= sourceInfo.lastModified() && bcxmlcommon::sameContent(fileHashes, source, target)) {
        // Nothing is written here, so the gate has to be told that the file found in place belongs
        // to this output.
        outputGate->vouchFor(target);
        return done(true);
    }
    QString why;
    // Asked before the source is opened; the reason then stands alone as the message.
    if (!outputGate->mayWrite(target, &why)) {
        addWriteFailure(why);
        return done(false);
    }
    QFile in;
    const bool opened = BcOutsideFile::openRegular(&in, source) == BcOutsideFile::Read;
    // Runs only if the source could be opened. Otherwise "why" stays empty and the message below
    // appears without a reason in brackets.
    const bool ok = opened && outputGate->write(target, [&](QIODevice *out) {
        qint64 copied = 0;
        while (!in.atEnd()) {
            const QByteArray block = in.read(bcxmlcommon::copyBlockSize);
            // An empty block before the end means that reading failed; without the break the loop
            // would never finish.
            if (block.isEmpty())
                break;
            if (out->write(block) != block.size())
                return false;
            copied += block.size();
        }
        // Turns a read that broke off into a failure. A file of 150000 bytes comes as 65536, 65536
        // and 18928; if reading stops after the second block, 131072 does not match and the copy
        // is not accepted.
        return copied == sourceInfo.size();
    }, &why);
    if (!ok) {
        // The system's reason (a full disk) where the target could not be written.
        addWriteFailure(withReason(exportMessage(QT_TRANSLATE_NOOP("Export", "Cannot copy file '%1' to '%2'"), source, target), why));
        return done(false);
    }
    return done(true);
}

// False means that a folder is missing or has no place in the output, here or further down. Single
// files that fail or are refused do not change the result; they are reported as errors.
bool BcXmlCommon::copyFolder(const QString &source, const QString &target, bool report)
{
    const QDir sourceDir(source);
    if (!sourceDir.exists())
        return false;
    const QString targetPath = outputFilePath(target);
    if (targetPath.isEmpty())
        return false;
    // Names beginning with a dot are what their user keeps apart (.git, .ssh, .env): never
    // copied. A link is judged by what it leads to.
    const QStringList files = sourceDir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : files) {
        if (BcAssetRules::isLeftOut(name))
            continue;
        const QString path = sourceDir.absoluteFilePath(name);
        // The asset rules are asked for links only, and only where the export has set them; other
        // files are judged by the refusal check in copyFile().
        const bool ruledLink = copyRules && QFileInfo(path).isSymLink();
        const QString refusal = ruledLink ? copyRules->refusal(path) : QString();
        if (!refusal.isEmpty()) {
            addError(refusal);
            continue;
        }
        // Passes the unresolved name on, since copyFile() applies outputFilePath() itself;
        // targetPath would be resolved twice.
        const QString written = copyFile(path, target + QLatin1Char('/') + name, report);
        if (ruledLink && copyRules->isOutsideProject(path))
            notes << BcAssetRules::outsideNote(QFileInfo(path).canonicalFilePath());
        // A copy that failed is never listed as written.
        if (!written.isEmpty() && QFileInfo::exists(written))
            reportFileWritten(written);
    }
    bool result = true;
    // A link to a folder may lead back into the tree: only real folders are entered.
    const QStringList folders = sourceDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden);
    for (const QString &name : folders) {
        if (BcAssetRules::isLeftOut(name))
            continue;
        // The recursive call stands left of the "&&", so one failed folder does not keep its later
        // neighbours from being copied.
        result = copyFolder(sourceDir.absoluteFilePath(name), target + QLatin1Char('/') + name, report) && result;
    }
    return result;
}

// Called when a file of the project gets a new name in the output: copies each language's version
// of it, then moves the translation entries from the old name to the new one.
void BcXmlCommon::copyTranslatedFiles(const QString &sourceName, const QString &newName, const QString &folder)
{
    const BcObjectProjectSPtr strong = project();
    if (!strong)
        return;
    // Translators name the per-language files; only files of the project's own folders
    // may travel into the output.
    const QStringList allowedFolders = sourceFolders();
    // A copy of the keys, so the loop does not depend on the map while the tables inside it
    // change.
    const QStringList codes = translations->projectTranslations.keys();
    for (const QString &code : codes) {
        QMap<QString, QString> &table = translations->projectTranslations[code];
        const QString translation = table.value(sourceName);
        if (translation.isEmpty())
            continue;
        const QString named = strong->absolutePath(translation, false);
        const QString translatedSource = containedSource(named, allowedFolders);
        // A file outside the allowed folders gives an empty translatedSource. Its plain path is
        // still judged, so a refusal with its own message comes before the general one about the
        // project folder. A web address has no file to judge.
        const QString judged = translatedSource.isEmpty() ? named : translatedSource;
        const QString hidden = judged.contains(QLatin1String("://")) ? QString() : copyRefusal(judged);
        if (!hidden.isEmpty()) {
            addError(hidden);
            continue;
        }
        if (translatedSource.isEmpty()) {
            addError(exportMessage(QT_TRANSLATE_NOOP("Export", "Translated file '%1' lies outside the project folder and was not copied"),
                                   translation));
            continue;
        }
        // Languages often keep their versions under the original's file name in folders
        // of their own: each gets a unique name, or it would replace the original's copy.
        const QString mediaFolder = outputFilePath(folder + QStringLiteral("x"));
        const QString outputName =
            folder + (mediaFolder.isEmpty()
                          ? QFileInfo(translatedSource).fileName()
                          : writtenFiles.uniqueFileName(translatedSource, QFileInfo(mediaFolder).absoluteDir()));
        // Reporting is on because the next language's unique name is chosen from writtenFiles:
        // after de/a.jpg has been copied, fr/a.jpg finds the name taken.
        copyFile(translatedSource, outputName, true);
        // The entry moves to the new name, under which the exported project will look it up; the
        // msgid is renamed to match once, after all languages.
        table.remove(sourceName);
        table.insert(newName, outputName);
    }
    translations->renameProjectMsgid(sourceName, newName);
}

// Lists the folders from which translated files may be taken. The project's own folder comes first
// where it is kept, and containedSource() resolves relative names against the first one.
QStringList BcXmlCommon::sourceFolders(const QString &extraFolder) const
{
    QStringList candidates;
    const BcObjectProjectSPtr strong = project();
    if (strong && !strong->fileName().isEmpty())
        candidates << QFileInfo(strong->fileName()).absolutePath();
    // The base folder is named by the document: it serves only when its rule lets it.
    const QString base = strong && baseFolderRefusal(*strong).isEmpty() ? strong->baseFolder(true) : QString();
    if (!base.isEmpty())
        candidates << QDir(base).absolutePath();
    if (!extraFolder.isEmpty())
        candidates << QDir(extraFolder).absolutePath();
    // A base folder of "/" or a project kept straight in the home folder would make every
    // file of the machine or of the user one of the project's own.
    QStringList folders;
    for (const QString &folder : std::as_const(candidates)) {
        // Asks whether the home folder lies in the candidate, not the other way round: /home and
        // /home/user are dropped, /home/user/tours stays.
        if (!QDir(folder).isRoot() && !isPathAtOrBelow(QDir::homePath(), folder))
            folders << folder;
    }
    return folders;
}

void BcXmlCommon::addSourceRoot(const QString &folder)
{
    // Empty names and repeats are ignored, so callers need not check before adding.
    if (!folder.isEmpty() && !m_extraRoots.contains(folder))
        m_extraRoots << folder;
}

QStringList BcXmlCommon::sourceRoots() const
{
    // The project's folders stay as they are for the export: found once.
    if (!m_projectRootsKnown) {
        const BcObjectProjectSPtr strong = project();
        if (strong && !strong->fileName().isEmpty())
            m_projectRoots << QFileInfo(strong->fileName()).absolutePath();
        if (strong && baseFolderRefusal(*strong).isEmpty() && !strong->baseFolder(true).isEmpty())
            m_projectRoots << QDir(strong->baseFolder(true)).absolutePath();
        m_projectRootsKnown = true;
    }
    // The extra roots are joined on each call and not stored with the others, so a root added
    // later still counts.
    return m_projectRoots + m_extraRoots;
}

// Returns the path when it lies in one of the folders and an empty text when it lies in none; with
// an empty list that holds for every local name. Web addresses pass unchanged.
QString BcXmlCommon::containedSource(const QString &name, const QStringList &folders)
{
    if (name.contains(QLatin1String("://")))
        return name;
    QString path = name;
    // Only the first folder is tried for a relative name: "lang/de.jpg" with /p/tour in front
    // becomes /p/tour/lang/de.jpg.
    if (QDir::isRelativePath(path) && !folders.isEmpty())
        path = QDir::cleanPath(QDir(folders.first()).absoluteFilePath(path));
    for (const QString &allowed : folders) {
        // For a path outside the folder the relative form climbs with "..", which containedPath()
        // answers with an empty text.
        if (!containedPath(allowed, QDir(allowed).relativeFilePath(path)).isEmpty())
            return path;
    }
    return QString();
}

void BcXmlCommon::addExternalFiles(const QList<QPair<int, QString>> &files)
{
    for (const auto &file : files) {
        if (file.second.isEmpty())
            continue;
        // Type 1 is a style sheet and type 0 a script; entries of other types are dropped. The
        // order of the list is kept.
        if (file.first == 1)
            externalCss << file.second;
        else if (file.first == 0)
            externalJs << file.second;
    }
}

// Gathers the scripts and style sheets a skin needs and puts the libraries that are shipped along
// beside the skin script. The order in the lists is: files of code elements, files of the skin
// itself, video services, then Lottie.
void BcXmlCommon::addPlayerLibraries(const BcObjectProjectSPtr &project, const QString &skinScriptPath,
                                     const std::shared_ptr<Skin> &skin)
{
    if (!skin)
        return;
    bool hasPdf = false;
    bool hasLottie = false;
    auto pairsOf = [](const QList<SkinExternalFileSPtr> &list) {
        QList<QPair<int, QString>> pairs;
        for (const SkinExternalFileSPtr &file : list) {
            if (file)
                pairs.append({file->fileType, file->url});
        }
        return pairs;
    };
    skinBreadthFirst(skin->rootElement, [&](const SkinElementSPtr &element) {
        if (element == skin->rootElement)
            return;
        const int type = element->typeId();
        // Flags are used rather than direct calls, so ten Lottie elements still give one script
        // entry and one copied folder.
        hasPdf = hasPdf || type == SkinTypePdf;
        hasLottie = hasLottie || type == SkinTypeLottie;
        if (type == SkinTypeCode)
            addExternalFiles(pairsOf(static_cast<SkinElementCode *>(element.get())->externalFiles));
    });
    addExternalFiles(pairsOf(skin->externalFiles));
    bool youtube = false;
    bool vimeo = false;
    skin->videoEmbedsUsed(youtube, vimeo, nullptr);
    if (youtube)
        externalJs << youtubeIframeApiUrl();
    if (vimeo)
        externalJs << vimeoPlayerApiUrl();
    if (hasLottie) {
        // This relative path has to match the place copyLibraryFolder() copies to, which is
        // "3rdparty" beside the skin script.
        externalJs << QStringLiteral("3rdparty/lottie/lottie.min.js");
        copyLibraryFolder(skinScriptPath, QStringLiteral("lottie"));
    }
    // The PDF library is only copied; no entry is made for it in externalJs.
    if (hasPdf)
        copyLibraryFolder(skinScriptPath, QStringLiteral("pdfjs"));
    Q_UNUSED(project);
}

void BcXmlCommon::copyLibraryFolder(const QString &besideFile, const QString &name)
{
    QDir source;
    // Without a source for the library nothing is copied and no error is reported from here.
    if (!thirdPartyLibrarySource(name, &source))
        return;
    // For /out/skin.js and "pdfjs" the target is /out/3rdparty/pdfjs.
    copyLibraryTree(source, QFileInfo(besideFile).absolutePath() + QStringLiteral("/3rdparty/") + name);
}

void BcXmlCommon::copyLibraryTree(const QDir &source, const QString &target)
{
    const QFileInfoList entries = source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString targetFile = target + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            // A link to a folder may lead back into the tree: only real folders are entered.
            if (!entry.isSymLink())
                copyLibraryTree(QDir(entry.absoluteFilePath()), targetFile);
            continue;
        }
        // Files built into the program (":/") are dated by the program's build, so that a newer
        // program replaces the libraries an older one wrote.
        const QDateTime sourceTime = entry.absoluteFilePath().startsWith(QLatin1String(":/")) ? programBuildTime()
                                                                                            : entry.lastModified();
        const QFileInfo existing(targetFile);
        // Size and time are enough here, without the hashes copyFile() takes. A file the gate
        // counts as the user's own is not accepted as a current copy; it goes on to the write,
        // where the gate decides.
        if (existing.isFile() && existing.lastModified() >= sourceTime && existing.size() == entry.size()
            && !outputGate->isUsersFile(targetFile)) {
            // A file kept as it is still belongs to the output: the gate and the list of written
            // files learn of it just as after a write.
            outputGate->vouchFor(targetFile);
            writtenFiles.addFile(targetFile, QStringLiteral("3rdparty"));
            continue;
        }
        QFile in;
        QString why;
        const bool ok = BcOutsideFile::openRegular(&in, entry.absoluteFilePath()) == BcOutsideFile::Read
                        && outputGate->write(targetFile, [&in](QIODevice *out) {
                               const QByteArray bytes = in.readAll();
                               return out->write(bytes) == bytes.size();
                           }, &why);
        if (ok)
            writtenFiles.addFile(targetFile, QStringLiteral("3rdparty"));
        else
            addWriteFailure(why.isEmpty() ? exportMessage(QT_TRANSLATE_NOOP("Export", "Cannot copy file '%1' to '%2'"),
                                                          entry.absoluteFilePath(), targetFile)
                                          : why);
    }
}

// Enters externalJs as a web address; unlike the Lottie and PDF libraries, nothing is copied for
// it. The same goes for the Vimeo address below.
QString youtubeIframeApiUrl()
{
    return QStringLiteral("https://www.youtube.com/iframe_api");
}

QString vimeoPlayerApiUrl()
{
    return QStringLiteral("https://player.vimeo.com/api/player.js");
}
