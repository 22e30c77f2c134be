/*
 * Writes the images of a project to new files named by a pattern and can make a second project
 * that uses them. accept() drives the work: targets() settles and checks the output paths before
 * anything is written, then each image is processed and saved, and createProject() comes last. The
 * open project is held weakly, so the methods lock it before use. newProjectFileName() serves both
 * the overwrite check and the saving, so both judge the same path.
 */
#include "docks/dialogobjectconvert.h"

#include "common/bcappsettings.h"
#include "common/boundary/bccontainedpath.h"
#include "common/bcmessagebox.h"
#include "common/bcfilelineedit.h"
#include "common/bcprogressdialog.h"
#include "common/bcprogresswidget.h"
#include "config/bcenumerationtables.h"
#include "config/bcpolygontext.h"
#include "config/tscconfigobject.h"
#include "docks/sequencepatternpreview.h"
#include "image/bcimage.h"
#include "image/bcimagereaderwriter.h"
#include "project/bcelementconfig.h"
#include "project/bcimagenamepattern.h"
#include "project/bcobjectelementhotspot.h"
#include "project/bcobjectimage.h"
#include "project/bcobjectrecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QUrl>

namespace {

// Suffixes are put in lower case before duplicates are removed, so JPG and jpg become one entry.
// The sort fixes the order in the combo box, and with it the format that is chosen when the saved
// default is not in the list.
QStringList convertSuffixes()
{
    QStringList suffixes = jpegSuffixes() + tiffSuffixes() + pngSuffixes() + psdSuffixes();
    for (QString &suffix : suffixes)
        suffix = suffix.toLower();
    suffixes.removeDuplicates();
    suffixes.sort(Qt::CaseSensitive);
    return suffixes;
}

// Gives paths one absolute form so that they can be compared as set keys. It also works for files
// that do not exist yet, for which a canonical path would be empty.
QString fileKey(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

// The order of the wiring matters: the format signal is connected after the pattern is set and
// before the combo box is filled, so choosing a format also corrects the extension and the quality
// controls. With a null project the pattern, directory and name stay empty and the preview keeps
// its dash.
DialogObjectConvert::DialogObjectConvert(const BcObjectProjectSPtr &project, QWidget *parent)
    : BcDialog(parent)
    , m_project(project)
{
    setWindowTitle(tr("Convert Input"));
    setMinimumWidth(500);
    const QString defaultFormat = BcAppSettings::convertFormat.value();

    auto *layout = new QVBoxLayout(this);
    auto *convertBox = new QGroupBox(tr("Convert"), this);
    auto *grid = new QGridLayout(convertBox);

    grid->addWidget(new QLabel(tr("Format:"), convertBox), 0, 0);
    m_format = new QComboBox(convertBox);
    auto *formatRow = new QHBoxLayout;
    formatRow->addWidget(m_format);
    formatRow->addStretch();
    grid->addLayout(formatRow, 0, 1);

    auto *qualityLabel = new QLabel(tr("Image Quality:"), convertBox);
    grid->addWidget(qualityLabel, 1, 0);
    const QString qualityTip = tr("Compression factor (applies to JPEG only)");
    m_quality = new QSpinBox(convertBox);
    m_quality->setRange(1, 100);
    m_quality->setToolTip(qualityTip);
    auto *low = new QLabel(tr("low"), convertBox);
    m_qualitySlider = new QSlider(Qt::Horizontal, convertBox);
    m_qualitySlider->setRange(1, 100);
    m_qualitySlider->setPageStep(10);
    m_qualitySlider->setToolTip(qualityTip);
    auto *high = new QLabel(tr("high"), convertBox);
    auto *qualityRow = new QHBoxLayout;
    qualityRow->addWidget(m_quality);
    qualityRow->addWidget(low);
    qualityRow->addWidget(m_qualitySlider);
    qualityRow->addWidget(high);
    qualityRow->addStretch();
    grid->addLayout(qualityRow, 1, 1);
    // The labels are listed with the controls so that outputFormatChanged() can enable or disable
    // the whole row at once.
    m_qualityWidgets = {qualityLabel, m_quality, low, m_qualitySlider, high};
    // The two connections do not loop, because setting a value that is already set emits nothing.
    // Both ranges are 1 to 100, so neither side clamps what the other sends.
    connect(m_qualitySlider, &QSlider::valueChanged, m_quality, &QSpinBox::setValue);
    connect(m_quality, &QSpinBox::valueChanged, m_qualitySlider, &QSlider::setValue);
    // Set after the connections, so the slider follows. The spin box clamps a saved value outside
    // its range, and for 1, where no signal comes, both already stand at their minimum.
    m_quality->setValue(BcAppSettings::convertQuality.value());

    grid->addWidget(new QLabel(tr("Pattern:"), convertBox), 2, 0);
    m_pattern = new QLineEdit(convertBox);
    grid->addWidget(m_pattern, 2, 1);
    m_preview = new QLabel(QStringLiteral("-"), convertBox);
    m_preview->setTextFormat(Qt::RichText);
    m_preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_preview->setWordWrap(true);
    grid->addWidget(m_preview, 3, 1);

    grid->addWidget(new QLabel(tr("Image Directory:"), convertBox), 4, 0);
    m_directory = new BcFileLineEdit;
    m_directory->setParent(convertBox);
    m_directory->directoryMode = true;
    m_directory->dialogCaption = tr("Select Image Directory");
    m_directory->openButton->setParent(convertBox);
    m_directory->openButton->setText(tr("Choose..."));
    auto *directoryRow = new QHBoxLayout;
    directoryRow->addWidget(m_directory);
    directoryRow->addWidget(m_directory->openButton);
    grid->addLayout(directoryRow, 4, 1);
    layout->addWidget(convertBox);

    auto *projectBox = new QGroupBox(tr("Project"), this);
    auto *projectGrid = new QGridLayout(projectBox);
    projectGrid->addWidget(new QLabel(tr("Create Project:"), projectBox), 0, 0);
    m_createProject = new QCheckBox(projectBox);
    projectGrid->addWidget(m_createProject, 0, 1);
    m_projectNameLabel = new QLabel(tr("Project Name:"), projectBox);
    projectGrid->addWidget(m_projectNameLabel, 1, 0);
    m_projectName = new QLineEdit(projectBox);
    projectGrid->addWidget(m_projectName, 1, 1);
    m_openLabel = new QLabel(tr("Open new project after export:"), projectBox);
    projectGrid->addWidget(m_openLabel, 2, 0);
    m_openProject = new QCheckBox(projectBox);
    projectGrid->addWidget(m_openProject, 2, 1);
    layout->addWidget(projectBox);
    // The check box starts unchecked and its signal is connected further down, so the dependent
    // fields have to be disabled by hand here.
    createProjectChanged(Qt::Unchecked);

    layout->addStretch();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);

    if (project) {
        // The pattern keeps the form users know for a single row and state; larger grids
        // get "_" between the numbers and the animation, so no two cells share a name.
        QString pattern = QStringLiteral("'image_'+ (column) ");
        if (project->rowCount() > 1)
            pattern += QStringLiteral("+ '_' + (row) ");
        if (project->stateCount() > 1)
            pattern += QStringLiteral(" + '_' + (state) ");
        if (project->animationCount() > 1)
            pattern += QStringLiteral(" + '_' + (anim) ");
        // For two or more rows, one state, one animation and png the text is now 'image_'+
        // (column) + '_' + (row) + '.png'.
        pattern += QLatin1String("+ '.") + defaultFormat + QLatin1String("'");
        m_pattern->setText(pattern);
        m_directory->setText(QDir::toNativeSeparators(project->baseFolder(true)));
        m_projectName->setText(project->projectName(false) + QStringLiteral(" - ") + tr("converted"));
    }

    // Connected before the box is filled: the first addItem() makes entry 0 current and so runs
    // outputFormatChanged(), which puts that entry's extension into the pattern. Choosing the
    // saved format below replaces it again.
    connect(m_format, &QComboBox::currentIndexChanged, this, &DialogObjectConvert::outputFormatChanged);
    for (const QString &suffix : convertSuffixes())
        m_format->addItem(tr("%1 (.%2)").arg(imageFormatName(suffix), suffix), suffix);
    // findData() gives -1 for a format that is not listed, and 0 is current already, so only a
    // higher index needs setting. In the -1 case the first entry stays chosen and the pattern
    // carries its extension.
    const int chosen = m_format->findData(defaultFormat);
    if (chosen > 0)
        m_format->setCurrentIndex(chosen);

    // editingFinished comes on Return or when the field loses focus, so a half-typed pattern is
    // not evaluated at each key.
    connect(m_pattern, &QLineEdit::editingFinished, this, &DialogObjectConvert::updateSequenceLabel);
    connect(m_preview, &QLabel::linkActivated, this, &DialogObjectConvert::linkActivated);
    connect(m_directory, &QLineEdit::editingFinished, this, [this] {
        raise();
        activateWindow();
    });
    connect(m_createProject, &QCheckBox::stateChanged, this, &DialogObjectConvert::createProjectChanged);
    connect(buttons, &QDialogButtonBox::accepted, this, &DialogObjectConvert::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DialogObjectConvert::reject);
    updateSequenceLabel();
}

DialogObjectConvert::~DialogObjectConvert() = default;

void DialogObjectConvert::outputFormatChanged(int index)
{
    const QString suffix = m_format->itemData(index).toString();
    QString pattern = m_pattern->text();
    // Only the final extension changes: other text that happens to match stays.
    const int dot = pattern.lastIndexOf(QLatin1Char('.'));
    const int quote = pattern.lastIndexOf(QLatin1Char('\''));
    // Replaces what stands between the last dot and the last quote. In 'i.jpg' the dot is at 2 and
    // the quote at 6, so the 3 characters from position 3 give way to the new suffix. A pattern
    // with no quote after its last dot, or with no dot, is left alone.
    if (dot >= 0 && quote > dot)
        pattern.replace(dot + 1, quote - dot - 1, suffix);
    m_pattern->setText(pattern);
    // A plain comparison is enough, since convertSuffixes() has put the suffixes in lower case.
    const bool jpeg = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
    for (QWidget *widget : std::as_const(m_qualityWidgets))
        widget->setEnabled(jpeg);
    updateSequenceLabel();
}

void DialogObjectConvert::updateSequenceLabel()
{
    const BcObjectProjectSPtr project = m_project.lock();
    // Once the project is gone the last preview stays on show.
    if (!project)
        return;
    m_preview->setText(sequencePatternPreview(m_pattern->text(), project->columnCount(), project->rowCount(),
                                              project->stateCount(), project->configuration()));
}

void DialogObjectConvert::linkActivated(const QString &link)
{
    // QLabel leaves links to this slot because its openExternalLinks property is off by default.
    QDesktopServices::openUrl(QUrl(link));
}

void DialogObjectConvert::createProjectChanged(int state)
{
    const bool on = state == Qt::Checked;
    // The casts give the braced list one element type, which the range loop needs to deduce it.
    for (QWidget *widget : {static_cast<QWidget *>(m_projectNameLabel), static_cast<QWidget *>(m_projectName),
                            static_cast<QWidget *>(m_openLabel), static_cast<QWidget *>(m_openProject)})
        widget->setEnabled(on);
}

// Stores only the format and quality. The constructor reads them, so they show up the next time
// the dialog is made.
void DialogObjectConvert::saveAsDefault()
{
    BcAppSettings::convertFormat.setValue(m_format->currentData().toString());
    BcAppSettings::convertQuality.setValue(m_quality->value());
}

void DialogObjectConvert::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(tr("Save format as default"), this, &DialogObjectConvert::saveAsDefault);
    menu.exec(event->globalPos());
}

