// The toolbox's own edits: the information and preview picture of a component, the
// graphic picker, and the layout the toolbox keeps between runs.
#include "skineditor/components/dialogskinwidgets.h"

#include "common/bcappsettings.h"
#include "common/bcmessagebox.h"
#include "common/bctagswidget.h"
#include "common/bctextedit.h"
#include "config/bcxmlreader.h"
#include "skin/zipcontainer.h"
#include "skineditor/components/iconsthumbnailview.h"
#include "skineditor/components/lottiesthumbnailview.h"
#include "skineditor/components/previewwidget.h"
#include "skineditor/components/widgetsthumbnailview.h"

#include <QBuffer>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>

namespace {

// Component packages are zip files, and these are the member names looked up in them. Both writers
// below refuse a package that has no info.xml, while a missing preview.png is added.
const QString editsInfoName = QStringLiteral("info.xml");
const QString editsPreviewName = QStringLiteral("preview.png");

// One information field: its item name in info.xml, the record's member and the text
// the dialog's edit holds now.
struct EditsInfoField {
    QString item;
    // A pointer to member lets one loop compare the text fields with the record and another store
    // them back. Tags are a list rather than one string, so writeInformation() handles them apart.
    QString SkinWidget::*member;
    QString edited;
};

} // namespace

// Filters in one pass and keeps the order of list. With the categories {"Buttons"} loaded,
// {"Buttons", "../x", "Old", ""} gives {"Buttons", ""}: "../x" holds a separator and "Old" is
// unknown.
QStringList DialogSkinWidgets::usableCategoryNames(const QStringList &list) const
{
    QStringList usable;
    for (const QString &name : list) {
        // The empty name stands for "no category" and shows nothing.
        const bool folderName = name.isEmpty()
                                || (!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
                                    && name != QLatin1String(".") && name != QLatin1String(".."));
        // An empty categories list means there is nothing to check against yet, so names then pass
        // on their form alone.
        if (folderName && (categories.isEmpty() || name.isEmpty() || categories.contains(name)))
            usable.append(name);
    }
    return usable;
}

// Only the two splitters are restored here; the cell size and the categories that
// saveLayoutSettings() also stores are not read in this method. Without a stored state a splitter
// keeps the sizes it already has.
void DialogSkinWidgets::restoreLayoutSettings()
{
    using namespace BcAppSettings;
    if (skinToolboxHSplitter.isStored())
        m_horizontalSplitter->restoreState(skinToolboxHSplitter.value());
    if (skinToolboxVSplitter.isStored())
        m_verticalSplitter->restoreState(skinToolboxVSplitter.value());
}

void DialogSkinWidgets::saveLayoutSettings()
{
    using namespace BcAppSettings;
    skinToolboxVSplitter.setValue(m_verticalSplitter->saveState());
    skinToolboxHSplitter.setValue(m_horizontalSplitter->saveState());
    skinToolboxThumbSize.setValue(cellSizeSlider->value());
    skinToolboxCategories.setValue(activeCategories);
}

// Switches the one dialog into a picker; done() undoes each of these steps, so a change to the
// tabs, views, buttons or information box here needs its counterpart there.
void DialogSkinWidgets::setPickGraphicMode(PickGraphicType kind)
{
    m_picker = true;
    m_pickerKind = kind;
    // Every kind other than Lottie is served by the icons tab.
    const bool lottie = kind == PickGraphicLottie;
    tabs->setTabVisible(tabs->indexOf(widgetsView), false);
    tabs->setTabVisible(tabs->indexOf(iconsView), !lottie);
    tabs->setTabVisible(tabs->indexOf(lottiesView), lottie);
    tabs->setCurrentWidget(lottie ? static_cast<QWidget *>(lottiesView) : static_cast<QWidget *>(iconsView));
    iconsView->pickerMode = true;
    iconsView->pickerFileType = int(kind);
    iconsView->updateLayout();
    lottiesView->pickerMode = true;
    lottiesView->pickerFileType = int(kind);
    cancelButton->show();
    closeButton->setText(tr("Ok"));
    m_infoBox->hide();
}

// The picked files are emitted before the base class finishes the dialog, because done() clears
// m_picker. With no active graphic of the wanted kind nothing is emitted and the dialog still
// closes.
void DialogSkinWidgets::accept()
{
    saveLayoutSettings();
    if (m_picker) {
        // The receiver gets three paths for an icon, in the fixed order normal, over, active, but
        // a single path for an animation.
        if (m_pickerKind != PickGraphicLottie && activeIcon)
            emit signalGraphicPicked({activeIcon->filePath, activeIcon->overFilePath, activeIcon->activeFilePath});
        else if (m_pickerKind == PickGraphicLottie && activeLottie)
            emit signalGraphicPicked({activeLottie->filePath});
    }
    BcDialog::accept();
}

void DialogSkinWidgets::reject()
{
    saveLayoutSettings();
    BcDialog::reject();
}

// Brings the dialog back to its toolbox state however it was closed, so the next time it is shown
// it starts on the components tab with the information box visible.
void DialogSkinWidgets::done(int r)
{
    m_picker = false;
    for (QWidget *page : {static_cast<QWidget *>(widgetsView), static_cast<QWidget *>(iconsView),
                          static_cast<QWidget *>(lottiesView)})
        tabs->setTabVisible(tabs->indexOf(page), true);
    tabs->setCurrentWidget(widgetsView);
    iconsView->pickerMode = false;
    iconsView->pickerFileType = int(PickGraphicImage);
    iconsView->updateLayout();
    lottiesView->pickerMode = false;
    lottiesView->pickerFileType = int(PickGraphicLottie);
    m_infoBox->show();
    cancelButton->hide();
    closeButton->setText(tr("Close"));
    BcDialog::done(r);
}

