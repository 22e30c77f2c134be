// Each boundary has one gate: reading a file, a reply or a socket's bytes from outside,
// parsing an outside document, writing, making or removing a file or folder, registering
// a folder or package with the preview server. Paths registered with a library and paths
// or addresses handed to another program are each named with what they hand over.
// The gate check (tests/tools/gatecheck) reads the program's sources as the compiler does,
// over the build's compile database, and names every call, construction or reference that
// reaches a function of such a kind (which function, on which class, with which open
// mode), however it is spelled: through pointers and subclasses, split over lines, in
// headers and .inc files, its address taken or its name given to invokeMethod, in the code
// a template was made into for the types it was given. This test holds the rules' table:
// for each rule the gate's own files and the named exceptions, each one function of one
// file, by its full signature, with its reason. A new way around fails with its file, line and function;
// an exception that matches nothing any more fails too, so that the table stays what the
// sources are. The check runs after the build (it reads the generated headers too).
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// One function of one file: a namesake elsewhere, or another overload, is not excused.
struct GateException
{
    // Compared for equality with the finding's file in excuses, so it has to be spelled as the
    // gate check spells it, with forward slashes and from the source root. Moving or renaming a
    // source file makes its entry match nothing, which judge reports beside the finding that is
    // then no longer excused.
    const char *file; // from the source root
    // The whole signature is compared as text: the spacing, the const and the order of parameters
    // all count. A changed parameter type therefore needs a changed entry here, even when the
    // function's body stays the same. The text to copy stands in the complaint, between "in" and
    // the last colon.
    const char *function; // qualified, with its parameters, as the gate check names it
    // Takes no part in the matching. It is printed when the entry matches nothing, so that the
    // reader can tell which use of a file or an address has gone.
    const char *reason;
};

// One row of the table. A finding belongs to a rule by its id, is passed over when its file is one
// of the gates, and must otherwise match one of the exceptions. With both lists empty, as under
// "process" and "register", any finding at all is a complaint.
struct GateRule
{
    // Matched as text against the first field of the gate check's output. An id the table lacks is
    // caught by theCompilerReadsEverySource. The ids also have to differ from one another, since
    // findRule stops at the first that matches.
    const char *id; // the gate check's name of the rule
    // Serves as the name of the rule's data row in nothingGoesAroundAGate, so it is what a failing
    // run shows and what selects a single rule on the test's command line.
    const char *name;
    // The gate's own functions: those of its files (a path, or the start of one for a gate
    // of several files).
    std::vector<const char *> gates;
    // These belong to this rule alone. A function that both reads and writes needs an entry under
    // each rule: DlgSupportPackage::writeArchive stands under "read", "write" and "library", with
    // a reason of its own in each, and loses one entry without touching the others when that use
    // goes away.
    std::vector<GateException> exceptions;
};

// Photos are read a piece at a time by the image readers, once the loader has found them
// to be regular files.
constexpr const char *photoPieces = "a photo, read a piece at a time after the loader's regular-file check";
// Like the other constants of this group, a reason shared by several entries of the table. The
// wording decides nothing in judge, but it is read as the ground for an exception, so an entry
// should take a shared reason only where that reason holds for its function too.
constexpr const char *serving = "serving: the preview server's files, under the serving rule";
// Used under the "read" rule, where a picture is opened by its path for display. It leans on the
// allocation limit of Qt's image reader, so it does not fit a function that reads a file's bytes
// in some other way.
constexpr const char *shownPicture =
    "a picture of the user's project, skin or component library shown in the window; Qt's image reader refuses "
    "images above its allocation limit";
// Used under the "write" rule for the functions that make, move, rename or delete components and
// their categories. It covers changes inside the library's folder, in contrast to userChose, where
// the place itself comes from the user.
constexpr const char *componentLibrary = "the user's component library, changed from its window at the user's request";
constexpr const char *userChose = "saved where the user chose, no output";
// Used under the "xml" rule: the parse itself lies outside the bounded readers, but the bytes
// handed to it have already passed a gate that limits their size. A function that fetches its
// bytes by another way must not borrow this reason.
constexpr const char *readFirst = "bytes read first within their kind's limit by the gate of outside files or replies";
// Stands for the two JSON readers of BcAsyncProgress, whose input is not an outside document. The
// rule names them all the same, because the gate check goes by the function reached and not by
// where the bytes came from.
constexpr const char *ownBytes = "the program's own bytes, made and kept by itself";
// Used under the "library" rule, where an icon is built from a path held in a variable. The check
// sees a path there and cannot tell a resource from a file, so the promise that callers name
// resources rests on this entry.
constexpr const char *controlIcon = "a control's icon, from the program's resources that its callers name";
// Used under the "write" rule for functions that work out a data folder and make it on the way.
// Making a folder counts as a write there just as writing a file does.
constexpr const char *ownDataFolder = "a folder of the program's own data, made before it is written";
// Used under the "hand" rule for the handlers of links in a window's labels. The address comes
// from the window's own text, unlike the links of news or release notes, whose entries state which
// kinds of address they let through.
constexpr const char *dialogLink = "a link of the window's own text, opened when the user clicks it";
constexpr const char *serviceAddress = "an address of the program's own services, opened at the user's request";
// Used under the "reply" rule for functions that take bytes from a client's socket. It differs
// from socketWritten: these do read, and what excuses them is the limit on the request's header
// and body.
constexpr const char *serverBytes =
    "a request read by the preview server as it arrives, within its header and body limits";
// Used under the "reply" rule for functions named by the check although they only send. The entry
// is needed because a socket handed on as a plain device counts as a way to read it, as the
// fixture row "a socket handed on as a plain device" shows.
constexpr const char *socketWritten = "a response written to the socket; nothing is read through it";

// The files of a gate, as the common subsystem's boundary folder holds them.
#define BOUNDARY "src/common/boundary/"

