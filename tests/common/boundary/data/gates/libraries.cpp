// The libraries' own openers, each of which opens the path it is given itself, and other
// programs run.
#include <QFontDatabase>
#include <QIcon>
#include <QPluginLoader>
#include <QProcess>
#include <QTranslator>

#include <JlCompress.h>
#include <quazip.h>

#include <cstdlib>
#include <lcms2.h>
#include <tiffio.h>

namespace planted {

// Zip, TIFF, colour profile, translation, font, icon and plugin loaders are each handed a path,
// and the last functions start other programs. The functions do not depend on each other. Handles
// from the C libraries are closed before returning, and the result only tells whether opening
// worked.
bool packageOpenedByItsPath(const QString &path)
{
    QuaZip zip(path);
    return zip.open(QuaZip::mdUnzip);
}

bool packageNamedLater(QuaZip &zip, const QString &path)
{
    // The name has to be set before open, which uses it to find the package.
    zip.setZipName(path);
    return zip.open(QuaZip::mdUnzip);
}

QStringList packageUnpackedByItsPath(const QString &path, const QString &into)
{
    return JlCompress::extractDir(path, into);
}

bool tiffOpenedByItsPath(const char *path)
{
    TIFF *tiff = TIFFOpen(path, "r");
    if (tiff)
        TIFFClose(tiff);
    return tiff != nullptr;
}

bool profileReadByItsPath(const char *path)
{
    cmsHPROFILE profile = cmsOpenProfileFromFile(path, "r");
    if (profile)
        cmsCloseProfile(profile);
    return profile != nullptr;
}

bool translationLoadedFromAPath(QTranslator &translator, const QString &path)
{
    return translator.load(path);
}

bool translationLoadedForALocale(QTranslator &translator, const QString &folder)
{
    // The file name is built from the parts, for example turnscope_de inside folder for a German
    // locale.
    return translator.load(QLocale(), QStringLiteral("turnscope"), QStringLiteral("_"), folder);
}

int fontLoadedFromAPath(const QString &path)
{
    return QFontDatabase::addApplicationFont(path);
}

bool iconFromAPath(const QString &path)
{
    return !QIcon(path).isNull();
}

bool pluginLoadedFromAPath(const QString &path)
{
    QPluginLoader loader(path);
    // Loading a plugin brings its code into this process, and it stays loaded when the loader
    // goes.
    return loader.load();
}

bool programStarted(QProcess &process, const QString &program)
{
    process.start(program, {});
    // Starting is asynchronous, so the wait is what turns it into a yes or no.
    return process.waitForStarted();
}

bool programStartedDetached(const QString &program)
{
    return QProcess::startDetached(program, {});
}

int commandRunByTheSystem(const char *command)
{
    return std::system(command);
}

} // namespace planted
