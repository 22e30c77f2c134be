/*
 * Collects the images, hotspot files, skins and output assets of a project that are not on disk,
 * lists them in a table and rewrites the project's references as the user finds them.
 * findMissingFiles builds the list of entries, exec shows it, and a double click runs
 * locateInputFile, which asks for one place, offers to take other missing files from the same
 * folder and passes each to relocate. Table rows and list entries share their index, so the table
 * is refilled after each round. Project and controller are held weakly and locked again where they
 * are needed.
 */
#include "project/dialogrelocatefiles.h"

#include "config/tscconfigobjectoutput.h"

#include "common/bcfileeditrules.h"
#include "common/bcvideofile.h"
#include "config/tscconfigobject.h"
#include "image/bcimagereaderwriter.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectprojectcontroller.h"
#include "project/bcprojectmessagesink.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpacerItem>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dialogrelocatefiles {

// The linkType values of a hotspot that askForNewPlace tells apart when it picks a file filter;
// other values get the video filter.
enum LinkType { LinkImage = 2, LinkPdf = 5 };

// Backslashes are turned first because QFileInfo splits at them only on Windows: a stored
// "pics\a.jpg" gives "a.jpg" on each platform.
QString fileNamePart(const QString &path)
{
    return QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
}

} // namespace dialogrelocatefiles

using namespace dialogrelocatefiles;

DialogRelocateFiles::DialogRelocateFiles(const std::shared_ptr<BcObjectProjectController> &controller,
                                         const BcObjectProjectSPtr &project, QWidget *parent)
    : QDialog(parent)
    , m_controller(controller)
    , m_project(project)
{
    setWindowTitle(tr("Locate Missing Files"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    layout->addSpacing(10);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);

    QFont hintFont = font();
    hintFont.setPointSize(10);
    auto *intro = new QLabel(tr("One or more files could not be found:"), this);
    intro->setFont(hintFont);
    grid->addWidget(intro, 0, 1);
    grid->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Minimum), 1, 0);
    grid->addWidget(new QLabel(tr("Missing Files:"), this), 2, 0, Qt::AlignTop);
    m_table = new QTableWidget(0, 2, this);
    m_table->setHorizontalHeaderLabels({tr("File Type"), tr("File")});
    m_table->setColumnWidth(0, 150);
    m_table->setColumnWidth(1, 350);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setMinimumWidth(650);
    grid->addWidget(m_table, 2, 1);
    grid->addItem(new QSpacerItem(5, 5, QSizePolicy::Minimum, QSizePolicy::Minimum), 3, 0);
    auto *hint = new QLabel(tr("Double-click a file to set the new file location."), this);
    hint->setFont(hintFont);
    grid->addWidget(hint, 4, 1);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &DialogRelocateFiles::locateInputFile);

    // The keys are the MissingFile::Kind values. findMissingFiles produces only 0, 7, 8, 18, 20
    // and 21; the other labels can still be read through kindLabel.
    m_labels = {
        {0, tr("Input Image")},
        {1, tr("Input Image Cube Face")},
        {2, tr("Video Panorama")},
        {3, tr("Video Panorama Alternative File")},
        {4, tr("Background Sound")},
        {5, tr("Background Sound Alternative File")},
        {6, tr("Patch File")},
        {7, tr("Point Hotspot Media File")},
        {8, tr("Point Hotspot Custom Image")},
        {9, tr("Pinned Sound File")},
        {10, tr("Pinned Sound Alternative File")},
        {11, tr("Pinned Image File")},
        {12, tr("Pinned Image Alternative File")},
        {13, tr("Pinned Video File")},
        {14, tr("Pinned Video Alternative File")},
        {15, tr("Pinned Video Preview File")},
        {16, tr("Pinned Video Mask File")},
        {17, tr("Floor Plan File")},
        {18, tr("Skin File")},
        {19, tr("VR Skin File")},
        {20, tr("Output Asset File")},
        {21, tr("Output Asset Folder")},
        {22, tr("Project Background Sound")},
    };
}

// The entries are plain pointers without a parent, so those not yet relocated are freed here.
DialogRelocateFiles::~DialogRelocateFiles()
{
    qDeleteAll(m_missingFiles);
}