// Gives the one table that the whole test shares. Data rows carry an index into it and findRule
// hands out pointers into it, so it has to stay unchanged and in place while the test runs. Both
// hold because the reference is const and the object behind it is static.
const std::vector<GateRule> &gateRules()
{
    // Built at the first call and kept to the end of the program. The order matters at one place:
    // anExceptionCoversOnlyItsFunction takes the first rule and its first exception as samples,
    // and its rows name DlgObjectAbout and bcoutsidefile.cpp outright. Putting another rule or
    // another entry first means changing those rows. Elsewhere the order only sets the order of
    // rows and complaints.
    static const std::vector<GateRule> rules{
        {"read",
         "files opened for reading around the gate of outside files",
         {BOUNDARY "bcoutsidefile.", BOUNDARY "bcbeneath", BOUNDARY "bcoutputbudget.", BOUNDARY "bcfiledigest.",
          BOUNDARY "bcownsecret."},
         {
             {"src/app/dlgobjectabout.cpp", "DlgObjectAbout::DlgObjectAbout(QWidget *)",
              "the program's own legal page, a resource"},
             {"src/app/dlgsupportpackage.cpp", "DlgSupportPackage::writeArchive(const QString &, const QString &, const BcProgressSPtr &, QString *)",
              "the support package's own temporary folder"},
             {"src/cloud/bcloudapi.cpp", "BcloudApi::postUpload(const BcAsyncProgressSPtr &, const QString &, const QUrl &, const QString &, bool)",
              "an output file sent to the service, a piece at a time"},
             {"src/cloud/bcpublishdialog.cpp", "BcPublishDialog::addItem(int, const QString &)",
              "the publish list's status icons, resources named in a table"},
             {"src/common/bcimageutils.cpp", "scaledPixmap(QWidget *, const QString &, const QSize &, Qt::AspectRatioMode)",
              "a widget's picture, from the resources or an icon the caller names"},
             {"src/image/bcimageloader.cpp", "BcImage::load(const QString &, BcProgressSPtr)", photoPieces},
             {"src/image/bcimageloader.cpp", "BcImage::unreadableReason(const QString &)", photoPieces},
             {"src/image/bcimagepixelaccess.cpp", "BcImage::assignProfileFromExif()",
              "the program's own colour profile, a resource"},
             {"src/image/bcimagereaderwriter.cpp", "BcImageReaderWriter::canRead(const QString &)", photoPieces},
             {"src/image/bcimagereaderwriter.cpp", "BcImageReaderWriter::load(const QString &, BcProgressSPtr)", photoPieces},
             {"src/image/bcimagereaderwriterjpeg.cpp", "BcJpegRowReader::open(const QString &)", photoPieces},
             {"src/image/bcimagereaderwritertiff.cpp", "BcImageReaderWriterTiff::readRaw(quint64, quint64, uchar *)",
              photoPieces},
             {"src/panels/bccommonhspropswidget.cpp", "BcCommonHsPropsWidget::imageSize() const", shownPicture},
             {"src/project/bcobjectelementhotspot.cpp", "BcObjectElementHotspot::createInfoFrame(BcObjectProjectSPtr) const",
              shownPicture},
             {"src/project/bcobjectelementpointhotspot.cpp", "BcObjectElementPointHotspot::loadCustomImage(const std::shared_ptr<BcProject> &)",
              shownPicture},
             {"src/resources/tools/turnscope_icons.cpp", "main(int, char **)",
              "the build tools read the program's own icon sources"},
             {"src/skineditor/components/dialogskinwidgetsedits.cpp", "DialogSkinWidgets::previewImageChanged(const QString &)",
              shownPicture},
             {"src/skineditor/components/iconsthumbnailview.cpp", "(anonymous)::iconThumbnailReadImage(const QString &)",
              shownPicture},
             {"src/skineditor/components/iconsthumbnailview.cpp", "IconThumbnail::dragPixmap(QPoint *) const", shownPicture},
             {"src/skineditor/components/iconsthumbnailview.cpp", "IconThumbnail::fillCompositeImage(SkinIcon *)", shownPicture},
             {"src/skineditor/components/iconsthumbnailview.cpp", "IconThumbnail::renderState(const QString &) const",
              shownPicture},
             {"src/skineditor/model/skinmodel2icons.cpp", "SkinModel2::elementIcon(const SkinElementSPtr &, int)", shownPicture},
             {"src/skineditor/preview/updatepreviewworker.cpp", "UpdatePreviewWorker::generatePreviewFiles()",
              "the preview's own script file, compared before it is replaced"},
             {"src/skineditor/properties/skinimageassets.cpp", "SkinImageSection::loadImageFile(const QString &, QImage &)",
              shownPicture},
             {"src/skineditor/skintree.cpp", "skintree::fadedIcon(QWidget *, const QString &)", shownPicture},
             {"src/skineditor/skintreedrop.cpp", "SkinTree::dropEvent(QDropEvent *)", shownPicture},
             {"src/skinscript/scriptsection.cpp", "ScriptSection::readSpilled(const std::function<bool (QByteArrayView)> &) const",
              "the script writer's own temporary spill files"},
             {"src/skinscript/scriptsection.cpp", "ScriptSection::spillIfFull()",
              "the script writer's own temporary spill files"},
             {"src/webserver/bchttpmemberstream.cpp", "BcHttpMemberStream::BcHttpMemberStream(std::unique_ptr<QFile>, qint64, const BcHttpPackage::Member &)",
              serving},
             {"src/webserver/bchttppagestream.cpp", "BcHttpPageStream::BcHttpPageStream(std::unique_ptr<QFile>, qint64, const QByteArray &)",
              serving},
             {"src/webserver/bchttpresponse.cpp", "BcHttpResponse::setResourceBody(const QString &)", serving},
             {"src/webserver/bchttprouter.cpp", "bchttprouter::DescriptorReader::DescriptorReader(int, qint64)", serving},
             {"src/webserver/bchttprouter.cpp", "BcHttpRouter::serveBuiltInFile(const BcHttpRequest &, bool, BcHttpAnswer *, const QString &, const QString &, const QString &)",
              "the preview server's own help pages, resources"},
             {"src/webserver/bchttprouter.cpp", "BcHttpRouter::serveFolder(const BcHttpRequest &, BcHttpAnswer *, const QString &, const QString &, const BcBeneathFolder &, const BcHttpHeld *, const QString &)",
              serving},
             {"src/webserver/bcwebpages.cpp", "liveReloadScript(const QString &)",
              "the preview server's own style sheet and script, resources"},
             {"src/webserver/bcwebpages.cpp", "listingPage(const QString &, const QString &, const BcListingOptions &)",
              "the preview server's own style sheet and script, resources"},
         }},
        {"system",
         "files opened, renamed or removed by the system's calls around the gates",
         {BOUNDARY "bcoutsidefile.", BOUNDARY "bcsavefile.", BOUNDARY "bcbeneath", BOUNDARY "bcownsecret."},
         {
             {"src/capture/bcserialscriptport.cpp", "BcSerialScriptPort::heldExclusively(const QString &)",
              "a serial line opened without waiting to ask whether another program holds it; nothing is read"},
             {"src/image/bcimagecache.cpp", "BcImageCache::removeStaleCacheFiles(const QString &)",
              "the image cache's own files, checked and opened without waiting or following links"},
         }},
        {"xml",
         "outside documents parsed around their bounded readers",
         {"src/config/bcxmlreader.", "src/skin/skinfile."},
         {
             {"src/app/dialogwelcome.cpp", "DialogWelcome::addNewsData(const QByteArray &)",
              "the news feed, parsed as it arrives within its reply's limit; only texts are kept"},
             {"src/camera/bcsonycameracontrol.cpp", "BcSonyCameraControl::readReply(QNetworkReply *, QString *)", readFirst},
             {"src/cloud/bcloudapi.cpp", "BcloudApi::unreadableAnswer(const QByteArray &, BcloudApi::Answer)", readFirst},
             {"src/cloud/bcloudapi.cpp", "BcloudApi::unconfirmedUpload(const QByteArray &, const QString &, qint64)", readFirst},
             {"src/cloud/bcloudauth.cpp", "BcloudAuth::handleApiReply(QNetworkReply *, const BcAsyncProgressSPtr &)", readFirst},
             {"src/cloud/bcloudauth.cpp", "BcloudAuth::readTokenReply(const QByteArray &)", readFirst},
             {"src/cloud/bcloudauth.cpp", "BcloudAuth::refreshAccessToken(bool)", readFirst},
             {"src/cloud/bcloudauth.cpp", "BcloudAuth::refreshBcloudToken()", readFirst},
             {"src/cloud/bcloudpublish.cpp", "readPublishRecordObject(const QDir &, const QString &)", readFirst},
             {"src/common/bcasyncprogress.cpp", "BcAsyncProgress::dataJson() const", ownBytes},
             {"src/common/bcasyncprogress.cpp", "BcAsyncProgress::resultJson() const", ownBytes},
             {"src/common/bcdatafromvideo.cpp", "BcDataFromVideo::requestFinished(QNetworkReply *)", readFirst},
             {"src/image/bcimagereaderwriterfake.cpp", "BcImageReaderWriterFake::readHeader(QIODevice *, BcProgressSPtr, int)",
              "the tests' stand-in image format, read after the loader's checks"},
             {"src/image/bcxmp.cpp", "readXmpPacket(QDomDocument &, QByteArray, BcImage *)",
              "what parses of an XMP packet cut short, once the reader found it within its limits"},
             {"src/resources/tools/turnscope_skingen.cpp", "(anonymous)::componentXml(const SkinSPtr &)",
              "the build tool reads the skin it has just written"},
             {"src/skineditor/components/dialogskinwidgetsscan.cpp", "DialogSkinWidgets::loadCategoryDescription(const QString &)",
              readFirst},
             {"src/skineditor/model/bcskincopypaste.cpp", "BcSkinCopyPaste::collectUsedVariables() const",
              "the variables a code element declares, within the skin's text limits"},
             {"src/skineditor/model/bcskinelementcreation.cpp", "BcSkinElementCreation::getLottieData(const QString &, QByteArray &, int &, int &)",
              readFirst},
             {"src/skineditor/properties/skincodesection.cpp", "SkinCodeSection::parseCodeProperties(const QString &)",
              "the properties a code element declares, within the skin's text limits"},
             {"src/webserver/bcwebcientthread.cpp", "BcWebCientThread::handleTextMessage(const QString &)",
              "a preview page's message, within the server's frame limit; only known keys are used"},
         }},
        {"reply",
         "reply bodies and socket bytes read around the gate of replies",
         {BOUNDARY "bcoutsidereply."},
         {
             {"src/camera/bcptppipe.cpp", "BcLocalPtpPipe::read(int, int, bool *)",
              "the camera bridge's replies, read a piece at a time into the bounded container parser"},
             {"src/camera/bcptppipe.cpp", "BcLocalPtpPipe::readEvent(QByteArray *, int)",
              "the camera bridge's events, read a piece at a time into the bounded container parser"},
             {"src/camera/bcsonycameracontrol.cpp", "BcSonyCameraControl::readStream()",
              "the camera's live view, an endless stream read a piece at a time into the bounded frame parser"},
             {"src/camera/bcsonydiscovery.cpp", "BcSonyDiscovery::readDatagrams()",
              "a discovery answer, one datagram within its size limit"},
             {"src/cloud/bcloudauthserverhandler.cpp", "BcloudAuthServerHandler::handleRequest(QTcpSocket *, const QString &, QMap<QString, QString> *)",
              socketWritten},
             {"src/webserver/bchttpreactor.cpp", "BcHttpReactor::readFrom(BcHttpReactor::Connection &)", serverBytes},
             {"src/webserver/bcwebcientthread.cpp", "BcWebCientThread::endConnection()", serverBytes},
             {"src/webserver/bcwebcientthread.cpp", "BcWebCientThread::receiveMore(int)", serverBytes},
             {"src/webserver/bcwebcientthread.cpp", "BcWebCientThread::serveRequests()", socketWritten},
             {"src/webserver/bcwebcientthread.cpp", "BcWebCientThread::upgradeToWebSocket(const BcHttpRequest &)", serverBytes},
         }},
        // Every output is written through the output gate, which replaces only files an
        // export wrote; any other write is named here with what it writes.
        {"write",
         "files written around the output gate",
         {BOUNDARY "bcoutputgate.", BOUNDARY "bcsavefile.", BOUNDARY "bcbeneath", BOUNDARY "bcexportrecord.",
          BOUNDARY "bcoutputbudget.", BOUNDARY "bcfiledigest.", BOUNDARY "bcownsecret."},
         {
             {"src/app/bcapplication.cpp", "BcApplication::BcApplication(int &, char **)",
              "the program's own lock of its data folder"},
             {"src/app/bcapplicationfiles.cpp", "BcApplication::openComponentFile(const QString &)", componentLibrary},
             {"src/app/debuglog.cpp", "writeDebugLog(QtMsgType, const QMessageLogContext &, const QString &)",
              "the debug log the user asked for"},
             {"src/app/dlgobjectmainwindow.cpp", "DlgObjectMainWindow::defaultProjectFilename()", ownDataFolder},
             {"src/app/dlgobjectmainwindowtemplates.cpp", "DlgObjectMainWindow::deleteDefault()",
              "a default template the user deletes"},
             {"src/app/dlgobjectmainwindowtemplates.cpp", "DlgObjectMainWindow::newFileFromTemplate()",
              "the capture folder the user's new project is made for"},
             {"src/app/dlgsupportpackage.cpp", "DlgSupportPackage::DlgSupportPackage(QWidget *, BcObjectProjectSPtr)",
              "the support package's own temporary folder"},
             {"src/app/dlgsupportpackage.cpp", "DlgSupportPackage::collect()",
              "the support package's own temporary folder and the archive saved where the user chose"},
             {"src/app/dlgsupportpackage.cpp", "DlgSupportPackage::copyInto(const QString &)",
              "the support package's own temporary folder and the archive saved where the user chose"},
             {"src/app/dlgsupportpackage.cpp", "DlgSupportPackage::writeArchive(const QString &, const QString &, const BcProgressSPtr &, QString *)",
              "the support package's own temporary folder and the archive saved where the user chose"},
             {"src/app/dlgsupportpackage.cpp", "DlgSupportPackage::writeSettings(const QString &)",
              "the support package's own temporary folder and the archive saved where the user chose"},
             {"src/app/turnscopeapplication.cpp", "TurnscopeApplication::installSkinsTemplates()",
              "the program's own skins and templates installed into its data folder, no output"},
             {"src/capture/dockwidgetcapture.cpp", "DockWidgetCapture::prepareSequence()",
              "the capture folder photos are taken into"},
             {"src/capture/bcturntablesequence.cpp", "BcTurntableSequence::newImage(QByteArray, QString)",
              "a photo captured into the sequence's folder"},
             {"src/capture/bcturntablesequence.cpp", "BcTurntableSequence::newImageFile(const QString &)",
              "a photo captured into the sequence's folder"},
             {"src/cloud/bcloudpublish.cpp", "BcloudPublish::writePublishRecord(const QDir &, const QString &, const BcloudPublish::RemoteFiles &, int)",
              "the project's own record of what was published"},
             {"src/cloud/bcshareurldialog.cpp", "BcShareUrlDialog::saveQrCode()", userChose},
             {"src/common/bcplatformhelpers.cpp", "removeDirectoryRecursively(const QString &)",
              "the folder removal the user confirmed, never following a link"},
             {"src/common/bcplatformhelpers.cpp", "saveScreenshot(const QString &)", userChose},
             {"src/common/bcthirdpartyfiles.cpp", "copyDirectoryTree(const QDir &, const QDir &)",
              "the copying helper itself; each of its callers is named here"},
             {"src/common/bcthirdpartyfiles.cpp", "copyThirdPartyLibrary(const QString &, const QString &)",
              "the browser libraries copied into the skin preview's own folder"},
             {"src/common/bcthirdpartyfiles.cpp", "htmlTemplateDirectory(const QString &)", ownDataFolder},
             {"src/common/boundary/bcoutsidefile.cpp", "BcOutsideFile::openRegular(QFile *, const QString &, QIODevice::OpenMode, QString *)",
              "opens a regular file with the mode its caller gives; the callers that write are named here"},
             {"src/export/bcexport.cpp", "BcExport::writePackage(const BcProjectSPtr &, const HtmlTemplateDocument &, const QDir &, BcProgressSPtr)",
              "a member inside the package, which the gate writes as one file"},
             {"src/export/bcfolderutils.cpp", "installDirectoryTree(const QDir &, const QDir &, bool)",
              "the program's own resources installed into its data folder, no output"},
             {"src/export/bcobjectexport.cpp", "BcObjectExport::FolderLocks::~FolderLocks()",
              "a folder the export made for its lock, removed only when empty"},
             {"src/export/bcsaveassets.cpp", "BcSaveAssets::copyCatalogues(const QDir &, const QDir &, const QString &, const BcSaveAssets::RenameTable *)",
              "saving the project with its files into a folder the user chose, no output"},
             {"src/export/bcsaveassets.cpp", "BcSaveAssets::copyOnce(const QString &, const QDir &, BcSaveAssets::Copy, QString *)",
              "saving the project with its files into a folder the user chose, no output"},
             {"src/export/bcsaveassets.cpp", "BcSaveAssets::save(const QDir &)",
              "saving the project with its files into a folder the user chose, no output"},
             {"src/export/dockwidgetoutputactions.cpp", "DockWidgetOutput::deleteTemplate()",
              "an output template the user deletes"},
             {"src/export/outputtemplates.cpp", "writeOutputTemplate(const QString &, const QDomNode &)",
              "an output template the user saves among the templates, no output"},
             {"src/export/translations/bctranslationsgenerator.cpp", "BcTranslationsGenerator::generateProjectTemplate(BcObjectProjectSPtr)",
              "the project's translations folder, made when the user makes its template"},
             {"src/export/translations/bctranslationsgenerator.cpp", "BcTranslationsGenerator::generateSkinTemplate(SkinModel2SPtr)",
              "the skin's translations folder, made when the user makes its template"},
             {"src/export/translations/bctranslationsgenerator.cpp", "BcTranslationsGenerator::writeTemplate(const QString &, const QString &, const QString &, const QString &)",
              "a translation template saved where the user chose, no output"},
             {"src/image/bcimagecache.cpp", "BcImageCache::createFile(const QString &)", "the image cache's own files"},
             {"src/image/bcimagecache.cpp", "BcImageCache::open()", "the image cache's own files"},
             {"src/image/bcimageloader.cpp", "BcImage::save(const QString &, BcProgressSPtr)",
              "an image the program saves: a capture, a processed photo or a tile outside a batch"},
             {"src/image/bcimageloader.cpp", "saveImageThrough(BcImage *, const QString &, BcProgressSPtr, const BcFileWriter &)",
              "an image the program saves: a capture, a processed photo or a tile outside a batch"},
             {"src/image/bcimagereaderwriter.cpp", "BcImageReaderWriter::save(const QString &, BcProgressSPtr)",
              "an image the program saves: a capture, a processed photo or a tile outside a batch"},
             {"src/preferences/shortcutssettingswidget.cpp", "ShortcutsSettingsWidget::loadShortcuts()",
              "the keyboard shortcuts, in the file the user chose to import or export"},
             {"src/preferences/shortcutssettingswidget.cpp", "ShortcutsSettingsWidget::saveShortcuts()",
              "the keyboard shortcuts, in the file the user chose to import or export"},
             {"src/project/bcautobackup.cpp", "writeAutoBackup(BcProject &, const QString &, const QDateTime &)",
              "the project's own automatic backup"},
             {"src/project/bcobjectprojectfile.cpp", "BcObjectProject::save(const QString &)",
              "the user's project, saved where the user chose, no output"},
             {"src/project/bcproject.cpp", "userDataFolder(const QStringList &)", ownDataFolder},
             {"src/resources/bcsampleobject.cpp", "BcSampleObject::writeImages(const BcSampleObject::Options &, const QString &, QString *)",
              "the sample object's own pictures, made into a folder of its own"},
             {"src/resources/tools/turnscope_icons.cpp", "main(int, char **)",
              "the build tools write their own outputs into the build folder"},
             {"src/resources/tools/turnscope_skingen.cpp", "main(int, char **)",
              "the build tools write their own outputs into the build folder"},
             {"src/skin/skin.cpp", "(anonymous)::skinUserFolder(const BcAppSetting<QString> &, const QString &)", ownDataFolder},
             {"src/skin/zipcontainer.cpp", "ZipContainer::write(const QString &)",
              "a skin or component package saved where the user chose, no output"},
             {"src/skineditor/components/dialogskinwidgetsfile.cpp", "DialogSkinWidgets::createWidget(const QString &, const QString &, const QByteArray &, const QImage &, bool)",
              componentLibrary},
             {"src/skineditor/components/dialogskinwidgetsoperations.cpp", "(anonymous)::operationsCopyInto(const QString &, const QDir &, QString *)",
              componentLibrary},
             {"src/skineditor/components/dialogskinwidgetsoperations.cpp", "DialogSkinWidgets::addCategory(const QString &)",
              componentLibrary},
             {"src/skineditor/components/dialogskinwidgetsoperations.cpp", "DialogSkinWidgets::confirmAndDelete(const QString &, const QString &, const QString &)",
              componentLibrary},
             {"src/skineditor/components/dialogskinwidgetsoperations.cpp", "DialogSkinWidgets::moveWidget(const QString &, const QString &)",
              componentLibrary},
             {"src/skineditor/components/dialogskinwidgetsoperations.cpp", "DialogSkinWidgets::removeCategories()",
              componentLibrary},
             {"src/skineditor/components/dialogskinwidgetsoperations.cpp", "DialogSkinWidgets::removeIcon(SkinIcon *)",
              componentLibrary},
             {"src/skineditor/components/dialogskinwidgetsoperations.cpp", "DialogSkinWidgets::renameCategory(const QString &, const QString &)",
              componentLibrary},
             {"src/skineditor/components/dialogskinwidgetsscan.cpp", "DialogSkinWidgets::scanCategories() const", componentLibrary},
             {"src/skineditor/dialogskin2files.cpp", "DialogSkin2Files::autobackup()", "the skin editor's own automatic backup"},
             {"src/skineditor/preview/skinpreview.cpp", "SkinPreview::SkinPreview(const QString &, const std::shared_ptr<SkinModel2> &, bool, const std::shared_ptr<BcObjectProject> &, QWidget *)",
              "the skin preview's own folder"},
             {"src/skineditor/preview/skinpreview.cpp", "SkinPreview::reloadPage()", "the skin preview's own folder"},
             {"src/skineditor/preview/updatepreviewworker.cpp", "UpdatePreviewWorker::copyBgImage(const QDir &, const QString &)",
              "the skin preview's own folder"},
             {"src/skineditor/preview/updatepreviewworker.cpp", "UpdatePreviewWorker::generatePreviewFiles()",
              "the skin preview's own folder"},
             {"src/skineditor/preview/updatepreviewworker.cpp", "UpdatePreviewWorker::thirdPartyDirectory(const QString &) const",
              "the skin preview's own folder"},
             {"src/skineditor/properties/skincodesection.cpp", "SkinCodeSection::saveCode()", userChose},
             {"src/skinscript/scriptsection.cpp", "ScriptSection::Spill::create(QString *)",
              "the script writer's own temporary spill files"},
             {"src/skinscript/scriptsection.cpp", "ScriptSection::spillIfFull()",
              "the script writer's own temporary spill files"},
         }},
        // The preview server serves what its one rule allows (BcHttpServer::mayServe), and
        // its registrations refuse the rest; only its window registers.
        {"serve",
         "folders and packages registered with the preview server around its window",
         {"src/webserver/bchttpserver.", "src/webserver/bcwebserverdialog."},
         {}},
        {"offer",
         "folders and packages offered to the preview server's window outside the main window",
         {"src/webserver/bcwebserverdialog."},
         {
             {"src/app/dlgobjectmainwindow.cpp", "DlgObjectMainWindow::loadProjectFile(const QString &, const QString &)",
              "the project window shows its own project"},
             {"src/app/dlgobjectmainwindowapp.cpp", "DlgObjectMainWindow::openPackagePreview(const QString &)",
              "a package the user opens"},
             {"src/app/dlgobjectmainwindowapp.cpp", "DlgObjectMainWindow::openWebServer()",
              "the project window shows its own project"},
             {"src/app/dlgobjectmainwindowdocks.cpp", "dlgobjectmainwindow::OutputDockHost::servePreview(const QString &, QString *, int *)",
              "the output dock's preview of an output folder"},
         }},
        // The libraries' own openers take a path and open it themselves, around every gate:
        // each use is named here with what it opens.
        {"library",
         "files opened by the libraries' own openers",
         {},
         {
             {"src/app/bctheme.cpp", "BcTheme::installLanguage(QApplication *)",
              "the program's own translations, from its translations folder and Qt's"},
             {"src/app/dialogobjectwelcome.cpp", "(anonymous)::addBigButton(QVBoxLayout *, const QString &, const QString &)",
              controlIcon},
             {"src/app/dlgobjectmainwindowactions.cpp", "DlgObjectMainWindow::createActions()", controlIcon},
             {"src/app/dlgsupportpackage.cpp", "DlgSupportPackage::writeArchive(const QString &, const QString &, const BcProgressSPtr &, QString *)",
              "the support package's archive, saved where the user chose"},
             {"src/camera/bccanoncameraproperty.cpp", "(anonymous)::iconOf(const (anonymous namespace)::CodeText (&)[N], quint32)",
              controlIcon},
             {"src/camera/bcptpcameraproperty.cpp", "BcPtpCameraPropertyProgramMode::valueIcon(QVariant)", controlIcon},
             {"src/camera/bcptpcameraproperty.cpp", "BcPtpCameraPropertyWhiteBalance::valueIcon(QVariant)", controlIcon},
             {"src/capture/dockwidgetcapture.cpp", "(anonymous)::captureControlButton(QWidget *, const QString &, const QString &)",
              controlIcon},
             {"src/capture/dockwidgetcapture.cpp", "(anonymous)::captureDeviceButton(QWidget *, const QString &, const QString &)",
              controlIcon},
             {"src/cloud/bcshareurldialog.cpp", "BcShareUrlDialog::iconButton(const QString &, const QString &)", controlIcon},
             {"src/common/bcbrowserview.cpp", "BcBrowser::load(const QList<QByteArray> &)",
              "the program's own browser library, from lib/turnscope beside the program's folder"},
             {"src/common/bcdockwidget.cpp", "BcDockWidget::createTitleButton(QWidget *, const QString &)", controlIcon},
             {"src/common/bcdockwidget.cpp", "BcDockWidget::showMaximizeIcon(bool)", controlIcon},
             {"src/docks/dockwidgethotspotlist.cpp", "(anonymous)::createButton(const QString &, const QString &)", controlIcon},
             {"src/export/dockwidgetoutput.cpp", "DockWidgetOutput::makeButton(const QString &, const QString &, int)",
              controlIcon},
             {"src/panels/panelwidgets.cpp", "PanelWidgets::iconButton(const QString &, const QString &, bool, QWidget *)",
              controlIcon},
             {"src/preferences/dialogobjectsettings.cpp", "DialogObjectSettings::fillLanguageList()",
              "the program's own translations, from its translations folder"},
             {"src/skineditor/components/itemsthumbnailview.cpp", "ItemsThumbnailView::addMenuEntry(QMenu &, const QString &, const QString &)",
              controlIcon},
             {"src/skineditor/dialogskin2actions.cpp", "DialogSkin2Actions::makeAction(const QString &, const QString &, const QString &, const QString &)",
              controlIcon},
             {"src/skineditor/properties/skinpositionsection.cpp", "skinpositionsection::anchorPicture(const QString &)",
              controlIcon},
             {"src/skineditor/properties/skinsectioneditors.cpp", "skinsectioneditors::plainIconButton(const QString &, const QString &, QWidget *)",
              controlIcon},
             {"src/viewer/bcobjectviewer.cpp", "BcObjectViewer::addHotspotToolRow(QVBoxLayout *, int, const QString &, const QString &, bool)",
              controlIcon},
             {"src/viewer/bcobjectviewer.cpp", "BcObjectViewer::hotspotsVisibility()", controlIcon},
             {"src/viewer/bcobjectviewer.cpp", "BcObjectViewer::makeToolButton(const QString &, const QString &, const QString &)",
              controlIcon},
         }},
        // Other programs run, by their path or a command line.
        {"process",
         "other programs run",
         {},
         {
         }},
        // Paths registered with a library that then reads what lies there by itself.
        {"register",
         "paths registered with a library",
         {},
         {
         }},
        // Paths and addresses handed to another program (the desktop's handler, the
        // browser engine), which opens them by itself: each use is named with what it hands.
        {"hand",
         "paths and addresses handed to another program",
         {},
         {
             {"src/app/bcapphelpredirect.cpp", "BcAppHelpRedirect::installHelpHandler()",
              "the program's documentation page of a help button"},
             {"src/app/bcapplicationservices.cpp", "BcApplication::helpUrl(const QString &, const QString &)",
              "the program's documentation, through its own preview server"},
             {"src/app/bcautoupdater.cpp", "BcAutoUpdater::downloadVersion()", "the release's download, an HTTPS address only"},
             {"src/app/bcautoupdater.cpp", "BcAutoUpdater::linkClicked(const QUrl &)", "a link of the release notes, HTTPS only"},
             {"src/app/bcautoupdater.cpp", "BcAutoUpdater::showUpdateWindow()",
              "the release notes, a secure address only, or their text with relative links resolved against the update "
              "feed's address, HTTPS only"},
             {"src/app/dialogwelcome.cpp", "DialogWelcome::openNewsLink(const QUrl &)", "a news link, web addresses only"},
             {"src/app/dialogwelcome.cpp", "DialogWelcome::showGettingStarted()", serviceAddress},
             {"src/app/dlgobjectmainwindowapp.cpp", "DlgObjectMainWindow::openPackagePreview(const QString &)",
              "the preview server's page of a package the user opens"},
             {"src/cloud/bcloudauth.cpp", "BcloudAuth::openAuthorizationPage()", serviceAddress},
             {"src/cloud/bcloudauth.cpp", "BcloudAuth::openDashboard()", serviceAddress},
             {"src/cloud/bcloudpublish.cpp", "BcloudPublish::complete(const std::shared_ptr<Run> &)",
              "the published page, an HTTPS page of the service only"},
             {"src/cloud/bcpublishdialog.cpp", "BcPublishDialog::BcPublishDialog(QWidget *)", serviceAddress},
             {"src/cloud/dlgbcloudbrowser.cpp", "DlgBcloudBrowser::openPublicAddress(const QString &)",
              "a published page, checked to be the service's"},
             {"src/common/browser/bcbrowserengine.cpp", "(anonymous)::load(QWidget *, const QUrl &)",
              "the browser library's own view, loading what its callers hand BcBrowserView, each named here"},
             {"src/common/bcdialog.cpp", "BcDialog::linkActivated(const QString &)", dialogLink},
             {"src/common/bcfilelabeledit.cpp", "BcFileLabelEdit::openInFinder()",
              "the file or folder the field names, shown in the file manager at the user's request"},
             {"src/common/bcfilemanager.cpp", "BcDesktopFileManager::openFolder(const QString &)",
              "a folder shown in the file manager at the user's request"},
             {"src/common/bcvideoidedit.cpp", "(anonymous)::urlOpener()", "a video's page, opened at the user's request"},
             {"src/docks/dialogobjectconvert.cpp", "DialogObjectConvert::linkActivated(const QString &)", dialogLink},
             {"src/docks/projectpropertieswidget.cpp", "ProjectPropertiesWidget::slotLinkActivated(const QString &)", dialogLink},
             {"src/export/dockwidgetoutputactions.cpp", "DockWidgetOutput::urlOpener()",
              "an output's page or folder, opened at the user's request"},
             {"src/export/htmltemplateform.cpp", "HtmlTemplateForm::linkActivated(const QString &)", dialogLink},
             {"src/export/translations/bctranslationsgenerator.cpp", "BcTranslationsGenerator::openTranslationsLinks(QString)",
              "a web address of the translation tools, opened at the user's request"},
             {"src/panels/capturepropertieswidget.cpp", "CapturePropertiesWidget::linkActivated(const QString &)", dialogLink},
             {"src/skineditor/preview/skinpreview.cpp", "SkinPreview::acceptsNavigation(const QUrl &, BcNavigationType, bool)",
              "a link the user clicks in the skin preview, web and mail addresses only"},
             {"src/skineditor/preview/skinpreview.cpp", "SkinPreview::reloadPage()", "the skin preview's own page"},
             {"src/viewer/bcobjectthreewidget.cpp", "BcObjectThreeWidget::BcObjectThreeWidget(const BcObjectProjectSPtr &, QWidget *)",
              "the 3D view's own page, a resource"},
             {"src/viewer/bcobjectthreewidget.cpp", "BcObjectThreeWidget::acceptsNavigation(const QUrl &)",
              "a link the user clicks in the 3D view, web addresses only"},
         }},
        // Functions of a library or of the system that take a path or an address and
        // reach what lies there themselves, known by their declarations rather than by a
        // list: each use outside the gates is named here with what it reaches.
        {"path",
         "files and addresses given to a library's or the system's function around the gates",
         {BOUNDARY "bcoutsidefile.", BOUNDARY "bcsavefile.", BOUNDARY "bcbeneath", BOUNDARY "bcoutputgate.",
          BOUNDARY "bcexportrecord.", BOUNDARY "bcoutputbudget.", BOUNDARY "bcownsecret."},
         {
             {"src/capture/bcscriptwidget.cpp", "BcScriptQuickWidget::BcScriptQuickWidget(BcScriptUI *, const QString &)",
              "a turntable script's control, only one of the program's own QML resources (programControlUrl)"},
             {"src/common/browser/bcbrowserengine.cpp", "(anonymous)::setHtml(QWidget *, const QString &, const QUrl &)",
              "the browser library's own view: a page's base address, handed by BcBrowserView's callers, each named under "
              "the addresses handed to another program"},
             {"src/skineditor/preview/skinpreviewschemehandler.cpp", "SkinPreviewSchemeHandler::openFor(const QUrl &, QByteArray *) const",
              "a preview file's type told from its name's suffix only (MatchExtension); nothing is read by it"},
             {"src/webserver/bchttptypes.cpp", "BcHttpTypes::byName(const QString &, const QMimeDatabase &)",
              "a package member's type told from its name's suffix only (MatchExtension); no file is read"},
         }},
    };
    // The gates above are written with BOUNDARY beside a literal, which the compiler joins into
    // one string: BOUNDARY "bcbeneath" becomes "src/common/boundary/bcbeneath". This joining works
    // for literals but not for a constexpr pointer, hence the macro, which is dropped right after
    // the table.
    return rules;
}

