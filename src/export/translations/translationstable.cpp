/*
 * Fills the table from the translations folder and keeps the maps in the project settings node up
 * to date. A new folder or a change in the watched one leads to translationsFolderChanged, which
 * rebuilds the rows and writes the maps to the node. Edits by the user go the other way: editCell
 * and translationNameEdited change the local map and pass a copy in a BcProjectSettings to the
 * controller. projectSettingsChanged then takes the maps back from the node. Row 0 is the project
 * itself; the key in rows, a file name for the other rows, links a row to its entries in the maps.
 */
#include "export/translations/translationstable.h"

#include "common/bclanguageselector.h"
#include "common/boundary/bcoutsidefile.h"
#include "common/edittablelineedit.h"
#include "config/tscconfigobject.h"
#include "export/translations/bctranslationsprocessor.h"
#include "project/bcobjectprojectcontroller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace translationstable {

// Null while the controller, its project or the configuration is absent; the slots return early in
// that case.
TscConfigObjectProjectSettings *settingsNode(const QPointer<BcObjectProjectController> &controller)
{
    if (!controller || !controller->project() || !controller->project()->configuration())
        return nullptr;
    return controller->project()->configuration()->projectsettings;
}

// Stands in for a file name: it is both the text in the File column and the project's key in the
// maps.
QString projectRowKey()
{
    return QCoreApplication::translate("Project Language", "Project");
}

} // namespace translationstable

using translationstable::settingsNode;

TranslationsTable::TranslationsTable(BcObjectProjectController *controller, QWidget *parent)
    : BcEditTable(parent)
    , controller(controller)
    , titleEditor(new EditTableLineEdit(this))
{
    // Rows mirror the files in the folder, so the user can neither add, delete nor move them here.
    showAddRow = false;
    showDeleteButtons = false;
    showHandles = false;
    // The columns must be added in the order of the Column enum, whose values index them.
    addColumn(tr("File"), 100);
    addColumn(tr("Language"), 100);
    addColumn(tr("Title"), 150);
    addColumn(tr("Use in Output"), 120);
    titleEditor->hide();

    connect(titleEditor, &QLineEdit::editingFinished, this, &TranslationsTable::translationNameEdited);
    connect(&folderWatcher, &QFileSystemWatcher::directoryChanged, this,
            &TranslationsTable::translationsFolderChanged);
    connectProject();
    updateHeight();
}

void TranslationsTable::connectProject()
{
    if (!controller || !controller->project())
        return;
    BcObjectProject *project = controller->project().get();
    connect(project, &BcObjectProject::projectSettingsChanged, this, &TranslationsTable::projectSettingsChanged);
    connect(project, &BcObjectProject::translationsFolderCreated, this, &TranslationsTable::setFolder);
    connect(project, &BcObjectProject::objectProjectChanged, this, &TranslationsTable::currentProjectChanged);
}

void TranslationsTable::setFolder(const QString &path)
{
    if (path == folder)
        return;
    const QStringList watched = folderWatcher.directories();
    // QFileSystemWatcher prints a warning when asked to remove an empty list.
    if (!watched.isEmpty())
        folderWatcher.removePaths(watched);
    if (QFileInfo::exists(path)) {
        folderWatcher.addPath(path);
        folder = path;
    }
    translationsFolderChanged();
}

void TranslationsTable::translationsFolderChanged()
{
    TscConfigObjectProjectSettings *node = settingsNode(controller);
    if (!node)
        return;
    const QMap<QString, QVariant> names = node->translationsNames();
    const QMap<QString, QVariant> switches = node->translationsEnabled();
    // enabled is not cleared with the others: the switch of a catalogue that vanished stays in the
    // map and applies again if the file returns.
    rows.clear();
    languages.clear();
    titles.clear();

    const QString projectKey = translationstable::projectRowKey();
    const QString projectLanguage = node->language();
    rows << projectKey;
    languages[projectKey] = projectLanguage;
    enabled[projectKey] = true;
    // A title from the settings wins; the language's display name fills in where there is none.
    titles[projectKey] = names.contains(projectKey) ? names.value(projectKey).toString()
                                                    : languageDisplayName(projectLanguage);

    if (!folder.isEmpty()) {
        const QDir dir(folder);
        const QStringList entries = dir.entryList({QStringLiteral("*.po")}, QDir::Files, QDir::Unsorted);
        for (const QString &name : entries) {
            QByteArray bytes;
            // An unreadable catalogue gets no row, and the others still appear.
            if (!BcOutsideFile::read(dir.filePath(name), BcOutsideFile::Catalogue, &bytes))
                continue;
            const QString content = QString::fromUtf8(bytes);
            const QString language = BcTranslationsProcessor::catalogueLanguage(content, name);
            rows << name;
            languages[name] = language;
            titles[name] = names.contains(name) ? names.value(name).toString() : languageDisplayName(language);
            enabled[name] = switches.contains(name) ? switches.value(name).toBool() : true;
        }
    }

    // Stored directly in the node, unlike edits by the user, which pass through
    // slotModifyProjectSettings.
    node->setTranslationsAvailable(languages);
    node->setTranslationsNames(titles);
    node->setTranslationsEnabled(enabled);
    rowCount = int(rows.size());
    updateHeight();
    update();
}

