/*
 * Writes the output of an object movie. run() works out window and image sizes, builds the
 * configuration as a DOM tree, exports the photos as tiles or plain images and copies the media
 * that skin and hotspots name. Names are resolved inside the configuration file's or page's
 * folder, and refused when they lead out. The hotspots' elements stay out of the tree:
 * writeHotspots() copies their files and remembers them, and hotspotAppendix() adds them as text
 * when the document is serialised. Files given to writeLast() are held back and written after the
 * rest, provided no write failure was counted and the budget was kept.
 */
#include "export/bcxmlvrobject.h"

#include "config/tscconfigobjectuserdata.h"

#include "common/boundary/bccontainedpath.h"
#include "common/boundary/bcoutputbudget.h"
#include "common/boundary/bcsavefile.h"
#include "common/bcxmlwriter.h"
#include "config/bcenumerationtables.h"
#include "config/bcpolygontext.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobject3dvector.h"
#include "config/tscconfigobjectcontrol.h"
#include "config/tscconfigobjecthotspots.h"
#include "config/tscconfigobjectinput.h"
#include "config/tscconfigobjectoutputflash.h"
#include "config/tscconfigobjectoutputhtmlcss.h"
#include "config/tscconfigobjectoutputplayer.h"
#include "config/tscconfigobjectprojectsettings.h"
#include "export/bcexportimages.h"
#include "export/imagetiling.h"
#include "image/bcimage.h"
#include "project/bcelementconfig.h"
#include "project/bcimageprocessingchain.h"
#include "project/bcobjectelementpointhotspot.h"
#include "skin/skin.h"
#include "skin/skinelement.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementvideo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <utility>

namespace bcxmlvrobject {

// Any nonzero setting counts as set, so a stored 2 or -1 is written as 1 as well.
QString flag(int value)
{
    return value != 0 ? QStringLiteral("1") : QStringLiteral("0");
}

// QColor::name() gives #rrggbb without the alpha: half-transparent red becomes 0xff0000. Where
// opacity matters, as for hotspot labels and polygons, the caller writes it as an alpha attribute
// of its own.
QString colorText(const QColor &color)
{
    return color.name().replace(QLatin1Char('#'), QLatin1String("0x"));
}

// Halves go away from zero: 187.5 becomes 188 and -2.5 becomes -3. computeLevelSizes() halves its
// sides with this, so an odd side rounds up.
int roundHalfAway(double value)
{
    return int(std::round(value));
}

// The enumerated text of a setting looked up in a table whose entries the settings use.
// The player numbers its controllers from 1, in an order of its own.
int playerControllerNumber(int controlType)
{
    switch (controlType) {
    case 1: // absolute
        return 3;
    case 2: // joystick
        return 2;
    // Values other than 1 and 2 end here too, so the number written is 1, 2 or 3 whatever the
    // project stored.
    default: // grabber
        return 1;
    }
}

// Only the HTML5 and Flash outputs carry a skin file.
bool hasSkinFile(const TscConfigObjectOutputPlayer *output)
{
    if (const auto *html = qobject_cast<const TscConfigObjectOutputHtmlCss *>(output))
        return !html->skinFile().isEmpty();
    if (const auto *flash = qobject_cast<const TscConfigObjectOutputFlash *>(output))
        return !flash->skinFile().isEmpty();
    // qobject_cast also gives null for a null output, so calling this without an output is
    // answered with false.
    return false;
}

} // namespace bcxmlvrobject

QString configNumberText(double value)
{
    // Six significant digits, with an exponent where that is shorter: 0.33333333 becomes 0.333333
    // and 1234567 becomes 1.23457e+06. Hotspot vectors, polygon vertices and polygon opacities go
    // through here, so changing the precision changes the bytes of every configuration that has
    // them.
    return QString::number(value, 'g', 6);
}

// templateValues may be null. run() and writeFileList() then skip what they would hand to the page
// template, and the rest of the export goes on unchanged.
BcXmlVrObject::BcXmlVrObject(const BcObjectProjectSPtr &project, TscConfigObjectOutputPlayer *output,
                             QVariantMap *templateValues)
    : BcXmlCommon(project)
    , output(output)
    , templateValues(templateValues)
{
}

BcXmlVrObject::~BcXmlVrObject() = default;

// Collects the message without counting a write failure. A problem reported this way alone does
// not stop mayWriteHeldFiles() from letting the configuration be written; a problem that leaves
// the output incomplete has to go through addWriteFailure().
void BcXmlVrObject::addError(const QString &message)
{
    errors << message;
}

QString BcXmlVrObject::configurationFile() const
{
    // project() locks a weak pointer: the local strong pointer keeps the project alive for the
    // rest of the call, and is null when the project is gone already. The other methods follow the
    // same pattern.
    const BcObjectProjectSPtr strong = project();
    if (!strong || !output)
        return QString();
    return outputPathOf(*strong, output->filename());
}

// An empty stored name stays an empty path instead of being resolved, which lets callers such as
// configurationFile() and assetRules() test for "no file named" with isEmpty().
QString BcXmlVrObject::outputPathOf(const BcObjectProject &project, const QString &stored)
{
    return stored.isEmpty() ? QString() : QFileInfo(project.absolutePath(stored, true)).absoluteFilePath();
}

QString BcXmlVrObject::pageFile() const
{
    const BcObjectProjectSPtr strong = project();
    if (!strong || !output)
        return QString();
    // An output without an html node is treated as having its page at output/index.html.
    // assetRules() repeats this default when it collects the output folders, so the two have to
    // change together.
    return outputPathOf(*strong, output->html ? output->html->filename() : QStringLiteral("output/index.html"));
}

QString BcXmlVrObject::containedOutputPath(const QString &folder, const QString &name)
{
    const BcObjectProjectSPtr strong = project();
    if (folder.isEmpty() || !strong)
        return QString();
    // Placeholders are expanded before the path is judged. Checked the other way round, a
    // placeholder whose value holds "../" could move the name out of the folder after it had
    // passed.
    QString relative = strong->expandPlaceholders(name);
    // An absolute name is rewritten relative to the folder so that one check serves both forms:
    // with the folder /p/out, /p/out/media/a.jpg becomes media/a.jpg, while /p/b.jpg becomes
    // ../b.jpg and is left for containedPath() to judge.
    if (QDir::isAbsolutePath(relative))
        relative = QDir(folder).relativeFilePath(relative);
    QString why;
    const QString path = containedPath(folder, relative, &why);
    // A refused name adds an error and is returned as an empty path. Callers have to test for that
    // before they build another path from the result.
    if (path.isEmpty()) {
        addError(exportMessage(QT_TRANSLATE_NOOP("Export", "Refused to write '%1' outside the output folder: %2"),
                               name, why));
    }
    return path;
}

QString BcXmlVrObject::outputFilePath(const QString &name)
{
    const QString file = configurationFile();
    // Without a configuration file there is no folder to resolve in: the result is empty and no
    // error is added here, since run() reports the missing name itself.
    return file.isEmpty() ? QString() : containedOutputPath(QFileInfo(file).absolutePath(), name);
}

QString BcXmlVrObject::outputFileName(const QString &name)
{
    const QString file = pageFile();
    return file.isEmpty() ? QString() : containedOutputPath(QFileInfo(file).absolutePath(), name);
}

int BcXmlVrObject::tileSize() const
{
    // The stored size passes through validTileSize(), and the result is what the level sizes, the
    // budget, the configuration and the tiling all use. Reading output->levelTileSize() directly
    // elsewhere could make the configuration disagree with the tiles.
    return validTileSize(output ? output->levelTileSize() : TscConfigObjectOutputItem::LevelTileSize.fallback());
}

// Derives the window and plain image sizes from the settings alone, without touching members. For
// a 4000x3000 photo, an 800 wide window that keeps the ratio and a largest zoom of 2.5, the window
// becomes 800x600 and the image 2000x1500.
BcOutputSizes BcXmlVrObject::computeSizes(const BcOutputSizeSettings &settings, const QSize &imageSize)
{
    BcOutputSizes sizes;
    sizes.windowWidth = settings.windowWidth;
    sizes.windowHeight = settings.windowHeight;
    // Without a usable photo size only the window fields are filled in. The return also guards the
    // divisions by the photo's width below.
    if (imageSize.width() <= 0 || imageSize.height() <= 0)
        return sizes;
    // The product is taken in 64 bits because two int sides can pass the 32-bit range: 40000 *
    // 60000 is 2400000000, above 2147483647.
    if (settings.keepWindowAspectRatio)
        sizes.windowHeight = int(qint64(imageSize.height()) * sizes.windowWidth / imageSize.width());
    sizes.outputImageWidth = sizes.windowWidth;
    sizes.outputImageHeight = sizes.windowHeight;
    // A fixed width of 0 or less counts as automatic. The automatic size starts from the window
    // and grows with the largest zoom, so that the image still has enough pixels when fully zoomed
    // in.
    if (settings.tileWidthAuto || settings.tileWidth <= 0) {
        if (settings.allowZoom) {
            sizes.outputImageWidth = int(std::floor(sizes.outputImageWidth * settings.zoomMax));
            sizes.outputImageHeight = int(std::floor(sizes.outputImageHeight * settings.zoomMax));
        }
        // An automatic size is not scaled up beyond the photo, judged by width: where 2000 pixels
        // are wanted and the photo is 1000x750, the image is written at 1000x750.
        if (imageSize.width() < sizes.outputImageWidth) {
            sizes.outputImageWidth = imageSize.width();
            sizes.outputImageHeight = imageSize.height();
        }
    } else {
        // A fixed width is taken as it is, without the zoom or the limit above, and the height
        // follows the photo's ratio rounded down: 1200 for a 4000x3000 photo gives 1200x900.
        sizes.outputImageWidth = settings.tileWidth;
        sizes.outputImageHeight = int(qint64(imageSize.height()) * settings.tileWidth / imageSize.width());
    }
    return sizes;
}

