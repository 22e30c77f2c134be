// The media files behind the image part's media rows: loading a chosen or picked file,
// the Lottie preview, refreshing media from their source files, revealing a source file
// and dropping the links to them.
#include "skineditor/properties/skinimageassets.h"

#include "skineditor/bcdesktopskineditorwindow.h"
#include "common/bcdialogrunner.h"
#include "common/bcfilemanager.h"
#include "common/boundary/bcoutsidefile.h"
#include "common/bcuisettings.h"
#include "image/bcimage.h"
#include "skin/bcskinimage.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementsvg.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/components/dialogskinwidgets.h"
#include "skineditor/dialogskin2.h"
#include "skineditor/logic/imagelabel.h"
#include "skineditor/lottiepreview.h"
#include "skineditor/model/modifyelementsundocommand.h"
#include "skineditor/model/skinelementproperty.h"
#include "skineditor/properties/skinimagesection.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace skinimageassets {

// Names, for one mouse state of an SVG element, the three members that belong together: the bytes,
// the picture rendered from them and the file they came from. They are pointers to members, so one
// entry serves any element, and reading and writing a state share the same lookup.
struct SvgStateMembers
{
    QByteArray SkinElementSvg::*data;
    QImage SkinElementSvg::*image;
    QString SkinElementSvg::*source;
};

// The position in this table is the state number: 0 normal, 1 mouse over, 2 mouse pressed.
// Changing the order would make the rows read and write each other's media.
const SvgStateMembers svgStates[] = {
    {&SkinElementSvg::svgNormal, &SkinElementSvg::svgNormalImage, &SkinElementSvg::imageNormalSource},
    {&SkinElementSvg::svgOver, &SkinElementSvg::svgOverImage, &SkinElementSvg::imageOverSource},
    {&SkinElementSvg::svgActive, &SkinElementSvg::svgActiveImage, &SkinElementSvg::imageActiveSource},
};

// Clamps the state before indexing, so a number outside the table can't read past it: -1 gives the
// normal entry and 5 the pressed one.
const SvgStateMembers &svgState(int state)
{
    return svgStates[qBound(0, state, 2)];
}

QImage skinImageState(const SkinElement &element, int state)
{
    // The cast also accepts classes derived from SkinElementImage and gives null for the rest.
    // value() returns a null pointer for a state the element has no entry for, so a short list
    // ends in a null picture.
    const auto *image = dynamic_cast<const SkinElementImage *>(&element);
    const BcSkinImageSPtr media = image ? image->images.value(state) : nullptr;
    return media ? media->decodedImage : QImage();
}

// The type id is checked before each static_cast, since the cast itself checks nothing. A Lottie
// animation has one set of bytes, so the state plays no part there.
QByteArray mediaData(const SkinElement &element, int state)
{
    if (element.typeId() == SkinTypeSvg)
        return static_cast<const SkinElementSvg &>(element).*svgState(state).data;
    if (element.typeId() == SkinTypeLottie)
        return static_cast<const SkinElementLottie &>(element).lottieData;
    return QByteArray();
}

// Looks the source up along the same type checks as mediaData, but goes on to image elements,
// which keep the file name in the media object of each state.
QString mediaSource(const SkinElement &element, int state)
{
    if (element.typeId() == SkinTypeSvg)
        return static_cast<const SkinElementSvg &>(element).*svgState(state).source;
    if (element.typeId() == SkinTypeLottie)
        return static_cast<const SkinElementLottie &>(element).lottieSourceFile;
    const auto *image = dynamic_cast<const SkinElementImage *>(&element);
    const BcSkinImageSPtr media = image ? image->images.value(state) : nullptr;
    return media ? media->sourceFileName : QString();
}

// Builds a new media object instead of changing the one in the list, so whoever still holds the
// old one sees no change. A missing name, a failed load and a load without a picture all end in
// the fallback.
void setSkinImageState(SkinElementImage &element, int state, const QString &fileName, const QImage &fallback)
{
    auto media = std::make_shared<BcSkinImage>();
    // The file's own bytes are kept, so a JPEG is written as it came.
    if (fileName.isEmpty() || !media->loadFile(fileName) || media->decodedImage.isNull())
        media->setImage(fallback);
    // Set on the fallback path too, so the state stays linked to a file that could not be read
    // this time. An empty name leaves the state unlinked.
    media->sourceFileName = fileName;
    // The list may be shorter than the state needs. With one entry and state 2, two empty entries
    // are added, giving three, and the last is then replaced. Each gap gets an object of its own,
    // so that the states between don't share one.
    while (element.images.size() <= state)
        element.images.append(std::make_shared<BcSkinImage>());
    element.images[state] = media;
}