void TranslationsTable::currentProjectChanged()
{
    TscConfigObjectProjectSettings *node = settingsNode(controller);
    if (!node)
        return;
    setFolder(controller->project()->absolutePath(node->translationsPath(), true));
}

void TranslationsTable::projectSettingsChanged()
{
    TscConfigObjectProjectSettings *node = settingsNode(controller);
    if (!node)
        return;
    titles = node->translationsNames();
    enabled = node->translationsEnabled();
    // The language of row 0 was copied at the last rebuild, so a difference means the project
    // language changed since. The rebuild copies the new one, after which the two agree again.
    if (!rows.isEmpty() && node->language() != languages.value(rows.first()).toString())
        translationsFolderChanged();
    update();
}

// An out-of-range row gives an empty key and so an empty text. The Use column has no text; its
// state comes from cellInt.
QString TranslationsTable::cellText(int row, int column) const
{
    const QString key = rows.value(row);
    switch (column) {
    case FileColumn: return key;
    case LanguageColumn: return languages.value(key).toString();
    case TitleColumn: return titles.value(key).toString();
    default: return QString();
    }
}

int TranslationsTable::cellInt(int row, int column)
{
    if (column != UseColumn)
        return -1;
    return enabled.value(rows.value(row)).toBool() ? 1 : 0;
}

bool TranslationsTable::isCellEditable(int row, int column)
{
    // The project's own language is always part of the output, so its switch is fixed.
    return !(row == 0 && column == UseColumn);
}

void TranslationsTable::editCell(int row, int column)
{
    // Set before the range check, so that after a call with an invalid row translationNameEdited
    // ignores whatever the editor still holds. placeTitleEditor needs it as well.
    editRow = row;
    if (row < 0 || row >= rows.size())
        return;
    const QString key = rows.at(row);
    if (column == TitleColumn) {
        titleEditor->setText(titles.value(key).toString());
        placeTitleEditor();
        titleEditor->setFocus();
        titleEditor->show();
    } else if (column == UseColumn && row > 0 && controller && controller->project()) {
        enabled[key] = !enabled.value(key).toBool();
        auto *settings = new BcProjectSettings(controller->project());
        // The whole map is passed on, not just the changed switch.
        settings->translationsEnabled = enabled;
        controller->slotModifyProjectSettings(settings);
    }
}

void TranslationsTable::translationNameEdited()
{
    if (editRow < 0 || editRow >= rows.size() || !controller || !controller->project())
        return;
    const QString text = titleEditor->text();
    const QString key = rows.at(editRow);
    // editingFinished can come twice for one edit, on Enter and again when the focus leaves; the
    // second time the title already matches and no further change is sent.
    if (titles.value(key).toString() == text)
        return;
    titles[key] = text;
    auto *settings = new BcProjectSettings(controller->project());
    settings->translationsNames = titles;
    controller->slotModifyProjectSettings(settings);
}

// Lays the editor over the title cell of editRow. The header takes the first rowHeight, hence the
// + 1: row 0 starts at rowHeight, row 1 at twice that. Before the first edit editRow is -1 and
// nothing is placed.
void TranslationsTable::placeTitleEditor()
{
    if (columns.size() <= TitleColumn || editRow < 0)
        return;
    const int x = handleWidth + columns[FileColumn]->width + columns[LanguageColumn]->width;
    titleEditor->setGeometry(x, (editRow + 1) * rowHeight, columns[TitleColumn]->width, rowHeight);
}

void TranslationsTable::resizeEvent(QResizeEvent *event)
{
    // The base goes first, so that any change it makes to the column widths is in place when the
    // editor is positioned.
    BcEditTable::resizeEvent(event);
    placeTitleEditor();
}
