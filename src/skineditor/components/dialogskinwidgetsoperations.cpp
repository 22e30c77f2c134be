// The library operations: adding, renaming and removing categories, adding files by
// drop, moving items between categories and deleting them.
#include "skineditor/components/dialogskinwidgets.h"

#include "common/bcmessagebox.h"
#include "skin/skin.h"
#include "skineditor/components/iconsthumbnailview.h"
#include "skineditor/components/lottiesthumbnailview.h"
#include "skineditor/components/widgetscategoriesview.h"
#include "skineditor/components/widgetsthumbnailview.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// The scan creates the folder of this name when it is absent, from a constant of its own with the
// same text. The two must stay equal, or the delete and rename guards here would protect a
// different folder from the one the scan keeps in place.
const QString operationsUserDefined = QStringLiteral("User Defined");

// Copies source into folder under its own name; false when that name is taken.
bool operationsCopyInto(const QString &source, const QDir &folder, QString *target)
{
    *target = folder.absoluteFilePath(QFileInfo(source).fileName());
    // QFile::copy never overwrites, so a file already in the folder survives. The target path is
    // filled in even when the copy fails, so callers may use it only after a true result.
    return QFile::copy(source, *target);
}

} // namespace

// Strips each character that is not an ASCII letter, a digit or white space, so "My-Set!" becomes
// "MySet". The result can be empty or blank; rejecting that is left to
// isValidComponentCategoryName().
QString componentCategoryTitle(const QString &typed)
{
    static const QRegularExpression refused(QStringLiteral("[^a-zA-Z0-9\\d\\s]"));
    QString title = typed;
    return title.remove(refused);
}

// A name is valid when cleaning leaves it unchanged and it is not blank. "Icons 2" passes, while
// "Icons/2" would be cleaned to "Icons2", differs from the input and fails. Separators and dots
// are thereby ruled out, which keeps a valid name a single folder directly below the library.
bool isValidComponentCategoryName(const QString &name)
{
    return !name.trimmed().isEmpty() && componentCategoryTitle(name) == name;
}

void DialogSkinWidgets::notice(const QString &text)
{
    BcMessageBox::ask(QMessageBox::Warning, tr("Warning"), text, QMessageBox::Ok, this);
}

// Only an explicit Yes counts as consent; whatever else the box returns is taken as a refusal.
bool DialogSkinWidgets::question(const QString &text)
{
    return BcMessageBox::ask(QMessageBox::Warning, tr("Warning"), text, QMessageBox::Yes | QMessageBox::No, this,
                             QMessageBox::No)
           == QMessageBox::Yes;
}

// Returns true only when the user agreed and the file was really deleted, so callers may drop
// their record after true and must keep it after false. A file that is already gone also makes
// QFile::remove fail, which shows the error text and leaves the record in place.
bool DialogSkinWidgets::confirmAndDelete(const QString &path, const QString &questionText, const QString &errorText)
{
    if (!question(questionText))
        return false;
    if (!QFile::remove(path)) {
        notice(errorText);
        return false;
    }
    return true;
}

// The gate in front of the operations that change a category's files: it returns the absolute
// folder path, or an empty string when the category is built-in, has no folder or is not a plain
// folder name. Callers treat the empty string as "do nothing". Since the folder must exist at the
// time of the call, ask before renaming or removing it.
QString DialogSkinWidgets::userCategoryFolder(const QString &category) const
{
    if (category.isEmpty() || category.contains(QLatin1Char('/')) || category.contains(QLatin1Char('\\'))
        || category == QLatin1String(".") || category == QLatin1String("..") || builtInCategories.contains(category))
        return QString();
    const QDir library = Skin::skinComponentsDirectory();
    // With the library at /lib, "Mine" resolves to /lib/Mine, whose parent /lib matches. If "Mine"
    // were a link to /other/Mine, the parent would be /other and the name would be refused.
    const QFileInfo folder(library.absoluteFilePath(category));
    // A link or anything else that resolves outside the library is no category folder.
    if (!folder.isDir() || QFileInfo(folder.canonicalFilePath()).absolutePath() != library.canonicalPath())
        return QString();
    return folder.absoluteFilePath();
}