bool DialogRelocateFiles::fileExists(const QString &path) const
{
    const QString normalized = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (normalized.contains(QLatin1Char('$')) || normalized.contains(QLatin1String("://")))
        return true;
    // Without the project a relative path cannot be resolved, so once the project is gone a path
    // that passed the test above counts as not existing.
    const BcObjectProjectSPtr project = m_project.lock();
    return project && QFileInfo::exists(project->absolutePath(normalized, true));
}

void DialogRelocateFiles::addMissingFile(int type, const QString &fileName, const BcObjectImageSPtr &image,
                                         const BcObjectElementSPtr &element)
{
    auto *entry = new MissingFile;
    entry->type = type;
    entry->fileName = fileName;
    entry->image = image;
    entry->element = element;
    // From here the list owns the entry; it is freed by removeMissingFile or by the destructor.
    m_missingFiles << entry;
}

// Entries are added to the list without clearing it, so one call per dialog keeps them from
// repeating. A file used in two places gets an entry for each use.
bool DialogRelocateFiles::findMissingFiles()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return false;
    for (const BcObjectImageSPtr &image : std::as_const(project->images)) {
        if (image && !image->fileName.isEmpty() && !fileExists(image->fileName))
            addMissingFile(MissingFile::InputImage, image->fileName, image);
    }
    for (const BcObjectElementSPtr &element : std::as_const(project->elements)) {
        // The cast also yields null for a null element, so other kinds and empty slots are skipped
        // together.
        const auto hotspot = std::dynamic_pointer_cast<BcObjectElementPointHotspot>(element);
        if (!hotspot)
            continue;
        // The url is tested only when the hotspot links to a media file. One hotspot can add two
        // entries, one for its url and one for its custom image.
        if (hotspot->linksToMediaFile() && !hotspot->url.isEmpty() && !fileExists(hotspot->url))
            addMissingFile(MissingFile::PointHotspotMediaFile, hotspot->url, {}, element);
        if (!hotspot->customImagePath.isEmpty() && !fileExists(hotspot->customImagePath))
            addMissingFile(MissingFile::PointHotspotCustomImage, hotspot->customImagePath, {}, element);
    }
    // Skins and assets are tested as stored, placeholders and all.
    for (TscConfigObjectOutputHtmlCss *output : project->htmlOutputs()) {
        const QString skin = output->skinFile();
        if (!skin.isEmpty() && !QFileInfo::exists(project->skinFilePath(skin, false)))
            addMissingFile(MissingFile::SkinFile, skin);
        const QStringList assets = output->assets();
        for (const QString &asset : assets) {
            const QString absolute = project->absolutePath(asset, true);
            if (QFileInfo::exists(absolute))
                continue;
            // Nothing is on disk to tell a file from a folder, so the name decides:
            // "media/logo.png" has a dot and is taken as a file, "media/icons" as a folder. The
            // kind later selects the file or the folder dialog.
            addMissingFile(QFileInfo(absolute).fileName().contains(QLatin1Char('.')) ? MissingFile::OutputAssetFile
                                                                                     : MissingFile::OutputAssetFolder,
                           asset);
        }
    }
    return !m_missingFiles.isEmpty();
}

// Shows what findMissingFiles collected earlier and does not search itself, so the search has to
// come first.
int DialogRelocateFiles::exec()
{
    fillTable();
    return QDialog::exec();
}

void DialogRelocateFiles::fillTable()
{
    // Row n must show entry n, because locateInputFile uses the clicked row as an index into the
    // list.
    m_table->setRowCount(int(m_missingFiles.size()));
    for (int row = 0; row < m_missingFiles.size(); ++row) {
        const MissingFile *entry = m_missingFiles.at(row);
        for (int column = 0; column < 2; ++column) {
            auto *item = new QTableWidgetItem(column == 0 ? m_labels.value(entry->type) : entry->fileName);
            // Enabled alone leaves the cell neither editable nor selectable, so a double click
            // opens no editor but still raises the signal that starts the search.
            item->setFlags(Qt::ItemIsEnabled);
            m_table->setItem(row, column, item);
        }
    }
    // After the last entry is relocated this closes the dialog by itself.
    if (m_missingFiles.isEmpty())
        accept();
}