// Lists the sizes of the zoom levels. Widths the user listed win and keep their order; otherwise
// the series starts at the photo's or the fixed size and halves until a level fits into one tile.
// A photo without a size gives an empty list.
QList<QSize> BcXmlVrObject::computeLevelSizes(const QList<int> &explicitWidths, const QSize &imageSize,
                                              bool tileWidthAuto, int tileWidth, int tileSize)
{
    QList<QSize> sizes;
    if (imageSize.width() <= 0 || imageSize.height() <= 0)
        return sizes;
    tileSize = validTileSize(tileSize);
    // Each listed width gets its height from the photo's ratio, rounded down. No halved levels are
    // added to them, and the fixed tile width plays no part.
    for (const int w : explicitWidths)
        sizes << QSize(w, int(qint64(w) * imageSize.height() / imageSize.width()));
    if (!sizes.isEmpty())
        return sizes;
    QSize s = imageSize;
    if (!tileWidthAuto)
        s = QSize(tileWidth, int(qint64(tileWidth) * imageSize.height() / imageSize.width()));
    // A fixed width of 0, or one so small that the height rounds down to 0 (1 pixel wide for a
    // 4000x3000 photo), gives no levels at all. exportTiles() then makes no tiles.
    if (s.width() <= 0 || s.height() <= 0)
        return sizes;
    sizes << s;
    // A 3000x2000 photo with tiles of 512 gives 3000x2000, 1500x1000, 750x500 and 375x250, where
    // both sides fit into one tile. The sides stop shrinking at 1, so the loop needs a tile size
    // of at least 1 to end.
    while (tileSize < s.width() || tileSize < s.height()) {
        s = QSize(qMax(1, bcxmlvrobject::roundHalfAway(s.width() * 0.5)),
                  qMax(1, bcxmlvrobject::roundHalfAway(s.height() * 0.5)));
        sizes << s;
    }
    return sizes;
}

QList<QSize> BcXmlVrObject::levelSizes() const
{
    const BcObjectProjectSPtr strong = project();
    if (!strong || !output)
        return {};
    // The widths are taken in the order in which the output holds its level tiles. writeInput()
    // and exportTiles() call sortLevelTiles() first, so that the configuration and the tiles
    // number the levels alike.
    QList<int> widths;
    for (const TscConfigObjectOutputLevelTile *level : std::as_const(output->levelTiles))
        widths << level->width();
    return computeLevelSizes(widths, exportImageSize(*strong), output->tileWidthAuto(),
                             output->tileWidth(), tileSize());
}

// Loads the translations and fills the four size members that writeInput() and allowPhotoOutput()
// read later, so it has to succeed before either runs. Returns 0 when the run may go on; any other
// value is passed on by run() as its own result.
int BcXmlVrObject::prepareRun()
{
    const BcObjectProjectSPtr strong = project();
    if (!strong || !output)
        return 1;
    // The cast gives null for an output that is not HTML, so loadTranslations() has to cope with a
    // null output.
    translations->loadTranslations(qobject_cast<TscConfigObjectOutputHtmlCss *>(output));

    const QSize imageSize = exportImageSize(*strong);
    if (imageSize.width() <= 0 || imageSize.height() <= 0) {
        addError(exportImageSizeProblem(*strong));
        return RunNoImageSize;
    }
    BcOutputSizeSettings settings;
    settings.windowWidth = output->windowWidth();
    settings.windowHeight = output->windowHeight();
    settings.keepWindowAspectRatio = output->keepWindowAspectRatio();
    settings.tileWidthAuto = output->tileWidthAuto();
    settings.tileWidth = output->tileWidth();
    // Without a control node, allowZoom and zoomMax keep the defaults of BcOutputSizeSettings.
    TscConfigObject *config = strong->configuration();
    if (config && config->control) {
        settings.allowZoom = config->control->allowZoom();
        settings.zoomMax = config->control->zoomMax();
    }
    const BcOutputSizes sizes = computeSizes(settings, imageSize);
    windowWidth = sizes.windowWidth;
    windowHeight = sizes.windowHeight;
    outputImageWidth = sizes.outputImageWidth;
    outputImageHeight = sizes.outputImageHeight;
    return 0;
}

// Runs one export from start to end. The order matters: sizes before the configuration, images and
// copies before the held files are judged, and the file list after the held files are reported.
// Errors do not end the run early, apart from a missing project, output, configuration file name
// or photo size.
int BcXmlVrObject::run(BcProgressSPtr progress)
{
    // The same object may run again, so the tree of an earlier run is dropped first.
    document.clear();
    // This policy is static in Qt, so it holds for every QDomDocument in the process from here on.
    // Characters that XML does not allow, such as control characters in a title, are left out
    // instead of making the configuration unreadable.
    QDomImplementation::setInvalidDataPolicy(QDomImplementation::DropInvalidChars);
    const BcObjectProjectSPtr strong = project();
    if (!strong || !output)
        return 1;
    // Checked before anything is written: names in the output are resolved in this file's folder,
    // so without it every one of them would come back empty.
    if (configurationFile().isEmpty()) {
        addError(QCoreApplication::translate("Export", "The output names no configuration file."));
        return RunNoConfigurationFile;
    }
    const int prepared = prepareRun();
    if (prepared != 0)
        return prepared;

    writeSkin(progress);
    QDomElement root = document.createElement(QStringLiteral("vrobject"));
    document.appendChild(root);
    writeConfiguration(root);
    // Photos, media and assets are handled before the held files are judged. Their failures are
    // counted by then; judged earlier, a configuration could announce tiles or media that were not
    // written.
    exportImagesStep(progress);
    writeMediaPaths();
    writePlayerScript();
    copyAssets();
    // A cancelled export is half an output: what announces it is not written.
    if (progress && progress->isCanceled()) {
        m_heldFiles.clear();
    } else if (!holdLastFiles) {
        // With holdLastFiles set, the held files stay in the list for a later call of
        // writeHeldFiles(). They are only reported in the branch below, and only if
        // mayWriteHeldFiles() has not just refused and dropped them.
        writeHeldFiles();
    } else if (mayWriteHeldFiles()) {
        // Listed as they will be: the template names them in the page or the package.
        for (const HeldFile &file : std::as_const(m_heldFiles))
            reportFileWritten(file.path);
    }
    // Has to follow the reporting above, so that the held files appear in the list given to the
    // template and to the output.
    writeFileList();
    // The page's copy of the configuration says when it was made; the file does not.
    const QString comment = QStringLiteral(" %1, object movie configuration,").arg(exportProductVersion())
                            + QStringLiteral("created %1  ").arg(QDateTime::currentDateTime().toString(Qt::ISODate));
    if (templateValues) {
        // Taken out again at once: a configuration held back until the page template has
        // run is written from this document, and must stay the same bytes on every export.
        const QDomNode stamp = root.insertBefore(document.createComment(comment), root.firstChild());
        // The document alone has no hotspot elements: hotspotAppendix() supplies them while the
        // text is made. Anything else that turns this document into text needs the appendix too,
        // or the hotspots are lost.
        const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + xmlText(document, 2, {hotspotAppendix()});
        root.removeChild(stamp);
        templateValues->insert(QStringLiteral("_bc_object"), text);
        // Several elements may ask for the same script or style sheet. The first mention is kept,
        // so the files still load in the order in which they were added.
        externalCss.removeDuplicates();
        externalJs.removeDuplicates();
        templateValues->insert(QStringLiteral("_bc_external_css"), externalCss);
        templateValues->insert(QStringLiteral("_bc_external_js"), externalJs);
    }
    // 0 means that the run reached its end, not that every file was written. Write failures and
    // errors are kept in writeFailures() and errors, and a cancelled run returns 0 as well.
    return 0;
}

// Nothing is written yet: the writer is called from writeHeldFiles(), possibly after run() has
// returned. Whatever it captures must stay alive until then.
void BcXmlVrObject::writeLast(const QString &path, const std::function<bool(QIODevice *)> &writer)
{
    m_heldFiles.append({path, writer});
}

