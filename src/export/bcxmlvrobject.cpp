#include "export/bcxmlvrobject.h"

#include "common/bccontainedpath.h"
#include "common/bcxmlwriter.h"
#include "config/bcenumerationtables.h"
#include "config/bcpolygontext.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjecthotspots.h"
#include "config/tscconfigobjectoutputplayer.h"
#include "export/bcexportimages.h"
#include "export/imagetiling.h"
#include "image/bcimage.h"
#include "project/bcimageprocessingchain.h"
#include "skin/skin.h"
#include "skin/skinelement.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementvideo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cmath>
#include <deque>
#include <future>

namespace bcxmlvrobject {

QString flag(int value)
{
    return value != 0 ? QStringLiteral("1") : QStringLiteral("0");
}

QString colorText(const QColor &color)
{
    return color.name().replace(QLatin1Char('#'), QLatin1String("0x"));
}

int roundHalfAway(double value)
{
    return int(std::round(value));
}

// The enumerated text of a setting looked up in a table whose entries the settings use.
int enumValue(const BcConfigNode *node, const QByteArray &key, const QString &defaultKey,
              const QList<QPair<QString, int>> &table, int fallback)
{
    const QString text = node ? node->getString(key, defaultKey) : defaultKey;
    for (const auto &entry : table) {
        if (entry.first == text)
            return entry.second;
    }
    return fallback;
}

} // namespace bcxmlvrobject

QString configNumberText(double value)
{
    return QString::number(value, 'g', 6);
}

BcXmlVrObject::BcXmlVrObject(const BcObjectProjectSPtr &project, TscConfigObjectOutputPlayer *output,
                             QVariantMap *templateValues)
    : BcXmlCommon(project)
    , output(output)
    , templateValues(templateValues)
{
}

BcXmlVrObject::~BcXmlVrObject() = default;

void BcXmlVrObject::addError(const QString &message)
{
    errors << message;
}

QString BcXmlVrObject::configurationFile() const
{
    const BcObjectProjectSPtr strong = project();
    if (!strong || !output)
        return QString();
    const QString stored = output->getString("filename");
    if (stored.isEmpty())
        return QString();
    return QFileInfo(strong->absolutePath(stored, true)).absoluteFilePath();
}

QString BcXmlVrObject::pageFile() const
{
    const BcObjectProjectSPtr strong = project();
    if (!strong || !output)
        return QString();
    const QString stored = output->html ? output->html->filename() : QStringLiteral("output/index.html");
    if (stored.isEmpty())
        return QString();
    return QFileInfo(strong->absolutePath(stored, true)).absoluteFilePath();
}

QString BcXmlVrObject::containedOutputPath(const QString &folder, const QString &name)
{
    const BcObjectProjectSPtr strong = project();
    if (folder.isEmpty() || !strong)
        return QString();
    QString relative = strong->expandPlaceholders(name);
    if (QDir::isAbsolutePath(relative))
        relative = QDir(folder).relativeFilePath(relative);
    QString why;
    const QString path = containedPath(folder, relative, &why);
    if (path.isEmpty()) {
        addError(exportMessage(QT_TRANSLATE_NOOP("Export", "Refused to write '%1' outside the output folder: %2"),
                               name, why));
    }
    return path;
}

QString BcXmlVrObject::outputFilePath(const QString &name)
{
    const QString file = configurationFile();
    return file.isEmpty() ? QString() : containedOutputPath(QFileInfo(file).absolutePath(), name);
}

QString BcXmlVrObject::outputFileName(const QString &name)
{
    const QString file = pageFile();
    return file.isEmpty() ? QString() : containedOutputPath(QFileInfo(file).absolutePath(), name);
}

int BcXmlVrObject::tileSize() const
{
    return validTileSize(output ? output->getInt("leveltilesize", 510) : 510);
}

BcOutputSizes BcXmlVrObject::computeSizes(const BcOutputSizeSettings &settings, const QSize &imageSize)
{
    BcOutputSizes sizes;
    sizes.windowWidth = settings.windowWidth;
    sizes.windowHeight = settings.windowHeight;
    if (imageSize.width() <= 0 || imageSize.height() <= 0)
        return sizes;
    if (settings.keepWindowAspectRatio)
        sizes.windowHeight = int(qint64(imageSize.height()) * sizes.windowWidth / imageSize.width());
    sizes.outputImageWidth = sizes.windowWidth;
    sizes.outputImageHeight = sizes.windowHeight;
    if (settings.tileWidthAuto || settings.tileWidth <= 0) {
        if (settings.allowZoom) {
            sizes.outputImageWidth = int(std::floor(sizes.outputImageWidth * settings.zoomMax));
            sizes.outputImageHeight = int(std::floor(sizes.outputImageHeight * settings.zoomMax));
        }
        if (imageSize.width() < sizes.outputImageWidth) {
            sizes.outputImageWidth = imageSize.width();
            sizes.outputImageHeight = imageSize.height();
        }
    } else {
        sizes.outputImageWidth = settings.tileWidth;
        sizes.outputImageHeight = int(qint64(imageSize.height()) * settings.tileWidth / imageSize.width());
    }
    return sizes;
}