void DialogRelocateFiles::removeMissingFile(MissingFile *entry)
{
    // Deletes only what was really in the list, so an entry the list does not hold is left alone.
    if (m_missingFiles.removeOne(entry))
        delete entry;
}

// Returns the chosen path, which locateInputFile takes as a cancelled choice when it is empty.
// Starts in the folder of the old path if that still exists, otherwise in the project's base
// folder.
QString DialogRelocateFiles::askForNewPlace(const MissingFile &entry, const BcObjectProjectSPtr &project)
{
    QString start = QFileInfo(entry.fileName).absolutePath();
    if (!QFileInfo::exists(start))
        start = project->baseFolder(true);
    // The old name is kept in the start path: for "/old/a.jpg" with "/old" gone and a base folder
    // "/proj" it becomes "/proj/a.jpg".
    start = QDir(start).filePath(fileNamePart(entry.fileName));

    // A folder needs its own dialog and no filter, so it leaves before the filter is chosen.
    if (entry.type == MissingFile::OutputAssetFolder)
        return BcFileEditRules::askForFolder(this, tr("Find Folder"), start);
    QString filter;
    switch (entry.type) {
    case MissingFile::InputImage:
        filter = imageFileDialogFilter(false);
        break;
    case MissingFile::PointHotspotMediaFile: {
        const auto hotspot = std::dynamic_pointer_cast<BcObjectElementHotspot>(entry.element);
        // A link type of 0 stands in when the element is no hotspot, which ends in the video
        // filter below.
        const int linkType = hotspot ? hotspot->linkType : 0;
        filter = linkType == LinkImage ? imageFileDialogFilter(true)
               : linkType == LinkPdf   ? QStringLiteral("*.pdf")
                                       : videoFileFilter();
        break;
    }
    case MissingFile::PointHotspotCustomImage:
        filter = imageFileDialogFilterWithSvg();
        break;
    case MissingFile::OutputAssetFile:
        filter = QStringLiteral("*.*");
        break;
    default:
        break;
    }
    return BcFileEditRules::askForFile(this, tr("Find File"), start, filter, true);
}

void DialogRelocateFiles::locateInputFile(int row, int column)
{
    Q_UNUSED(column)
    const BcObjectProjectSPtr project = m_project.lock();
    const std::shared_ptr<BcObjectProjectController> controller = m_controller.lock();
    // The dialog does not keep project or controller alive, so either may be gone by the time of
    // the click.
    if (!project || !controller || row < 0 || row >= m_missingFiles.size())
        return;
    MissingFile *chosen = m_missingFiles.at(row);
    const QString answer = askForNewPlace(*chosen, project);
    if (answer.isEmpty())
        return;

    // For a file this is the folder it lies in. For a chosen folder such as "/new/assets" it is
    // the parent "/new", so the other entries are looked for beside it.
    const QDir folder = QFileInfo(answer).absoluteDir();
    QList<MissingFile *> batch;
    for (MissingFile *entry : std::as_const(m_missingFiles)) {
        // Only the bare name is compared with the folder: a missing "pics/b.jpg" matches
        // "/new/b.jpg" when the answer was "/new/a.jpg". That is why the user is asked before
        // these are taken over.
        if (entry != chosen && QFileInfo::exists(folder.filePath(fileNamePart(entry->fileName))))
            batch << entry;
    }
    if (!batch.isEmpty()) {
        const auto answerMore = BcProjectMessageSink::instance().question(
            this, tr("More Files Found"),
            tr("%1 other missing file(s) have been found at the given directory.\n"
               "Do you want to use the same directory for these files?")
                .arg(batch.size()));
        // Declining drops only the extra files; the chosen one is still relocated.
        if (answerMore != BcProjectMessageSink::Yes)
            batch.clear();
    }
    // The chosen entry goes last because relocate deletes each entry it handles, and the loop
    // below still compares against this pointer.
    batch << chosen;

    controller->slotBeginUndoMacro(batch.size() == 1 ? tr("Relocate file") : tr("Relocate files"));
    // Walks the separate batch list, since relocate removes entries from m_missingFiles during the
    // loop.
    for (MissingFile *entry : std::as_const(batch)) {
        // The chosen file may have been given a new name, so its answer is used as it is; the
        // others keep their old names in the new folder.
        const QString newPlace = entry == chosen ? answer : folder.filePath(fileNamePart(entry->fileName));
        // An untitled project has no folder of its own to be relative to: its names stay
        // as chosen, as with any image added to it.
        relocate(entry, project->fileName().isEmpty() ? newPlace : project->relativeOrUrlPath(newPlace), *controller,
                 project);
    }
    controller->slotEndUndoMacro();
    fillTable();
    raise();
}