#undef BOUNDARY

// One line of the gate check's output. The members stand in the order of the tab-separated fields,
// and findings are made from brace lists without names, both from the output and in
// anExceptionCoversOnlyItsFunction. Four of the five are strings, so swapping two of those would
// still compile and would mix up the fields unnoticed.
struct GateFinding
{
    // The id of a rule, such as "read" or "hand". One call may be reported under several ids: a
    // file opened ReadWrite gives a "read" and a "write" finding, and each is judged by its own
    // rule.
    QString rule;
    // For the program's sources this is the path from the source root, which the table is written
    // in. For a fixture it is the canonical absolute path, which is why the fixture tests build
    // that path before they compare, and why a fixture cannot begin like a gate's "src/..." path.
    QString file;
    // Shown to the reader and used for nothing else in judge: an exception covers its function
    // wherever the call stands in it, so that edits which move code up or down leave the table
    // valid.
    int line = 0;
    QString function;
    QString what;

    // The text of a complaint, such as "src/app/a.cpp:12: in f(): a read". The tests also compare
    // complaints by it, so two findings count as the same when these four parts agree; the rule's
    // id is not among them. Function and what go into one arg call, so a percent sign with a digit
    // inside the function's text is not taken for the place of what.
    QString where() const { return QStringLiteral("%1:%2: in %3: %4").arg(file).arg(line).arg(function, what); }
};