// Writes all three members at once, so the picture and the source never describe other bytes than
// those stored.
void setSvgState(SkinElementSvg &element, int state, const QByteArray &data, const QImage &image,
                 const QString &fileName)
{
    const SvgStateMembers &members = svgState(state);
    element.*members.data = data;
    element.*members.image = image;
    element.*members.source = fileName;
}

QString chooseMediaFile(const QString &caption, const QString &filter, const QString &folder, QWidget *parent)
{
    QFileDialog dialog(parent, caption, BcDesktopSkinEditorWindow::startFolder(folder), filter);
    dialog.setOptions(BcUiSettings::fileDialogOptions());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (BcDialogRunner::current()->run(&dialog) != QDialog::Accepted)
        return QString();
    // value(0) gives an empty string if the list is empty, which callers treat like a cancelled
    // dialog.
    return dialog.selectedFiles().value(0);
}

// Success is told by ok and not by the bytes, so an empty file that reads well differs from a
// failed read. An empty name fails without a read; ok must point to a bool.
QByteArray readMediaFile(const QString &fileName, bool *ok)
{
    QByteArray bytes;
    *ok = !fileName.isEmpty() && BcOutsideFile::read(fileName, BcOutsideFile::SkinAsset, &bytes);
    return bytes;
}

} // namespace skinimageassets

using namespace skinimageassets;

// A missing file leaves img as it was, while one that fails to load makes it null. Callers
// therefore pass in a null image and test for null afterwards.
void SkinImageSection::loadImageFile(const QString &fn, QImage &img)
{
    if (!QFileInfo::exists(fn))
        return;
    // The suffix is put in lower case, so "PNG" and "png" take the same branch. These two formats
    // are read by Qt directly, the others through BcImage.
    const QString suffix = QFileInfo(fn).suffix().toLower();
    if (suffix == QLatin1String("gif") || suffix == QLatin1String("png")) {
        img = QImage(fn);
        return;
    }
    auto image = QSharedPointer<BcImage>::create();
    img = image->load(fn, BcProgressSPtr()) ? image->toQImage() : QImage();
}

// Serves image and SVG rows; the Lottie row has its own handler, set up in addMediaRow. The button
// is handed on as the row's identity, and setImageFromFilename finds the row again from it.
void SkinImageSection::changeImage(int rowIndex)
{
    const bool svg = m_mediaRows[rowIndex].section == SectionSvg;
    QStringList patterns;
    // Extensions such as png and jpg become "*.png *.jpg" inside the brackets of the filter.
    for (const QString &extension : skinImageExtensions())
        patterns << QStringLiteral("*.") + extension;
    const QString fn = svg ? chooseMediaFile(SkinProperties::tr("Change SVG Image"),
                                             SkinProperties::tr("SVG Files (*.svg)"), lastPath(), editorWindow())
                           : chooseMediaFile(SkinProperties::tr("Change Image"),
                                             SkinProperties::tr("Images (%1)").arg(patterns.join(QLatin1Char(' '))),
                                             lastPath(), editorWindow());
    if (!fn.isEmpty())
        setImageFromFilename(fn, svg, m_mediaRows[rowIndex].change);
}

void SkinImageSection::setImageFromFilename(const QString &fn, bool svg, QWidget *senderButton)
{
    // lastPath() gives a reference, so this stores the folder for the next dialog, even if the
    // file is then turned down below.
    lastPath() = QFileInfo(fn).absolutePath();
    const int rowIndex = mediaRowOf(senderButton);
    if (rowIndex < 0 || !QFileInfo::exists(fn))
        return;
    const MediaRow &row = m_mediaRows[rowIndex];
    // The kind of file must fit the row's section, and only the change and pick buttons may bring
    // a file: refresh and remove belong to the row too, but have other jobs.
    if (row.section != (svg ? SectionSvg : SectionImage) || senderButton == row.refresh || senderButton == row.remove)
        return;
    // Loaded into a local first, so a file that doesn't decode leaves the pending media and the
    // preview untouched.
    PendingMedia loaded;
    loaded.fileName = fn;
    if (svg) {
        bool ok = false;
        loaded.data = readMediaFile(fn, &ok);
        loaded.image = renderSvgToImage(loaded.data);
    } else {
        loadImageFile(fn, loaded.image);
    }
    // A file that does not decode is no picture: nothing is taken.
    if (loaded.image.isNull())
        return;
    // Pending media must be complete before the preview is set: mediaPreviewChanged, connected to
    // the preview's signalImageChanged, reads them to build the edit.
    PendingMedia &pending = pendingFor(row.state);
    pending.image = loaded.image;
    pending.fileName = fn;
    if (svg)
        pending.data = loaded.data;
    setMediaPreview(rowIndex, pending.image);
}