void DialogSkinWidgets::graphicPicked(const QStringList &filenames)
{
    emit signalGraphicPicked(filenames);
    accept();
}

// Works in the order compare, read, patch, write, and only then updates the record. An early
// return therefore leaves both the record and its list of tags as they were.
bool DialogSkinWidgets::writeInformation(SkinWidget *widget)
{
    const QList<EditsInfoField> fields = {{QStringLiteral("title"), &SkinWidget::title, titleEdit->text()},
                                          {QStringLiteral("author"), &SkinWidget::author, authorEdit->text()},
                                          {QStringLiteral("copyright"), &SkinWidget::copyright, copyrightEdit->text()},
                                          {QStringLiteral("description"), &SkinWidget::description,
                                           descriptionEdit->toPlainText()}};
    const QStringList tags = infoTags->tags;
    // Holds pointers into fields, which is const and lives until the method returns, so they stay
    // valid in both loops below.
    QList<const EditsInfoField *> changed;
    for (const EditsInfoField &field : fields) {
        if (widget->*field.member != field.edited)
            changed.append(&field);
    }
    const bool tagsChanged = tags != widget->tags;
    // Leaving a field without a change ends here and counts as success, without opening the
    // package.
    if (changed.isEmpty() && !tagsChanged)
        return true;

    // The record names its own file: two components of one title in one category are
    // told apart by their paths.
    ZipContainer zip;
    if (!QFileInfo(widget->filePath).isFile() || zip.read(widget->filePath) != 0 || zip.isDamaged())
        return false;
    const int info = zip.indexOf(editsInfoName);
    if (info < 0)
        return false;
    QDomDocument document;
    BcXmlReader reader(BcXmlReader::ComponentInfo, editsInfoName);
    // A document without a root element is refused as well, since writeUpdateInfoItem() appends a
    // missing item to the root.
    if (!reader.read(zip.entries.at(info).data, &document) || document.documentElement().isNull())
        return false;
    for (const EditsInfoField *field : std::as_const(changed))
        writeUpdateInfoItem(document, field->item, field->edited);
    if (tagsChanged)
        writeUpdateInfoItem(document, QStringLiteral("tags"), infoTags->tagString());
    // Only the bytes of info.xml are replaced; the other members go back into the package as they
    // were read.
    zip.entries[info].data = document.toByteArray(1);
    if (zip.write(widget->filePath) != 0)
        return false;
    for (const EditsInfoField *field : std::as_const(changed))
        widget->*field->member = field->edited;
    if (tagsChanged) {
        widget->tags = tags;
        // The edit may have brought in a new tag or dropped the last use of an old one.
        updateKnownTags();
    }
    return true;
}

void DialogSkinWidgets::informationEdited()
{
    // A message box below runs the event loop, and the focus leaving an edit for it
    // finishes that edit again.
    if (m_editing || !activeWidget || activeWidget->readOnly)
        return;
    m_editing = true;
    // The rest of the method keeps to this component, even if activeWidget changes while a message
    // box runs the event loop.
    SkinWidget *widget = activeWidget;
    // Titles are compared only when this one was changed, and only within the same category:
    // "Play" may exist once in each of two categories.
    if (titleEdit->text() != widget->title) {
        for (const SkinWidget *other : std::as_const(widgets)) {
            if (other != widget && other->category == widget->category && other->title == titleEdit->text()) {
                notice(tr("This title is already used by another component.\nComponent titles must be unique "
                          "inside each category!"));
                // The return comes before writeInformation(), so this call saves none of the other
                // fields either.
                titleEdit->setText(widget->title);
                m_editing = false;
                return;
            }
        }
    }
    if (!writeInformation(widget)) {
        notice(tr("Could not save component '%1'!").arg(widget->title));
        // The fields show what the file holds.
        setActiveWidget(widget);
    }
    widgetsView->viewport()->update();
    m_editing = false;
}

// The package and the image are both checked before anything is modified. The record and the views
// follow only after the file was written, so a failure leaves the old picture in place.
void DialogSkinWidgets::previewImageChanged(const QString &imageFile)
{
    SkinWidget *widget = activeWidget;
    if (!widget || widget->readOnly)
        return;
    ZipContainer zip;
    // A package that cannot be read whole is not written back: the rewrite would drop
    // what could not be read. Without its info.xml a file is no component at all.
    if (!QFileInfo(widget->filePath).isFile() || zip.read(widget->filePath) != 0 || zip.isDamaged()
        || zip.indexOf(editsInfoName) < 0) {
        notice(tr("Could not save component '%1'!").arg(widget->title));
        return;
    }
    QImageReader reader(imageFile);
    const QImage image = reader.read();
    if (image.isNull()) {
        notice(tr("Could not read the image '%1'!").arg(QFileInfo(imageFile).fileName()));
        return;
    }
    // The picture is stored as PNG whatever format the chosen file had, matching the name of the
    // member.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const int index = zip.indexOf(editsPreviewName);
    if (index >= 0)
        zip.entries[index].data = png;
    else
        zip.addEntry(png, editsPreviewName);
    if (zip.write(widget->filePath) != 0) {
        notice(tr("Could not save component '%1'!").arg(widget->title));
        return;
    }
    widget->preview = image;
    widgetsView->updateLayout();
    // The preview panel keeps its own copy of the image and the pixmap made from it, so both have
    // to be renewed along with the record.
    previewWidget->widget = widget;
    previewWidget->image = widget->preview;
    previewWidget->updatePixmap();
}
