#include "export/bchtmlobject.h"

#include "common/bcappsettings.h"
#include "config/tscconfigobjectoutputhtmlcss.h"
#include "export/bcexportimages.h"
#include "common/boundary/bcoutsidefile.h"
#include "common/boundary/bcsavefile.h"
#include "common/bcxmlwriter.h"
#include "export/bcfolderutils.h"
#include "skin/skin.h"
#include "skineditor/model/bcskincolors.h"
#include "skineditor/model/skinmodel2.h"
#include "skinscript/javascriptskin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>


BcHtmlObject::BcHtmlObject(const BcObjectProjectSPtr &project, TscConfigObjectOutputHtmlCss *output,
                           QVariantMap *templateValues)
    : BcXmlVrObject(project, output, templateValues)
    , htmlOutput(output)
{
}

BcHtmlObject::~BcHtmlObject() = default;

QString BcHtmlObject::scriptTarget(const QString &name)
{
    const bool page = !output->html || output->html->enabled();
    return page ? outputFileName(name) : outputFilePath(name);
}

void BcHtmlObject::writeConfiguration(QDomElement &root)
{
    BcXmlVrObject::writeConfiguration(root);
    // The configuration of a project of many hotspots runs to hundreds of megabytes: it
    // goes to its file a piece at a time, the hotspots straight from the project, never
    // held whole as nodes or as text.
    writeLast(configurationFile(), [this](QIODevice *device) { return writeConfigurationFile(device); });
}

bool BcHtmlObject::writeConfigurationFile(QIODevice *device)
{
    const QByteArray head = configurationHead();
    if (device->write(head) != head.size())
        return false;
    return writeXmlText(device, document, 2, {hotspotAppendix()});
}

void BcHtmlObject::exportImages(BcProgressSPtr progress)
{
    const BcObjectProjectSPtr strong = project();
    if (!strong)
        return;
    const QSize size(outputImageWidth, outputImageHeight);
    const int format = output->imageFormat();
    const int quality = output->quality();
    if (!strong->prepareOutputImages(quality, format, size, progress))
        return;
    BcProgressSPtr sub = progress ? progress->asyncProgress() : BcProgressSPtr();
    if (sub) {
        sub->setMaximum(strong->columnCount() * strong->rowCount() * strong->stateCount());
        sub->setLabel(QCoreApplication::translate("HTML5 Export", "Image Export"));
        sub->start();
    }
    const QString folder = QDir::fromNativeSeparators(strong->expandPlaceholders(output->imagePath()));
    const QString extension = outputImageExtension(format);
    const int animations = strong->animationCount();
    for (const BcObjectImageSPtr &cell : std::as_const(strong->images)) {
        if (progress && progress->isCanceled())
            break;
        if (sub)
            sub->increment();
        if (!cell)
            continue;
        if (cell->outputCache().isEmpty()) {
            // A missing photo is stood in for by another cell; one that is there but
            // could not be read (damaged) is an error naming it and its cell.
            const QString source = cell->absoluteFileName();
            if (!source.isEmpty() && QFileInfo(source).isFile() && !(progress && progress->isCanceled()))
                addWriteFailure(unreadablePhotoMessage(source, cell->column(), cell->row(), QString()));
            continue;
        }
        const int index = strong->indexOfImage(cell);
        const int perAnimation = strong->columnCount() * strong->rowCount() * strong->stateCount();
        const int animation = perAnimation > 0 && animations > 1 ? index / perAnimation : 0;
        const QString name = plainOutputImageName(folder, cell->column(), cell->row(), cell->state(), animation, extension);
        const QString target = outputFilePath(name);
        if (target.isEmpty())
            continue;
        QString refusal;
        if (outputGate->writeWhole(target, cell->outputCache(), &refusal))
            writtenFiles.addFile(target, QStringLiteral("tiles_lobj"));
        else if (outputGate->isUsersFile(target))
            addWriteFailure(refusal);
        else
            addWriteFailure(withReason(exportMessage(QT_TRANSLATE_NOOP("Export", "Cannot write to file '%1'"), target), refusal));
    }
    if (sub)
        sub->stop();
}

