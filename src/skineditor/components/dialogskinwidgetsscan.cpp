// The library scan: category folders below the components folder, and the
// components, icons and Lottie animations in each.
#include "skineditor/components/dialogskinwidgets.h"

#include "common/boundary/bcoutsidefile.h"
#include "common/bctagswidget.h"
#include "skin/skin.h"
#include "skineditor/components/iconsthumbnailview.h"
#include "skineditor/components/lottiesthumbnailview.h"
#include "skineditor/components/widgetscategoriesview.h"
#include "skineditor/components/widgetsthumbnailview.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString userDefinedCategory = QStringLiteral("User Defined");

// The names come back sorted without regard to case, and this order carries through to the
// categories list and the view.
QStringList scanSubFolders(const QDir &dir)
{
    return dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

// Lists one category without descending into subfolders. QDir matches name filters without regard
// to case by default, so "*.png" also finds "A.PNG". A category whose folder cannot be entered
// gives an empty list.
QFileInfoList scanCategoryFiles(const DialogSkinWidgets &library, const QString &category, const QStringList &filters)
{
    QDir dir;
    if (!library.categoryDirectory(dir, category))
        return {};
    return dir.entryInfoList(filters, QDir::Dirs | QDir::Files | QDir::Drives | QDir::NoDotAndDotDot,
                             QDir::Name | QDir::IgnoreCase);
}

} // namespace

// Derives the state pictures from the main file's name and keeps those that exist on disk. For
// "play.png" it tries "play_o.png", then "play_over.png", and likewise "play_a.png" and
// "play_active.png"; the short form wins if both exist. An output without a matching file is set
// to an empty string.
void findIconStateFiles(const QFileInfo &file, QString &normal, QString &over, QString &active)
{
    normal = file.absoluteFilePath();
    // completeBaseName() cuts only the last suffix, so "a.b.png" leads to "a.b_o.png" and not to
    // "a_o.png".
    const QString stem = file.absolutePath() + QLatin1Char('/') + file.completeBaseName();
    const QString suffix = file.suffix();
    const auto variant = [&](const char *shortForm, const char *longForm) {
        for (const char *form : {shortForm, longForm}) {
            const QString path = stem + QLatin1String(form) + QLatin1Char('.') + suffix;
            if (QFileInfo::exists(path))
                return path;
        }
        return QString();
    };
    over = variant("_o", "_over");
    active = variant("_a", "_active");
}

QString DialogSkinWidgets::builtInFolderName()
{
    return QStringLiteral("Built-in_%1").arg(QStringLiteral("Turnscope4"));
}

// Reads the category list, then the description and items of each category, and only afterwards
// hands the complete lists to the views. The selection is set last because it relies on the views
// and the built-in list being filled.
void DialogSkinWidgets::loadLibrary()
{
    categories.clear();
    const QList<SkinLibraryCategory> pairs = scanCategories();
    for (const SkinLibraryCategory &pair : pairs) {
        categories.append(pair.first);
        // Must come before the load calls below: categoryDirectory() and the builtIn flags of
        // icons and animations consult this list. A built-in category entered later would be
        // searched for among the user folders.
        if (pair.second)
            builtInCategories.append(pair.first);
        loadCategoryDescription(pair.first);
        for (const QFileInfo &file : widgetFiles(pair.first))
            loadWidget(file, pair.first);
        for (const QFileInfo &file : iconFiles(pair.first))
            loadIcon(file, pair.first);
        for (const QFileInfo &file : lottieFiles(pair.first))
            loadLottie(file, pair.first);
    }
    widgetsView->setWidgets(widgets);
    iconsView->setIcons(icons);
    lottiesView->setLotties(lotties);
    widgetsView->setBuiltInCategories(builtInCategories);
    iconsView->setBuiltInCategories(builtInCategories);
    lottiesView->setBuiltInCategories(builtInCategories);
    categoriesView->setCategories(pairs);
    setActiveCategories({builtInCategories.isEmpty() ? QString() : builtInCategories.first()});
    setActiveWidget(nullptr);
    updateKnownTags();
}

// Returns pairs of category name and built-in flag. Folders directly in the library are user
// categories, while built-in categories lie one level deeper, inside the folder named by
// builtInFolderName(). The "User Defined" folder is created here when absent, so that it appears
// in the same scan.
QList<SkinLibraryCategory> DialogSkinWidgets::scanCategories() const
{
    QDir components = Skin::skinComponentsDirectory();
    if (!components.exists(userDefinedCategory))
        components.mkdir(userDefinedCategory);
    QList<SkinLibraryCategory> pairs;
    for (const QString &name : scanSubFolders(components)) {
        if (!name.startsWith(QLatin1String("Built-in"))) {
            pairs.append({name, false});
            continue;
        }
        // Built-in folders of other product versions stay out of the list.
        if (name != builtInFolderName())
            continue;
        // A copy, because cd() changes the object it is called on and the components folder itself
        // should stay as it was.
        QDir builtIn = components;
        if (!builtIn.cd(name))
            continue;
        for (const QString &category : scanSubFolders(builtIn))
            pairs.append({category, true});
    }
    return pairs;
}