// Decides whether the held files may be written. On refusal it empties the list, so a later
// writeHeldFiles() finds nothing to write; on success it leaves the list in its final order, with
// the configuration at the end.
bool BcXmlVrObject::mayWriteHeldFiles()
{
    // The configuration names every other file: it goes last of all.
    const QString configuration = configurationFile();
    // The stable form keeps the other files in the order in which they were added; only the
    // configuration moves. Held as configuration, script, page, they become script, page,
    // configuration.
    std::stable_partition(m_heldFiles.begin(), m_heldFiles.end(),
                          [&configuration](const HeldFile &file) { return file.path != configuration; });
    // A file of the user's in the place of one of them is refused before any is written.
    for (const HeldFile &file : std::as_const(m_heldFiles)) {
        // All files are asked, not just up to the first refusal, so the user sees every one in the
        // way at once. Each refusal counts as a write failure, which the test below then finds.
        QString refusal;
        if (!outputGate->mayWrite(file.path, &refusal))
            addWriteFailure(refusal);
    }
    // A photo that could not be read, a skin, a file not written or the budget met means
    // the output is not whole: what announces it stays as it was.
    const BcOutputBudget *budget = outputGate->budget();
    // One failure anywhere in the export is enough to keep all held files back, as is a budget
    // that was exceeded without a failure being counted.
    if (writeFailures() == 0 && !(budget && budget->exceeded()))
        return true;
    // Read before the list is cleared. With nothing held there was nothing to leave as it was, and
    // no consequence is told to the user.
    m_keptPreviousOutput = !m_heldFiles.isEmpty();
    m_heldFiles.clear();
    if (m_keptPreviousOutput)
        consequences << QCoreApplication::translate("Export", "Not every file of the output could be written: its "
                                                              "configuration, scripts and page were left as they were.");
    return false;
}

void BcXmlVrObject::writeHeldFiles()
{
    if (!mayWriteHeldFiles())
        return;
    // The list is emptied before the first write, so files that fail here are not tried again by
    // another call.
    const QList<HeldFile> held = std::exchange(m_heldFiles, {});
    // Put in place together or not at all, unless the page's run stages them already.
    const bool ownStaging = !outputGate->isStaging();
    if (ownStaging)
        outputGate->beginStaging();
    for (const HeldFile &file : held) {
        QString why;
        if (!outputGate->write(file.path, file.writer, &why)) {
            // When the budget was met, the reason already says so and is used alone. Otherwise it
            // is joined to a message that names the file, for instance a full disk.
            const BcOutputBudget *budget = outputGate->budget();
            addWriteFailure(budget && budget->exceeded()
                                ? why
                                : withReason(exportMessage(QT_TRANSLATE_NOOP("Export", "Cannot write to file '%1'"), file.path), why));
            m_keptPreviousOutput = true;
            // Drops the files staged so far, so none of them replaces its older version. When the
            // page's run opened the staging, dropping it is left to that run; here only the
            // failure is recorded.
            if (ownStaging)
                outputGate->discardStaged();
            return;
        }
    }
    QString error;
    // The staged files take their places here, so a failure can still come after every single
    // write went well. The files are not reported as written then.
    if (ownStaging && !outputGate->commitStaged(&error)) {
        addWriteFailure(error);
        m_keptPreviousOutput = true;
        return;
    }
    // With holdLastFiles set, run() has listed these files already.
    if (!holdLastFiles) {
        for (const HeldFile &file : held)
            reportFileWritten(file.path);
    }
}

// Tells the budget how many pixels and files the photos will take, before the first of them is
// exported. Uses the sizes set by prepareRun(). Without a budget there is nothing to tell.
void BcXmlVrObject::allowPhotoOutput()
{
    BcOutputBudget *budget = outputGate->budget();
    const BcObjectProjectSPtr strong = project();
    if (!budget || !strong)
        return;
    qint64 photos = 0;
    for (const BcObjectImageSPtr &cell : std::as_const(strong->images)) {
        // Cells without a file name produce no image and are not counted.
        if (cell && !cell->absoluteFileName().isEmpty())
            ++photos;
    }
    // Plain images: one file per photo at the output size. 36 photos at 2000x1500 are 108000000
    // pixels in 36 files.
    if (output->levelTileEnabled() == 0) {
        budget->addTiles(qint64(outputImageWidth) * outputImageHeight * photos, photos);
        return;
    }
    // Every tile of every level, with the pixel each side that overlapping tiles share,
    // and each photo's tile record.
    const qint64 edge = tileSize();
    // Works out one photo and multiplies at the end. files starts at 1 for the tile record.
    qint64 pixels = 0;
    qint64 files = 1;
    for (const QSize &level : levelSizes()) {
        // Rounds up to whole tiles: a 3000x2000 level with tiles of 512 needs 6 by 4, so 24. Each
        // is counted at the full 514x514 although those at the right and bottom edges may be
        // smaller, so the result is an upper estimate.
        const qint64 tiles = ((level.width() + edge - 1) / edge) * ((level.height() + edge - 1) / edge);
        pixels += tiles * (edge + 2) * (edge + 2);
        files += tiles;
    }
    budget->addTiles(pixels * photos, files * photos);
}

void BcXmlVrObject::writeFileList()
{
    // The template gets names relative to the configuration's folder; a file beside or above that
    // folder therefore begins with "../".
    const QDir folder = QFileInfo(configurationFile()).absoluteDir();
    QStringList relative;
    const QStringList files = writtenFiles.files();
    for (const QString &file : files)
        relative << folder.relativeFilePath(file);
    if (output) {
        // The output's own list is created on first need and then filled from this export's list.
        if (!output->fileList)
            output->fileList = std::make_shared<OutputFileList>();
        output->fileList->assign(writtenFiles);
    }
    if (templateValues)
        templateValues->insert(QStringLiteral("_bc_filelist"), relative);
}

// The order of the calls is the order of the elements in the file, as each writer appends to root
// itself. writeHotspots() also copies the files the hotspots name, so this step writes to the
// output folder as well as to the tree.
void BcXmlVrObject::writeConfiguration(QDomElement &root)
{
    writeCustomPropertyDefinitions(root);
    writeInput(root);
    writeControl(root);
    writeView(root);
    writeAutorotate(root);
    writeUserData(root);
    writeHotspots(root);
    writeTranslations(root);
}

QDomElement BcXmlVrObject::writeInput(QDomElement &parent)
{
    using namespace bcxmlvrobject;
    QDomElement input = document.createElement(QStringLiteral("input"));
    parent.appendChild(input);
    const BcObjectProjectSPtr strong = project();
    if (!strong)
        return input;
    TscConfigObject *config = strong->configuration();
    input.setAttribute(QStringLiteral("columns"), strong->columnCount());
    input.setAttribute(QStringLiteral("rows"), strong->rowCount());
    input.setAttribute(QStringLiteral("states"), strong->stateCount());
    input.setAttribute(QStringLiteral("windowwidth"), windowWidth);
    input.setAttribute(QStringLiteral("windowheight"), windowHeight);
    if (writesImageAttributes()) {
        input.setAttribute(QStringLiteral("fileextension"), outputImageExtension(output->imageFormat()));
        // The fallback of -1 stands for a name the table does not know. A 3D model is marked as
        // having alpha without regard to what was found in the photos.
        const bool model = config && config->input && config->input->inputType() == EnumTable::ObjectInputType.valueOf(QStringLiteral("3dmodel"), -1);
        input.setAttribute(QStringLiteral("hasalpha"), flag(model || strong->hasAlpha));
        input.setAttribute(QStringLiteral("imagepath"), strong->expandPlaceholders(output->imagePath()));
        // Plain images of further animation frames carry the frame in their names.
        if (strong->animationCount() > 1)
            input.setAttribute(QStringLiteral("animations"), strong->animationCount());
    }
    input.setAttribute(QStringLiteral("preload"), flag(output->preloadImages()));
    const int previewMode = output->preview();
    const int previewResolution = output->previewResolution();
    // The attribute is 0 unless a preview mode is chosen and its resolution is positive, so a
    // reader needs to test just this one number.
    input.setAttribute(QStringLiteral("preview"), (previewMode != 0 && previewResolution > 0) ? previewResolution : 0);

    const QSize imageSize = exportImageSize(*strong);
    const bool tiles = output->levelTileEnabled() != 0;
    if (!tiles) {
        input.setAttribute(QStringLiteral("width"), outputImageWidth);
        input.setAttribute(QStringLiteral("height"), outputImageHeight);
    } else {
        // Sorted before levelSizes() reads the list, because the first level gives the width and
        // height attributes and the order of the level elements is the order the tiles are made
        // in.
        output->sortLevelTiles();
        const QList<QSize> levels = levelSizes();
        if (!levels.isEmpty()) {
            input.setAttribute(QStringLiteral("width"), levels.first().width());
            if (imageSize.width() > 0)
                input.setAttribute(QStringLiteral("height"), levels.first().height());
        }
        input.setAttribute(QStringLiteral("leveltilesize"), tileSize());
        input.setAttribute(QStringLiteral("levelbias"), output->levelSwitchBias());
        input.setAttribute(QStringLiteral("overlap"), flag(output->levelTileOverlap()));
        input.setAttribute(QStringLiteral("leveltileurl"),
                           strong->expandPlaceholders(output->levelTileFilename()));
        input.setAttribute(QStringLiteral("levelmemraw"), output->levelMemRaw());
        input.setAttribute(QStringLiteral("levelmembmp"), output->levelMemBmp());
        input.setAttribute(QStringLiteral("levelqueueraw"), output->levelQueueRaw());
        input.setAttribute(QStringLiteral("levelqueuebmp"), output->levelQueueBmp());
    }
    // The titles are joined into one attribute with "|" between them, as in "Open|Closed". An
    // object with a single state gets no such attribute.
    if (strong->stateCount() > 1) {
        const QStringList titles = config && config->projectsettings ? config->projectsettings->statesTitles() : QStringList();
        input.setAttribute(QStringLiteral("statestitles"), titles.join(QLatin1Char('|')));
    }
    if (tiles) {
        const QList<QSize> levels = levelSizes();
        for (int i = 0; i < levels.size(); ++i) {
            QDomElement level = document.createElement(QStringLiteral("level"));
            level.setAttribute(QStringLiteral("width"), levels.at(i).width());
            if (imageSize.width() > 0)
                level.setAttribute(QStringLiteral("height"), levels.at(i).height());
            // Only the last level is marked for preloading. In the halved series that is the
            // smallest one, the cheapest picture to have ready.
            level.setAttribute(QStringLiteral("preload"), flag(i == levels.size() - 1));
            input.appendChild(level);
        }
    }
    if (output->repeatLastImage()) {
        QDomElement aliases = document.createElement(QStringLiteral("aliases"));
        bool haveLast = false;
        int lastColumn = 0, lastRow = 0, lastState = 0;
        for (int s = 0; s < strong->stateCount(); ++s) {
            for (int r = 0; r < strong->rowCount(); ++r) {
                for (int c = 0; c < strong->columnCount(); ++c) {
                    const BcObjectImageSPtr cell = strong->image(c, r, s, 0);
                    const QString file = cell ? cell->absoluteFileName() : QString();
                    if (!file.isEmpty() && QFileInfo(file).isFile()) {
                        haveLast = true;
                        lastColumn = c;
                        lastRow = r;
                        // The last photo is carried over the end of a row or state. Cells that
                        // come before the first photo found get no alias, as there is nothing to
                        // repeat.
                        lastState = s;
                    } else if (haveLast) {
                        QDomElement alias = document.createElement(QStringLiteral("alias"));
                        alias.setAttribute(QStringLiteral("id"), QStringLiteral("%1.%2.%3.%4").arg(c).arg(r).arg(s).arg(0));
                        alias.setAttribute(QStringLiteral("replace"),
                                           QStringLiteral("%1.%2.%3.%4").arg(lastColumn).arg(lastRow).arg(lastState).arg(0));
                        aliases.appendChild(alias);
                    }
                }
            }
        }
        if (aliases.hasChildNodes())
            input.appendChild(aliases);
    }
    return input;
}