// Pairs each image that has a file name with its output path and writes nothing. The first problem
// sets *error and gives an empty list. The list is also empty without an error when the project is
// gone or no image has a file, so callers must test the error text, which has to be empty on
// entry, and not the list.
QList<DialogObjectConvert::Target> DialogObjectConvert::targets(QString *error) const
{
    QList<Target> list;
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return list;
    const QString folder = QDir::fromNativeSeparators(m_directory->text());
    const QString pattern = m_pattern->text();
    const int columns = project->columnCount();
    const int rows = project->rowCount();
    const int states = project->stateCount();
    const int anims = project->animationCount();
    // Collected from the whole image list before any output is checked, so a name that belongs to
    // the input of a later image is refused too, not just the image's own file.
    QSet<QString> inputs;
    for (const BcObjectImageSPtr &image : std::as_const(project->images)) {
        if (image && !image->fileName.isEmpty())
            inputs.insert(fileKey(project->absolutePath(image->fileName, true)));
    }
    QSet<QString> taken;
    BcImageNamePatternEvaluator evaluator(pattern, columns, rows, states, anims, project->configuration());
    // Columns run fastest, then rows, states and animations; accept() writes the files in this
    // order.
    for (int a = 0; a < anims; ++a) {
        for (int s = 0; s < states; ++s) {
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c) {
                    const BcObjectImageSPtr image = project->image(c, r, s, a);
                    // Cells without an image file are passed over and reserve no name, so gaps in
                    // the grid cause no clash.
                    if (!image || image->fileName.isEmpty())
                        continue;
                    const QString name = evaluator.name(c, r, s, a);
                    QString reason;
                    const QString path = containedPath(QDir(folder).absolutePath(), name, &reason);
                    // An empty path means that the name was refused, so the whole conversion stops
                    // here with nothing written.
                    if (path.isEmpty()) {
                        *error = tr("The file name '%1' does not lie inside the image directory.").arg(name);
                        return {};
                    }
                    const QString key = fileKey(path);
                    if (inputs.contains(key)) {
                        *error = tr("The file '%1' is an input image and would be overwritten.")
                                     .arg(QDir::toNativeSeparators(path));
                        return {};
                    }
                    // With two columns and the pattern 'image.png', column 0 takes the name and
                    // column 1 is refused here. Without this test the second image would replace
                    // the first on disk.
                    if (taken.contains(key)) {
                        *error = tr("The pattern gives the file name '%1' to more than one image.")
                                     .arg(QDir::toNativeSeparators(path));
                        return {};
                    }
                    taken.insert(key);
                    list.append({image, path});
                }
            }
        }
    }
    return list;
}