// What one run of the gate check gave. The tests look at finished and exitCode before they trust
// the findings: after a failed run the list may be empty, and an empty list would otherwise look
// like a program with no way around its gates.
struct GateCheckRun
{
    // Starts as false and is set from waitForFinished, so a gate check that could not be started
    // leaves it false and the tests stop there.
    bool finished = false;
    // Zero is the success the tests ask for. The start value of -1 keeps a run that was not filled
    // in from passing for one.
    int exitCode = -1;
    // The standard error of the check. It becomes the failure message of the tests that need a
    // good run, and theCompilerReadsEverySource prints it line by line.
    QString errors;
    QList<GateFinding> findings;
};

// Runs the gate check once and waits for it. With an empty list it reads the whole program through
// the build folder's compile database; with files given, it gets them as fixtures. A caller
// meaning fixtures must therefore not pass an empty list, which would start the long run instead.
// Failures are not reported here but left in the returned run for the tests to check.
GateCheckRun runGateCheck(const QStringList &fixtures)
{
    GateCheckRun run;
    QProcess check;
    // The source and build folders come from macros that the build defines as string literals, as
    // QStringLiteral needs. The number of jobs is held at one or more whatever the thread count
    // says. The list goes to the program without a shell, so a folder with a space in its name
    // needs no quoting.
    QStringList arguments{QStringLiteral(TURNSCOPE_SOURCE_DIR), QStringLiteral(TURNSCOPE_BINARY_DIR), QStringLiteral("-j"),
                          QString::number(std::max(1, QThread::idealThreadCount()))};
    // The option is left out altogether for the program's own run. The files follow it as separate
    // arguments at the end of the list, so any further option belongs before this point.
    if (!fixtures.isEmpty())
        arguments << QStringLiteral("--fixture") << fixtures;
    // Starting does not wait, and a missing program is not reported here: it shows in
    // waitForFinished below, which then returns false. The argument of -1 there takes away its
    // usual limit of 30 seconds.
    check.start(QStringLiteral(TURNSCOPE_GATECHECK), arguments);
    // The whole program is parsed once; on two cores that takes minutes, not seconds, and
    // the test's own time limit (tests/CMakeLists.txt) bounds it.
    run.finished = check.waitForFinished(-1);
    run.exitCode = check.exitCode();
    // Read after the end of the process without risk of a standstill: while waiting, QProcess
    // takes both output channels into its own buffers, so the check does not block on a full pipe
    // however much it prints.
    run.errors = QString::fromUtf8(check.readAllStandardError());
    // The list is kept in a const variable, so the loop reads it without detaching a copy. A
    // newline at the end of the output leaves an empty last piece, which the test of the field
    // count drops.
    const QList<QByteArray> lines = check.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        // Empty fields are kept by split, so a finding whose last field is empty still has five. A
        // text that itself held a tab would give six, so the fields must be free of tabs for a
        // line to be taken as a finding.
        const QList<QByteArray> fields = line.split('\t');
        // Five fields make a finding: rule, file, line, function, what. Other lines, such as the
        // empty one after the last newline, which splits into a single field, are not findings.
        if (fields.size() != 5)
            continue;
        run.findings.append({QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]), fields[2].toInt(),
                             QString::fromUtf8(fields[3]), QString::fromUtf8(fields[4])});
    }
    return run;
}