// The returned pointer was reached through the project, but the lock taken here ends with the
// call. A caller has to hold its own strong pointer for as long as it uses the node.
const TscConfigObjectControl *BcXmlVrObject::controlNode() const
{
    const BcObjectProjectSPtr strong = project();
    TscConfigObject *config = strong ? strong->configuration() : nullptr;
    return config ? config->control : nullptr;
}

QDomElement BcXmlVrObject::writeControl(QDomElement &parent)
{
    using namespace bcxmlvrobject;
    QDomElement control = document.createElement(QStringLiteral("control"));
    parent.appendChild(control);
    // Not read below, yet needed: it keeps the project alive while c is used.
    const BcObjectProjectSPtr strong = project();
    const TscConfigObjectControl *c = controlNode();
    using C = TscConfigObjectControl;
    // A project without a control node gets each setting's default, so the element has the same
    // attributes either way.
    auto controlInt = [c](const BcSettingInfo &setting) { return c ? setting.readInt(*c) : setting.defaultInt(); };
    control.setAttribute(QStringLiteral("wrapx"), flag(controlInt(C::WrapHorizontal)));
    control.setAttribute(QStringLiteral("wrapy"), flag(controlInt(C::WrapVertical)));
    control.setAttribute(QStringLiteral("revx"), flag(controlInt(C::ReverseHorizontal)));
    control.setAttribute(QStringLiteral("revy"), flag(controlInt(C::ReverseVertical)));
    control.setAttribute(QStringLiteral("swapxy"), flag(controlInt(C::SwapVerticalHorizontal)));
    control.setAttribute(QStringLiteral("controller"),
                         playerControllerNumber(controlInt(C::ControlType)));
    control.setAttribute(QStringLiteral("sensitivity"), output->sensitivity());
    control.setAttribute(QStringLiteral("simulatemass"), flag(output->massSimulation()));
    control.setAttribute(QStringLiteral("lockedmouse"), flag(output->locked()));
    control.setAttribute(QStringLiteral("lockedkeyboard"), flag(output->keyboardLocked()));
    control.setAttribute(QStringLiteral("lockedwheel"), flag(output->lockedWheel()));
    control.setAttribute(QStringLiteral("invertwheel"), flag(output->invertWheel()));
    control.setAttribute(QStringLiteral("trapwheel"), flag(output->trapWheel()));
    control.setAttribute(QStringLiteral("speedwheel"), TscConfigObjectOutputPlayer::SpeedWheel.readDouble(*output));
    control.setAttribute(QStringLiteral("automovemode"), flag(controlInt(C::AutoMoveMode)));
    control.setAttribute(QStringLiteral("dblclickfullscreen"), flag(output->dblclickFullscreen()));
    control.setAttribute(QStringLiteral("contextfullscreen"), flag(output->fullscreenContext()));
    control.setAttribute(QStringLiteral("hideabout"), flag(output->hideAboutBox()));
    for (const TscConfigObjectOutputMenuLink *link : std::as_const(output->menuLinks)) {
        QDomElement menuLink = document.createElement(QStringLiteral("menulink"));
        menuLink.setAttribute(QStringLiteral("text"), link->text());
        menuLink.setAttribute(QStringLiteral("url"), link->url());
        control.appendChild(menuLink);
    }
    return control;
}

// Writes the start position, zoom, limits and background. It also stores the start column, row and
// state in members, as they were written and not as the project holds them.
QDomElement BcXmlVrObject::writeView(QDomElement &parent)
{
    using namespace bcxmlvrobject;
    QDomElement view = document.createElement(QStringLiteral("view"));
    parent.appendChild(view);
    const BcObjectProjectSPtr strong = project();
    const TscConfigObjectControl *c = controlNode();
    using C = TscConfigObjectControl;
    auto controlInt = [c](const BcSettingInfo &setting) { return c ? setting.readInt(*c) : setting.defaultInt(); };
    auto controlReal = [c](const BcSettingInfo &setting) { return c ? setting.readDouble(*c) : setting.defaultDouble(); };

    QDomElement start = document.createElement(QStringLiteral("start"));
    // A start position beyond the last cell falls back to 0, which happens when photos were
    // removed later: with 36 columns, 35 stays and 36 becomes 0. Without a project the count is
    // taken as 1.
    auto startValue = [](int value, int count) { return value >= count ? 0 : value; };
    startColumn = startValue(controlInt(C::StartColumn), strong ? strong->columnCount() : 1);
    startRow = startValue(controlInt(C::StartRow), strong ? strong->rowCount() : 1);
    startState = startValue(controlInt(C::StartState), strong ? strong->stateCount() : 1);
    start.setAttribute(QStringLiteral("column"), startColumn);
    start.setAttribute(QStringLiteral("row"), startRow);
    start.setAttribute(QStringLiteral("state"), startState);
    view.appendChild(start);

    QDomElement zoom = document.createElement(QStringLiteral("zoom"));
    if (controlInt(C::AllowZoom) != 0) {
        zoom.setAttribute(QStringLiteral("min"), QStringLiteral("1"));
        zoom.setAttribute(QStringLiteral("default"), controlReal(C::ZoomDefault));
        const int unit = controlInt(C::ZoomMaxUnit);
        // The largest zoom is given either in pixels or as a factor, so just one of maxpixel and
        // max is written.
        if (unit == 1)
            zoom.setAttribute(QStringLiteral("maxpixel"), controlReal(C::ZoomMaxPixels));
        else
            zoom.setAttribute(QStringLiteral("max"), controlReal(C::ZoomMax));
        zoom.setAttribute(QStringLiteral("centerx"), controlReal(C::CenterX));
        zoom.setAttribute(QStringLiteral("centery"), controlReal(C::CenterY));
    } else {
        // Without zoom all three values are fixed at 1, which leaves no range to zoom in.
        zoom.setAttribute(QStringLiteral("min"), QStringLiteral("1"));
        zoom.setAttribute(QStringLiteral("default"), QStringLiteral("1"));
        zoom.setAttribute(QStringLiteral("max"), QStringLiteral("1"));
    }
    view.appendChild(zoom);

    QDomElement limits = document.createElement(QStringLiteral("limits"));
    limits.setAttribute(QStringLiteral("panmin"), controlReal(C::PanMin));
    limits.setAttribute(QStringLiteral("panmax"), controlReal(C::PanMax));
    limits.setAttribute(QStringLiteral("tiltmin"), controlReal(C::TiltMin));
    limits.setAttribute(QStringLiteral("tiltmax"), controlReal(C::TiltMax));
    view.appendChild(limits);

    QDomElement viewer = document.createElement(QStringLiteral("viewer"));
    viewer.setAttribute(QStringLiteral("background"), flag(output->background()));
    viewer.setAttribute(QStringLiteral("backgroundcolor"), colorText(output->backgroundColor()));
    viewer.setAttribute(QStringLiteral("imagescaling"),
                        output->imageScaling());
    view.appendChild(viewer);
    return view;
}

