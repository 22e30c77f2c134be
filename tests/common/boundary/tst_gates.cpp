// Each boundary has one gate: reading a file or a reply from outside, parsing an outside
// document, writing a file, registering a folder or package with the preview server.
// The gate check (tests/tools/gatecheck) reads the program's sources as the compiler does,
// over the build's compile database, and names every call, construction or reference that
// reaches a function of such a kind (which function, on which class, with which open
// mode), however it is spelled: through pointers and subclasses, split over lines, in
// headers and .inc files, its address taken or its name given to invokeMethod. This test
// holds the rules' table: for each rule the gate's own functions and the named exceptions,
// each a function with its reason. A new way around fails with its file, line and function;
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

struct GateException
{
    const char *function; // qualified, as the compiler names it; all its overloads
    const char *reason;
};

struct GateRule
{
    const char *id; // the gate check's name of the rule
    const char *name;
    // The gate's own functions: those of its files (a path, or the start of one for a gate
    // of several files), or a function, or a class or namespace all of whose functions are
    // the gate's.
    std::vector<const char *> gates;
    std::vector<GateException> exceptions;
};

// Photos are read a piece at a time by the image readers, once the loader has found them
// to be regular files.
constexpr const char *photoPieces = "a photo, read a piece at a time after the loader's regular-file check";
constexpr const char *serving = "serving: the preview server's files, under the serving rule";
constexpr const char *shownPicture =
    "a picture of the user's project, skin or component library shown in the window; Qt's image reader refuses "
    "images above its allocation limit";
constexpr const char *componentLibrary = "the user's component library, changed from its window at the user's request";
constexpr const char *userChose = "saved where the user chose, no output";
constexpr const char *readFirst = "bytes read first within their kind's limit by the gate of outside files or replies";
constexpr const char *ownBytes = "the program's own bytes, made and kept by itself";

// The files of a gate, as the common subsystem's boundary folder holds them.
#define BOUNDARY "src/common/boundary/"