// The findings of the program's own sources. They are shared by theCompilerReadsEverySource and by
// all rows of nothingGoesAroundAGate, so the costly run happens once however many rules there are.
const GateCheckRun &programRun()
{
    // Made at the first call, so a run of fixture rows alone does not pay for it. A failed run is
    // kept as well and is not tried again: each test that asks for it then fails with the same
    // errors.
    static const GateCheckRun run = runGateCheck({});
    return run;
}

// Turns a fixture's bare name from a data row into its path in the gates folder of the test data.
// The result is not yet in the form the findings use; callers pass it through canonicalFilePath
// first.
QString fixturePath(const QString &name)
{
    return TestSupport::dataPath(QStringLiteral("gates/") + name);
}

// The findings of the planted sources, kept apart from programRun so that the planted calls do not
// show up as complaints against the program. It serves both eachWayAroundIsSeen and
// whatReachesNoFileIsNotNamed.
const GateCheckRun &fixtureRun()
{
    // The lambda is called on the spot, which lets the list of files be built as part of the one
    // initialisation. Later calls skip both the folder's listing and the run.
    static const GateCheckRun run = [] {
        QStringList files;
        const QDir folder(TestSupport::dataPath(QStringLiteral("gates")));
        // A new .cpp file in the folder is picked up without a change here. Files with another
        // ending are not passed on: included.inc reaches the check through a source that includes
        // it, which is the very thing its row tests. The folder must hold at least one .cpp file,
        // because an empty list means the whole program to runGateCheck.
        for (const QString &name : folder.entryList({QStringLiteral("*.cpp")}, QDir::Files))
            files << folder.filePath(name);
        return runGateCheck(files);
    }();
    return run;
}

// A function's name without its parameters ("(anonymous)" stays whole).
QString functionName(const QString &function)
{
    // Works on a copy in which "(anonymous)" has become "{anonymous}". Both are 11 characters
    // long, so a position found in the copy is also right in the original; a replacement of
    // another length would cut the name at the wrong place.
    QString masked = function;
    masked.replace(QLatin1String("(anonymous)"), QLatin1String("{anonymous}"));
    // Cuts the original at the first bracket of the copy. For
    // "(anonymous)::iconThumbnailReadImage(const QString &)" that bracket is at 11 + 2 + 22 = 35,
    // which leaves "(anonymous)::iconThumbnailReadImage". Brackets further on, as in a parameter
    // that is a reference to an array, do not matter. A name with no bracket comes back whole.
    return function.left(masked.indexOf(QLatin1Char('(')) < 0 ? function.size() : masked.indexOf(QLatin1Char('(')));
}

// Tells whether the finding lies in one of the rule's own files. It does not look at the finding's
// rule, which judge has compared before. A file may be a gate for one rule and not for another:
// bcoutsidefile.cpp is one under "read" but not under "write", where its openRegular needs an
// exception.
bool isGates(const GateRule &rule, const GateFinding &finding)
{
    // The gates are starts of paths, and the dot at the end of most decides how far they reach:
    // "bcoutsidefile." takes the header and the source of that name but not a file called
    // bcoutsidefiles.cpp, while "bcbeneath" takes any file of the folder whose name begins so. For
    // a rule without gates the answer is false.
    return std::any_of(rule.gates.cbegin(), rule.gates.cend(),
                       [&](const char *gate) { return finding.file.startsWith(QLatin1String(gate)); });
}

// Both texts must be equal in full; a common beginning is not enough. The line and the kind of
// call are left out, so one entry covers all calls of that rule within the function, including one
// added to it later.
bool excuses(const GateException &exception, const GateFinding &finding)
{
    return finding.file == QLatin1String(exception.file) && finding.function == QLatin1String(exception.function);
}

// Every complaint printed, one line each (a test's own message is cut at about 1 KiB),
// then the failure.
void failWithAll(const QStringList &complaints, const char *what)
{
    // Printed as warnings without quotes, so that a signature appears as it has to be copied into
    // the table.
    for (const QString &complaint : complaints)
        qWarning().noquote() << complaint;
    // QFAIL records the failure and returns from this helper, not from the test function that
    // called it. Code after a call of failWithAll therefore still runs, and a test that must stop
    // there needs a return of its own.
    QFAIL(qPrintable(QStringLiteral("%1 %2, each printed above").arg(complaints.size()).arg(QLatin1String(what))));
}

// What is wrong with the findings under the rule: each finding outside the gate that no
// exception names, and each exception that names no finding.
QStringList judge(const GateRule &rule, const QList<GateFinding> &findings)
{
    // Holds two kinds of complaint in a fixed order: first the findings nothing excuses, as the
    // check listed them, then the exceptions left unused, as the table lists them. An empty list
    // means that table and sources agree in both directions.
    QStringList complaints;
    // One flag for each exception, at the same index. It is local to the call, so an exception
    // counts as used only through the findings passed in now, and not through an earlier judging
    // of other findings.
    std::vector<bool> used(rule.exceptions.size(), false);
    for (const GateFinding &finding : findings) {
        // Findings of other rules are skipped, which is why the full list can be passed for any
        // rule. A finding inside a gate is skipped before the exceptions are looked at, so an
        // entry that names a gate's own function under the same rule would stay unused and be
        // reported.
        if (finding.rule != QLatin1String(rule.id) || isGates(rule, finding))
            continue;
        bool excepted = false;
        // Goes on after a match, so every entry that fits is marked. Were the loop to stop at the
        // first, a second entry equal to it would be reported as matching nothing.
        for (size_t i = 0; i < rule.exceptions.size(); ++i) {
            if (excuses(rule.exceptions[i], finding)) {
                used[i] = true;
                excepted = true;
            }
        }
        if (!excepted)
            complaints << finding.where();
    }
    // This pass has to follow the whole first one, since the last finding may be the one that uses
    // an exception. With no findings at all each exception is complained about, which is what
    // happens when a rule's id no longer agrees with the gate check's.
    for (size_t i = 0; i < rule.exceptions.size(); ++i) {
        if (!used[i]) {
            // The words "matches nothing any more" are searched for by
            // anExceptionCoversOnlyItsFunction, so a change of the wording has to be made there
            // too. The three texts are filled in by one arg call, so nothing inside a signature is
            // read as a placeholder.
            complaints << QStringLiteral("the exception %1: %2 (%3) matches nothing any more")
                              .arg(QLatin1String(rule.exceptions[i].file), QLatin1String(rule.exceptions[i].function),
                                   QLatin1String(rule.exceptions[i].reason));
        }
    }
    return complaints;
}