QDomElement BcXmlVrObject::writeAutorotate(QDomElement &parent)
{
    using namespace bcxmlvrobject;
    QDomElement autorotate = document.createElement(QStringLiteral("autorotate"));
    parent.appendChild(autorotate);
    // Modes 1 and 2 start the rotation by themselves, and 2 also swings back and forth. Mode 3
    // writes start as 0 and is marked by onlyonce instead.
    const int mode = output->autoPlay();
    autorotate.setAttribute(QStringLiteral("speed"), output->autoPlaySpeed());
    autorotate.setAttribute(QStringLiteral("start"), flag(mode == 1 || mode == 2));
    autorotate.setAttribute(QStringLiteral("delay"), output->autoPlayDelay());
    if (mode == 2)
        autorotate.setAttribute(QStringLiteral("pingpong"), QStringLiteral("1"));
    if (mode == 3)
        autorotate.setAttribute(QStringLiteral("onlyonce"), QStringLiteral("1"));
    return autorotate;
}

QDomElement BcXmlVrObject::writeUserData(QDomElement &parent)
{
    QDomElement userdata = document.createElement(QStringLiteral("userdata"));
    parent.appendChild(userdata);
    const BcObjectProjectSPtr strong = project();
    TscConfigObject *config = strong ? strong->configuration() : nullptr;
    // The empty element stays in the tree, so the configuration has a userdata element even for a
    // project without such data.
    if (!config || !config->userdata)
        return userdata;
    // The player's attribute names, each with the setting it shows.
    const QList<QPair<const char *, const BcSetting<QString> *>> fields = {
        {"title", &TscConfigObjectUserdata::Title},         {"description", &TscConfigObjectUserdata::Description},
        {"author", &TscConfigObjectUserdata::Author},       {"datetime", &TscConfigObjectUserdata::DateTime},
        {"copyright", &TscConfigObjectUserdata::Copyright}, {"source", &TscConfigObjectUserdata::Source},
        {"info", &TscConfigObjectUserdata::Information},   {"comment", &TscConfigObjectUserdata::Comment}};
    for (const auto &field : fields)
        userdata.setAttribute(QString::fromLatin1(field.first),
                              strong->expandPlaceholders(field.second->read(*config->userdata)));
    writeUserdataCustomPropertyValues(userdata);
    return userdata;
}

void BcXmlVrObject::exportImagesStep(BcProgressSPtr progress)
{
    if (progress) {
        progress->setLabel(QCoreApplication::translate("Export", "Adding Images"));
        progress->increment();
    }
    // Missing photos are reported first, because the exporters pass over cells without a readable
    // file and would not name them.
    reportMissingPhotos();
    allowPhotoOutput();
    // With tiles enabled exportTiles() runs even when no files are to be made: it then just lists
    // the names of the tiles as part of the output.
    if (output->levelTileEnabled() != 0)
        exportTiles(progress, output->levelTileGenerateFiles() != 0);
    else
        exportImages(progress);
}

void BcXmlVrObject::reportMissingPhotos()
{
    const BcObjectProjectSPtr strong = project();
    if (!strong)
        return;
    // An output without a photo a cell names lacks that frame: it is no finished output.
    for (const BcObjectImageSPtr &cell : std::as_const(strong->images)) {
        const QString source = cell ? cell->absoluteFileName() : QString();
        // A cell without a file name is an empty place in the grid, not a missing photo.
        if (source.isEmpty())
            continue;
        const QFileInfo info(source);
        if (info.isFile())
            continue;
        // exists() tells a folder or device in the photo's place from a photo that is gone;
        // isFile() is false for both. The texts are only marked for translation here and
        // translated by exportMessage().
        const char *text = info.exists() ? QT_TRANSLATE_NOOP("Export", "Source file '%1' is no regular file")
                                         : QT_TRANSLATE_NOOP("Export", "Source file '%1' not found");
        // A failure like any file not written: what announces the output stays as it was.
        addWriteFailure(QCoreApplication::translate("Export", "%1 (column %2, row %3)")
                     .arg(exportMessage(text, QDir::toNativeSeparators(source)))
                     .arg(cell->column())
                     .arg(cell->row()));
    }
}

BcAssetRules BcXmlVrObject::assetRules() const
{
    const BcObjectProjectSPtr strong = project();
    QStringList projectFolders;
    QStringList outputFolders;
    if (strong) {
        projectFolders = BcAssetRules::projectFolders(*strong);
        // The folders of all the project's HTML outputs are collected, not only those of the
        // output being exported.
        for (const TscConfigObjectOutputHtmlCss *each : strong->htmlOutputs()) {
            const QString configuration = outputPathOf(*strong, each->filename());
            const QString page = outputPathOf(*strong, each->html ? each->html->filename() : QStringLiteral("output/index.html"));
            for (const QString &file : {configuration, page}) {
                if (!file.isEmpty())
                    outputFolders << QFileInfo(file).absolutePath();
            }
        }
    }
    return BcAssetRules(projectFolders, outputFolders);
}

QString BcXmlVrObject::copyHotspotFile(const QString &stored)
{
    // Many hotspots often name one file: it is judged and copied for the first, and every
    // later one gets the same name, or the same refusal again.
    const auto known = m_hotspotFiles.constFind(stored);
    if (known != m_hotspotFiles.cend()) {
        // The refusal is repeated for every hotspot that names the file. A copy that failed
        // without a refusal gives an empty name here and no further message.
        if (!known->refusal.isEmpty())
            addError(known->refusal);
        return known->name;
    }
    // The entry is made before the file is judged, and the reference is written to afterwards.
    // Nothing called in between may add to m_hotspotFiles, since that could move the entries.
    HotspotFile &file = m_hotspotFiles[stored];
    file.name = judgeAndCopyHotspotFile(stored, &file.refusal);
    return file.name;
}

QString BcXmlVrObject::judgeAndCopyHotspotFile(const QString &stored, QString *refusal)
{
    const BcObjectProjectSPtr strong = project();
    const QString mediaFolder = outputFilePath(QStringLiteral("media/x"));
    if (!strong || mediaFolder.isEmpty())
        return QString();
    // A project comes from anywhere, like a skin: the files it names may only come from
    // where the user keeps the object's files, never from elsewhere on the machine.
    const QStringList projectFolders = sourceFolders();
    // An asset folder lets a file through only where the folder itself may be an asset
    // and the file is one its copy would take: never from ~/.ssh because an asset names it.
    const BcAssetRules rules = assetRules();
    QStringList assetFolders;
    if (output) {
        // Only web outputs register asset folders.
        const auto *web = qobject_cast<const TscConfigObjectOutputHtmlCss *>(output);
        const QStringList assets = web ? web->assets() : QStringList();
        for (const QString &asset : assets) {
            const QFileInfo registered(strong->absolutePath(asset, true));
            if (registered.isDir() && rules.refusal(registered.absoluteFilePath()).isEmpty()) {
                assetFolders << registered.absoluteFilePath();
                // Below a registered asset folder the dot rule has to start from that folder.
                // Without adding it as a source root, copyRefusal() and copyFile() would not know
                // where to begin.
                addSourceRoot(registered.absoluteFilePath());
            }
        }
    }
    const QString named = strong->absolutePath(stored, true);
    // The project's folders are tried first. A file found there does not have to pass the asset
    // rules; one reached through an asset folder does, unless it is an address.
    QString source = containedSource(named, projectFolders);
    QString assetRefusal;
    if (source.isEmpty()) {
        source = containedSource(named, assetFolders);
        if (!source.isEmpty() && !source.contains(QLatin1String("://")))
            assetRefusal = rules.refusal(source);
    }
    // Whatever else keeps it out, a file its user keeps apart is refused as such.
    const QString hidden = named.contains(QLatin1String("://")) ? QString() : copyRefusal(named);
    // The reasons are ranked: a part that begins with a dot comes before the asset rules, and
    // those before lying outside. The user thus reads the most specific one.
    if (!hidden.isEmpty() || !assetRefusal.isEmpty())
        *refusal = hidden.isEmpty() ? assetRefusal : hidden;
    else if (source.isEmpty())
        *refusal = exportMessage(QT_TRANSLATE_NOOP("Export", "The hotspot's file '%1' lies outside the project and asset folders and was not copied"),
                                 stored);
    if (!refusal->isEmpty()) {
        addError(*refusal);
        return QString();
    }
    // Files of the same name from different folders get different names in the media folder, so
    // a/info.png and b/info.png do not overwrite each other.
    const QString name = QStringLiteral("media/") + writtenFiles.uniqueFileName(source, QFileInfo(mediaFolder).absoluteDir());
    // An empty result makes writeHotspotText() fall back to the address stored in the hotspot.
    return copyFile(source, name, true).isEmpty() ? QString() : name;
}

void BcXmlVrObject::writeMediaPaths()
{
    if (skin)
        copySkinMedia(skin, QString());
}

