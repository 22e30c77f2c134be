// Every setting the program keeps for the user between runs (QSettings), each declared
// once with its key, its type and the value read while none is stored. Code reads and
// writes these settings only through the declarations below, so a key or a default is
// never written twice. Keys and defaults are what users' stored settings already use.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QSettings>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// One stored setting of type T. Reads convert as QVariant does, so a value an INI file
// stores as text reads as its type.
template <typename T>
class BcAppSetting
{
public:
    BcAppSetting(QString key, T fallback = T())
        : m_key(std::move(key))
        , m_fallback(std::move(fallback))
    {
    }

    const QString &key() const { return m_key; }
    const T &defaultValue() const { return m_fallback; }

    T value() const { return value(m_fallback); }
    // For a setting whose default is known only when it is read (a found folder, the
    // screen's size, the project's own pattern).
    T value(const T &fallback) const
    {
        const QVariant stored = QSettings().value(m_key);
        return stored.isValid() ? stored.template value<T>() : fallback;
    }
    void setValue(const T &value) const { QSettings().setValue(m_key, QVariant::fromValue(value)); }

    bool isStored() const { return QSettings().contains(m_key); }
    // Back to the default; for a key with sub-keys, removes those too.
    void remove() const { QSettings().remove(m_key); }

private:
    QString m_key;
    T m_fallback;
};