// The pending media are emptied before the preview, because mediaPreviewChanged writes whatever is
// pending. For an image row this gives the state a null picture and no source file.
void SkinImageSection::clearImage(int rowIndex)
{
    pendingFor(m_mediaRows[rowIndex].state) = PendingMedia();
    setMediaPreview(rowIndex, QImage());
}

// Gets the bytes and the animation's own size from the controller. frameSize is written only on
// success, so look at ok before using it.
QByteArray SkinImageSection::readLottieFile(const QString &fn, QSize *frameSize, bool *ok) const
{
    *ok = false;
    const std::shared_ptr<BcSkinController> controller = this->controller();
    QByteArray bytes;
    int width = 0;
    int height = 0;
    if (!controller || !controller->getLottieData(fn, bytes, width, height))
        return QByteArray();
    *frameSize = QSize(width, height);
    *ok = true;
    return bytes;
}

// The bytes travel with the callback by value, because lottieRendered needs them to tell which
// elements the finished frame belongs to.
void SkinImageSection::startLottiePreview(const QString &fn, const QByteArray &data, const QSize &frameSize)
{
    LottiePreview::current()->render(fn, frameSize, this,
                                     [this, data](const QImage &frame) { lottieRendered(data, frame); });
}

// Unlike image and SVG rows, a Lottie file is written to the selection right here and not by way
// of the preview's signal. A file the controller can't read changes nothing but the remembered
// folder.
void SkinImageSection::setLottieFromFilename(const QString &fn)
{
    lastPath() = QFileInfo(fn).absolutePath();
    QSize frameSize;
    bool ok = false;
    const QByteArray bytes = readLottieFile(fn, &frameSize, &ok);
    if (!ok)
        return;
    m_pendingNormalImage.data = bytes;
    m_pendingNormalImage.fileName = fn;
    const SkinModel2SPtr model = this->model();
    const std::shared_ptr<BcSkinController> controller = this->controller();
    const SkinElementSPtr current = model ? model->currentElement() : nullptr;
    if (!current || !controller || current->typeId() != SkinTypeLottie)
        return;
    // The change is made on a copy, which the controller then applies to the selected elements
    // together with the property that names what changed.
    const SkinElementSPtr modified = ModifyElementsUndoCommand::copyElement(*current);
    auto &lottie = static_cast<SkinElementLottie &>(*modified);
    lottie.lottieData = bytes;
    lottie.lottieSourceFile = fn;
    // lottieRendered fills only elements without a preview, so keeping the old frame here would
    // leave the previous animation's picture in place.
    lottie.lottiePreview = QImage();
    controller->slotModifySelectedElements(modified, PropLottieSourceFile);
    // Started after the model has the new bytes, since lottieRendered looks for elements that hold
    // exactly these.
    startLottiePreview(fn, bytes, frameSize);
}

void SkinImageSection::lottieRendered(const QByteArray &data, const QImage &frame)
{
    m_pendingNormalImage.image = frame;
    const SkinModel2SPtr model = this->model();
    if (!model)
        return;
    // The picture is the editor's own and no part of the skin file: the elements that
    // play this very animation keep it without an undo step.
    bool stored = false;
    // Goes through the Lottie elements of the model and not just the selection, so elements
    // sharing the animation get their picture from one rendering.
    for (const SkinElementSPtr &element : model->elementsOfType(SkinTypeLottie)) {
        auto &lottie = static_cast<SkinElementLottie &>(*element);
        // Comparing bytes keeps a late frame out of the wrong element: if file A is replaced by B
        // before A's frame arrives, no element holding B takes it.
        if (lottie.lottieData == data && lottie.lottiePreview.isNull() && !frame.isNull()) {
            lottie.lottiePreview = frame;
            stored = true;
        }
    }
    for (int i = 0; i < m_mediaRows.size(); ++i) {
        if (m_mediaRows[i].section == SectionLottie)
            setMediaPreview(i, frame);
    }
    if (stored)
        model->notifyChanged();
}