// Looks a rule up by the id that findings and data rows carry. The answer points into the static
// table, so callers neither own nor free it and may keep it. It is null for an unknown id, which a
// caller has to check before using the rule.
const GateRule *findRule(const QString &id)
{
    // The table is asked for by separate calls of gateRules, here and below. The iterators may be
    // compared because each call returns the same object; a table returned by value would break
    // this.
    const auto found =
        std::find_if(gateRules().cbegin(), gateRules().cend(), [&](const GateRule &rule) { return id == QLatin1String(rule.id); });
    return found == gateRules().cend() ? nullptr : &*found;
}

} // namespace

// Qt Test runs the slots in the order of their declaration and feeds each the rows of the slot
// with the same name and "_data". The first two tests judge the program's sources, the next two
// prove on planted sources that the check sees what it should and no more, and the last tests
// judge itself on made-up findings, without running the gate check.
class TestGates : public QObject
{
    Q_OBJECT
public:
    // Runs before Qt Test is given the object, which is early enough for the variable to count.
    // The value is in milliseconds: 1500 * 1000 is 1,500,000, or 25 minutes for one test function.
    // A value set in the environment beforehand is left as it is.
    TestGates()
    {
        // Qt Test stops a test function after five minutes; reading the whole program may
        // take longer on a busy machine, and the test's own time limit bounds it instead.
        if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
            qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(1500 * 1000));
    }

private slots:
    // Declared first so that a check that could not read the sources is reported with its own
    // errors before the rules fail for the same cause.
    void theCompilerReadsEverySource();
    // Gives a row for each rule, so a broken rule fails by its name while the others are still
    // judged.
    void nothingGoesAroundAGate_data();
    void nothingGoesAroundAGate();
    void eachWayAroundIsSeen_data();
    void eachWayAroundIsSeen();
    // The counterpart of eachWayAroundIsSeen: a check that named everything would pass that test,
    // and this one would catch it.
    void whatReachesNoFileIsNotNamed_data();
    void whatReachesNoFileIsNotNamed();
    void anExceptionCoversOnlyItsFunction_data();
    void anExceptionCoversOnlyItsFunction();
};

// Code the compiler cannot read is code the check cannot vouch for; and a rule the table
// does not know would go unjudged.
void TestGates::theCompilerReadsEverySource()
{
    // Whichever test asks first pays for the run. Normally that is this one, so its time in the
    // test's report holds the reading of the whole program and the rows that follow look fast.
    const GateCheckRun &run = programRun();
    QVERIFY2(run.finished, "the gate check did not finish");
    // The empty parts are left out so that the number in the failure counts real lines. The test
    // goes on after this, because failWithAll leaves only itself, so findings under unknown rules
    // are reported in the same run.
    if (run.exitCode != 0)
        failWithAll(run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts), "lines of the compiler's errors");
    // Needed because nothingGoesAroundAGate has a row for each rule of the table and judge passes
    // over findings with another id: such a finding would be skipped in each row and the test
    // would pass.
    QStringList unknown;
    for (const GateFinding &finding : run.findings) {
        // The id is put before the finding's place because where() does not hold it, and here the
        // id is what has to be added to the table or corrected.
        if (!findRule(finding.rule))
            unknown << finding.rule + QLatin1String(": ") + finding.where();
    }
    if (!unknown.isEmpty())
        failWithAll(unknown, "findings under rules the table does not know");
}

void TestGates::nothingGoesAroundAGate_data()
{
    // The column holds an index into gateRules, since a rule itself is not a type that a data
    // column can carry without being registered. The fixture tests have a column of the same name
    // that holds the rule's id as text.
    QTest::addColumn<int>("rule");
    // A rule added to the table gets its row by itself. Its name should differ from the others',
    // because the row is known by it in the report.
    for (size_t i = 0; i < gateRules().size(); ++i)
        QTest::newRow(gateRules()[i].name) << int(i);
}

void TestGates::nothingGoesAroundAGate()
{
    QFETCH(int, rule);
    const GateCheckRun &run = programRun();
    // Needed here as well as in theCompilerReadsEverySource, since a row can be run alone. Without
    // it a check that stopped early would show up as a long list of exceptions matching nothing,
    // which would hide the real cause.
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.errors));
    // All findings are passed; judge picks those of the rule. The index is in range because the
    // rows were made from the same unchanging table.
    const QStringList complaints = judge(gateRules()[size_t(rule)], run.findings);
    if (!complaints.isEmpty())
        failWithAll(complaints, "ways around the gate");
}