const std::vector<GateRule> &gateRules()
{
    static const std::vector<GateRule> rules{
        {"read",
         "files opened for reading around the gate of outside files",
         {BOUNDARY "bcoutsidefile.", BOUNDARY "bcbeneath", BOUNDARY "bcoutputbudget."},
         {
             {"DlgObjectAbout::DlgObjectAbout", "the program's own legal page, a resource"},
             {"BcImage::assignProfileFromExif", "the program's own colour profile, a resource"},
             {"listingPage", "the preview server's own style sheet and script, resources"},
             {"injectLiveReload", "the preview server's own style sheet and script, resources"},
             {"BcSslMaterial::loadOrCreate", "the server's own certificate and secret in the data folder"},
             {"BcSslMaterial::prefixSecret", "the server's own certificate and secret in the data folder"},
             {"DlgSupportPackage::writeArchive", "the support package's own temporary folder"},
             {"BcImage::load", photoPieces},
             {"BcImage::unreadableReason", photoPieces},
             {"BcImageReaderWriter::load", photoPieces},
             {"BcImageReaderWriter::canRead", photoPieces},
             {"BcImageReaderWriterTiff::readRaw", photoPieces},
             {"BcJpegRowReader::open", photoPieces},
             {"UpdatePreviewWorker::generatePreviewFiles", "the preview's own script file, compared before it is replaced"},
             {"ScriptSection::spillIfFull", "the script writer's own temporary spill files"},
             {"ScriptSection::readSpilled", "the script writer's own temporary spill files"},
             {"BcloudApi::postUpload", "an output file sent to the service, a piece at a time"},
             {"SkinPreviewSchemeHandler::requestStarted", serving},
             {"BcHttpResponse::setResourceBody", serving},
             {"BcHttpRouter::serveFolder", serving},
             {"BcHttpRouter::serveBuiltInFile", "the preview server's own help pages, resources"},
             {"BcHttpMemberStream::BcHttpMemberStream", serving},
             {"bcexportrecord::readKey",
              "the user's own key of the export records in the data folder, found to be the user's regular file first"},
             {"BcPublishDialog::addItem", "the publish list's status icons, resources named in a table"},
             {"main", "the build tools read the program's own icon sources"},
             {"(anonymous)::iconThumbnailReadImage", shownPicture},
             {"BcCommonHsPropsWidget::imageSize", shownPicture},
             {"BcObjectElementHotspot::createInfoFrame", shownPicture},
             {"BcObjectElementPointHotspot::loadCustomImage", shownPicture},
             {"DialogSkinWidgets::previewImageChanged", shownPicture},
             {"IconThumbnail::dragPixmap", shownPicture},
             {"IconThumbnail::renderState", shownPicture},
             {"IconThumbnail::fillCompositeImage", shownPicture},
             {"SkinImageSection::loadImageFile", shownPicture},
             {"SkinModel2::elementIcon", shownPicture},
             {"SkinTree::dropEvent", shownPicture},
             {"skintree::fadedIcon", shownPicture},
             {"scaledPixmap", "a widget's picture, from the resources or an icon the caller names"},
         }},
        {"system",
         "files opened, renamed or removed by the system's calls around the gates",
         {BOUNDARY "bcoutsidefile.", BOUNDARY "bcsavefile.", BOUNDARY "bcbeneath"},
         {
             {"BcImageCache::removeStaleCacheFiles", "the image cache's own files, checked and opened without waiting or following links"},
             {"BcSerialScriptPort::heldExclusively", "a serial line opened without waiting to ask whether another program holds it; nothing is read"},
         }},
        {"xml",
         "outside documents parsed around their bounded readers",
         {"src/config/bcxmlreader.", "src/skin/skinfile."},
         {
             {"readXmpPacket", "what parses of an XMP packet cut short, once the reader found it within its limits"},
             {"(anonymous)::componentXml", "the build tool reads the skin it has just written"},
             {"DialogWelcome::addNewsData", "the news feed, parsed as it arrives within its reply's limit; only texts are kept"},
             {"BcAsyncProgress::dataJson", ownBytes},
             {"BcAsyncProgress::resultJson", ownBytes},
             {"BcImageReaderWriterFake::readHeader", "the tests' stand-in image format, read after the loader's checks"},
             {"BcSkinCopyPaste::collectUsedVariables", "the variables a code element declares, within the skin's text limits"},
             {"SkinCodeSection::parseCodeProperties", "the properties a code element declares, within the skin's text limits"},
             {"BcDataFromVideo::requestFinished", readFirst},
             {"BcSkinElementCreation::getLottieData", readFirst},
             {"BcSonyCameraControl::readReply", readFirst},
             {"BcloudAuth::handleApiReply", readFirst},
             {"BcloudAuth::readTokenReply", readFirst},
             {"BcloudAuth::refreshAccessToken", readFirst},
             {"BcloudAuth::refreshBcloudToken", readFirst},
             {"DialogSkinWidgets::loadCategoryDescription", readFirst},
             {"readPublishRecordObject", readFirst},
             {"BcWebCientThread::handleTextMessage", "a preview page's message, within the server's frame limit; only known keys are used"},
         }},
        {"reply",
         "reply bodies read around the gate of replies",
         {BOUNDARY "bcoutsidereply."},
         {
             {"BcSonyCameraControl::readStream",
              "the camera's live view, an endless stream read a piece at a time into the bounded frame parser"},
         }},
        // Every output is written through the output gate, which replaces only files an
        // export wrote; any other write is named here with what it writes.
        {"write",
         "files written around the output gate",
         {BOUNDARY "bcoutputgate.", BOUNDARY "bcsavefile.", BOUNDARY "bcbeneath", BOUNDARY "bcexportrecord.",
          BOUNDARY "bcoutputbudget."},
         {
             {"BcExport::writePackage", "a member inside the package, which the gate writes as one file"},
             {"BcTranslationsGenerator::writeTemplate", "a translation template saved where the user chose, no output"},
             {"writeOutputTemplate", "an output template the user saves among the templates, no output"},
             {"BcSaveAssets::copyOnce", "saving the project with its files into a folder the user chose, no output"},
             {"BcSaveAssets::copyCatalogues", "saving the project with its files into a folder the user chose, no output"},
             {"installDirectoryTree", "the program's own resources installed into its data folder, no output"},
             {"TurnscopeApplication::installSkinsTemplates", "the program's own skins and templates installed into its data folder, no output"},
             {"copyDirectoryTree", "the copying helper itself; each of its callers is named here"},
             {"copyThirdPartyLibrary", "the browser libraries copied into the skin preview's own folder"},
             {"UpdatePreviewWorker::generatePreviewFiles", "the skin preview's own folder"},
             {"UpdatePreviewWorker::copyBgImage", "the skin preview's own folder"},
             {"SkinPreview::reloadPage", "the skin preview's own folder"},
             {"ScriptSection::Spill::create", "the script writer's own temporary spill files"},
             {"BcExport::removeFilesBesidePackage", "the player and skin script a failed package took in, removed only where the gate finds them the export's own"},
             {"DockWidgetOutput::eraseOutputFolder",
              "the user's confirmed request to erase an output folder's contents; the project's folders are spared"},
             {"removeDirectoryRecursively", "the folder removal the user confirmed, never following a link"},
             {"DockWidgetOutput::deleteTemplate", "an output template the user deletes"},
             {"DlgObjectMainWindow::deleteDefault", "a default template the user deletes"},
             {"BcObjectProject::save", "the user's project, saved where the user chose, no output"},
             {"writeAutoBackup", "the project's own automatic backup"},
             {"DialogSkin2Files::autobackup", "the skin editor's own automatic backup"},
             {"ZipContainer::write", "a skin or component package saved where the user chose, no output"},
             {"SkinCodeSection::saveCode", userChose},
             {"BcShareUrlDialog::saveQrCode", userChose},
             {"saveScreenshot", userChose},
             {"BcImage::save", "an image the program saves: a capture, a processed photo or a tile outside a batch"},
             {"BcImageReaderWriter::save", "an image the program saves: a capture, a processed photo or a tile outside a batch"},
             {"BcTurntableSequence::newImage", "a photo captured into the sequence's folder"},
             {"BcTurntableSequence::newImageFile", "a photo captured into the sequence's folder"},
             {"BcloudPublish::writePublishRecord", "the project's own record of what was published"},
             {"BcApplication::openComponentFile", componentLibrary},
             {"(anonymous)::operationsCopyInto", componentLibrary},
             {"DialogSkinWidgets::confirmAndDelete", componentLibrary},
             {"DialogSkinWidgets::moveWidget", componentLibrary},
             {"DialogSkinWidgets::removeCategories", componentLibrary},
             {"DialogSkinWidgets::removeIcon", componentLibrary},
             {"DlgSupportPackage::collect", "the support package's own temporary folder and the archive saved where the user chose"},
             {"DlgSupportPackage::copyInto", "the support package's own temporary folder and the archive saved where the user chose"},
             {"DlgSupportPackage::writeArchive", "the support package's own temporary folder and the archive saved where the user chose"},
             {"BcImageCache::createFile", "the image cache's own files"},
             {"BcImageCache::open", "the image cache's own files"},
             {"bcsslmaterial::writeFile", "the server's own certificate and secret in the data folder"},
             {"writeDebugLog", "the debug log the user asked for"},
             {"BcSampleObject::writeImages", "the sample object's own pictures, made into a folder of its own"},
             {"BcOutsideFile::openRegular", "opens a regular file with the mode its caller gives; the callers that write are named here"},
             {"main", "the build tools write their own outputs into the build folder"},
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
             {"DlgObjectMainWindow::loadProjectFile", "the project window shows its own project"},
             {"DlgObjectMainWindow::openWebServer", "the project window shows its own project"},
             {"DlgObjectMainWindow::openPackagePreview", "a package the user opens"},
             {"dlgobjectmainwindow::OutputDockHost::servePreview", "the output dock's preview of an output folder"},
         }},
    };
    return rules;
}