void SkinImageSection::getGraphicFromCompToolbox(int rowIndex)
{
    const MediaRow &row = m_mediaRows[rowIndex];
    // The pick is answered later by a signal that carries only file names, so the asking button is
    // kept to find the row again.
    m_graphicRequester = row.pick;
    auto *window = qobject_cast<DialogSkin2 *>(editorWindow());
    if (!window)
        return;
    // This runs on each click. Without the unique connection a second click would connect again,
    // and one pick would then be handled twice.
    connect(window->componentLibrary(), &DialogSkinWidgets::signalGraphicPicked, this,
            &SkinImageSection::compToolboxGraphicPicked, Qt::UniqueConnection);
    window->widgetsToolboxPickGraphic(row.section == SectionSvg      ? PickGraphicSvg
                                      : row.section == SectionLottie ? PickGraphicLottie
                                                                     : PickGraphicImage);
}

void SkinImageSection::compToolboxGraphicPicked(const QStringList &filenames)
{
    const int rowIndex = mediaRowOf(m_graphicRequester);
    if (rowIndex < 0 || filenames.isEmpty())
        return;
    const MediaRow &row = m_mediaRows[rowIndex];
    if (row.section == SectionLottie) {
        setLottieFromFilename(filenames.first());
        return;
    }
    // A picked icon may bring its own mouse-over and mouse-pressed files.
    const QString own = filenames.value(row.state);
    // The list is indexed by state, with the first file as the stand-by. Given two files, the
    // mouse-over row takes the second, while the pressed row finds nothing at position 2 and takes
    // the first.
    setImageFromFilename(own.isEmpty() ? filenames.first() : own, row.section == SectionSvg, row.pick);
}

void SkinImageSection::showContextMenuRefreshButtons(const QPoint &pos)
{
    // sender() is valid only while a signal is being delivered, so this must stay a slot connected
    // to the refresh buttons and not be called directly.
    auto *button = qobject_cast<QPushButton *>(sender());
    const int rowIndex = mediaRowOf(button);
    if (!this->model() || !button || rowIndex < 0)
        return;
    auto *menu = new QMenu(&panel());
    // popup() returns at once, so the menu can't live on the stack; it deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    connect(menu->addAction(SkinProperties::tr("Show Source File in Explorer")), &QAction::triggered, this,
            [this, rowIndex] { revealSourceFile(rowIndex); });
    connect(menu->addAction(SkinProperties::tr("Remove Link to Source File")), &QAction::triggered, this,
            [this, button] { removeAssetsLinks(button); });
    menu->popup(button->mapToGlobal(pos));
}

void SkinImageSection::revealSourceFile(int rowIndex)
{
    const SkinModel2SPtr model = this->model();
    const SkinElementSPtr current = model ? model->currentElement() : nullptr;
    const MediaRow &row = m_mediaRows[rowIndex];
    if (!current || !SkinElementProperty::find(row.property)->belongsTo(*current))
        return;
    const QString source = mediaSource(*current, row.state);
    if (!source.isEmpty())
        BcFileManager::current()->showFile(source);
}

// With nothing selected the whole skin is meant, apart from the root element. Refreshing and
// unlinking both take their elements from here, so they reach the same ones.
QList<SkinElementSPtr> SkinImageSection::assetElements() const
{
    const SkinModel2SPtr model = this->model();
    if (!model)
        return {};
    if (!model->selectedElements.isEmpty())
        return model->selectedElements;
    QList<SkinElementSPtr> elements;
    skinBreadthFirst(model->rootElement, [&](const SkinElementSPtr &element) {
        if (element != model->rootElement)
            elements.append(element);
    });
    return elements;
}

// Collects the image and SVG rows; the Lottie row is left out and refreshes through its own
// button.
void SkinImageSection::refreshAllAssets()
{
    QList<int> rows;
    for (int i = 0; i < m_mediaRows.size(); ++i) {
        if (m_mediaRows[i].section != SectionLottie)
            rows << i;
    }
    refreshAssets(rows);
}