QList<QSize> BcXmlVrObject::computeLevelSizes(const QList<int> &explicitWidths, const QSize &imageSize,
                                              bool tileWidthAuto, int tileWidth, int tileSize)
{
    QList<QSize> sizes;
    if (imageSize.width() <= 0 || imageSize.height() <= 0)
        return sizes;
    tileSize = validTileSize(tileSize);
    for (const int w : explicitWidths)
        sizes << QSize(w, int(qint64(w) * imageSize.height() / imageSize.width()));
    if (!sizes.isEmpty())
        return sizes;
    QSize s = imageSize;
    if (!tileWidthAuto)
        s = QSize(tileWidth, int(qint64(tileWidth) * imageSize.height() / imageSize.width()));
    if (s.width() <= 0 || s.height() <= 0)
        return sizes;
    sizes << s;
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
    QList<int> widths;
    for (const TscConfigObjectOutputLevelTile *level : std::as_const(output->levelTiles))
        widths << level->getInt("width", 0);
    return computeLevelSizes(widths, exportImageSize(*strong), output->getInt("tilewidthauto", 1) != 0,
                             output->getInt("tilewidth", 0), tileSize());
}

int BcXmlVrObject::run(BcProgressSPtr progress)
{
    document.clear();
    QDomImplementation::setInvalidDataPolicy(QDomImplementation::DropInvalidChars);
    const BcObjectProjectSPtr strong = project();
    if (!strong || !output)
        return 1;
    if (configurationFile().isEmpty()) {
        addError(QCoreApplication::translate("Export", "The output names no configuration file."));
        return RunNoConfigurationFile;
    }
    translations->loadTranslations(qobject_cast<TscConfigObjectOutputHtmlCss *>(output));

    const QSize imageSize = exportImageSize(*strong);
    if (imageSize.width() <= 0 || imageSize.height() <= 0) {
        addError(QCoreApplication::translate("Export", "The size of the project's images is unknown: the first image cannot be read."));
        return RunNoImageSize;
    }
    BcOutputSizeSettings settings;
    settings.windowWidth = output->getInt("windowwidth", 640);
    settings.windowHeight = output->getInt("windowheight", 480);
    settings.keepWindowAspectRatio = output->getInt("keepwindowaspectratio", 1) != 0;
    settings.tileWidthAuto = output->getInt("tilewidthauto", 1) != 0;
    settings.tileWidth = output->getInt("tilewidth", 0);
    TscConfigObject *config = strong->configuration();
    if (config && config->control) {
        settings.allowZoom = config->control->getInt("allowzoom", 1) != 0;
        settings.zoomMax = config->control->getDouble("zoommax", 2.0);
    }
    const BcOutputSizes sizes = computeSizes(settings, imageSize);
    windowWidth = sizes.windowWidth;
    windowHeight = sizes.windowHeight;
    outputImageWidth = sizes.outputImageWidth;
    outputImageHeight = sizes.outputImageHeight;

    writeSkin(progress);
    QDomElement root = document.createElement(QStringLiteral("vrobject"));
    document.appendChild(root);
    writeConfiguration(root);
    exportImagesStep(progress);
    writeMediaPaths();
    const QString comment = QStringLiteral(" %1, object movie configuration,").arg(exportProductVersion())
                            + QStringLiteral("created %1  ").arg(QDateTime::currentDateTime().toString(Qt::ISODate));
    root.insertBefore(document.createComment(comment), root.firstChild());
    writePlayerScript();
    copyAssets();
    writeFileList();
    if (templateValues) {
        const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + xmlText(document, 2);
        templateValues->insert(QStringLiteral("_bc_object"), text);
        externalCss.removeDuplicates();
        externalJs.removeDuplicates();
        templateValues->insert(QStringLiteral("_bc_external_css"), externalCss);
        templateValues->insert(QStringLiteral("_bc_external_js"), externalJs);
    }
    return 0;
}