// Adds the extension unless it is there in any case: shoe becomes shoe.tscr, shoe.TSCR stays. A
// relative name is placed in the image directory, while an absolute one keeps its own location, as
// QDir::absoluteFilePath() returns it unchanged.
QString DialogObjectConvert::newProjectFileName() const
{
    QString name = m_projectName->text();
    if (!name.endsWith(QStringLiteral(".tscr"), Qt::CaseInsensitive))
        name += QStringLiteral(".tscr");
    return QDir::cleanPath(QDir(QDir::fromNativeSeparators(m_directory->text())).absoluteFilePath(name));
}

// Builds the new project from the document text of the open one, so changes go to the copy and the
// open project is only read. The converted files must exist by then, since the copy finds its
// images through the pattern. The result is true only after the copy has been saved.
bool DialogObjectConvert::createProject(QString *error)
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project || !project->configuration())
        return false;
    auto copy = std::make_shared<BcObjectProject>();
    // Relative paths of the copy resolve as they did in the original until it is saved
    // under its own name, which rebases them.
    copy->setFileName(project->fileName());
    copy->setBaseFolder(project->baseFolder(false));
    copy->setDocumentText(project->documentText());
    TscConfigObject *config = copy->configuration();
    if (!config)
        return false;
    config->setBasePath(QDir::fromNativeSeparators(m_directory->text()));
    // The same text that named the converted files in targets(), so the copy looks for the names
    // that were written.
    config->input->setSequencePattern(m_pattern->text());
    config->input->setInputType(3);
    // The list is copied before removeAll() empties the original, because the items are still
    // needed for the deletion below.
    const QList<TscConfigObjectInputImage *> oldImages = config->input->images->images;
    config->input->images->removeAll();
    qDeleteAll(oldImages);
    // The converted files carry the processing already.
    QDomNode root = config->node();
    const QDomElement processing = root.firstChildElement(QStringLiteral("imageprocessing"));
    if (!processing.isNull())
        root.removeChild(processing);

    // The hotspots follow the pixels: the crop origin and each image's offset are gone.
    QPoint cropOrigin;
    BcObjectCrop crop;
    // Read from the open project and not from the copy, whose image processing has just been
    // removed.
    crop.readFrom(*project->configuration());
    // With the crop switched off the origin stays at (0, 0) and the subtraction below moves
    // nothing.
    if (crop.enabled)
        cropOrigin = QPoint(crop.x, crop.y);
    // Each hotspot is moved in its stored form and read back from it.
    BcElementConfig items;
    for (const BcObjectElementSPtr &element : std::as_const(copy->elements)) {
        // The cast relies on isHotspot(); null entries and other kinds of element end up as null
        // and are skipped.
        auto *hotspotElement = element && element->isHotspot() ? static_cast<BcObjectElementHotspot *>(element.get()) : nullptr;
        if (!hotspotElement)
            continue;
        TscConfigObjectHotspotItem *hotspot = items.hotspotItem(*hotspotElement);
        hotspot->subtractOffset(cropOrigin.x(), cropOrigin.y());
        for (TscConfigObjectHotspotPointItem *item : std::as_const(hotspot->pointItems)) {
            // Asked of the open project, since the copy's image entries are gone by now. Each item
            // uses the offset of its own row, column and state: x 80 and y 40 with an offset of
            // (5, -3) become 75 and 43.
            const QPoint offset = project->imageOffset(item->row(), item->column(), item->state());
            item->setXPos(item->xPos() - offset.x());
            item->setYPos(item->yPos() - offset.y());
        }
        for (TscConfigObjectHotspotPolyItem *item : std::as_const(hotspot->polyItems)) {
            const QPoint offset = project->imageOffset(item->row(), item->column(), item->state());
            QStringList polygons = item->polygons();
            // Polygons are kept as text, so each one is parsed, moved and written back through the
            // reference. The list is a local copy, which is why setPolygons() has to follow the
            // loop.
            for (QString &text : polygons) {
                QPolygon polygon;
                polygonFromString(text, polygon);
                polygon.translate(-offset);
                text = polygonToString(polygon);
            }
            item->setPolygons(polygons);
        }
        // Puts the moved form back into the copy's element; without this the file saved below
        // would keep the old positions.
        hotspotElement->loadFromConfig(hotspot);
    }
    const QString fileName = newProjectFileName();
    // Zero counts as success. The empty pointer means that no progress object is passed for this
    // step.
    if (copy->saveAs(fileName, BcProgressSPtr()) != 0) {
        *error = tr("The project '%1' could not be saved.").arg(QDir::toNativeSeparators(fileName));
        return false;
    }
    // Emitted only after the save has succeeded, so the receiver is given the name of a written
    // file.
    if (m_openProject->isChecked())
        emit openNewProject(fileName);
    return true;
}