// Creates the folder first and records the category only when that worked, so the list and the
// view gain no entry without a folder. An empty title asks for a generated name; a typed one must
// be unused and valid.
void DialogSkinWidgets::addCategory(const QString &categoryTitle)
{
    QString name;
    if (!categoryTitle.isEmpty()) {
        if (categories.contains(categoryTitle)) {
            notice(tr("This category title is already used!"));
            return;
        }
        if (!isValidComponentCategoryName(categoryTitle)) {
            notice(tr("This is not a valid category title."));
            return;
        }
        name = categoryTitle;
    } else {
        // Takes the first free name: "New Category", then "New Category-1", "New Category-2" and
        // so on. The hyphen would not pass isValidComponentCategoryName(), but that test applies
        // to typed titles only.
        name = QStringLiteral("New Category");
        for (int n = 1; categories.contains(name); ++n)
            name = QStringLiteral("New Category") + QStringLiteral("-%1").arg(n);
    }
    QDir library = Skin::skinComponentsDirectory();
    // mkdir also fails when the folder already exists, so a folder on disk that is not in the
    // categories list ends here with the notice instead of being adopted.
    if (!library.mkdir(name)) {
        notice(tr("Error creating the categories folder in your SkinComponents folder!"));
        return;
    }
    categories.append(name);
    // The second argument is true when the name was generated rather than typed.
    categoriesView->addCategory(name, categoryTitle.isEmpty());
}

void DialogSkinWidgets::addCategory()
{
    addCategory(QString());
}

// Works in stages: refuse, collect, ask once, then delete. One protected name in the selection
// stops the whole request before a file is touched, so a mixed selection is never half deleted for
// that reason.
void DialogSkinWidgets::removeCategories()
{
    for (const QString &name : std::as_const(activeCategories)) {
        if (builtInCategories.contains(name)) {
            notice(tr("You cannot delete any of the built-in categories!"));
            return;
        }
    }
    if (activeCategories.contains(operationsUserDefined)) {
        notice(tr("You cannot delete the 'User Defined' category!"));
        return;
    }
    // Only names that are categories with a folder directly in the library count; a
    // stale or empty name never reaches files elsewhere.
    QStringList removable;
    bool filesGo = false;
    for (const QString &name : std::as_const(activeCategories)) {
        const QString folder = userCategoryFolder(name);
        if (!categories.contains(name) || folder.isEmpty())
            continue;
        removable.append(name);
        // Any file in the folder leads to the question, even a lone info.json. With several
        // categories one non-empty folder is enough, and a single answer covers them all.
        filesGo = filesGo || !QDir(folder).entryList(QDir::Files).isEmpty();
    }
    if (removable.isEmpty())
        return;
    if (filesGo
        && !question(removable.size() == 1
                         ? tr("This will also delete all components inside this category.\nDelete category anyway?")
                         : tr("This will also delete all components inside the selected categories.\nDelete those "
                              "categories anyway?")))
        return;

    for (const QString &name : std::as_const(removable)) {
        QDir folder(userCategoryFolder(name));
        // Library items only: components, icons with their state pictures, animations.
        for (SkinWidget *widget : QList<SkinWidget *>(widgets)) {
            // The conditions run left to right, so the file is deleted only after both its
            // category and its folder have matched. A component whose file lies elsewhere is left
            // alone.
            if (widget->category == name && QFileInfo(widget->filePath).absolutePath() == folder.absolutePath()
                && QFile::remove(widget->filePath)) {
                widgets.removeOne(widget);
                // The active pointer has to be cleared before the delete below, or it would refer
                // to a destroyed object. Icons and animations follow the same order.
                if (activeWidget == widget)
                    setActiveWidget(nullptr);
                delete widget;
            }
        }
        for (SkinIcon *icon : QList<SkinIcon *>(icons)) {
            if (icon->category != name || icon->builtIn)
                continue;
            // An icon can own up to three files. State pictures that do not exist have empty paths
            // and are skipped, and a path outside this folder is not deleted.
            for (const QString &path : {icon->filePath, icon->overFilePath, icon->activeFilePath}) {
                if (!path.isEmpty() && QFileInfo(path).absolutePath() == folder.absolutePath())
                    QFile::remove(path);
            }
            // Unlike a component, the icon's record goes whether or not its files could be
            // deleted.
            icons.removeOne(icon);
            if (activeIcon == icon)
                setActiveIcon(nullptr);
            delete icon;
        }
        for (SkinLottie *lottie : QList<SkinLottie *>(lotties)) {
            if (lottie->category != name || lottie->builtIn)
                continue;
            if (QFileInfo(lottie->filePath).absolutePath() == folder.absolutePath())
                QFile::remove(lottie->filePath);
            lotties.removeOne(lottie);
            if (activeLottie == lottie)
                setActiveLottie(nullptr);
            delete lottie;
        }
        // The description file has to go first, because rmdir removes only empty folders.
        QFile::remove(folder.absoluteFilePath(QStringLiteral("info.json")));
        // A folder that still holds anything of the user's stays.
        Skin::skinComponentsDirectory().rmdir(name);
        categories.removeOne(name);
        categoryDescriptions.remove(name);
    }
    widgetsView->setWidgets(widgets);
    iconsView->setIcons(icons);
    lottiesView->setLotties(lotties);
    // removeActiveCategories() takes no names, so the selection is first narrowed to the
    // categories that were really handled; skipped names must not be part of it.
    categoriesView->setActiveCategories(removable);
    categoriesView->removeActiveCategories();
    // The old selection names categories that are gone, so it falls back to the first built-in
    // category, or to one empty name when there is none.
    setActiveCategories({builtInCategories.isEmpty() ? QString() : builtInCategories.first()});
    updateKnownTags();
}