// Works in two passes: it first reads the files and collects changed copies, then applies them in
// one undo macro. A button whose normal and mouse-over files both changed gives two entries, each
// with one property.
void SkinImageSection::refreshAssets(const QList<int> &rowIndexes)
{
    const std::shared_ptr<BcSkinController> controller = this->controller();
    if (!controller)
        return;
    struct Reload
    {
        SkinElementSPtr element;
        SkinElementSPtr modified;
        PropertiesElements property;
    };
    QList<Reload> reloads;
    QString lottieFile;
    for (const SkinElementSPtr &element : assetElements()) {
        for (int rowIndex : rowIndexes) {
            const MediaRow &row = m_mediaRows[rowIndex];
            if (!SkinElementProperty::find(row.property)->belongsTo(*element))
                continue;
            const QString source = mediaSource(*element, row.state);
            bool ok = false;
            // An unlinked state has an empty source, which is no file, so ok stays false and the
            // state is skipped, as with a file that was moved or can't be read.
            const QByteArray bytes = QFileInfo(source).isFile() ? readMediaFile(source, &ok) : QByteArray();
            if (!ok)
                continue;
            const SkinElementSPtr modified = ModifyElementsUndoCommand::copyElement(*element);
            if (row.section == SectionImage) {
                const auto &image = static_cast<const SkinElementImage &>(*element);
                const BcSkinImageSPtr media = image.images.value(row.state);
                // Unchanged bytes are skipped to keep the undo history free of empty steps. A
                // state without stored bytes has nothing to compare and is taken anew.
                if (media && !media->rawData.isEmpty() && media->rawData == bytes)
                    continue;
                // The present picture is the fallback, so a file that no longer decodes doesn't
                // blank the state.
                setSkinImageState(static_cast<SkinElementImage &>(*modified), row.state, source,
                                  media ? media->decodedImage : QImage());
            } else {
                if (bytes == mediaData(*element, row.state))
                    continue;
                if (row.section == SectionSvg) {
                    setSvgState(static_cast<SkinElementSvg &>(*modified), row.state, bytes, renderSvgToImage(bytes),
                                source);
                } else {
                    auto &lottie = static_cast<SkinElementLottie &>(*modified);
                    lottie.lottieData = bytes;
                    lottie.lottiePreview = QImage();
                    lottieFile = source;
                }
            }
            reloads.append({element, modified, row.property});
        }
    }
    // Nothing read anew is no step.
    if (reloads.isEmpty())
        return;
    // The macro makes one undo step of all reloads; it must be closed by slotEndUndoMacro below.
    controller->slotBeginUndoMacro(SkinProperties::tr("Refresh Assets"));
    for (const Reload &reload : std::as_const(reloads))
        controller->slotModifyElement(reload.element, reload.modified, reload.property);
    controller->slotEndUndoMacro();
    // A reloaded animation needs its first frame drawn anew.
    QSize frameSize;
    bool ok = false;
    // The file is read once more through the controller, because drawing a frame needs the
    // animation's size, which the plain read above doesn't give.
    const QByteArray bytes = lottieFile.isEmpty() ? QByteArray() : readLottieFile(lottieFile, &frameSize, &ok);
    if (ok)
        startLottiePreview(lottieFile, bytes, frameSize);
}

// A null button means all rows. A button that belongs to no row does nothing, instead of being
// taken for "all".
void SkinImageSection::removeAssetsLinks(QWidget *refreshButton)
{
    const std::shared_ptr<BcSkinController> controller = this->controller();
    if (!controller)
        return;
    const int senderRow = refreshButton ? mediaRowOf(refreshButton) : -1;
    if (refreshButton && senderRow < 0)
        return;
    const QList<SkinElementSPtr> elements = assetElements();
    QList<std::pair<SkinElementSPtr, SkinElementSPtr>> unlinks;
    QList<PropertiesElements> properties;
    for (const SkinElementSPtr &element : elements) {
        for (int i = 0; i < m_mediaRows.size(); ++i) {
            const MediaRow &row = m_mediaRows[i];
            if ((senderRow >= 0 && i != senderRow) || !SkinElementProperty::find(row.property)->belongsTo(*element)
                || mediaSource(*element, row.state).isEmpty())
                continue;
            // The media stay; only their file is forgotten.
            const SkinElementSPtr modified = ModifyElementsUndoCommand::copyElement(*element);
            if (row.section == SectionImage)
                static_cast<SkinElementImage &>(*modified).images.value(row.state)->sourceFileName.clear();
            else if (row.section == SectionSvg)
                static_cast<SkinElementSvg &>(*modified).*svgState(row.state).source = QString();
            else
                static_cast<SkinElementLottie &>(*modified).lottieSourceFile.clear();
            unlinks.append({element, modified});
            properties.append(row.property);
        }
    }
    if (unlinks.isEmpty())
        return;
    // The singular title needs both a button and at most one element: one button used on three
    // selected elements already gives the plural.
    controller->slotBeginUndoMacro(elements.size() <= 1 && refreshButton
                                       ? SkinProperties::tr("Remove Link to Source File")
                                       : SkinProperties::tr("Remove Links to Source Files"));
    // Both lists were filled side by side, so the same index gives an element's copy and the
    // property changed in it.
    for (int i = 0; i < unlinks.size(); ++i)
        controller->slotModifyElement(unlinks[i].first, unlinks[i].second, properties[i]);
    controller->slotEndUndoMacro();
}
