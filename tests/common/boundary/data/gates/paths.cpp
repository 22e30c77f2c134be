// Calls to functions that take a path or an address and reach what lies there themselves,
// which no table of names lists: the check knows them by what their declarations take.
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QJSEngine>
#include <QMediaPlayer>
#include <QMimeDatabase>
#include <QPdfWriter>
#include <QPrinter>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QSoundEffect>
#include <QSslCertificate>
#include <QStandardPaths>
#include <QSvgGenerator>
#include <QTextBrowser>
#include <QTextDocumentWriter>
#include <QWebEngineDownloadRequest>

#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utime.h>

namespace planted {

// A path or address is handed to Qt, QML, multimedia, web engine and system functions that go to
// the place themselves. Most functions make a single such call and return its result, if it has
// one. Towards the end come other cases: a path passed on through make_unique, a function whose
// address is only taken, and functions that use a compiled-in resource, work on names or ask
// whether a file exists.
bool pdfWrittenToAPath(const QString &path)
{
    QPdfWriter writer(path);
    return writer.newPage();
}

int timesSetByPath(const char *path)
{
    // Null times mean the present moment, and AT_FDCWD resolves a relative path against the
    // working folder.
    return utimensat(AT_FDCWD, path, nullptr, 0);
}

QByteArray imageFormatReadFromAPath(const QString &path)
{
    return QImageReader::imageFormat(path);
}

void quickViewGivenASource(QQuickWidget &view, const QString &path)
{
    view.setSource(QUrl::fromLocalFile(path));
}

QJSValue moduleImported(QQmlEngine &engine, const QString &path)
{
    return engine.importModule(path);
}

void qmlLoadedFromAPath(QQmlApplicationEngine &engine, const QString &path)
{
    engine.load(path);
}

void qmlComponentFromAnAddress(QQmlComponent &component, const QUrl &url)
{
    component.loadUrl(url);
}

void importFolderAdded(QQmlEngine &engine, const QString &folder)
{
    engine.addImportPath(folder);
}

QString mimeTypeReadFromAFile(const QString &path)
{
    // The default matching may look into the file's content as well as at its name.
    return QMimeDatabase().mimeTypeForFile(path).name();
}

int certificatesReadFromAPath(const QString &path)
{
    return int(QSslCertificate::fromPath(path).size());
}

void printedToAFile(QPrinter &printer, const QString &path)
{
    // Setting the name writes nothing yet; the file is made when painting on the printer begins.
    printer.setOutputFileName(path);
}

bool documentWrittenToAPath(const QTextDocument &document, const QString &path)
{
    QTextDocumentWriter writer(path);
    return writer.write(&document);
}

void drawingWrittenToAPath(QSvgGenerator &generator, const QString &path)
{
    generator.setFileName(path);
}

void pageShownFromAnAddress(QTextBrowser &browser, const QUrl &url)
{
    browser.setSource(url);
}

void mediaPlayedFromAnAddress(QMediaPlayer &player, const QUrl &url)
{
    player.setSource(url);
}

void soundPlayedFromAnAddress(QSoundEffect &sound, const QUrl &url)
{
    sound.setSource(url);
}

void downloadSentToAFolder(QWebEngineDownloadRequest &download, const QString &folder)
{
    // The folder has to be set before the download is accepted; later changes have no effect.
    download.setDownloadDirectory(folder);
}

int timesSetByTheOldCall(const char *path)
{
    return utime(path, nullptr);
}

int attributeSetByPath(const char *path)
{
    // The length 1 covers the character 1 without its closing null, and flags of 0 create the
    // attribute or replace it.
    return setxattr(path, "user.planted", "1", 1, 0);
}

int workingFolderChanged(const char *path)
{
    // The working folder belongs to the whole process, so this changes what relative paths mean in
    // every thread.
    return chdir(path);
}

void timeSetThroughTheFileSystemLibrary(const std::filesystem::path &path)
{
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now());
}

std::unique_ptr<QPdfWriter> pdfWriterMadeByMakeUnique(const QString &path)
{
    // The constructor call itself stands inside the library's template; here the path is only an
    // argument to make_unique.
    return std::make_unique<QPdfWriter>(path);
}

// Named, not called: its address goes elsewhere.
auto imageFormatNamed()
{
    // imageFormat is overloaded, so the cast is needed to pick the static one that takes a path.
    return static_cast<QByteArray (*)(const QString &)>(&QImageReader::imageFormat);
}

// What reaches no outside file, and is not named: the program's own compiled-in
// resources, and a name worked out or asked about.
void ownQmlShown(QQuickWidget &view)
{
    view.setSource(QUrl(QStringLiteral("qrc:/qml/planted.qml")));
}

QString nameWorkedOut(const QString &folder, const QString &file)
{
    // These calls only put strings together: for the folder /a and the file b.png the first two
    // parts are /a/b.png and png.
    return QDir::cleanPath(QDir(folder).filePath(file)) + QFileInfo(file).suffix()
        + QUrl::fromLocalFile(folder).toString() + QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

bool fileAskedAbout(const QString &path)
{
    struct stat status;
    // The checks stop at the first that fails, and the temporary byte array lives until the whole
    // expression ends, which keeps constData valid for stat.
    return QFileInfo::exists(path) && QFileInfo(path).isFile() && ::stat(path.toLocal8Bit().constData(), &status) == 0
        && std::filesystem::exists(std::filesystem::path(path.toStdString()));
}

} // namespace planted