#undef BOUNDARY

struct GateFinding
{
    QString rule;
    QString file;
    int line = 0;
    QString function;
    QString what;

    QString where() const { return QStringLiteral("%1:%2: in %3: %4").arg(file).arg(line).arg(function, what); }
};

struct GateCheckRun
{
    bool finished = false;
    int exitCode = -1;
    QString errors;
    QList<GateFinding> findings;
};

GateCheckRun runGateCheck(const QStringList &fixtures)
{
    GateCheckRun run;
    QProcess check;
    QStringList arguments{QStringLiteral(TURNSCOPE_SOURCE_DIR), QStringLiteral(TURNSCOPE_BINARY_DIR), QStringLiteral("-j"),
                          QString::number(std::max(1, QThread::idealThreadCount()))};
    if (!fixtures.isEmpty())
        arguments << QStringLiteral("--fixture") << fixtures;
    check.start(QStringLiteral(TURNSCOPE_GATECHECK), arguments);
    // The whole program is parsed once; on two cores that takes minutes, not seconds, and
    // the test's own time limit (tests/CMakeLists.txt) bounds it.
    run.finished = check.waitForFinished(-1);
    run.exitCode = check.exitCode();
    run.errors = QString::fromUtf8(check.readAllStandardError());
    const QList<QByteArray> lines = check.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 5)
            continue;
        run.findings.append({QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]), fields[2].toInt(),
                             QString::fromUtf8(fields[3]), QString::fromUtf8(fields[4])});
    }
    return run;
}