// Each way around that a check by text once missed, planted in a small source of its own
// (data/gates): the check must see it, under its rule, in the function that holds it.
void TestGates::eachWayAroundIsSeen_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("rule");
    // Puts "planted::" before the function, the namespace the fixtures keep their code in, so a
    // member is given with its class: "PlantedFile::openInsideASubclass" becomes
    // "planted::PlantedFile::openInsideASubclass". The parameters are left out, as functionName
    // removes them from the finding before the comparison.
    const auto row = [](const char *name, const char *fixture, const char *function, const char *rule) {
        QTest::newRow(name) << QString::fromLatin1(fixture) << QStringLiteral("planted::") + QString::fromLatin1(function)
                            << QString::fromLatin1(rule);
    };
    // Named as exceptions are, but in another file or with other parameters.
    const auto namesake = [](const char *name, const char *function, const char *rule) {
        // These names get no "planted::", because they have to equal names of the table to be of
        // use. What keeps them from being excused is the file, and for listingPage the parameters
        // too.
        QTest::newRow(name) << QStringLiteral("namesakes.cpp") << QString::fromLatin1(function) << QString::fromLatin1(rule);
    };
    // To add a way around, write a function for it in a fixture and a row here. The function
    // should hold that one way alone: another finding of the same rule in it would satisfy the row
    // even if the intended one were missed.
    row("->open(QIODevice::WriteOnly)", "files.cpp", "openedThroughAPointer", "write");
    row("QFile::WriteOnly", "files.cpp", "modeSpelledThroughQFile", "write");
    row("QIODeviceBase::WriteOnly", "files.cpp", "modeSpelledThroughQIODeviceBase", "write");
    row("Truncate | WriteOnly", "files.cpp", "writeModeNotFirst", "write");
    row("Text | ReadOnly", "files.cpp", "readModeNotFirst", "read");
    // One function with two rows: ReadWrite has to be found under both rules, and a single row
    // would pass with either one missing.
    row("ReadWrite reads", "files.cpp", "readAndWrite", "read");
    row("ReadWrite writes", "files.cpp", "readAndWrite", "write");
    // The mode is not known from the call itself, so the check has to name it under both rules.
    // Taking an unknown mode for a read alone would let a write through.
    row("a mode from a variable, as a read", "files.cpp", "modeFromAVariable", "read");
    row("a mode from a variable, as a write", "files.cpp", "modeFromAVariable", "write");
    row("a call split over lines", "files.cpp", "callSplitOverLines", "read");
    row("a file known only as a QIODevice", "files.cpp", "throughAPlainDevice", "read");
    row("open() inside a QFile subclass", "files.cpp", "PlantedFile::openInsideASubclass", "read");
    row("open() of a QFile subclass", "files.cpp", "openOfASubclass", "read");
    row("QFile::open through a member pointer", "files.cpp", "memberPointerToOpen", "read");
    row("a QTextStream on a file opened ReadOnly|Text", "files.cpp", "textStreamOnAFileOpenedReadOnlyText", "read");
    row("QSaveFile opened", "files.cpp", "saveFileOpened", "write");
    row("QTemporaryFile opened", "files.cpp", "temporaryFileOpened", "write");
    row("QFile::copy", "files.cpp", "copiedByName", "write");
    row("QFile(s).copy", "files.cpp", "copiedThroughAnObject", "write");
    row("QFile(s).rename", "files.cpp", "renamedThroughAnObject", "write");
    row("QFile::link", "files.cpp", "linked", "write");
    row("QFile::remove", "files.cpp", "removed", "write");
    row("std::ifstream", "system.cpp", "standardInputStream", "system");
    row("std::fstream", "system.cpp", "standardStreamBothWays", "system");
    row("std::ofstream opened later", "system.cpp", "standardOutputStreamOpenedLater", "system");
    row("open( without ::", "system.cpp", "posixOpenWithoutColons", "system");
    row("::open(", "system.cpp", "posixOpenWithColons", "system");
    row("openat( without ::", "system.cpp", "openatWithoutColons", "system");
    row("openat2 by its number", "system.cpp", "openat2ByNumber", "system");
    row("fopen", "system.cpp", "cStream", "system");
    row("std::rename", "system.cpp", "standardRename", "system");
    row("std::filesystem::copy_file", "system.cpp", "fileSystemCopy", "system");
    row("chmod", "system.cpp", "permissionsByTheSystemsCall", "system");
    row("std::filesystem::permissions", "system.cpp", "permissionsThroughTheFileSystemLibrary", "system");
    row("QImageReader(path)", "images.cpp", "imageReaderFromAPath", "read");
    row("QImageReader::setFileName", "images.cpp", "imageReaderGivenAPathLater", "read");
    row("QImage(path)", "images.cpp", "imageConstructedFromAPath", "read");
    row("QImage::load(path)", "images.cpp", "imageLoadedFromAPath", "read");
    row("QPixmap(path)", "images.cpp", "pixmapConstructedFromAPath", "read");
    row("QPixmap::load(path)", "images.cpp", "pixmapLoadedFromAPath", "read");
    // This row and the next guard the leniency towards the program's resources: neither a
    // resource-like name at the end of a path nor a path that is a resource in one case only may
    // count as a resource.
    row("a path that only ends like a resource", "images.cpp", "imageFromAPathWithAResourceNameAtItsEnd", "read");
    row("a resource or a path", "images.cpp", "imageFromAResourceOrAPath", "read");
    row("QImageWriter(path)", "images.cpp", "imageWriterToAPath", "write");
    row("QImage::save(path)", "images.cpp", "imageSavedToAPath", "write");
    row("QPixmap::save(path)", "images.cpp", "pixmapSavedToAPath", "write");
    row("setContent ( with a space", "documents.cpp", "setContentWithASpace", "xml");
    row("QXmlStreamReader made from bytes", "documents.cpp", "xmlStreamReaderMade", "xml");
    row("QXmlStreamReader::addData", "documents.cpp", "xmlStreamReaderFedLater", "xml");
    row("QXmlStreamReader::setDevice", "documents.cpp", "xmlStreamReaderGivenADevice", "xml");
    row("QJsonDocument::fromJson", "documents.cpp", "jsonParsed", "xml");
    row("reply->readAll()", "documents.cpp", "replyReadWhole", "reply");
    row("reply.read(n)", "documents.cpp", "replyReadInPieces", "reply");
    row("a reply handed on as a plain device", "documents.cpp", "replyReadAsAPlainDevice", "reply");
    row("setPrefix ( with a space", "server.cpp", "prefixSetWithASpace", "serve");
    row("setPrefix through a member pointer", "server.cpp", "prefixSetThroughAMemberPointer", "serve");
    // Here the function is named by a string and not by a reference the compiler resolves, so the
    // check has to know the name given to invokeMethod. The row for addProjectFolder does the same
    // under "offer".
    row("setPrefix by invokeMethod", "server.cpp", "prefixSetByInvokeMethod", "serve");
    row("setPackage", "server.cpp", "packageRegistered", "serve");
    row("addBasePath from elsewhere", "server.cpp", "baseFolderOffered", "offer");
    row("addProjectFolder by invokeMethod", "server.cpp", "projectFolderOfferedByName", "offer");
    // The finding has to carry the included file as its place, not the source that includes it.
    // The row would fail if the check gave the .cpp file, since the path is compared in full.
    row("code in an .inc file", "included.inc", "readInAnIncludedFile", "read");
    row("an output written outside the export", "includes.cpp", "outputWrittenOutsideTheExport", "write");
    // In this group the function reached is known only once the template has been made for a type,
    // so the check has to look at the instantiated code. The finding still carries the name of the
    // function as written, without its template arguments.
    row("open() on an object of a template parameter's type", "templates.cpp", "openedThroughATemplateParameter", "read");
    row("a member of a class template on a parameter's type", "templates.cpp", "PlantedHolder::writtenThroughAClassTemplate", "write");
    row("a static call on a template parameter", "templates.cpp", "removedThroughATemplateParameter", "write");
    row("std::make_unique<std::ofstream>(path)", "templates.cpp", "streamMadeByMakeUnique", "system");
    row("a stream made in a container (emplace_back)", "templates.cpp", "streamMadeInAContainer", "system");
    // The call stands inside a lambda, yet the row expects the name of the function around it.
    // That is the name an exception in the table has to use as well.
    row("open() in a generic lambda", "templates.cpp", "openedInAGenericLambda", "write");
    row("QDir::rename", "folders.cpp", "renamedThroughAFolder", "write");
    row("QDir::remove", "folders.cpp", "removedThroughAFolder", "write");
    row("QDir::removeRecursively", "folders.cpp", "folderRemovedRecursively", "write");
    row("QDir::rmdir", "folders.cpp", "emptyFolderRemoved", "write");
    row("QFile::resize by name", "folders.cpp", "resizedByName", "write");
    row("QFile::resize on an object", "folders.cpp", "resizedThroughAnObject", "write");
    row("QSaveFile::resize", "folders.cpp", "saveFileResized", "write");
    row("QFile::setPermissions by name", "folders.cpp", "permissionsSetByName", "write");
    row("QFile::setPermissions on an object", "folders.cpp", "permissionsSetThroughAnObject", "write");
    row("QLockFile", "folders.cpp", "lockFileMade", "write");
    row("QSettings on a path", "folders.cpp", "settingsInAFile", "write");
    row("QuaZip(path)", "libraries.cpp", "packageOpenedByItsPath", "library");
    row("QuaZip::setZipName", "libraries.cpp", "packageNamedLater", "library");
    row("JlCompress", "libraries.cpp", "packageUnpackedByItsPath", "library");
    row("TIFFOpen", "libraries.cpp", "tiffOpenedByItsPath", "library");
    row("cmsOpenProfileFromFile", "libraries.cpp", "profileReadByItsPath", "library");
    row("QTranslator::load(path)", "libraries.cpp", "translationLoadedFromAPath", "library");
    row("QTranslator::load(locale, name, prefix, folder)", "libraries.cpp", "translationLoadedForALocale", "library");
    row("QFontDatabase::addApplicationFont", "libraries.cpp", "fontLoadedFromAPath", "library");
    row("QIcon(path)", "libraries.cpp", "iconFromAPath", "library");
    row("QPluginLoader", "libraries.cpp", "pluginLoadedFromAPath", "library");
    row("QProcess::start", "libraries.cpp", "programStarted", "process");
    row("QProcess::startDetached", "libraries.cpp", "programStartedDetached", "process");
    row("std::system", "libraries.cpp", "commandRunByTheSystem", "process");
    row("QDir::mkdir", "makes.cpp", "folderMadeThroughAFolder", "write");
    row("QDir::mkpath", "makes.cpp", "folderTreeMade", "write");
    row("QDir::mkpath through a pointer", "makes.cpp", "folderTreeMadeThroughAPointer", "write");
    row("QTemporaryFile::createNativeFile", "makes.cpp", "temporaryCopyMade", "write");
    row("QTemporaryDir(path)", "makes.cpp", "temporaryFolderMadeAtAPath", "write");
    // Belongs to "write" because listening on a name makes a socket file on Unix systems, although
    // the call does not look like one that makes files.
    row("QLocalServer::listen(name)", "makes.cpp", "localSocketMadeByItsName", "write");
    row("std::filesystem::create_directories", "makes.cpp", "standardFoldersMade", "system");
    row("std::filesystem::create_directory", "makes.cpp", "standardFolderMade", "system");
    row("::mkdir", "makes.cpp", "folderMadeByTheSystemsCall", "system");
    row("::rmdir", "makes.cpp", "folderRemovedByTheSystemsCall", "system");
    row("rmdir by its number", "makes.cpp", "folderRemovedByNumber", "system");
    row("mkfifo", "makes.cpp", "pipeMadeByTheSystemsCall", "system");
    row("mkstemp", "makes.cpp", "temporaryFileMadeByTheSystemsCall", "system");
    row("mkdtemp", "makes.cpp", "temporaryFolderMadeByTheSystemsCall", "system");
    row("chown", "makes.cpp", "ownerChangedByTheSystemsCall", "system");
    row("QResource::registerResource(path)", "registers.cpp", "resourceRegisteredByItsPath", "register");
    row("QResource::unregisterResource(path)", "registers.cpp", "resourceUnregisteredByItsPath", "register");
    row("QDir::addSearchPath", "registers.cpp", "searchPathAdded", "register");
    row("QCoreApplication::addLibraryPath", "registers.cpp", "libraryPathAdded", "register");
    row("QIcon::setThemeSearchPaths", "registers.cpp", "iconThemePathsSet", "register");
    row("QSettings::setPath", "registers.cpp", "settingsPathSet", "register");
    row("QWebEngineProfile::setPersistentStoragePath", "registers.cpp", "browserStorageSet", "register");
    row("QDesktopServices::openUrl", "registers.cpp", "pathHandedToTheDesktop", "hand");
    // Taking the function's address counts like calling it, since the call may then happen where
    // its name no longer appears.
    row("QDesktopServices::openUrl named, not called", "registers.cpp", "openUrlNamedAsAFunction", "hand");
    row("QWebEngineView::load", "registers.cpp", "addressHandedToTheBrowserView", "hand");
    row("QWebEnginePage::setUrl", "registers.cpp", "addressHandedToTheBrowserPage", "hand");
    row("BcBrowserView::load", "registers.cpp", "addressHandedToTheProgramsBrowserView", "hand");
    row("BcBrowserView::setHtml", "registers.cpp", "baseAddressHandedToTheProgramsBrowserView", "hand");
    // The rows of this group expect sockets under "reply", the same rule as network replies,
    // whether the bytes are taken whole, by the line, as a datagram or by the system's own call.
    row("QTcpSocket::readAll", "sockets.cpp", "tcpSocketReadWhole", "reply");
    row("QTcpSocket::readLine", "sockets.cpp", "tcpSocketReadALine", "reply");
    row("QSslSocket::read", "sockets.cpp", "secureSocketRead", "reply");
    row("QLocalSocket::readAll", "sockets.cpp", "localSocketRead", "reply");
    row("QUdpSocket::receiveDatagram", "sockets.cpp", "datagramRead", "reply");
    row("QUdpSocket::readDatagram", "sockets.cpp", "datagramReadIntoABuffer", "reply");
    row("a socket handed on as a plain device", "sockets.cpp", "socketHandedOnAsAPlainDevice", "reply");
    row("recv", "sockets.cpp", "socketReadByTheSystemsCall", "reply");
    // Calls no list names, known by what the function's declaration takes.
    row("QPdfWriter(path)", "paths.cpp", "pdfWrittenToAPath", "path");
    row("utimensat(path)", "paths.cpp", "timesSetByPath", "path");
    row("QImageReader::imageFormat(path)", "paths.cpp", "imageFormatReadFromAPath", "path");
    row("QQuickWidget::setSource, a parameter left unnamed", "paths.cpp", "quickViewGivenASource", "path");
    row("QQmlEngine::importModule", "paths.cpp", "moduleImported", "path");
    row("QQmlApplicationEngine::load(path)", "paths.cpp", "qmlLoadedFromAPath", "path");
    row("QQmlComponent::loadUrl", "paths.cpp", "qmlComponentFromAnAddress", "path");
    row("QQmlEngine::addImportPath", "paths.cpp", "importFolderAdded", "path");
    row("QMimeDatabase::mimeTypeForFile", "paths.cpp", "mimeTypeReadFromAFile", "path");
    row("QSslCertificate::fromPath", "paths.cpp", "certificatesReadFromAPath", "path");
    row("QPrinter::setOutputFileName, named by its function", "paths.cpp", "printedToAFile", "path");
    row("QTextDocumentWriter(path)", "paths.cpp", "documentWrittenToAPath", "path");
    row("QSvgGenerator::setFileName", "paths.cpp", "drawingWrittenToAPath", "path");
    row("QTextBrowser::setSource", "paths.cpp", "pageShownFromAnAddress", "path");
    row("QMediaPlayer::setSource", "paths.cpp", "mediaPlayedFromAnAddress", "path");
    row("QSoundEffect::setSource", "paths.cpp", "soundPlayedFromAnAddress", "path");
    row("QWebEngineDownloadRequest::setDownloadDirectory", "paths.cpp", "downloadSentToAFolder", "path");
    row("utime(path)", "paths.cpp", "timesSetByTheOldCall", "path");
    row("setxattr(path)", "paths.cpp", "attributeSetByPath", "path");
    row("chdir(path)", "paths.cpp", "workingFolderChanged", "path");
    row("std::filesystem::last_write_time(path, time)", "paths.cpp", "timeSetThroughTheFileSystemLibrary", "path");
    row("std::make_unique<QPdfWriter>(path)", "paths.cpp", "pdfWriterMadeByMakeUnique", "path");
    row("QImageReader::imageFormat named, not called", "paths.cpp", "imageFormatNamed", "path");
    // The same name as the table's entry for iconsthumbnailview.cpp, spelled alike down to the
    // anonymous namespace. An exception matched by function name alone would excuse it; the last
    // check of eachWayAroundIsSeen asks that it is still complained about.
    namesake("an exception's name in an anonymous namespace elsewhere", "(anonymous)::iconThumbnailReadImage", "read");
    namesake("an exception's name with other parameters elsewhere", "listingPage", "read");
}