void BcXmlVrObject::copySkinMedia(const std::shared_ptr<Skin> &mediaSkin, const QString &folderSuffix)
{
    const BcObjectProjectSPtr strong = project();
    if (!strong || !mediaSkin || !mediaSkin->rootElement)
        return;
    // The suffix is joined directly to the name: "_2" gives the folder "media_2/", an empty one
    // "media/".
    const QString folder = QStringLiteral("media") + folderSuffix + QLatin1Char('/');
    const QString mediaFolder = outputFilePath(folder + QStringLiteral("x"));
    if (mediaFolder.isEmpty())
        return;
    // Two media of one name from different folders must not land on one file: they get
    // unique names the way hotspot media do (the same source always the same name).
    // A skin comes from anywhere: the files it names are read only from its own folder
    // and the project's, never from elsewhere on the machine.
    const QString skinFolder = mediaSkin->fileName.isEmpty() ? QString() : QFileInfo(mediaSkin->fileName).absolutePath();
    const QStringList allowedFolders = sourceFolders(skinFolder);
    addSourceRoot(skinFolder);
    // Many elements often name one file: it is judged and copied for the first, and every
    // later one meets the same refusal again, or finds it copied.
    QHash<QString, QString> refusals;
    // Judges and copies one file. An entry without a refusal means that the name was dealt with
    // and needs nothing more, whether it was copied or is an address.
    auto copyMedia = [&](const QString &stored) {
        if (stored.isEmpty())
            return;
        const auto known = refusals.constFind(stored);
        if (known != refusals.cend()) {
            if (!known->isEmpty())
                addError(*known);
            return;
        }
        QString &refusal = refusals[stored];
        const QString named = strong->absolutePath(stored, true);
        // An address is left for the browser to load: it is neither copied nor refused.
        if (named.contains(QLatin1String("://")))
            return;
        const QString source = containedSource(named, allowedFolders);
        // The dot rule is asked first, so a hidden file is refused as such even when it also lies
        // outside the allowed folders.
        refusal = copyRefusal(named);
        if (refusal.isEmpty() && source.isEmpty())
            refusal = exportMessage(QT_TRANSLATE_NOOP("Export", "The skin's file '%1' lies outside the skin and project folders and was not copied"),
                                    stored);
        if (!refusal.isEmpty()) {
            addError(refusal);
            return;
        }
        copyFile(source, folder + writtenFiles.uniqueFileName(source, QFileInfo(mediaFolder).absoluteDir()), true);
    };
    skinBreadthFirst(mediaSkin->rootElement, [&](const SkinElementSPtr &element) {
        if (element->typeId() == SkinTypeVideo) {
            const auto *video = static_cast<const SkinElementVideo *>(element.get());
            // Other video types name no file to copy here, so their elements are passed over.
            if (video->videoType == 0) {
                copyMedia(video->videoFile());
                copyMedia(video->posterFrameFile());
            }
        } else if (element->typeId() == SkinTypePdf) {
            copyMedia(static_cast<const SkinElementPdf *>(element.get())->pdfFile());
        }
    });
}

QString BcXmlVrObject::tilePattern()
{
    return output ? outputFilePath(output->levelTileFilename()) : QString();
}

namespace bcxmlvrobject {

// A file name pattern with placeholders ("tiles/c%c_l%l_%02x_%y.jpg") as an expression
// matching every name it expands to.
QRegularExpression patternExpression(const QString &pattern)
{
    QString expression;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern.at(i) == QLatin1Char('%')) {
            qsizetype letter = i + 1;
            while (letter < pattern.size() && pattern.at(letter) == QLatin1Char('0'))
                ++letter;
            if (letter < pattern.size() && pattern.at(letter).isLetter()) {
                // A placeholder stands for any run of characters without a slash, so c%c.jpg
                // matches c12.jpg but not c1/2.jpg, and a match cannot reach into another folder.
                expression += QStringLiteral("[^/]*");
                i = letter;
                continue;
            }
        }
        // Every other character is escaped, so the dot of ".jpg" matches a dot and nothing else.
        expression += QRegularExpression::escape(QString(pattern.at(i)));
    }
    // The whole path has to match. Without the anchors, a file whose path merely contains a tile's
    // name would count as a tile.
    return QRegularExpression(QRegularExpression::anchoredPattern(expression));
}

} // namespace bcxmlvrobject

// Gives a test that is true for a file which looks like a tile or tile record of this output but
// was not listed by this export. Call it after the export has listed its files, or current tiles
// would count as stale. Without tiles the returned function is empty and must not be called.
std::function<bool(const QString &)> BcXmlVrObject::staleTileTest()
{
    using namespace bcxmlvrobject;
    const QString pattern = output && output->levelTileEnabled() != 0 ? tilePattern() : QString();
    if (pattern.isEmpty())
        return {};
    // A tile record lies beside the tile folder, in .tilesources, named after the first tile.
    const QFileInfo tile(pattern);
    // For the pattern /out/tiles/c%c_l0.jpg this gives /out/.tilesources/c%c_l0.source: one folder
    // up, with the tile's extension replaced.
    const QString records = QFileInfo(tile.absolutePath()).absolutePath() + QStringLiteral("/.tilesources/")
                            + tile.completeBaseName() + QStringLiteral(".source");
    const QList<QRegularExpression> kinds{patternExpression(QDir::cleanPath(tile.absoluteFilePath())),
                                          patternExpression(QDir::cleanPath(records))};
    // Every listed tile, and the record of its photo's tiles where the tile is the first
    // (which names the record).
    QSet<QString> listed;
    for (const QString &file : writtenFiles.files()) {
        const QFileInfo info(file);
        listed.insert(QDir::cleanPath(info.absoluteFilePath()));
        // Done for every listed file without asking whether it is a tile. Extra names do no harm,
        // since this set only keeps files from being called stale.
        listed.insert(QDir::cleanPath(QFileInfo(info.absolutePath()).absolutePath() + QStringLiteral("/.tilesources/")
                                      + info.completeBaseName() + QStringLiteral(".source")));
    }
    // Both lists are captured by value, so the test works on after this object is gone but knows
    // nothing of files listed later. Paths are compared as text and must be absolute and cleaned,
    // like those stored here.
    return [kinds, listed](const QString &path) {
        if (listed.contains(path))
            return false;
        return std::any_of(kinds.cbegin(), kinds.cend(), [&path](const QRegularExpression &kind) { return kind.match(path).hasMatch(); });
    };
}

// Gives every tiling the same settings, both the one that checks whether tiles are up to date and
// those that make them. The file list and the gate are passed as pointers, so the tiling must not
// outlive this object.
void BcXmlVrObject::prepareTiling(ImageTiling &tiling, const QList<QSize> &levels, const QString &pattern)
{
    tiling.tileFilePattern = pattern;
    tiling.fileList = &writtenFiles;
    tiling.outputGate = outputGate;
    tiling.groupPattern = QStringLiteral("tiles_t%c");
    tiling.levels = levels;
    tiling.embeddedLevels = output->levelNumEmbeded();
    tiling.tileSize = tileSize();
    // One shared pixel on each side. allowPhotoOutput() reckons with it as edge + 2, so a wider
    // overlap has to be changed there too.
    tiling.overlap = output->levelTileOverlap() ? 1 : 0;
    tiling.quality = output->quality();
}