void BcXmlVrObject::writeFileList()
{
    const QDir folder = QFileInfo(configurationFile()).absoluteDir();
    QStringList relative;
    const QStringList files = writtenFiles.files();
    for (const QString &file : files)
        relative << folder.relativeFilePath(file);
    if (output) {
        if (!output->fileList)
            output->fileList = std::make_shared<OutputFileList>();
        output->fileList->assign(writtenFiles);
    }
    if (templateValues)
        templateValues->insert(QStringLiteral("_bc_filelist"), relative);
}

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
        input.setAttribute(QStringLiteral("fileextension"), outputImageExtension(output->getInt("imageformat", 1)));
        const bool model = config && config->input && config->input->getString("type", QStringLiteral("images")) == QLatin1String("3dmodel");
        input.setAttribute(QStringLiteral("hasalpha"), flag(model || strong->hasAlpha));
        input.setAttribute(QStringLiteral("imagepath"), strong->expandPlaceholders(output->getString("imagepath", QStringLiteral("images"))));
        // Plain images of further animation frames carry the frame in their names.
        if (strong->animationCount() > 1)
            input.setAttribute(QStringLiteral("animations"), strong->animationCount());
    }
    input.setAttribute(QStringLiteral("preload"), flag(output->getInt("preloadimages", 1)));
    const QString previewText = output->getString("preview");
    int previewMode = 0;
    if (previewText.isEmpty())
        previewMode = 1;
    else
        previewMode = enumValue(output, "preview", QString(), {{QStringLiteral("none"), 0}, {QStringLiteral("grayscale"), 1}, {QStringLiteral("color"), 2}, {QStringLiteral("sepia"), 3}}, 0);
    const int previewResolution = output->getInt("previewresolution", 4);
    input.setAttribute(QStringLiteral("preview"), (previewMode != 0 && previewResolution > 0) ? previewResolution : 0);

    const QSize imageSize = exportImageSize(*strong);
    const bool tiles = output->getInt("leveltileenabled", 1) != 0;
    if (!tiles) {
        input.setAttribute(QStringLiteral("width"), outputImageWidth);
        input.setAttribute(QStringLiteral("height"), outputImageHeight);
    } else {
        output->sortLevelTiles();
        const QList<QSize> levels = levelSizes();
        if (!levels.isEmpty()) {
            input.setAttribute(QStringLiteral("width"), levels.first().width());
            if (imageSize.width() > 0)
                input.setAttribute(QStringLiteral("height"), levels.first().height());
        }
        input.setAttribute(QStringLiteral("leveltilesize"), tileSize());
        input.setAttribute(QStringLiteral("levelbias"), output->getDouble("levelswitchbias", double(0.4f)));
        input.setAttribute(QStringLiteral("overlap"), flag(output->getInt("leveltileoverlap", 1)));
        input.setAttribute(QStringLiteral("leveltileurl"),
                           strong->expandPlaceholders(output->getString("leveltilefilename", QStringLiteral("tiles/c%c_l%r_%y_%x.jpg"))));
        input.setAttribute(QStringLiteral("levelmemraw"), output->getInt("levelmemraw", 300));
        input.setAttribute(QStringLiteral("levelmembmp"), output->getInt("levelmembmp", 200));
        input.setAttribute(QStringLiteral("levelqueueraw"), output->getInt("levelqueueraw", 20));
        input.setAttribute(QStringLiteral("levelqueuebmp"), output->getInt("levelqueuebmp", 5));
    }
    if (strong->stateCount() > 1) {
        const QStringList titles = config && config->projectsettings ? config->projectsettings->getStringList("statestitles") : QStringList();
        input.setAttribute(QStringLiteral("statestitles"), titles.join(QLatin1Char('|')));
    }
    if (tiles) {
        const QList<QSize> levels = levelSizes();
        for (int i = 0; i < levels.size(); ++i) {
            QDomElement level = document.createElement(QStringLiteral("level"));
            level.setAttribute(QStringLiteral("width"), levels.at(i).width());
            if (imageSize.width() > 0)
                level.setAttribute(QStringLiteral("height"), levels.at(i).height());
            level.setAttribute(QStringLiteral("preload"), flag(i == levels.size() - 1));
            input.appendChild(level);
        }
    }
    if (output->getInt("repeatlastimage", 0) != 0) {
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

const BcConfigNode *BcXmlVrObject::controlNode() const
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
    const BcObjectProjectSPtr strong = project();
    const BcConfigNode *c = controlNode();
    auto controlInt = [c](const char *key, int def) { return c ? c->getInt(key, def) : def; };
    control.setAttribute(QStringLiteral("wrapx"), flag(controlInt("wraphorizontal", 1)));
    control.setAttribute(QStringLiteral("wrapy"), flag(controlInt("wrapvertical", 0)));
    control.setAttribute(QStringLiteral("revx"), flag(controlInt("reversehorizontal", 0)));
    control.setAttribute(QStringLiteral("revy"), flag(controlInt("reversevertical", 0)));
    control.setAttribute(QStringLiteral("swapxy"), flag(controlInt("swapverticalhorizontal", 0)));
    control.setAttribute(QStringLiteral("controller"),
                         enumValue(c, "type", QStringLiteral("grabber"),
                                   {{QStringLiteral("grabber"), 1}, {QStringLiteral("joystick"), 2}, {QStringLiteral("absolute"), 3}}, 1));
    control.setAttribute(QStringLiteral("sensitivity"), output->getInt("sensitivity", 10));
    control.setAttribute(QStringLiteral("simulatemass"), flag(output->getInt("masssimulation", 1)));
    control.setAttribute(QStringLiteral("lockedmouse"), flag(output->getInt("locked", 0)));
    control.setAttribute(QStringLiteral("lockedkeyboard"), flag(output->getInt("keyboardlocked", 0)));
    control.setAttribute(QStringLiteral("lockedwheel"), flag(output->getInt("lockedwheel", 0)));
    control.setAttribute(QStringLiteral("invertwheel"), flag(output->getInt("invertwheel", 0)));
    control.setAttribute(QStringLiteral("trapwheel"), flag(output->getInt("trapwheel", 1)));
    control.setAttribute(QStringLiteral("speedwheel"), output->getDouble("speedwheel", 1));
    control.setAttribute(QStringLiteral("automovemode"), flag(controlInt("automovemode", 1)));
    control.setAttribute(QStringLiteral("dblclickfullscreen"), flag(output->getInt("dblclickfullscreen", 0)));
    control.setAttribute(QStringLiteral("contextfullscreen"), flag(output->getInt("fullscreencontext", 0)));
    control.setAttribute(QStringLiteral("hideabout"), flag(output->getInt("hideaboutbox", 0)));
    for (const TscConfigObjectOutputMenuLink *link : std::as_const(output->menuLinks)) {
        QDomElement menuLink = document.createElement(QStringLiteral("menulink"));
        menuLink.setAttribute(QStringLiteral("text"), link->getString("text"));
        menuLink.setAttribute(QStringLiteral("url"), link->getString("url"));
        control.appendChild(menuLink);
    }
    return control;
}