// The table of settings: type, name, key, default. A default marked "(at read)" is given
// by the reader, which alone knows it.
#define BC_APP_SETTINGS(X)                                                                              \
    /* look and language */                                                                             \
    X(bool, darkTheme, "general/darktheme", true)                                                       \
    X(bool, systemTheme, "general/systemtheme", false)                                                  \
    X(QString, language, "general/language", "")                                                        \
    X(QString, languageFolder, "general/languagepath", "") /* (at read) */                              \
    X(bool, nativeDialogs, "general/nativedialogs", true)                                               \
    X(int, smallToolbarIcons, "toolbar/smallicons", 0)                                                  \
    X(int, distanceUnits, "general/units", 0) /* (at read): the system's measurement */                 \
    X(bool, welcomeScreen, "general/welcomescreen", true)                                               \
    X(QVariantMap, shortcuts, "general/shortcuts", QVariantMap())                                       \
    X(QStringList, standardTags, "mainwindow/savedStandardTags", QStringList())                         \
    /* files and folders */                                                                             \
    X(QString, lastFolder, "general/lastpath", "")                                                      \
    X(QStringList, recentFiles, "general/recentfiles", QStringList())                                   \
    X(QString, shortcutsFolder, "general/shortcutspath", "")                                            \
    X(int, autoBackupInterval, "general/autobackupinterval", 5)                                         \
    X(int, autoBackupCount, "general/autobackupcount", 10)                                              \
    X(QString, autoBackupFolder, "general/autobackupfolder", "") /* (at read) */                        \
    X(QVariantMap, autoBackupProjects, "general/autobackupprojects", QVariantMap())                     \
    X(QStringList, autoBackupSkin, "general/autobackupskin", QStringList())                             \
    X(QString, skinFolder, "general/skin/dir", "")                                                      \
    X(QString, skinComponentsFolder, "general/skin/componentsdir", "")                                  \
    X(QString, vrSkinFolder, "general/skin/vrdir", "")                                                  \
    X(QString, htmlTemplateFolder, "general/html/dir4", "")                                             \
    X(QString, outputTemplateFolder, "general/outputtemplatedir4", "")                                  \
    X(QString, turntableFolder, "general/turntable/dir", "")                                            \
    X(QString, turntableCurrentScript, "turntable/currentscript", "")                                   \
    X(QString, projectTemplateFolder, "general/template/dir", "")                                       \
    X(QString, imageCacheFileTemplate, "tempfiles", "")                                                 \
    X(QString, installedBuild, "install/version", "")                                                   \
    X(bool, moviesAsFlash, "dragdrop/qtvr2swf", false)                                                  \
    /* the maker's addresses */                                                                         \
    X(QString, makerSite, "general/makersite", "https://turnscope.app")                                 \
    X(QString, documentationBase, "general/documentationbase", "https://turnscope.app")                 \
    X(QString, newsFeed, "general/newsfeed", "https://turnscope.app/news/feed/")                        \
    X(QString, blogAddress, "general/blogurl", "https://turnscope.app/blog/")                           \
    X(QString, tutorialBase, "general/tutorialbase", "https://turnscope.app")                           \
    X(QString, supportMail, "general/supportmail", "support@turnscope.app")                             \
    X(QString, youtubeKey, "video/youtubekey", "")                                                      \
    X(QString, youtubeApi, "video/youtubeapi", "https://www.googleapis.com/youtube/v3/videos")          \
    X(QString, vimeoApi, "video/vimeoapi", "https://vimeo.com/api/v2/video/") /* id, ".json" appended */ \
    /* the cloud service: every address derives from the maker's domain */                              \
    X(bool, cloudStagingServer, "bcloud/usestagingserver", false)                                       \
    X(QString, cloudMakerDomain, "bcloud/makerdomain", "turnscope.app")                                 \
    X(QString, cloudMakerStagingDomain, "bcloud/makerstagingdomain", "staging.turnscope.app")           \
    /* refresh tokens older versions kept scrambled here; only ever removed */                           \
    X(QString, legacyMakerRefreshToken, "bcloud/refresh_token", "")                                     \
    X(QString, legacyCloudRefreshToken, "bcloud/refresh_token_bcloud", "")                              \
    /* updates */                                                                                       \
    X(bool, checkUpdates, "versioncheck/enabled", true)                                                 \
    X(bool, checkUpdatesBeta, "versioncheck/enabledbeta", false)                                        \
    X(bool, checkUpdatesAlpha, "versioncheck/enabledalpha", false)                                      \
    X(qint64, lastUpdateCheck, "versioncheck/lastcheck", 0)                                             \
    X(int, skippedRelease, "versioncheck/skipversion", 0)                                               \
    X(QString, updateFeed, "versioncheck/url_v4", "")                                                   \
    /* images */                                                                                        \
    X(int, resamplingFilter, "image/filter", 12)                                                        \
    X(int, imageMemoryShare, "image/memoryshare", 12) /* percent of physical memory */                  \
    X(bool, useTiledImage, "general/usetiledimage", false)                                              \
    X(bool, compressTiff, "general/compresstiff", false)                                                \
    X(bool, readExifTitle, "bcimage/exif/readtitle", true)                                              \
    X(bool, readExifDescription, "bcimage/exif/readdescription", true)                                  \
    X(bool, readExifArtist, "bcimage/exif/readartist", true)                                            \
    X(bool, readExifCopyright, "bcimage/exif/readcopyright", true)                                      \
    X(bool, readExifDateTime, "bcimage/exif/readdatetime", true)                                        \
    X(bool, readExifTheta, "bcimage/exif/readtheta", true)                                              \
    X(bool, readExifGps, "bcimage/exif/readgps", true)                                                  \
    X(bool, readXmpPanorama, "bcimage/xmp/googlepano", true)                                            \
    X(QString, convertFormat, "convert/defaultfileformat", "tif")                                       \
    X(int, convertQuality, "convert/defaultquality", 90)                                                \
    /* capture */                                                                                       \
    X(int, captureTriggerMode, "capture/triggermode", 0)                                                \
    X(double, capturePreTriggerDelay, "capture/pretriggerdelay", 1.0)                                   \
    X(double, capturePostTriggerDelay, "capture/posttriggerdelay", 0.0)                                 \
    X(int, captureDownloadMode, "capture/downloadmode", 0)                                              \
    X(QString, captureWatchedFolder, "capture/watchedfolder", "")                                       \
    X(int, captureFolderMode, "capture/foldermode", 0)                                                  \
    X(bool, captureShootToRam, "capture/shoottoram", false)                                             \
    X(bool, captureInterleavedDownload, "capture/interleavedownload", false)                            \
    X(bool, captureRenameFiles, "capture/renamefiles", false)                                           \
    X(QString, captureRenamePattern, "capture/renamepattern", "") /* (at read): the project's */        \
    X(bool, captureAutoFolder, "capture/autofolder", false)                                             \
    X(QString, captureLastImageFolder, "capture/lastimagepath", "")                                     \
    X(bool, captureShowDebugLog, "capture/showdebuglog", false)                                         \
    /* output */                                                                                        \
    X(QString, outputFolder, "general/outputfolder", "output")                                          \
    X(QString, outputFile, "general/outputfile", "object")                                              \
    X(QString, outputSuffix, "general/outputsuffix", "_out")                                            \
    X(bool, confirmOverwrite, "output/confirmoverwrite", true)                                          \
    X(bool, openAfterCreate, "output/openaftercreate", true)                                            \
    X(bool, forceProjectFile, "output/forceprojectfile", true)                                          \
    X(bool, htmlOutputEnabled, "output/htmlenabled", true)                                              \
    X(bool, convertToSrgb, "output/convertsrgb", true)                                                  \
    X(bool, propertiesSoloMode, "output/solomode", true)                                                \
    X(QString, playerScript, "html5/player", "")                                                        \
    /* preview server */                                                                                \
    X(bool, webServerEnabled, "webserver/enabled", true)                                                \
    X(bool, webServerStartOnLoad, "webserver/startonload", false)                                       \
    X(bool, webServerLocalOnly, "webserver/localonly", true)                                            \
    X(bool, webServerSsl, "webserver/enablessl", false)                                                 \
    X(int, webServerPort, "webserver/port", 0)                                                          \
    X(int, webServerSslPort, "webserver/portssl", 0)                                                    \
    X(int, webServerSpeedLimit, "webserver/speedlimit", 0)                                              \
    /* viewer and light table */                                                                        \
    X(bool, showPointHotspots, "viewer/showpoinths", true)                                              \
    X(bool, showPolygonHotspots, "viewer/showpolyhs", true)                                             \
    X(bool, pointHotspotHintColumns, "viewer/pointhshintscol", true)                                    \
    X(bool, pointHotspotHintRows, "viewer/pointhshintsrow", true)                                       \
    X(bool, showRulers, "imageprocessing/showrulers", false)                                            \
    X(QString, horizontalGuides, "imageprocessing/guideshor", "")                                       \
    X(QString, verticalGuides, "imageprocessing/guidesvert", "")                                        \
    X(int, lightTableCellSize, "lighttable/cellsize", 120)                                              \
    /* skin editor */                                                                                   \
    X(bool, rememberSkinPropertiesOpen, "skineditor/rememberpropertiesopen", false)                     \
    X(QByteArray, skinEditorSplitter, "skineditor/splittervalue", QByteArray())                         \
    X(int, skinTreeWidth, "skineditor/treewidth", 0) /* the width the user dragged the tree to */      \
    X(bool, skinTreeFloating, "skineditor/treefloating", false)                                         \
    X(bool, skinPropertiesFloating, "skineditor/propertiesfloating", false)                             \
    X(QByteArray, skinTreeWindowGeometry, "skineditor/treewindow", QByteArray())                        \
    X(QByteArray, skinPropertiesWindowGeometry, "skineditor/propertieswindow", QByteArray())            \
    X(bool, skinTreeCompactView, "skineditor/treecompactview", false)                                   \
    X(bool, skinPropertiesSoloMode, "skineditor/propertiessolomode", false)                             \
    X(bool, skinSnapToGrid, "skineditor/snaptogrid", false)                                             \
    X(bool, skinSnapToGuides, "skineditor/snaptoguides", false)                                         \
    X(bool, skinShowOffCanvas, "skineditor/showoffcanvas", false)                                       \
    X(bool, skinPreviewIsMobile, "skineditor/previewismobile", false)                                   \
    X(bool, skinLiveUpdateOnSave, "skineditor/liveupdateonsave", true)                                  \
    X(QStringList, skinRecentFiles, "skineditor/recentfiles", QStringList())                            \
    X(QString, skinCanvasBackground, "skineditor/canvasbgcolor", "white")                               \
    X(bool, skinOpenToolboxOnCreate, "skineditor/opencomponentstoolboxoncreation", true)                \
    /* the skin editor's Components Toolbox; no category stored stands for all of them */              \
    X(int, skinToolboxThumbSize, "skinwidgets/thumbsize", 120)                                          \
    X(QStringList, skinToolboxCategories, "skinwidgets/activecategories", QStringList{QString()})       \
    X(QByteArray, skinToolboxHSplitter, "skinwidgets/hsplittervalue", QByteArray())                     \
    X(QByteArray, skinToolboxVSplitter, "skinwidgets/vsplittervalue", QByteArray())                     \
    /* main window */                                                                                   \
    X(QPoint, windowPosition, "mainwindow/posv4", QPoint(50, 5))                                        \
    X(QSize, windowSize, "mainwindow/sizev4", QSize()) /* (at read): the screen's */                    \
    X(QByteArray, windowState, "mainwindow/windowState", QByteArray())                                  \
    X(bool, viewerSettingsVisible, "dockwidgets/viewersettings/isvisible", true)