// Works in three steps: it lists the tiles of every photo and picks the photos whose tiles are out
// of date, has those tiled by workers, then turns each outcome into messages. With generateFiles
// false it stops at listing.
void BcXmlVrObject::exportTiles(BcProgressSPtr progress, bool generateFiles)
{
    const BcObjectProjectSPtr strong = project();
    if (!strong)
        return;
    BcProgressSPtr levelProgress;
    BcProgressSPtr tileProgress;
    if (progress) {
        progress->start();
        progress->setLabel(QCoreApplication::translate("Export", "Tile Images"));
        progress->setValue(0);
        progress->setMaximum(strong->columnCount() * strong->rowCount() * strong->stateCount() * strong->animationCount());
        if (generateFiles) {
            levelProgress = progress->asyncProgress();
            if (levelProgress)
                tileProgress = levelProgress->asyncProgress();
        }
    }
    output->sortLevelTiles();
    const QList<QSize> levels = levelSizes();
    const QString pattern = tilePattern();
    if (levels.isEmpty() || pattern.isEmpty()) {
        if (progress)
            progress->stop();
        return;
    }
    auto setUpTiling = [&](ImageTiling &tiling) { prepareTiling(tiling, levels, pattern); };
    // The chain is read here once; the loading thread below works from this snapshot.
    const BcImageProcessingChain chain(*strong);
    // The cells whose tiles are to be made, in order, each with the manifest of the
    // source its tiles will be cut from.
    struct TileWork
    {
        BcObjectImageSPtr cell;
        QString source;
        QByteArray manifest;
        int imageNumber = 0;
        int column = 0;
        int row = 0;
        int state = 0;
    };
    std::vector<TileWork> work;
    for (const BcObjectImageSPtr &cell : std::as_const(strong->images)) {
        if (progress && progress->isCanceled())
            return;
        const QString source = cell ? cell->absoluteFileName() : QString();
        if (!source.isEmpty() && QFileInfo(source).isFile()) {
            const int imageNumber = strong->indexOfImage(cell);
            ImageTiling tiling;
            setUpTiling(tiling);
            // Lists the photo's tiles as part of the output even when they are up to date or not
            // to be made. Otherwise staleTileTest() would take them for leftovers.
            tiling.registerTileFiles(imageNumber);
            if (generateFiles) {
                tiling.source = source;
                // The manifest joins the source with the fingerprint of the processing for this
                // cell, so tiles can be judged out of date after a change of settings as well as
                // after a change of the photo.
                tiling.manifest = tiling.sourceManifest(source, chain.fingerprint(cell->column(), cell->row(), cell->state()));
                // The tile record vouches for them while each is still the file written;
                // a tile the user replaced since has the photo tiled again, which then
                // meets the user's file.
                if (!tiling.tilesUpToDate(imageNumber) || !tiling.vouchForTiles(imageNumber)) {
                    // The loop goes on without counting a step: the progress is handed on to
                    // makeTilesOfPhotos() for these photos. Cells that need no work are counted
                    // below at once.
                    work.push_back({cell, source, tiling.manifest, imageNumber, cell->column(), cell->row(), cell->state()});
                    continue;
                }
            }
        }
        if (progress)
            progress->increment();
    }
    // One photo per worker: each is read, processed and tiled by one worker, photos left
    // as stored straight from their files' rows.
    std::vector<TilePhoto> photos;
    for (const TileWork &item : work) {
        BcImageMeta header;
        // Only the size is read from the file here, to find out whether the chain would leave the
        // photo unchanged. If that fails, the size stays invalid and the real error comes from
        // loading the photo later.
        const QSize stored = header.loadMetadata(item.source) ? header.size() : QSize();
        photos.push_back({item.source, item.manifest, item.imageNumber,
                          chain.leavesPhotoAsStored(stored, item.column, item.row, item.state)});
    }
    auto load = [&chain, &strong, &work, &photos](const TilePhoto &photo, QDateTime *fileTime) {
        // The photo's place in the vector gives its work item. This holds as long as load is
        // called with the elements of photos themselves and not with copies, and both vectors keep
        // the same length and order.
        const TileWork &item = work[size_t(&photo - photos.data())];
        BcImageSPtr image = chain.loadImage(item.source, BcProgressSPtr(), fileTime, &strong->hasAlpha);
        return image ? chain.processImage(image, QRect(), 1.0f, item.column, item.row, item.state, QPointF()) : image;
    };
    const std::vector<TilePhotoOutcome> outcomes = ImageTiling::makeTilesOfPhotos(photos, setUpTiling, load, progress);
    for (size_t i = 0; i < work.size(); ++i) {
        if (progress && progress->isCanceled())
            return;
        // Outcomes are read by the index of the work item, so there has to be one for each photo,
        // in the same order.
        const TileWork &item = work[i];
        const TilePhotoOutcome &outcome = outcomes[i];
        // A tile that could not be written stops its photo where it was: that is the fault
        // to name, not the photo, which was read well so far.
        if (!outcome.failedTile.isEmpty()) {
            addWriteFailure(outputGate->isUsersFile(outcome.failedTile) ? outputGate->refusalOf(outcome.failedTile)
                            : !outcome.refusal.isEmpty()
                                ? outcome.refusal
                                : withReason(exportMessage(QT_TRANSLATE_NOOP("Export", "Cannot write to file '%1'"), outcome.failedTile),
                                             outcome.failure));
            continue;
        }
        if (!outcome.read) {
            // A damaged photo must not pass as a half-grey frame: name the file and its cell.
            // The output lacks its frame, so what announces it is not written.
            addWriteFailure(unreadablePhotoMessage(item.source, item.column, item.row, outcome.readError));
            continue;
        }
        // Noted on the cell after the workers have returned, and just for photos that were read
        // and whose tiles were written.
        if (outcome.fileTime.isValid())
            item.cell->fileTime = outcome.fileTime;
    }
    if (progress)
        progress->stop();
    if (levelProgress)
        levelProgress->stop();
}

namespace bcxmlvrobject {

QString hotspotTemplateName(int linkType, int linkSubType)
{
    switch (linkType) {
    case 1: return QStringLiteral("ht_url");
    case 2: return QStringLiteral("ht_image");
    case 3: return QStringLiteral("ht_info");
    case 5: return QStringLiteral("ht_pdf");
    case 4:
        switch (linkSubType) {
        case 1: return QStringLiteral("ht_video_file");
        case 2: return QStringLiteral("ht_video_url");
        case 3: return QStringLiteral("ht_video_vimeo");
        case 4: return QStringLiteral("ht_video_youtube");
        default: return QStringLiteral("ht_video");
        }
    // Other link types have no template: the hotspot is then written with an empty skinid.
    default: return QString();
    }
}


} // namespace bcxmlvrobject

// Writes the label and polygon style, copies the files the hotspots name and remembers the
// hotspots for hotspotAppendix(). Returns the qthotspots element, although the hotspots themselves
// go into its sibling.
QDomElement BcXmlVrObject::writeHotspots(QDomElement &parent)
{
    using namespace bcxmlvrobject;
    QDomElement qthotspots = document.createElement(QStringLiteral("qthotspots"));
    parent.appendChild(qthotspots);
    QDomElement hotspots = document.createElement(QStringLiteral("hotspots"));
    parent.appendChild(hotspots);

    using T = TscConfigObjectOutputPlayerHotspotText;
    const T *text = output->hotspottext;
    auto textInt = [text](const BcSettingInfo &setting) { return text ? setting.readInt(*text) : setting.defaultInt(); };
    auto textColor = [text](const BcSettingInfo &setting) {
        return text ? setting.readColor(*text) : setting.defaultColor();
    };
    QDomElement label = document.createElement(QStringLiteral("label"));
    label.setAttribute(QStringLiteral("enabled"), flag(textInt(T::Enabled)));
    label.setAttribute(QStringLiteral("width"), textInt(T::Width));
    // A height of 0 tells the player that the label sizes itself, so the stored height is used
    // only without automatic size.
    label.setAttribute(QStringLiteral("height"), textInt(T::AutoSize) != 0 ? 0 : textInt(T::Height));
    const QColor textColour = textColor(T::TextColor);
    const QColor backgroundColour = textColor(T::BackgroundColor);
    const QColor borderColour = textColor(T::BorderColor);
    label.setAttribute(QStringLiteral("textcolor"), colorText(textColour));
    label.setAttribute(QStringLiteral("background"), flag(textInt(T::Background)));
    label.setAttribute(QStringLiteral("backgroundcolor"), colorText(backgroundColour));
    label.setAttribute(QStringLiteral("border"), flag(textInt(T::Border)));
    label.setAttribute(QStringLiteral("bordercolor"), colorText(borderColour));
    label.setAttribute(QStringLiteral("borderradius"), textInt(T::BorderRadius));
    label.setAttribute(QStringLiteral("wordwrap"), flag(textInt(T::TextWrap)));
    label.setAttribute(QStringLiteral("textalpha"), float(textColour.alphaF()));
    label.setAttribute(QStringLiteral("backgroundalpha"), float(backgroundColour.alphaF()));
    label.setAttribute(QStringLiteral("borderalpha"), float(borderColour.alphaF()));
    qthotspots.appendChild(label);
    // A node has one parent, so appending the label itself a second time would take it out of
    // qthotspots. The copy gives both elements the same label.
    hotspots.appendChild(label.cloneNode(true));

    using S = TscConfigObjectOutputHotspotStyle;
    const S *style = output->hotspotstyle;
    const QColor polyBackground = style ? style->backgroundColor() : S::BackgroundColor.fallback();
    const QColor polyBorder = style ? style->borderColor() : S::BorderColor.fallback();
    QDomElement polystyle = document.createElement(QStringLiteral("polystyle"));
    polystyle.setAttribute(QStringLiteral("mode"),
                           style ? style->viewMode() : S::ViewMode.fallback());
    polystyle.setAttribute(QStringLiteral("backgroundcolor"), colorText(polyBackground));
    polystyle.setAttribute(QStringLiteral("bordercolor"), colorText(polyBorder));
    polystyle.setAttribute(QStringLiteral("backgroundalpha"), float(polyBackground.alphaF()));
    polystyle.setAttribute(QStringLiteral("borderalpha"), float(polyBorder.alphaF()));
    polystyle.setAttribute(QStringLiteral("handcursor"), flag(style ? style->handCursor() : S::HandCursor.fallback()));
    hotspots.appendChild(polystyle);

    // hotspotAppendix() later writes the hotspots into this element. The two lists are emptied
    // with it, so a second run does not repeat the first one's hotspots or refusals.
    m_hotspotsElement = hotspots;
    m_hotspots.clear();
    m_hotspotFiles.clear();
    const BcObjectProjectSPtr strong = project();
    if (!strong)
        return qthotspots;
    const bool hasSkin = hasSkinFile(output);
    // The files the hotspots name are copied now, in the order of the hotspots (which
    // decides the names of copies that clash); the elements are written with the file,
    // each in its stored form, made from the element then.
    for (const BcObjectElementSPtr &element : std::as_const(strong->elements)) {
        if (!element || !element->isHotspot())
            continue;
        // The cast is not checked: it relies on isHotspot() being true for nothing but this type.
        auto hotspot = std::static_pointer_cast<const BcObjectElementHotspot>(element);
        const int linkType = hotspot->linkType;
        const QString &url = hotspot->url;
        ExportedHotspot exported;
        // Only image, video and PDF links can name a file, and the text has to look like one:
        // "clip.mp4" is copied, while a bare video number without a dot or an address with "://"
        // is kept as it is.
        if ((linkType == 2 || linkType == 4 || linkType == 5) && url.contains(QLatin1Char('.')) && !url.contains(QLatin1String("://"))) {
            exported.media = copyHotspotFile(url);
            if (!exported.media.isEmpty())
                copyTranslatedFiles(url, exported.media, QStringLiteral("media/"));
        }
        if (linkType == 4 && !hasSkin) {
            if (hotspot->skinId.contains(QLatin1String("youtube")))
                exported.media = QStringLiteral("https://www.youtube.com/embed/%1?autoplay=true").arg(url);
            if (hotspot->skinId.contains(QLatin1String("vimeo")))
                exported.media = QStringLiteral("https://player.vimeo.com/video/%1?autoplay=true").arg(url);
        }
        // Named like hotspot media, so that two images of one name from different
        // folders (or an image and another hotspot's media) never share a file.
        if (const auto *point = dynamic_cast<const BcObjectElementPointHotspot *>(hotspot.get());
            point && !point->customImagePath.isEmpty())
            exported.customImage = copyHotspotFile(point->customImagePath);
        // The shared pointer keeps the element alive until its text is written, which may be after
        // the run.
        exported.element = std::move(hotspot);
        m_hotspots.push_back(std::move(exported));
    }
    return qthotspots;
}