// Renames the folder on disk first and then brings the list, view, selection, item records and
// description into line. If the disk rename fails, nothing in memory has changed yet. Renaming a
// category to its present name ends at the "already used" notice.
void DialogSkinWidgets::renameCategory(const QString &oldName, const QString &newName)
{
    if (categories.contains(newName)) {
        notice(tr("This category title is already used!"));
        return;
    }
    if (!isValidComponentCategoryName(newName)) {
        notice(tr("This is not a valid category title."));
        return;
    }
    // Fetched before the rename, since afterwards the old folder no longer exists and the lookup
    // would return an empty string. The path is needed again below to recognise the records to
    // change.
    const QString oldFolder = userCategoryFolder(oldName);
    if (oldFolder.isEmpty() || oldName == operationsUserDefined)
        return;
    QDir library = Skin::skinComponentsDirectory();
    if (!library.rename(oldName, newName))
        return;
    const QString newFolder = library.absoluteFilePath(newName);
    // Replaced in place, so the category keeps its position in the list.
    categories[categories.indexOf(oldName)] = newName;
    categoriesView->renameCategory(oldName, newName);
    const int active = int(activeCategories.indexOf(oldName));
    if (active >= 0)
        activeCategories[active] = newName;
    // Every record of the folder follows it, so that no edit or delete reaches a path
    // that is gone.
    const auto repoint = [&](QString &path) {
        // For a rename from Old to New, /lib/Old/a.png becomes /lib/New/a.png. Empty paths, such
        // as an icon without a state picture, and paths in other folders stay as they are.
        if (!path.isEmpty() && QFileInfo(path).absolutePath() == oldFolder)
            path = newFolder + QLatin1Char('/') + QFileInfo(path).fileName();
    };
    for (SkinWidget *widget : std::as_const(widgets)) {
        if (widget->category == oldName) {
            repoint(widget->filePath);
            widget->category = newName;
        }
    }
    for (SkinIcon *icon : std::as_const(icons)) {
        if (icon->category == oldName) {
            repoint(icon->filePath);
            repoint(icon->overFilePath);
            repoint(icon->activeFilePath);
            icon->category = newName;
        }
    }
    for (SkinLottie *lottie : std::as_const(lotties)) {
        if (lottie->category == oldName) {
            repoint(lottie->filePath);
            lottie->category = newName;
        }
    }
    if (categoryDescriptions.contains(oldName))
        categoryDescriptions.insert(newName, categoryDescriptions.take(oldName));
    setActiveCategories(activeCategories);
}

// Looks the path up among components, then icons, then animations, and stops at the first record
// whose filePath equals it exactly. Built-in or read-only items and targets that are not user
// categories are ignored without a message. Files are copied before the original is removed, so a
// failed copy leaves item and record unchanged.
void DialogSkinWidgets::moveWidget(const QString &filename, const QString &category)
{
    const QString target = userCategoryFolder(category);
    if (target.isEmpty())
        return;
    const QDir folder(target);
    for (SkinWidget *widget : std::as_const(widgets)) {
        if (widget->filePath != filename)
            continue;
        if (widget->readOnly)
            return;
        const QFileInfo source(filename);
        QString name = source.fileName();
        // A component whose name is taken gets a number: "dial.bcskc" becomes "dial-1.bcskc", then
        // "dial-2.bcskc". Icons and animations are not renumbered; a taken name makes their copy
        // fail and the item stays where it is.
        for (int n = 1; folder.exists(name); ++n)
            name = QStringLiteral("%1-%2.bcskc").arg(source.baseName()).arg(n);
        const QString path = folder.absoluteFilePath(name);
        if (QFile::copy(filename, path)) {
            QFile::remove(filename);
            widget->filePath = path;
            widget->category = category;
            widgetsView->updateLayout();
        }
        return;
    }
    for (SkinIcon *icon : std::as_const(icons)) {
        if (icon->filePath != filename)
            continue;
        if (icon->builtIn)
            return;
        QString normal;
        QString over;
        QString active;
        // The state pictures are looked up on disk beside the main picture, not taken from the
        // record, and this must happen before that picture is moved.
        findIconStateFiles(QFileInfo(filename), normal, over, active);
        QString copied;
        if (!operationsCopyInto(normal, folder, &copied))
            return;
        QFile::remove(normal);
        icon->filePath = copied;
        icon->category = category;
        // Each state picture moves on its own after the main one. If its copy fails, the file
        // stays in the old folder and the record keeps pointing to it there.
        if (!over.isEmpty() && operationsCopyInto(over, folder, &copied)) {
            QFile::remove(over);
            icon->overFilePath = copied;
        }
        if (!active.isEmpty() && operationsCopyInto(active, folder, &copied)) {
            QFile::remove(active);
            icon->activeFilePath = copied;
        }
        iconsView->updateLayout();
        return;
    }
    for (SkinLottie *lottie : std::as_const(lotties)) {
        if (lottie->filePath != filename)
            continue;
        if (lottie->builtIn)
            return;
        QString copied;
        if (operationsCopyInto(filename, folder, &copied)) {
            QFile::remove(filename);
            lottie->filePath = copied;
            lottie->category = category;
            lottiesView->updateLayout();
        }
        return;
    }
}