QString BcHtmlObject::playerScriptSource()
{
    const QString configured = BcAppSettings::playerScript.value();
    return configured.isEmpty() ? QStringLiteral(":/resources/turnscope_player_gc.js") : configured;
}

QString BcHtmlObject::playerScriptText(const QString &source, bool hideAboutBox)
{
    Q_UNUSED(hideAboutBox);
    const QString slashes(70, QLatin1Char('/'));
    const QString identity = QStringLiteral("%1/%2 Object Player").arg(exportProductVersion(), exportBuildNumber());
    QStringList lines;
    lines << slashes << QStringLiteral("// %1 //").arg(identity.leftJustified(64))
          << QStringLiteral("// %1 //").arg(QStringLiteral("(c) %1 BrambleCrest Software, bramblecrest.example")
                                                    .arg(QDate::currentDate().year())
                                                    .leftJustified(64))
          << slashes << QString() << QString();
    const QString version = QCoreApplication::applicationVersion() + QLatin1Char('/') + exportBuildNumber();
    const QStringList scriptLines = source.split(QLatin1Char('\n'));
    QStringList kept;
    kept.reserve(scriptLines.size());
    for (QString line : scriptLines) {
        if (line.startsWith(QLatin1String("//")))
            continue;
        line.replace(QLatin1String("Turnscope-version-###"), version);
        kept << line;
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n') + kept.join(QLatin1Char('\n'));
}

void BcHtmlObject::writePlayerScript()
{
    const QString source = playerScriptSource();
    // The setting may name any file: it is read as a template's script is.
    QByteArray script;
    if (!BcOutsideFile::read(source, BcOutsideFile::HtmlTemplate, &script)) {
        addError(exportMessage(QT_TRANSLATE_NOOP("Export", "Can not read from file '%1'"), source));
        return;
    }
    const QString text = playerScriptText(QString::fromUtf8(script), output->hideAboutBox());
    const QString target = scriptTarget(QStringLiteral("turnscope_player.js"));
    if (target.isEmpty())
        return;
    // The script is read as UTF-8 and written back the same way.
    const QByteArray bytes = text.toUtf8();
    writeLast(target, [bytes](QIODevice *device) { return device->write(bytes) == bytes.size(); });
}

void BcHtmlObject::setMargins(int left, int top, int right, int bottom)
{
    if (!templateValues)
        return;
    templateValues->insert(QStringLiteral("_bc_margin_left"), left);
    templateValues->insert(QStringLiteral("_bc_margin_top"), top);
    templateValues->insert(QStringLiteral("_bc_margin_right"), right);
    templateValues->insert(QStringLiteral("_bc_margin_bottom"), bottom);
}

void BcHtmlObject::writeSkin(BcProgressSPtr progress)
{
    const BcObjectProjectSPtr strong = project();
    const QString stored = htmlOutput->skinFile();
    if (!strong || stored.isEmpty()) {
        setMargins(0, 0, 0, 0);
        return;
    }
    const QString path = strong->skinFilePath(stored, false);
    const QFileInfo skinInfo(path);
    if (!skinInfo.isFile()) {
        // The output names a skin: without it the page would show no controls, so the
        // export fails and what a browser reads first is not written.
        addWriteFailure(exportMessage(skinInfo.exists() ? QT_TRANSLATE_NOOP("Export", "Source file '%1' is no regular file")
                                                        : QT_TRANSLATE_NOOP("Export", "Source file '%1' not found"),
                                      QDir::toNativeSeparators(path.isEmpty() ? stored : path)));
        setMargins(0, 0, 0, 0);
        return;
    }
    skinModel = std::make_shared<SkinModel2>(strong);
    skinModel->initEmpty(skinModel);
    if (skinModel->load(path, false) != 0) {
        // The skin names what was wrong with it: too large, no XML, nested too deep.
        addWriteFailure(exportMessage(QT_TRANSLATE_NOOP("Export", "Can not read from file '%1': %2"), path,
                                      skinModel->loadError));
        skinModel.reset();
        setMargins(0, 0, 0, 0);
        return;
    }
    // A damaged entry was left out of the loaded skin: the output would lack an image,
    // a sound or a script of it, so the export must not pass as complete.
    for (const QString &entry : std::as_const(skinModel->droppedEntries)) {
        if (entry.isEmpty())
            addError(exportMessage(QT_TRANSLATE_NOOP("Export", "The skin file '%1' is damaged"), path));
        else
            addError(exportMessage(QT_TRANSLATE_NOOP("Export", "The skin file '%1' has a damaged entry '%2' that was left out"),
                                   path, entry));
    }
    skin = skinModel;
    {
        // The colours find their elements by id: looked up, not searched for each.
        const SkinElementIndex index(skinModel);
        applySkinColors();
    }
    setMargins(skin->marginLeft, skin->marginTop, skin->marginRight, skin->marginBottom);
    const QString scriptPath = scriptTarget(QStringLiteral("skin.js"));
    if (scriptPath.isEmpty())
        return;
    JavaScriptSkin writer(skin, strong->expandPlaceholders(htmlOutput->skinImagePath()), false);
    writer.setProject(strong);
    writer.buildScopes();
    writer.skinConfiguration = htmlOutput->skinConfiguration();
    writer.maxInlineSize = htmlOutput->skinMaxInlineSize();
    writer.translations = translations->skinTranslationsJson;
    writer.outputFolder = QFileInfo(scriptPath).absolutePath();
    writer.outputGate = outputGate;
    writer.svgToPng = htmlOutput->skinSvgToPng();
    writer.userAgent = exportProductVersion() + QLatin1Char('/') + exportBuildNumber();
    // Stamped with the skin's own time, not the clock's: exporting an unchanged skin
    // again gives the same script, which then stays as it is (nor is it uploaded again).
    writer.generatedAt = QFileInfo(path).lastModified();
    // The script of a large skin runs to hundreds of megabytes: it goes to the file a
    // piece at a time, never held whole.
    const ScriptRuns script = writer.scriptRuns();
    writer.processFiles(progress);
    QStringList paths;
    writer.writeFiles(&paths);
    for (const QString &error : std::as_const(writer.writeErrors))
        addError(error);
    countWriteFailures(writer.unwrittenFiles);
    for (const QString &path : std::as_const(paths)) {
        if (QFileInfo(path).isFile())
            writtenFiles.addFile(path, QStringLiteral("skin"));
    }
    // The page loads the skin script, which names the skin's files: it follows them.
    writeLast(scriptPath, [script](QIODevice *device) { return JavaScriptSkin::writeScript(script, device); });
    addPlayerLibraries(strong, scriptPath, skin);
}

void BcHtmlObject::applySkinColors()
{
    // The output's colour choices go into the export's own copy of the skin; the skin
    // file stays as it is.
    BcSkinColors palette(skinModel);
    palette.applyExternalizedColors(skinModel->externalizedColors);
    palette.applyModifiedColors(htmlOutput->skinColorsConfiguration());
    palette.colorizeElements();
}

void BcHtmlObject::copyAssets()
{
    copyAssetList(htmlOutput->assets());
}

void BcHtmlObject::copyAssetList(const QStringList &assets)
{
    const BcObjectProjectSPtr strong = project();
    if (!strong)
        return;
    const BcAssetRules rules = assetRules();
    copyRules = &rules;
    for (const QString &asset : assets) {
        const QString source = strong->absolutePath(asset, true);
        const QString refusal = QFileInfo::exists(source) ? rules.refusal(source) : QString();
        if (!refusal.isEmpty()) {
            addError(refusal);
            continue;
        }
        const QString target = QStringLiteral("assets/") + QFileInfo(source).fileName();
        // The rules let the asset through: what it holds is judged below it.
        addSourceRoot(QFileInfo(source).isDir() ? source : QFileInfo(source).absolutePath());
        if (QFileInfo(source).isDir()) {
            if (!copyFolder(source, target, true))
                addError(exportMessage(QT_TRANSLATE_NOOP("Export", "Cannot copy assets folder '%1'"), asset));
        } else {
            copyFile(source, target, true);
        }
        if (QFileInfo::exists(source) && rules.isOutsideProject(source))
            notes << BcAssetRules::outsideNote(source);
    }
    copyRules = nullptr;
}