BcXmlAppendix BcXmlVrObject::hotspotAppendix()
{
    BcXmlAppendix appendix;
    appendix.element = m_hotspotsElement;
    appendix.present = !m_hotspots.empty();
    // Captures this and reads m_hotspots when called, so the appendix must be used while this
    // object lives and before another run refills the list.
    appendix.write = [this](QString &out, int depth, int indent, const std::function<void()> &flush) {
        const BcObjectProjectSPtr strong = project();
        if (!strong)
            return;
        // The chain, photo size and items are set up once for all hotspots. items must outlive
        // each writeHotspotText() call, as it hands out the item being written.
        const BcImageProcessingChain cropChain(*strong);
        const QSize imageSize = exportImageSize(*strong);
        BcElementConfig items;
        for (const ExportedHotspot &hotspot : m_hotspots) {
            writeHotspotText(out, hotspot, items.hotspotItem(*hotspot.element), cropChain, imageSize, depth, indent);
            // Called after each hotspot, so the text can be passed on bit by bit instead of
            // growing with the number of hotspots.
            flush();
        }
    };
    return appendix;
}

void BcXmlVrObject::writeHotspotText(QString &out, const ExportedHotspot &exported, TscConfigObjectHotspotItem *h,
                                     const BcImageProcessingChain &cropChain, const QSize &imageSize, int depth,
                                     int indent)
{
    using namespace bcxmlvrobject;
    // Each dimension has its own bit: column 1, row 2, state 4. A hotspot reused across columns
    // and states gets 5.
    const int reuse = (h->reuseColumn() ? 1 : 0) + (h->reuseRow() ? 2 : 0) + (h->reuseState() ? 4 : 0);
    const QString url = h->url();
    const QString &media = exported.media;
    // Positions are measured in the window the cell's pixels are cut from, which the
    // row, dewobble and individual offsets all move.
    // Point and polygon items both name their cell.
    auto cellRect = [&](const auto *item, int &c, int &r, int &s) {
        c = item->column();
        r = item->row();
        s = item->state();
        return cropChain.transformedCropRect(imageSize, c, r, s);
    };
    // Item type 1 is a point hotspot with locations; every other type is written as a polygon.
    if (h->itemType() == 1) {
        BcXmlTextElement hotspot(QStringLiteral("hotspot"));
        hotspot.setAttribute(QStringLiteral("id"), h->id());
        // A skin element chosen by the user wins; otherwise the link type picks the template, such
        // as ht_pdf for link type 5.
        QString skinId = h->skinId();
        if (skinId.isEmpty())
            skinId = hotspotTemplateName(h->linkType(), h->linkSubType());
        hotspot.setAttribute(QStringLiteral("skinid"), skinId);
        hotspot.setAttribute(QStringLiteral("reuse"), reuse);
        hotspot.setAttribute(QStringLiteral("title"), h->title());
        hotspot.setAttribute(QStringLiteral("description"), h->description());
        // The copied file or the player address replaces the stored link. When nothing was copied,
        // the link stands as the user wrote it.
        hotspot.setAttribute(QStringLiteral("url"), media.isEmpty() ? url : media);
        hotspot.setAttribute(QStringLiteral("target"), h->target());
        const TscConfigObject3DVector *vector = h->vector;
        hotspot.setAttribute(QStringLiteral("vector"),
                             QStringLiteral("%1|%2|%3")
                                 .arg(configNumberText(vector ? vector->x() : 0),
                                      configNumberText(vector ? vector->y() : 0),
                                      configNumberText(vector ? vector->z() : 0)));
        if (!exported.customImage.isEmpty()) {
            hotspot.setAttribute(QStringLiteral("customimage"), exported.customImage);
            hotspot.setAttribute(QStringLiteral("customimagewidth"), h->width());
            hotspot.setAttribute(QStringLiteral("customimageheight"), h->height());
        }
        for (const TscConfigObjectHotspotPointItem *point : std::as_const(h->pointItems)) {
            int c = 0, r = 0, s = 0;
            const QRect rect = cellRect(point, c, r, s);
            BcXmlTextElement &location = hotspot.appendChild(QStringLiteral("location"));
            // A dimension in which the hotspot is reused is written as 0, because the position
            // then does not belong to one cell of it.
            location.setAttribute(QStringLiteral("column"), (reuse & 1) ? 0 : c);
            location.setAttribute(QStringLiteral("row"), (reuse & 2) ? 0 : r);
            location.setAttribute(QStringLiteral("state"), (reuse & 4) ? 0 : s);
            // A rectangle without area has no fractions; the point then sits at the origin.
            const float fx = rect.width() > 0 ? float(point->xPos() - rect.x()) / float(rect.width()) : 0.0f;
            // Pixels become fractions of the crop window, so a position holds at any output size:
            // in a window from y 50 with height 300, the pixel row 125 gives 75 / 300 = 0.25.
            const float fy = rect.height() > 0 ? float(point->yPos() - rect.y()) / float(rect.height()) : 0.0f;
            location.setAttribute(QStringLiteral("x"), fx);
            location.setAttribute(QStringLiteral("y"), fy);
        }
        writeHotspotCustomPropertyValues(h, hotspot);
        hotspot.write(out, depth, indent);
    } else {
        BcXmlTextElement poly(QStringLiteral("polyhotspot"));
        poly.setAttribute(QStringLiteral("id"), h->id());
        poly.setAttribute(QStringLiteral("title"), h->title());
        poly.setAttribute(QStringLiteral("description"), h->description());
        poly.setAttribute(QStringLiteral("url"), media.isEmpty() ? url : media);
        poly.setAttribute(QStringLiteral("target"), h->target());
        poly.setAttribute(QStringLiteral("reuse"), reuse);
        // With the default colours the attributes are left out; the common ones are in the
        // polystyle element that writeHotspots() makes.
        if (!h->useDefaultColor()) {
            const QColor background = h->backgroundColor();
            const QColor border = h->borderColor();
            poly.setAttribute(QStringLiteral("backgroundcolor"), colorText(background));
            poly.setAttribute(QStringLiteral("bordercolor"), colorText(border));
            poly.setAttribute(QStringLiteral("backgroundalpha"), configNumberText(background.alphaF()));
            poly.setAttribute(QStringLiteral("borderalpha"), configNumberText(border.alphaF()));
        }
        for (const TscConfigObjectHotspotPolyItem *item : std::as_const(h->polyItems)) {
            int c = 0, r = 0, s = 0;
            const QRect rect = cellRect(item, c, r, s);
            QStringList polygons;
            const QStringList texts = item->polygons();
            for (const QString &polygonText : texts) {
                QPolygon points;
                polygonFromString(polygonText, points);
                QStringList vertices;
                for (const QPoint &p : std::as_const(points)) {
                    const float fx = rect.width() > 0 ? float(p.x() - rect.x()) / float(rect.width()) : 0.0f;
                    const float fy = rect.height() > 0 ? float(p.y() - rect.y()) / float(rect.height()) : 0.0f;
                    // A vertex is "x,y", vertices are joined by ";" and polygons by "|". In a
                    // 400x300 window at 100,50, the points 300,125 and 500,350 give
                    // "0.5,0.25;1,1".
                    vertices << configNumberText(double(fx)) + QLatin1Char(',') + configNumberText(double(fy));
                }
                polygons << vertices.join(QLatin1Char(';'));
            }
            BcXmlTextElement &polygon = poly.appendChild(QStringLiteral("polygon"));
            polygon.setAttribute(QStringLiteral("column"), (reuse & 1) ? 0 : c);
            polygon.setAttribute(QStringLiteral("row"), (reuse & 2) ? 0 : r);
            polygon.setAttribute(QStringLiteral("state"), (reuse & 4) ? 0 : s);
            // All polygons of one cell share a single element, so a cell with two outlines has one
            // vertices attribute with one "|" in it.
            polygon.setAttribute(QStringLiteral("vertices"), polygons.join(QLatin1Char('|')));
        }
        writeHotspotCustomPropertyValues(h, poly);
        poly.write(out, depth, indent);
    }
}