namespace BcAppSettings {

#define BC_DECLARE_APP_SETTING(Type, name, key, fallback) inline const BcAppSetting<Type> name{QStringLiteral(key), fallback};
BC_APP_SETTINGS(BC_DECLARE_APP_SETTING)
#undef BC_DECLARE_APP_SETTING

// Settings whose keys are made at run time, one function per kind.

// The global guides of one orientation.
const BcAppSetting<QString> &guides(Qt::Orientation orientation);

// A dock of the main window: whether it is open (the default differs per dock), floating,
// where it is docked (a word of the dock areas) and its floating geometry.
BcAppSetting<bool> dockVisible(const QString &dock, bool fallback);
BcAppSetting<bool> dockFloating(const QString &dock);
BcAppSetting<QString> dockArea(const QString &dock, const QString &fallback);
BcAppSetting<QByteArray> dockGeometry(const QString &dock);

// A saved window arrangement of the main window: which docks it opens, the window's
// state and each floating dock's geometry; the names of the saved ones; removing one.
BcAppSetting<QVariantMap> arrangementDocks(const QString &name);
BcAppSetting<QByteArray> arrangementState(const QString &name);
BcAppSetting<QByteArray> arrangementDockGeometry(const QString &name, const QString &dock);
QStringList arrangementNames();
void removeArrangement(const QString &name);

// Whether a section of a properties panel is open, by the section's title.
BcAppSetting<bool> panelSectionOpen(const QString &title, bool fallback);

// Whether a section of the skin properties panel is open, by the section's key name.
BcAppSetting<bool> skinPropertiesSectionOpen(const QString &section);

// A dialog's geometry, and the position and size older versions kept instead, by the
// dialog's settings name.
BcAppSetting<QByteArray> dialogGeometry(const QString &dialog);
BcAppSetting<QPoint> dialogPosition(const QString &dialog);
BcAppSetting<QSize> dialogSize(const QString &dialog);

// Whether the user asked not to see the message of this id again; all of them at once
// can be reset.
BcAppSetting<bool> messageIgnored(const QString &id);
void resetIgnoredMessages();

// The skin editor's list of preview sizes, an array of entries with these fields.
struct SkinPreviewSizes {
    static QString arrayKey();
    static QString descriptionKey();
    static QString widthKey();
    static QString heightKey();
};

} // namespace BcAppSettings