const GateCheckRun &programRun()
{
    static const GateCheckRun run = runGateCheck({});
    return run;
}

QString fixturePath(const QString &name)
{
    return TestSupport::dataPath(QStringLiteral("gates/") + name);
}

const GateCheckRun &fixtureRun()
{
    static const GateCheckRun run = [] {
        QStringList files;
        const QDir folder(TestSupport::dataPath(QStringLiteral("gates")));
        for (const QString &name : folder.entryList({QStringLiteral("*.cpp")}, QDir::Files))
            files << folder.filePath(name);
        return runGateCheck(files);
    }();
    return run;
}

bool namesFunction(const char *entry, const QString &function)
{
    const QLatin1String name(entry);
    return function == name || (function.startsWith(name) && function.mid(name.size()).startsWith(QLatin1String("::")));
}

bool isGates(const GateRule &rule, const GateFinding &finding)
{
    return std::any_of(rule.gates.cbegin(), rule.gates.cend(), [&](const char *gate) {
        return std::strchr(gate, '/') ? finding.file.startsWith(QLatin1String(gate)) : namesFunction(gate, finding.function);
    });
}

// What is wrong with the findings under the rule: each finding outside the gate that no
// exception names, and each exception that names no finding.
QStringList judge(const GateRule &rule, const QList<GateFinding> &findings)
{
    QStringList complaints;
    std::vector<bool> used(rule.exceptions.size(), false);
    for (const GateFinding &finding : findings) {
        if (finding.rule != QLatin1String(rule.id) || isGates(rule, finding))
            continue;
        bool excepted = false;
        for (size_t i = 0; i < rule.exceptions.size(); ++i) {
            if (finding.function == QLatin1String(rule.exceptions[i].function)) {
                used[i] = true;
                excepted = true;
            }
        }
        if (!excepted)
            complaints << finding.where();
    }
    for (size_t i = 0; i < rule.exceptions.size(); ++i) {
        if (!used[i]) {
            complaints << QStringLiteral("the exception %1 (%2) matches nothing any more")
                              .arg(QLatin1String(rule.exceptions[i].function), QLatin1String(rule.exceptions[i].reason));
        }
    }
    return complaints;
}