// Keeps two kinds of trouble apart. An error is found before anything is written, stops the work
// and leaves the dialog open. Failures are gathered while writing, shown together at the end, and
// the dialog closes all the same. Cancelling closes it too, and files written up to then stay on
// disk.
void DialogObjectConvert::accept()
{
    QString error;
    const QList<Target> list = targets(&error);
    if (error.isEmpty() && m_createProject->isChecked()) {
        // The new project is a second project: it never takes the open project's file.
        const BcObjectProjectSPtr project = m_project.lock();
        const QString fileName = newProjectFileName();
        // An open project that has never been saved has no file name, so nothing can clash with
        // it.
        if (project && !project->fileName().isEmpty() && fileKey(fileName) == fileKey(project->fileName()))
            error = tr("The project '%1' is the open project and would be overwritten.")
                        .arg(QDir::toNativeSeparators(fileName));
    }
    QStringList failures;
    bool canceled = false;
    if (error.isEmpty()) {
        // Lives in this block only, so the progress dialog is gone before the project is made and
        // before a message box appears.
        BcProgressDialog progressDialog(this);
        const BcProgressSPtr progress = progressDialog.progress();
        for (const Target &target : list) {
            // Tested before each image, so a cancel also keeps the remaining files from being
            // started.
            if (progress->isCanceled()) {
                canceled = true;
                break;
            }
            // A null image is recorded and the loop goes on, so one unreadable file does not hold
            // up the others.
            const BcImageSPtr image = target.image->processedImage(progress);
            if (!image) {
                failures << tr("Could not load '%1'.").arg(QDir::toNativeSeparators(target.image->fileName));
                continue;
            }
            // Set for each format alike; as the tool tip says, it matters for JPEG only.
            image->options.insert("quality", m_quality->value());
            if (!image->save(target.path, progress))
                failures << tr("Could not write '%1'.").arg(QDir::toNativeSeparators(target.path));
        }
    }
    // The new project refers to the whole set of files, so it is made only when none of them
    // failed and the run was not cancelled.
    if (error.isEmpty() && failures.isEmpty() && !canceled && m_createProject->isChecked()) {
        QString projectError;
        if (!createProject(&projectError))
            failures << projectError;
    }
    if (!error.isEmpty() || !failures.isEmpty()) {
        // At most one of the two holds text from the conversion: after an error the loop did not
        // run, so there are no failures to lose.
        BcMessageBox::ask(QMessageBox::Warning, tr("Convert Input"),
                          error.isEmpty() ? failures.join(QLatin1Char('\n')) : error, QMessageBox::Ok, this);
        // A refused pattern leaves the dialog open for a correction.
        if (!error.isEmpty())
            return;
    }
    BcDialog::accept();
}