QDomElement BcXmlVrObject::writeView(QDomElement &parent)
{
    using namespace bcxmlvrobject;
    QDomElement view = document.createElement(QStringLiteral("view"));
    parent.appendChild(view);
    const BcObjectProjectSPtr strong = project();
    const BcConfigNode *c = controlNode();
    auto controlInt = [c](const char *key, int def) { return c ? c->getInt(key, def) : def; };
    auto controlReal = [c](const char *key, double def) { return c ? c->getDouble(key, def) : def; };

    QDomElement start = document.createElement(QStringLiteral("start"));
    auto startValue = [](int value, int count) { return value >= count ? 0 : value; };
    startColumn = startValue(controlInt("startcolumn", 0), strong ? strong->columnCount() : 1);
    startRow = startValue(controlInt("startrow", 0), strong ? strong->rowCount() : 1);
    startState = startValue(controlInt("startstate", 0), strong ? strong->stateCount() : 1);
    start.setAttribute(QStringLiteral("column"), startColumn);
    start.setAttribute(QStringLiteral("row"), startRow);
    start.setAttribute(QStringLiteral("state"), startState);
    view.appendChild(start);

    QDomElement zoom = document.createElement(QStringLiteral("zoom"));
    if (controlInt("allowzoom", 1) != 0) {
        zoom.setAttribute(QStringLiteral("min"), QStringLiteral("1"));
        zoom.setAttribute(QStringLiteral("default"), controlReal("zoomdefault", 1));
        const int unit = enumValue(c, "zoommaxunit", QStringLiteral("pixels"), {{QStringLiteral("factor"), 0}, {QStringLiteral("pixels"), 1}}, 1);
        if (unit == 1)
            zoom.setAttribute(QStringLiteral("maxpixel"), controlReal("zoommaxpixels", 2));
        else
            zoom.setAttribute(QStringLiteral("max"), controlReal("zoommax", 2));
        zoom.setAttribute(QStringLiteral("centerx"), controlReal("centerx", 0));
        zoom.setAttribute(QStringLiteral("centery"), controlReal("centery", 0));
    } else {
        zoom.setAttribute(QStringLiteral("min"), QStringLiteral("1"));
        zoom.setAttribute(QStringLiteral("default"), QStringLiteral("1"));
        zoom.setAttribute(QStringLiteral("max"), QStringLiteral("1"));
    }
    view.appendChild(zoom);

    QDomElement limits = document.createElement(QStringLiteral("limits"));
    limits.setAttribute(QStringLiteral("panmin"), controlReal("panmin", 0));
    limits.setAttribute(QStringLiteral("panmax"), controlReal("panmax", 360));
    limits.setAttribute(QStringLiteral("tiltmin"), controlReal("tiltmin", 0));
    limits.setAttribute(QStringLiteral("tiltmax"), controlReal("tiltmax", 90));
    view.appendChild(limits);

    QDomElement viewer = document.createElement(QStringLiteral("viewer"));
    viewer.setAttribute(QStringLiteral("background"), flag(output->getInt("background", 1)));
    viewer.setAttribute(QStringLiteral("backgroundcolor"), colorText(output->getColor("backgroundcolor", QColor(255, 255, 255))));
    viewer.setAttribute(QStringLiteral("imagescaling"),
                        enumValue(output, "imagescaling", QStringLiteral("min"),
                                  {{QStringLiteral("no"), 0}, {QStringLiteral("min"), 1}, {QStringLiteral("max"), 2},
                                   {QStringLiteral("horizontal"), 3}, {QStringLiteral("vertical"), 4}}, 1));
    view.appendChild(viewer);
    return view;
}