// Sets dir to the folder of a category, going through the built-in folder for names in
// builtInCategories. The directory is changed even when a step fails, so it may be used only after
// true.
bool DialogSkinWidgets::categoryDirectory(QDir &dir, const QString &category) const
{
    dir = Skin::skinComponentsDirectory();
    if (builtInCategories.contains(category) && !dir.cd(builtInFolderName()))
        return false;
    return dir.cd(category);
}

QFileInfoList DialogSkinWidgets::widgetFiles(const QString &category) const
{
    return scanCategoryFiles(*this, category, {QStringLiteral("*.bcskc*")});
}

QFileInfoList DialogSkinWidgets::iconFiles(const QString &category) const
{
    QFileInfoList files = scanCategoryFiles(*this, category,
                                            {QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                                             QStringLiteral("*.gif"), QStringLiteral("*.svg")});
    // State pictures match the same filters as main ones. They are dropped here because loadIcon()
    // attaches them to their main picture; otherwise "play_o.png" would show up as a second icon.
    files.removeIf([](const QFileInfo &file) { return isIconStateFile(file.baseName()); });
    return files;
}

QFileInfoList DialogSkinWidgets::lottieFiles(const QString &category) const
{
    return scanCategoryFiles(*this, category, {QStringLiteral("*.json")});
}

// Expects the name without its suffix: "play_o" is recognised, "play_o.png" is not.
bool DialogSkinWidgets::isIconStateFile(const QString &baseName)
{
    return baseName.endsWith(QLatin1String("_o")) || baseName.endsWith(QLatin1String("_a"));
}

// The state pictures must already lie beside the file, as they are looked up only now. The new
// record is held by the icons list as a plain pointer and is deleted by removeIcon() or
// removeCategories(). The views are not told; callers do that after loading.
void DialogSkinWidgets::loadIcon(const QFileInfo &file, const QString &category)
{
    auto *icon = new SkinIcon;
    findIconStateFiles(file, icon->filePath, icon->overFilePath, icon->activeFilePath);
    const QString suffix = file.suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        icon->fileType = 1;
    else if (suffix == QLatin1String("gif"))
        icon->fileType = 2;
    else if (suffix == QLatin1String("svg"))
        icon->fileType = 3;
    else
        icon->fileType = 0;
    icon->category = category;
    icon->builtIn = builtInCategories.contains(category);
    icons.append(icon);
}

void DialogSkinWidgets::loadLottie(const QFileInfo &file, const QString &category)
{
    // info.json describes the category in every category; it is never an animation.
    if (file.fileName() == QLatin1String("info.json"))
        return;
    auto *lottie = new SkinLottie;
    lottie->name = file.fileName();
    lottie->filePath = file.absoluteFilePath();
    lottie->category = category;
    lottie->builtIn = builtInCategories.contains(category);
    lotties.append(lottie);
}

// A category gets an entry only if its info.json can be read and parsed. Valid JSON without a
// "description" text stores an empty string, so an entry may exist and still be empty.
void DialogSkinWidgets::loadCategoryDescription(const QString &category)
{
    QDir dir;
    if (!categoryDirectory(dir, category))
        return;
    QByteArray bytes;
    if (!BcOutsideFile::read(dir.filePath(QStringLiteral("info.json")), BcOutsideFile::ComponentCategory, &bytes))
        return;
    const QJsonDocument json = QJsonDocument::fromJson(bytes);
    if (json.isNull())
        return;
    categoryDescriptions[category] = json.object().value(QLatin1String("description")).toString();
}

// Rebuilds the tag list from the loaded components, so it has to run again after they change. Tags
// keep the order of first appearance without duplicates: {a, b} and {b, c} give a, b, c. Both tag
// widgets receive the same list.
void DialogSkinWidgets::updateKnownTags()
{
    knownTags.clear();
    for (const SkinWidget *widget : std::as_const(widgets)) {
        for (const QString &tag : widget->tags) {
            if (!knownTags.contains(tag))
                knownTags.append(tag);
        }
    }
    infoTags->setAvailableTags(knownTags);
    filterTagsWidget->setAvailableTags(knownTags);
}

// Keeps the order of the categories list and leaves out the built-in names.
QStringList DialogSkinWidgets::userCategories() const
{
    QStringList names;
    for (const QString &name : categories) {
        if (!builtInCategories.contains(name))
            names.append(name);
    }
    return names;
}