const GateRule *findRule(const QString &id)
{
    const auto found =
        std::find_if(gateRules().cbegin(), gateRules().cend(), [&](const GateRule &rule) { return id == QLatin1String(rule.id); });
    return found == gateRules().cend() ? nullptr : &*found;
}

} // namespace

class TestGates : public QObject
{
    Q_OBJECT
public:
    TestGates()
    {
        // Qt Test stops a test function after five minutes; reading the whole program may
        // take longer on a busy machine, and the test's own time limit bounds it instead.
        if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
            qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(1500 * 1000));
    }

private slots:
    void theCompilerReadsEverySource();
    void nothingGoesAroundAGate_data();
    void nothingGoesAroundAGate();
    void eachWayAroundIsSeen_data();
    void eachWayAroundIsSeen();
    void anExceptionCoversOnlyItsFunction_data();
    void anExceptionCoversOnlyItsFunction();
};

// Code the compiler cannot read is code the check cannot vouch for; and a rule the table
// does not know would go unjudged.
void TestGates::theCompilerReadsEverySource()
{
    const GateCheckRun &run = programRun();
    QVERIFY2(run.finished, "the gate check did not finish");
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    QStringList unknown;
    for (const GateFinding &finding : run.findings) {
        if (!findRule(finding.rule))
            unknown << finding.rule + QLatin1String(": ") + finding.where();
    }
    QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(QLatin1Char('\n'))));
}

void TestGates::nothingGoesAroundAGate_data()
{
    QTest::addColumn<int>("rule");
    for (size_t i = 0; i < gateRules().size(); ++i)
        QTest::newRow(gateRules()[i].name) << int(i);
}

void TestGates::nothingGoesAroundAGate()
{
    QFETCH(int, rule);
    const GateCheckRun &run = programRun();
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.errors));
    const QStringList complaints = judge(gateRules()[size_t(rule)], run.findings);
    QVERIFY2(complaints.isEmpty(), qPrintable(QStringLiteral("\n") + complaints.join(QLatin1Char('\n'))));
}

// Each way around that a check by text once missed, planted in a small source of its own
// (data/gates): the check must see it, under its rule, in the function that holds it.
void TestGates::eachWayAroundIsSeen_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("rule");
    const auto row = [](const char *name, const char *fixture, const char *function, const char *rule) {
        QTest::newRow(name) << QString::fromLatin1(fixture) << QString::fromLatin1(function) << QString::fromLatin1(rule);
    };
    row("->open(QIODevice::WriteOnly)", "files.cpp", "openedThroughAPointer", "write");
    row("QFile::WriteOnly", "files.cpp", "modeSpelledThroughQFile", "write");
    row("QIODeviceBase::WriteOnly", "files.cpp", "modeSpelledThroughQIODeviceBase", "write");
    row("Truncate | WriteOnly", "files.cpp", "writeModeNotFirst", "write");
    row("Text | ReadOnly", "files.cpp", "readModeNotFirst", "read");
    row("ReadWrite reads", "files.cpp", "readAndWrite", "read");
    row("ReadWrite writes", "files.cpp", "readAndWrite", "write");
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
    row("QImageReader(path)", "images.cpp", "imageReaderFromAPath", "read");
    row("QImageReader::setFileName", "images.cpp", "imageReaderGivenAPathLater", "read");
    row("QImage(path)", "images.cpp", "imageConstructedFromAPath", "read");
    row("QImage::load(path)", "images.cpp", "imageLoadedFromAPath", "read");
    row("QPixmap(path)", "images.cpp", "pixmapConstructedFromAPath", "read");
    row("QPixmap::load(path)", "images.cpp", "pixmapLoadedFromAPath", "read");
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
    row("setPrefix by invokeMethod", "server.cpp", "prefixSetByInvokeMethod", "serve");
    row("setPackage", "server.cpp", "packageRegistered", "serve");
    row("addBasePath from elsewhere", "server.cpp", "baseFolderOffered", "offer");
    row("addProjectFolder by invokeMethod", "server.cpp", "projectFolderOfferedByName", "offer");
    row("code in an .inc file", "included.inc", "readInAnIncludedFile", "read");
    row("an output written outside the export", "includes.cpp", "outputWrittenOutsideTheExport", "write");
}