QDomElement BcXmlVrObject::writeAutorotate(QDomElement &parent)
{
    using namespace bcxmlvrobject;
    QDomElement autorotate = document.createElement(QStringLiteral("autorotate"));
    parent.appendChild(autorotate);
    const int mode = enumValue(output, "autoplay", QStringLiteral("off"),
                               {{QStringLiteral("off"), 0}, {QStringLiteral("rotate"), 1}, {QStringLiteral("pingpong"), 2},
                                {QStringLiteral("rotateonce"), 3}}, 0);
    autorotate.setAttribute(QStringLiteral("speed"), output->getDouble("autoplayspeed", 1));
    autorotate.setAttribute(QStringLiteral("start"), flag(mode == 1 || mode == 2));
    autorotate.setAttribute(QStringLiteral("delay"), output->getDouble("autoplaydelay", 5));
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
    if (!config || !config->userdata)
        return userdata;
    const QList<QPair<const char *, const char *>> keys = {
        {"title", "title"}, {"description", "description"}, {"author", "author"}, {"datetime", "datetime"},
        {"copyright", "copyright"}, {"source", "source"}, {"info", "information"}, {"comment", "comment"}};
    for (const auto &key : keys)
        userdata.setAttribute(QString::fromLatin1(key.first), strong->expandPlaceholders(config->userdata->getString(key.second)));
    writeUserdataCustomPropertyValues(userdata);
    return userdata;
}

void BcXmlVrObject::exportImagesStep(BcProgressSPtr progress)
{
    if (progress) {
        progress->setLabel(QCoreApplication::translate("Export", "Adding Images"));
        progress->increment();
    }
    if (output->getInt("leveltileenabled", 1) != 0)
        exportTiles(progress, output->getInt("leveltilegeneratefiles", 1) != 0);
    else
        exportImages(progress);
}

QString BcXmlVrObject::copyHotspotFile(const QString &stored)
{
    const BcObjectProjectSPtr strong = project();
    const QString mediaFolder = outputFilePath(QStringLiteral("media/x"));
    if (!strong || mediaFolder.isEmpty())
        return QString();
    // A project comes from anywhere, like a skin: the files it names may only come from
    // where the user keeps the object's files, never from elsewhere on the machine.
    QStringList allowedFolders = sourceFolders();
    if (output) {
        const QStringList assets = output->getStringList("assets");
        for (const QString &asset : assets) {
            const QFileInfo registered(strong->absolutePath(asset, true));
            if (registered.isDir())
                allowedFolders << registered.absoluteFilePath();
        }
    }
    const QString source = containedSource(strong->absolutePath(stored, true), allowedFolders);
    if (source.isEmpty()) {
        addError(exportMessage(QT_TRANSLATE_NOOP("Export", "The hotspot's file '%1' lies outside the project and asset folders and was not copied"),
                               stored));
        return QString();
    }
    const QString name = QStringLiteral("media/") + writtenFiles.uniqueFileName(source, QFileInfo(mediaFolder).absoluteDir());
    copyFile(source, name, true);
    return name;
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
    const QString folder = QStringLiteral("media") + folderSuffix + QLatin1Char('/');
    const QString mediaFolder = outputFilePath(folder + QStringLiteral("x"));
    if (mediaFolder.isEmpty())
        return;
    // Two media of one name from different folders must not land on one file: they get
    // unique names the way hotspot media do (the same source always the same name).
    // A skin comes from anywhere: the files it names are read only from its own folder
    // and the project's, never from elsewhere on the machine.
    const QStringList allowedFolders =
        sourceFolders(mediaSkin->fileName.isEmpty() ? QString() : QFileInfo(mediaSkin->fileName).absolutePath());
    auto copyMedia = [&](const QString &stored) {
        if (stored.isEmpty())
            return;
        const QString named = strong->absolutePath(stored, true);
        if (named.contains(QLatin1String("://")))
            return;
        const QString source = containedSource(named, allowedFolders);
        if (source.isEmpty()) {
            addError(exportMessage(QT_TRANSLATE_NOOP("Export", "The skin's file '%1' lies outside the skin and project folders and was not copied"),
                                   stored));
            return;
        }
        copyFile(source, folder + writtenFiles.uniqueFileName(source, QFileInfo(mediaFolder).absoluteDir()), true);
    };
    std::deque<SkinElementSPtr> queue(mediaSkin->rootElement->children.cbegin(), mediaSkin->rootElement->children.cend());
    while (!queue.empty()) {
        const SkinElementSPtr element = queue.front();
        queue.pop_front();
        if (!element)
            continue;
        if (element->typeId() == SkinTypeVideo) {
            const auto *video = static_cast<const SkinElementVideo *>(element.get());
            if (video->videoType == 0) {
                copyMedia(video->videoFile());
                copyMedia(video->posterFrameFile());
            }
        } else if (element->typeId() == SkinTypePdf) {
            copyMedia(static_cast<const SkinElementPdf *>(element.get())->pdfFile());
        }
        for (const SkinElementSPtr &child : element->children)
            queue.push_back(child);
    }
}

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
    const QString pattern = outputFilePath(output->getString("leveltilefilename", QStringLiteral("tiles/c%c_l%r_%y_%x.jpg")));
    if (levels.isEmpty() || pattern.isEmpty()) {
        if (progress)
            progress->stop();
        return;
    }
    auto setUpTiling = [&](ImageTiling &tiling) {
        tiling.tileFilePattern = pattern;
        tiling.fileList = &writtenFiles;
        tiling.groupPattern = QStringLiteral("tiles_t%c");
        tiling.levels = levels;
        tiling.embeddedLevels = output->getInt("levelnumembeded", 0);
        tiling.tileSize = tileSize();
        tiling.overlap = output->getInt("leveltileoverlap", 1) != 0 ? 1 : 0;
        tiling.quality = output->getInt("quality", 90);
    };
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
            tiling.registerTileFiles(imageNumber);
            if (generateFiles) {
                tiling.source = source;
                tiling.manifest = tiling.sourceManifest(source, chain.fingerprint(cell->column(), cell->row(), cell->state()));
                if (!tiling.tilesUpToDate(imageNumber)) {
                    work.push_back({cell, source, tiling.manifest, imageNumber, cell->column(), cell->row(), cell->state()});
                    continue;
                }
            }
        }
        if (progress)
            progress->increment();
    }
    // The next photo is read and processed on a thread of its own while this one's tiles
    // are written; the thread ends before this function does.
    struct Loaded
    {
        BcImageSPtr image;
        QDateTime fileTime;
    };
    auto load = [&chain, &strong](const TileWork &item) {
        Loaded loaded;
        if (BcImageSPtr image = chain.loadImage(item.source, BcProgressSPtr(), &loaded.fileTime, &strong->hasAlpha))
            loaded.image = chain.processImage(image, QRect(), 1.0f, item.column, item.row, item.state, QPointF());
        return loaded;
    };
    std::future<Loaded> next;
    if (!work.empty())
        next = std::async(std::launch::async, load, std::cref(work.front()));
    for (size_t i = 0; i < work.size(); ++i) {
        if (progress) {
            if (progress->isCanceled())
                return;
            progress->increment();
        }
        const Loaded loaded = next.get();
        if (i + 1 < work.size())
            next = std::async(std::launch::async, load, std::cref(work[i + 1]));
        const TileWork &item = work[i];
        if (!loaded.image || !loaded.image->isValid()) {
            // A damaged photo must not pass as a half-grey frame: name the file and its cell.
            addError(QCoreApplication::translate("Export", "Can not read from file '%1' (column %2, row %3)")
                         .arg(QDir::toNativeSeparators(item.source))
                         .arg(item.column + 1)
                         .arg(item.row + 1));
            continue;
        }
        if (loaded.fileTime.isValid())
            item.cell->fileTime = loaded.fileTime;
        ImageTiling tiling;
        setUpTiling(tiling);
        tiling.source = item.source;
        tiling.manifest = item.manifest;
        if (!tiling.makeTiles(loaded.image, levelProgress, tileProgress, item.imageNumber))
            addError(exportMessage(QT_TRANSLATE_NOOP("Export", "Cannot write to file '%1'"), tiling.failedTile()));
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
    default: return QString();
    }
}