// Changes the project through the controller so that the step can be undone, then drops the entry.
// The entry is deleted at the end, so callers must not use it afterwards.
void DialogRelocateFiles::relocate(MissingFile *entry, const QString &newPath, BcObjectProjectController &controller,
                                   const BcObjectProjectSPtr &project)
{
    switch (entry->type) {
    case MissingFile::InputImage:
        controller.slotReplaceInputImage(entry->image, newPath);
        // The replacement comes first, so the refresh of the shown image and the thumbnails works
        // on the new file name.
        if (project->isCurrentImage(entry->image))
            emit project->updateImage(true);
        project->updateThumbnails();
        break;
    case MissingFile::PointHotspotMediaFile:
    case MissingFile::PointHotspotCustomImage:
        if (const auto hotspot = std::dynamic_pointer_cast<BcObjectElementPointHotspot>(entry->element)) {
            // The copy keeps the old state for undo; the live hotspot takes the new path.
            const BcObjectElementSPtr before = hotspot->clone();
            int property = ElementUrl;
            if (entry->type == MissingFile::PointHotspotMediaFile) {
                hotspot->url = newPath;
            } else {
                hotspot->customImagePath = newPath;
                // The held picture belonged to the old path, so it is emptied along with the path
                // change.
                hotspot->customImage = QImage();
                property = ElementCustomImage;
            }
            controller.slotModifyObjectElement(QString(), before, hotspot, property);
        }
        break;
    case MissingFile::SkinFile: {
        QString skin = project->absolutePath(newPath, true);
        const QString base = project->baseFolder(true);
        // A skin inside the project folder is stored with the "$d/" placeholder instead of the
        // folder. A base of one or two characters is left out: on "/" each absolute Unix path
        // would match.
        if (base.size() > 2 && skin.startsWith(base))
            skin = QStringLiteral("$d/") + skin.mid(base.size());
        for (TscConfigObjectOutputHtmlCss *output : project->htmlOutputs()) {
            // Each output with exactly this stored name is changed at once. If a second entry
            // exists for the same skin, it then finds no match and is merely removed.
            if (output->skinFile() != entry->fileName)
                continue;
            // The live output stays untouched; the new value is set on a detached copy, and the
            // controller receives both.
            TscConfigObjectOutputHtmlCss *copy = static_cast<TscConfigObjectOutputHtmlCss *>(detachedOutputCopy(output));
            copy->setSkinFile(skin);
            controller.slotModifyOutput(output, copy, OutputSkin, QString());
        }
        break;
    }
    case MissingFile::OutputAssetFile:
    case MissingFile::OutputAssetFolder:
        for (TscConfigObjectOutputHtmlCss *output : project->htmlOutputs()) {
            QStringList assets = output->assets();
            // Replaces one occurrence per output and keeps its position in the list; outputs
            // without this asset get no undo step.
            const qsizetype at = assets.indexOf(entry->fileName);
            if (at < 0)
                continue;
            assets[at] = newPath;
            TscConfigObjectOutputHtmlCss *copy = static_cast<TscConfigObjectOutputHtmlCss *>(detachedOutputCopy(output));
            copy->setAssets(assets);
            controller.slotModifyOutput(output, copy, OutputAssets, QString());
        }
        break;
    default:
        break;
    }
    // Must stay last, because the cases above still compare against entry->fileName.
    removeMissingFile(entry);
}