// Copies dropped files into the selected category and loads the copies, so the records refer to
// library files and not to the dropped originals. It needs exactly one active category, and a user
// one. Files that cannot be copied, for instance because the name is taken, are skipped and the
// rest still go in.
void DialogSkinWidgets::addWidgets(const QStringList &files)
{
    if (activeCategories.size() != 1)
        return;
    const QString category = activeCategories.first();
    const QString target = userCategoryFolder(category);
    if (target.isEmpty())
        return;
    const QDir folder(target);
    for (const QString &file : files) {
        const QFileInfo info(file);
        const QString suffix = info.suffix().toLower();
        QString copied;
        if (suffix == QLatin1String("bcskc") || suffix == QLatin1String("json")) {
            if (!operationsCopyInto(file, folder, &copied))
                continue;
            if (suffix == QLatin1String("bcskc"))
                loadWidget(QFileInfo(copied), category);
            else
                loadLottie(QFileInfo(copied), category);
            continue;
        }
        // A dropped state picture is not an icon of its own; it comes along when its main picture
        // is handled. Dropping "play_o.png" alone therefore adds nothing.
        if (isIconStateFile(info.baseName()))
            continue;
        QString normal;
        QString over;
        QString active;
        findIconStateFiles(info, normal, over, active);
        if (!operationsCopyInto(normal, folder, &copied))
            continue;
        QString ignored;
        // These copies must be finished before loadIcon(), which finds the state pictures by
        // looking beside the copied main file. A failed one only leaves the icon without that
        // state.
        for (const QString &variant : {over, active}) {
            if (!variant.isEmpty())
                operationsCopyInto(variant, folder, &ignored);
        }
        loadIcon(QFileInfo(copied), category);
    }
    widgetsView->setWidgets(widgets);
    iconsView->setIcons(icons);
    lottiesView->setLotties(lotties);
    updateKnownTags();
}

// Once the file is deleted, the record leaves the list, the view and the active slot before the
// object is destroyed, so none of them is left with a dangling pointer. The passed pointer is
// invalid after a successful call.
void DialogSkinWidgets::removeWidget(SkinWidget *widget)
{
    if (!widget || widget->readOnly)
        return;
    if (!confirmAndDelete(widget->filePath, tr("Do you really want to delete the component '%1'?").arg(widget->title),
                          tr("Error deleting the component '%1'!").arg(widget->title)))
        return;
    widgets.removeOne(widget);
    widgetsView->setWidgets(widgets);
    if (activeWidget == widget)
        setActiveWidget(nullptr);
    delete widget;
}

void DialogSkinWidgets::removeIcon(SkinIcon *icon)
{
    // Built-in icons stay, whichever way the request came.
    if (!icon || icon->builtIn)
        return;
    // Kept as a separate string for both messages, as the icon record has no title to show.
    const QString name = QFileInfo(icon->filePath).fileName();
    if (!confirmAndDelete(icon->filePath, tr("Do you really want to delete the icon '%1'?").arg(name),
                          tr("Error deleting the icon '%1'!").arg(name)))
        return;
    icons.removeOne(icon);
    iconsView->setIcons(icons);
    // The state pictures go only after the main file was deleted; a refusal or an error leaves all
    // three in place. Their own delete results are not checked.
    for (const QString &path : {icon->overFilePath, icon->activeFilePath}) {
        if (!path.isEmpty())
            QFile::remove(path);
    }
    if (activeIcon == icon)
        setActiveIcon(nullptr);
    delete icon;
}

// Same sequence as for an icon, but with a single file to delete.
void DialogSkinWidgets::removeLottie(SkinLottie *lottie)
{
    if (!lottie || lottie->builtIn)
        return;
    const QString name = QFileInfo(lottie->filePath).fileName();
    if (!confirmAndDelete(lottie->filePath, tr("Do you really want to delete the lottie file '%1'?").arg(name),
                          tr("Error deleting the lottie file '%1'!").arg(name)))
        return;
    lotties.removeOne(lottie);
    lottiesView->setLotties(lotties);
    if (activeLottie == lottie)
        setActiveLottie(nullptr);
    delete lottie;
}