void TestGates::eachWayAroundIsSeen()
{
    QFETCH(QString, fixture);
    QFETCH(QString, function);
    QFETCH(QString, rule);
    QVERIFY2(findRule(rule), qPrintable(rule));
    const GateCheckRun &run = fixtureRun();
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.errors));
    const QString path = QFileInfo(fixturePath(fixture)).canonicalFilePath();
    const QString planted = QStringLiteral("planted::") + function;
    const bool seen = std::any_of(run.findings.cbegin(), run.findings.cend(), [&](const GateFinding &finding) {
        return finding.rule == rule && finding.file == path && finding.function == planted;
    });
    QStringList inFixture;
    for (const GateFinding &finding : run.findings) {
        if (finding.file == path)
            inFixture << finding.rule + QLatin1String(": ") + finding.where();
    }
    QVERIFY2(seen, qPrintable(QStringLiteral("not seen; what the check saw in %1:\n%2").arg(fixture, inFixture.join(QLatin1Char('\n')))));
    // Nothing of the fixture is a gate's own or excused: a planted way around stays one.
    QVERIFY(judge(*findRule(rule), run.findings).contains(
        std::find_if(run.findings.cbegin(), run.findings.cend(),
                     [&](const GateFinding &f) { return f.rule == rule && f.file == path && f.function == planted; })
            ->where()));
}

// An exception names a function: a second way around in another function of the same file
// is not excused by it (as a marker of text once excused every line that held it), and an
// exception whose function no longer reaches its gate is reported.
void TestGates::anExceptionCoversOnlyItsFunction_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("function");
    QTest::addColumn<bool>("excused");
    const GateRule &rule = gateRules().front();
    const QString excepted = QLatin1String(rule.exceptions.front().function);
    const QString file = QStringLiteral("src/app/dlgobjectabout.cpp");
    QTest::newRow("the function the exception names") << file << excepted << true;
    QTest::newRow("another function of the same file") << file << QStringLiteral("DlgObjectAbout::showLicence") << false;
    QTest::newRow("a function whose name begins the same") << file << excepted + QLatin1String("Again") << false;
    QTest::newRow("a function of the gate's own file")
        << QStringLiteral("src/common/boundary/bcoutsidefile.cpp") << QStringLiteral("(anonymous)::planted") << true;
    QTest::newRow("a function named like the gate's file elsewhere")
        << QStringLiteral("src/app/bcoutsidefile.cpp") << QStringLiteral("planted") << false;
}

void TestGates::anExceptionCoversOnlyItsFunction()
{
    QFETCH(QString, file);
    QFETCH(QString, function);
    QFETCH(bool, excused);
    const GateRule &rule = gateRules().front();
    QVERIFY(!rule.exceptions.empty());
    QList<GateFinding> findings;
    for (const GateException &exception : rule.exceptions)
        findings.append({QLatin1String(rule.id), QStringLiteral("src/app/elsewhere.cpp"), 1, QLatin1String(exception.function), QString()});
    const GateFinding planted{QLatin1String(rule.id), file, 2, function, QStringLiteral("a planted read")};
    findings.append(planted);
    QCOMPARE(judge(rule, findings), excused ? QStringList() : QStringList{planted.where()});

    // Without the call its first exception stood for, that exception matches nothing.
    findings.removeFirst();
    const QStringList complaints = judge(rule, findings);
    const bool stale = std::any_of(complaints.cbegin(), complaints.cend(),
                                   [](const QString &c) { return c.contains(QLatin1String("matches nothing any more")); });
    QCOMPARE(stale, function != QLatin1String(rule.exceptions.front().function));
}

TURNSCOPE_TEST(TestGates);
#include "tst_gates.moc"