void TestGates::eachWayAroundIsSeen()
{
    QFETCH(QString, fixture);
    QFETCH(QString, function);
    QFETCH(QString, rule);
    // Catches a misspelled rule in a data row, with the id as the message. It also has to stay
    // ahead of the last line of this test, which uses the rule through the pointer without another
    // check.
    QVERIFY2(findRule(rule), qPrintable(rule));
    const GateCheckRun &run = fixtureRun();
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.errors));
    // Brings the path into the form the fixture findings have: absolute, with links and ".."
    // resolved. For a fixture that does not exist the result is empty, so the row finds nothing
    // and fails rather than passing.
    const QString path = QFileInfo(fixturePath(fixture)).canonicalFilePath();
    // Rule, file and name all have to agree. Without the rule, the read finding of a ReadWrite
    // call would satisfy the write row; without the file, a namesake in another fixture would do.
    const auto planted = [&](const GateFinding &finding) {
        return finding.rule == rule && finding.file == path && functionName(finding.function) == function;
    };
    const bool seen = std::any_of(run.findings.cbegin(), run.findings.cend(), planted);
    // Collected for the message alone, and over all rules, so that a way around seen under the
    // wrong rule or in the wrong function can be told from one that was missed altogether.
    QStringList inFixture;
    for (const GateFinding &finding : run.findings) {
        if (finding.file == path)
            inFixture << finding.rule + QLatin1String(": ") + finding.where();
    }
    // Returns from the test when nothing was seen, and so makes sure that find_if below has a
    // finding to point at. The judging there looks for one complaint with contains instead of
    // comparing the lists, because the complaints also hold the other planted calls of the rule
    // and the table's exceptions that the fixtures do not match.
    QVERIFY2(seen, qPrintable(QStringLiteral("not seen; what the check saw in %1:\n%2").arg(fixture, inFixture.join(QLatin1Char('\n')))));
    // Nothing of the fixture is a gate's own or excused: a planted way around stays one.
    QVERIFY(judge(*findRule(rule), run.findings).contains(std::find_if(run.findings.cbegin(), run.findings.cend(), planted)->where()));
}

// What takes a path but reaches no outside file is not named: a name worked out, a file
// asked about, the program's own compiled-in resources.
void TestGates::whatReachesNoFileIsNotNamed_data()
{
    // No rule is given, because these functions must not be named under any. The names are spelled
    // in full here, with "planted::", since the helper of the other test is local to it.
    QTest::addColumn<QString>("function");
    // The counterpart of the setSource rows under "path": the same kind of call, but with a fixed
    // address of a compiled-in resource, which the check has to tell from an address that may lead
    // anywhere.
    QTest::newRow("QUrl(\"qrc:/...\") given to setSource") << QStringLiteral("planted::ownQmlShown");
    QTest::newRow("QDir, QFileInfo, QUrl and QStandardPaths working a name out") << QStringLiteral("planted::nameWorkedOut");
    QTest::newRow("QFileInfo, stat and std::filesystem::exists asking about a file") << QStringLiteral("planted::fileAskedAbout");
}

void TestGates::whatReachesNoFileIsNotNamed()
{
    QFETCH(QString, function);
    const GateCheckRun &run = fixtureRun();
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.errors));
    // All rows here look at paths.cpp alone, so a function added to the rows has to be planted in
    // that file. One planted elsewhere would give an empty list and pass without having been
    // tested.
    const QString path = QFileInfo(fixturePath(QStringLiteral("paths.cpp"))).canonicalFilePath();
    // Holds the findings that should not be there, with their rules, so that the failure shows
    // which rule took the harmless call for a way around.
    QStringList named;
    for (const GateFinding &finding : run.findings) {
        if (finding.file == path && functionName(finding.function) == function)
            named << finding.rule + QLatin1String(": ") + finding.where();
    }
    // An empty list alone proves little, as a file that was not read gives one too. The check
    // after it asks for some finding in the same file to rule that out.
    QVERIFY2(named.isEmpty(), qPrintable(named.join(QLatin1Char('\n'))));
    // The same file's ways around are seen: the fixture was read.
    QVERIFY(std::any_of(run.findings.cbegin(), run.findings.cend(), [&](const GateFinding &f) { return f.file == path; }));
}

// An exception names one function of one file: a second way around in another function
// of the same file is not excused by it (as a marker of text once excused every line that
// held it), nor a function of the same name in another file or another overload of it;
// and an exception whose function no longer reaches its gate is reported.
void TestGates::anExceptionCoversOnlyItsFunction_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("function");
    QTest::addColumn<bool>("excused");
    // The first rule and its first exception serve as the sample from which most rows are derived,
    // so those rows follow when the entry's signature changes. The rows with a fixed function or
    // file name do not: they suit the "read" rule with DlgObjectAbout's constructor in front.
    const GateRule &rule = gateRules().front();
    const QString file = QLatin1String(rule.exceptions.front().file);
    const QString excepted = QLatin1String(rule.exceptions.front().function);
    // The sample's signature "DlgObjectAbout::DlgObjectAbout(QWidget *)" gives
    // "DlgObjectAbout::DlgObjectAbout", from which the rows below build near misses.
    const QString name = functionName(excepted);
    QTest::newRow("the function the exception names") << file << excepted << true;
    QTest::newRow("another function of the same file") << file << QStringLiteral("DlgObjectAbout::showLicence()") << false;
    // Gives "DlgObjectAbout::DlgObjectAboutAgain()". It would be excused if functions were
    // compared by their beginning, as the files of a gate are.
    QTest::newRow("a function whose name begins the same") << file << name + QLatin1String("Again()") << false;
    // The same qualified name with parameters that differ from the sample's. Should the first
    // exception ever have exactly these parameters, the row would describe the excepted function
    // itself and fail.
    QTest::newRow("another overload of it") << file << name + QLatin1String("(int, const QString &, int)") << false;
    QTest::newRow("the same function in another file") << QStringLiteral("src/app/elsewhere.cpp") << excepted << false;
    // Keeps the last part of the name and the parameters and replaces what stands before them:
    // section with -1 gives "DlgObjectAbout", mid gives "(QWidget *)", and together they make
    // "(anonymous)::DlgObjectAbout(QWidget *)".
    QTest::newRow("the same name in an anonymous namespace")
        << file << QStringLiteral("(anonymous)::") + name.section(QLatin1String("::"), -1) + excepted.mid(name.size()) << false;
    // Excused by the file and not by an exception: the function is in no entry, and isGates
    // accepts it through the start "src/common/boundary/bcoutsidefile.".
    QTest::newRow("a function of the gate's own file")
        << QStringLiteral("src/common/boundary/bcoutsidefile.cpp") << QStringLiteral("(anonymous)::planted()") << true;
    // Has the gate's file name in another folder. It must be complained about, since a gate is
    // compared from the beginning of the path and not by the file's name.
    QTest::newRow("a function named like the gate's file elsewhere")
        << QStringLiteral("src/app/bcoutsidefile.cpp") << QStringLiteral("planted()") << false;
}

void TestGates::anExceptionCoversOnlyItsFunction()
{
    QFETCH(QString, file);
    QFETCH(QString, function);
    QFETCH(bool, excused);
    const GateRule &rule = gateRules().front();
    // The lines below take the first exception and remove the first finding, both of which need at
    // least one entry to be there.
    QVERIFY(!rule.exceptions.empty());
    // Begins with one finding for each exception of the rule, so that judge has nothing to
    // complain about. Whatever it then says comes from the planted finding alone, which lets the
    // whole list of complaints be compared.
    QList<GateFinding> findings;
    for (const GateException &exception : rule.exceptions)
        findings.append({QLatin1String(rule.id), QLatin1String(exception.file), 1, QLatin1String(exception.function), QString()});
    const GateFinding planted{QLatin1String(rule.id), file, 2, function, QStringLiteral("a planted read")};
    findings.append(planted);
    // Compares the full list, not just whether the planted finding is in it: a planted finding
    // that was excused but left some exception unused would fail here too.
    QCOMPARE(judge(rule, findings), excused ? QStringList() : QStringList{planted.where()});

    // Without the call its first exception stood for, that exception matches nothing.
    findings.removeFirst();
    // The removed finding was made from the first exception. That entry is now unused unless the
    // planted finding matches it, which puts the same question to judge from the other side.
    const QStringList complaints = judge(rule, findings);
    const bool stale = std::any_of(complaints.cbegin(), complaints.cend(),
                                   [](const QString &c) { return c.contains(QLatin1String("matches nothing any more")); });
    // Stale is expected in every row but the one whose planted finding is the sample itself, as
    // that one takes the place of the removed finding. The row of the gate's own file is excused
    // and still leaves the exception stale, because a finding in a gate marks no exception as
    // used; so the excused column could not stand in for this comparison.
    QCOMPARE(stale, !(file == QLatin1String(rule.exceptions.front().file) && function == QLatin1String(rule.exceptions.front().function)));
}

// The class is declared in this source and not in a header, so the code moc makes for its Q_OBJECT
// has to be included at the end, after the class is complete. Without that include the test does
// not link.
TURNSCOPE_TEST(TestGates);
#include "tst_gates.moc"