int tableValue(const QString &text, const QStringList &keys, int fallback)
{
    const qsizetype at = keys.indexOf(text);
    return at < 0 ? fallback : int(at);
}

} // namespace bcxmlvrobject

QDomElement BcXmlVrObject::writeHotspots(QDomElement &parent)
{
    using namespace bcxmlvrobject;
    QDomElement qthotspots = document.createElement(QStringLiteral("qthotspots"));
    parent.appendChild(qthotspots);
    QDomElement hotspots = document.createElement(QStringLiteral("hotspots"));
    parent.appendChild(hotspots);

    const BcConfigNode *text = output->hotspottext;
    auto textInt = [text](const char *key, int def) { return text ? text->getInt(key, def) : def; };
    auto textColor = [text](const char *key, const QColor &def) { return text ? text->getColor(key, def) : def; };
    QDomElement label = document.createElement(QStringLiteral("label"));
    label.setAttribute(QStringLiteral("enabled"), flag(textInt("enabled", 1)));
    label.setAttribute(QStringLiteral("width"), textInt("width", 180));
    label.setAttribute(QStringLiteral("height"), textInt("auto", 0) != 0 ? 0 : textInt("height", 20));
    const QColor textColour = textColor("textcolor", QColor(0, 0, 0));
    const QColor backgroundColour = textColor("backgroundcolor", QColor(255, 255, 255));
    const QColor borderColour = textColor("bordercolor", QColor(0, 0, 0));
    label.setAttribute(QStringLiteral("textcolor"), colorText(textColour));
    label.setAttribute(QStringLiteral("background"), flag(textInt("background", 1)));
    label.setAttribute(QStringLiteral("backgroundcolor"), colorText(backgroundColour));
    label.setAttribute(QStringLiteral("border"), flag(textInt("border", 1)));
    label.setAttribute(QStringLiteral("bordercolor"), colorText(borderColour));
    label.setAttribute(QStringLiteral("borderradius"), textInt("borderradius", 1));
    label.setAttribute(QStringLiteral("wordwrap"), flag(textInt("textwrap", 1)));
    label.setAttribute(QStringLiteral("textalpha"), float(textColour.alphaF()));
    label.setAttribute(QStringLiteral("backgroundalpha"), float(backgroundColour.alphaF()));
    label.setAttribute(QStringLiteral("borderalpha"), float(borderColour.alphaF()));
    qthotspots.appendChild(label);
    hotspots.appendChild(label.cloneNode(true));

    const BcConfigNode *style = output->hotspotstyle;
    QColor polyBackground(0, 0, 255, 64);
    QColor polyBorder(0, 0, 255);
    if (style) {
        polyBackground = style->getColor("backgroundcolor", polyBackground);
        polyBorder = style->getColor("bordercolor", polyBorder);
    }
    QDomElement polystyle = document.createElement(QStringLiteral("polystyle"));
    polystyle.setAttribute(QStringLiteral("mode"),
                           enumValue(style, "viewmode", QString(),
                                     {{QStringLiteral("hidden"), 0}, {QStringLiteral("visible"), 1}, {QStringLiteral("showone"), 2},
                                      {QStringLiteral("showall"), 3}, {QStringLiteral("disabled"), -1}, {QStringLiteral("showid"), 4},
                                      {QStringLiteral("hideid"), 5}, {QStringLiteral("toggleid"), 6}}, 0));
    polystyle.setAttribute(QStringLiteral("backgroundcolor"), colorText(polyBackground));
    polystyle.setAttribute(QStringLiteral("bordercolor"), colorText(polyBorder));
    polystyle.setAttribute(QStringLiteral("backgroundalpha"), float(polyBackground.alphaF()));
    polystyle.setAttribute(QStringLiteral("borderalpha"), float(polyBorder.alphaF()));
    polystyle.setAttribute(QStringLiteral("handcursor"), flag(style ? style->getInt("handcursor", 1) : 1));
    hotspots.appendChild(polystyle);

    const BcObjectProjectSPtr strong = project();
    TscConfigObject *config = strong ? strong->configuration() : nullptr;
    if (!config || !config->hotspots)
        return qthotspots;
    const QStringList linkTypes = {QStringLiteral("unknown"), QStringLiteral("url"), QStringLiteral("image"), QStringLiteral("info"),
                                   QStringLiteral("video"), QStringLiteral("pdf"), QStringLiteral("proxy")};
    const QStringList linkSubTypes = {QStringLiteral("unknown"), QStringLiteral("videofile"), QStringLiteral("videourl"),
                                      QStringLiteral("videovimeo"), QStringLiteral("videoyoutube")};
    const QStringList itemTypes = {QStringLiteral("area"), QStringLiteral("point"), QStringLiteral("poly")};
    const bool hasSkin = !output->getString("skinfile").isEmpty();
    const BcImageProcessingChain cropChain(*strong);
    const QSize imageSize = exportImageSize(*strong);
    for (TscConfigObjectHotspotItem *h : std::as_const(config->hotspots->hotspots)) {
        const int reuse = (h->getInt("reusecolumn", 0) != 0 ? 1 : 0) + (h->getInt("reuserow", 0) != 0 ? 2 : 0)
                          + (h->getInt("reusestate", 0) != 0 ? 4 : 0);
        const int linkType = tableValue(h->getString("linktype", QStringLiteral("unknown")), linkTypes, 0);
        const int linkSubType = tableValue(h->getString("linksubtype", QStringLiteral("unknown")), linkSubTypes, 0);
        const QString url = h->getString("url");
        QString media;
        if ((linkType == 2 || linkType == 4 || linkType == 5) && url.contains(QLatin1Char('.')) && !url.contains(QLatin1String("://"))) {
            media = copyHotspotFile(url);
            if (!media.isEmpty())
                copyTranslatedFiles(url, media, QStringLiteral("media/"));
        }
        if (linkType == 4 && !hasSkin) {
            const QString skinId = h->getString("skinid");
            if (skinId.contains(QLatin1String("youtube")))
                media = QStringLiteral("https://www.youtube.com/embed/%1?autoplay=true").arg(url);
            if (skinId.contains(QLatin1String("vimeo")))
                media = QStringLiteral("https://player.vimeo.com/video/%1?autoplay=true").arg(url);
        }
        const int itemType = tableValue(h->getString("type", QStringLiteral("area")), itemTypes, 0);
        // Positions are measured in the window the cell's pixels are cut from, which the
        // row, dewobble and individual offsets all move.
        auto cellRect = [&](const BcConfigNode *item, int &c, int &r, int &s) {
            c = item->getInt("column", 0);
            r = item->getInt("row", 0);
            s = item->getInt("state", 0);
            return cropChain.transformedCropRect(imageSize, c, r, s);
        };
        if (itemType == 1) {
            QDomElement hotspot = document.createElement(QStringLiteral("hotspot"));
            hotspot.setAttribute(QStringLiteral("id"), h->getString("id"));
            QString skinId = h->getString("skinid");
            if (skinId.isEmpty())
                skinId = hotspotTemplateName(linkType, linkSubType);
            hotspot.setAttribute(QStringLiteral("skinid"), skinId);
            hotspot.setAttribute(QStringLiteral("reuse"), reuse);
            hotspot.setAttribute(QStringLiteral("title"), h->getString("title"));
            hotspot.setAttribute(QStringLiteral("description"), h->getString("description"));
            hotspot.setAttribute(QStringLiteral("url"), media.isEmpty() ? url : media);
            hotspot.setAttribute(QStringLiteral("target"), h->getString("target"));
            const BcConfigNode *vector = h->vector;
            hotspot.setAttribute(QStringLiteral("vector"),
                                 QStringLiteral("%1|%2|%3")
                                     .arg(configNumberText(vector ? vector->getDouble("x", 0) : 0),
                                          configNumberText(vector ? vector->getDouble("y", 0) : 0),
                                          configNumberText(vector ? vector->getDouble("z", 0) : 0)));
            const QString customImage = h->getString("customimage");
            // Named like hotspot media, so that two images of one name from different
            // folders (or an image and another hotspot's media) never share a file.
            const QString name = customImage.isEmpty() ? QString() : copyHotspotFile(customImage);
            if (!name.isEmpty()) {
                hotspot.setAttribute(QStringLiteral("customimage"), name);
                hotspot.setAttribute(QStringLiteral("customimagewidth"), h->getInt("width", 0));
                hotspot.setAttribute(QStringLiteral("customimageheight"), h->getInt("height", 0));
            }
            for (const TscConfigObjectHotspotPointItem *point : std::as_const(h->pointItems)) {
                int c = 0, r = 0, s = 0;
                const QRect rect = cellRect(point, c, r, s);
                QDomElement location = document.createElement(QStringLiteral("location"));
                location.setAttribute(QStringLiteral("column"), (reuse & 1) ? 0 : c);
                location.setAttribute(QStringLiteral("row"), (reuse & 2) ? 0 : r);
                location.setAttribute(QStringLiteral("state"), (reuse & 4) ? 0 : s);
                // A rectangle without area has no fractions; the point then sits at the origin.
                const float fx = rect.width() > 0 ? float(point->getInt("xpos", 0) - rect.x()) / float(rect.width()) : 0.0f;
                const float fy = rect.height() > 0 ? float(point->getInt("ypos", 0) - rect.y()) / float(rect.height()) : 0.0f;
                location.setAttribute(QStringLiteral("x"), fx);
                location.setAttribute(QStringLiteral("y"), fy);
                hotspot.appendChild(location);
            }
            writeHotspotCustomPropertyValues(h, hotspot);
            hotspots.appendChild(hotspot);
        } else if (itemType == 2) {
            QDomElement poly = document.createElement(QStringLiteral("polyhotspot"));
            poly.setAttribute(QStringLiteral("id"), h->getString("id"));
            poly.setAttribute(QStringLiteral("title"), h->getString("title"));
            poly.setAttribute(QStringLiteral("description"), h->getString("description"));
            poly.setAttribute(QStringLiteral("url"), media.isEmpty() ? url : media);
            poly.setAttribute(QStringLiteral("target"), h->getString("target"));
            poly.setAttribute(QStringLiteral("reuse"), reuse);
            if (h->getInt("usedefaultcolor", 1) == 0) {
                const QColor background = h->getColor("backgroundcolor", QColor(0, 0, 255, 64));
                const QColor border = h->getColor("bordercolor", QColor(0, 0, 255));
                poly.setAttribute(QStringLiteral("backgroundcolor"), colorText(background));
                poly.setAttribute(QStringLiteral("bordercolor"), colorText(border));
                poly.setAttribute(QStringLiteral("backgroundalpha"), configNumberText(background.alphaF()));
                poly.setAttribute(QStringLiteral("borderalpha"), configNumberText(border.alphaF()));
            }
            for (const TscConfigObjectHotspotPolyItem *item : std::as_const(h->polyItems)) {
                int c = 0, r = 0, s = 0;
                const QRect rect = cellRect(item, c, r, s);
                QStringList polygons;
                const QStringList texts = item->getStringList("polygons");
                for (const QString &polygonText : texts) {
                    QPolygon points;
                    polygonFromString(polygonText, points);
                    QStringList vertices;
                    for (const QPoint &p : std::as_const(points)) {
                        const float fx = rect.width() > 0 ? float(p.x() - rect.x()) / float(rect.width()) : 0.0f;
                        const float fy = rect.height() > 0 ? float(p.y() - rect.y()) / float(rect.height()) : 0.0f;
                        vertices << configNumberText(double(fx)) + QLatin1Char(',') + configNumberText(double(fy));
                    }
                    polygons << vertices.join(QLatin1Char(';'));
                }
                QDomElement polygon = document.createElement(QStringLiteral("polygon"));
                polygon.setAttribute(QStringLiteral("column"), (reuse & 1) ? 0 : c);
                polygon.setAttribute(QStringLiteral("row"), (reuse & 2) ? 0 : r);
                polygon.setAttribute(QStringLiteral("state"), (reuse & 4) ? 0 : s);
                polygon.setAttribute(QStringLiteral("vertices"), polygons.join(QLatin1Char('|')));
                poly.appendChild(polygon);
            }
            writeHotspotCustomPropertyValues(h, poly);
            hotspots.appendChild(poly);
        }
    }
    return qthotspots;
}
