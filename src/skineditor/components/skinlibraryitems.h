// The three kinds of material in the component library, as the library dialog holds
// them in memory: components (.bcskc files), icons (pictures with optional hover and
// active variants) and Lottie animations. The dialog owns the records; views and
// thumbnails only point at them.
#pragma once

#include <QDomDocument>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QStringList>

struct SkinWidget {
    QImage preview;
    QString title;
    QString author;
    QString copyright;
    QString description;
    QString category;
    QStringList tags;
    QDomDocument document;
    QString filePath;
    QString version;
    bool readOnly = false;
    // Why the package is broken (a member refused or missing, with its line); empty when whole.
    QString problem;
};

class ZipContainer;

// Fills the record from a component package as the library lists it: info.xml's fields,
// the preview and the skin description, each member read with the bounded reader. A
// package whose members are refused is still read, under fallbackTitle when its title is
// lost, with the reason in problem.
void readComponentPackage(const ZipContainer &zip, const QString &fallbackTitle, SkinWidget *widget);

struct SkinIcon {
    // The normal, hover and active pictures side by side; made the first time the
    // icon is selected.
    QImage image;
    QString filePath;
    QString overFilePath;
    QString activeFilePath;
    QString category;
    // 0 PNG, 1 JPEG, 2 GIF, 3 SVG.
    int fileType = 0;
    bool builtIn = false;
};

struct SkinLottie {
    QString name;
    QString filePath;
    QString category;
    bool builtIn = false;
};

// The normal picture's absolute path and the hover ("_o", else "_over") and active
// ("_a", else "_active") pictures lying beside it, each empty when missing.
void findIconStateFiles(const QFileInfo &file, QString &normal, QString &over, QString &active);

// A category title as the user may type it: letters, digits and white space only, so
// that it is always one folder directly in the library, never "." or "..", never a path
// and never a built-in folder ("Built-in…").
QString componentCategoryTitle(const QString &typed);
// Whether name is such a title as it stands and holds more than blanks.
bool isValidComponentCategoryName(const QString &name);

// The kind of graphic a property asks the library for.
enum PickGraphicType { PickGraphicImage = 0, PickGraphicSvg = 1, PickGraphicLottie = 2 };

// The MIME types under which library items are dragged; the data is the item file's
// absolute path as UTF-8.
namespace SkinLibraryMime {
inline constexpr char widget[] = "vistaloom/skinwidget";
inline constexpr char icon[] = "vistaloom/skinicon";
inline constexpr char lottie[] = "vistaloom/skinlottie";
} // namespace SkinLibraryMime
