// Drops onto the canvas: pictures, videos, SVG and Lottie files become elements under the
// element below the drop point, MP3 files skin sounds, a skin file is opened, and skin
// components and the component library's items go to the window.
#include "skineditor/skineditor2.h"

#include "common/boundary/bcoutsidefile.h"
#include "common/bcvideofile.h"
#include "image/bcimage.h"
#include "image/bcimagereaderwriter.h"
#include "skin/bcskinimage.h"
#include "skin/skinelement.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/components/skinlibraryitems.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace skineditor2drop {

// The format names that dragEnterEvent() tests and dropEvent() reads again, the payload being
// UTF-8 text in all four cases. A format added to one of the two methods needs its branch in the
// other.
const QString dropMarkerType = QStringLiteral("vistaloom/node");
const QString dropComponentType = QLatin1String(SkinLibraryMime::widget);
const QString dropIconType = QLatin1String(SkinLibraryMime::icon);
const QString dropLottieType = QLatin1String(SkinLibraryMime::lottie);

// Takes what follows the last dot and lowers it, so "Logo.PNG" gives "png"; a name without a dot
// gives an empty suffix.
QString lowerSuffixOf(const QString &path)
{
    return QFileInfo(path).suffix().toLower();
}

// Expects a suffix already in lower case, because the list lookups are case sensitive. Accepting a
// suffix here only lets the drag in: dropEvent() picks the handling by its own branches, so a new
// file type needs a change in both.
bool canvasAcceptsSuffix(const QString &suffix)
{
    static const QStringList own{QStringLiteral("mp3"),  QStringLiteral("svg"),   QStringLiteral("svgz"),
                                 QStringLiteral("bcsk"), QStringLiteral("bcskc"), QStringLiteral("json")};
    return own.contains(suffix) || skinImageExtensions().contains(suffix) || readableImageSuffixes().contains(suffix)
           || videoFileSuffixes().contains(suffix);
}

} // namespace skineditor2drop

void SkinEditor2::dragEnterEvent(QDragEnterEvent *event)
{
    using namespace skineditor2drop;
    const QMimeData *mime = event->mimeData();
    // Only the first file decides whether the drag may enter; dropEvent() then goes through all of
    // them and passes over those it has no branch for.
    if (mime->hasUrls() && !mime->urls().isEmpty()
        && canvasAcceptsSuffix(lowerSuffixOf(mime->urls().first().toLocalFile())))
        event->acceptProposedAction();
    // The action is set by hand and confirmed with accept(), since acceptProposedAction() would
    // put the proposed action back in its place.
    if (mime->hasFormat(dropMarkerType)) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
    }
    // Tested after the marker format, so a drag that offers both ends up as a copy.
    if (mime->hasFormat(dropComponentType) || mime->hasFormat(dropIconType) || mime->hasFormat(dropLottieType)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void SkinEditor2::dragMoveEvent(QDragMoveEvent *event)
{
    const SkinModel2SPtr model = m_model.lock();
    if (m_stateView == 0 || !model) {
        event->acceptProposedAction();
        return;
    }
    // In the mouse-over and pressed views a picture goes onto the element under the
    // cursor: it becomes current and selected while the drag moves over it.
    int dragX = 0;
    int dragY = 0;
    toSkinPosition(event->position().toPoint(), dragX, dragY);
    // Permeable elements count like the others here, as passPermeable is false.
    const SkinElementSPtr element = elementAt(dragX, dragY, false);
    // Refuses this position only: the next move event asks again, so the drag can go on to an
    // element.
    if (!element) {
        event->ignore();
        return;
    }
    // The model is touched when the element under the cursor changes, not at every move over the
    // same one.
    if (element != model->currentElement()) {
        model->setCurrentElement(element);
        model->addToSelection(element);
    }
    event->acceptProposedAction();
}

void SkinEditor2::dropEvent(QDropEvent *event)
{
    using namespace skineditor2drop;
    const SkinModel2SPtr model = m_model.lock();
    const std::shared_ptr<BcSkinController> controller = m_controller.lock();
    if (!model || !controller)
        return;
    int x = 0;
    int y = 0;
    toSkinPosition(event->position().toPoint(), x, y);
    // A permeable element gives way to what lies beneath it. Empty ground gives null, which
    // becomes the entered container when there is one, so that the new element lands inside it.
    SkinElementSPtr parent = elementAt(x, y, true);
    if (!parent && model->containerEntered)
        parent = model->enteredContainer();
    const QMimeData *mime = event->mimeData();
    if (mime->hasImage()) {
        // A variant that holds no picture casts to a null image, which is passed over.
        const QImage image = qvariant_cast<QImage>(mime->imageData());
        if (!image.isNull())
            controller->slotAddDragDropImage(parent, image, x, y, QString());
    }
    // In the normal view a new element replaces the selection; in the other views the
    // element under the cursor stays current, to take the dropped picture as its state.
    const auto clearSelection = [&] {
        if (m_stateView != 0)
            return;
        model->selectedElements.clear();
        model->setCurrentElement(nullptr);
    };
    // Sounds are gathered in the loop and handed over in one call after it.
    QStringList sounds;
    const QList<QUrl> urls = mime->urls();
    for (int i = 0; i < urls.size(); ++i) {
        const QString path = urls.at(i).toLocalFile();
        const QString suffix = lowerSuffixOf(path);
        // Fans several files out so that they do not cover each other: with a drop at (100, 40)
        // the third file, i = 2, lands at (110, 50).
        const int fx = x + 5 * i;
        const int fy = y + 5 * i;
        if (suffix == QLatin1String("bcsk")) {
            // Opening a skin replaces this one: nothing after it in the drag counts.
            emit signalLoadDroppedFile(QFileInfo(path).absoluteFilePath());
            return;
        }
        if (suffix == QLatin1String("bcskc"))
            emit signalAddDragDropWidget(parent, path, x, y);
        // Comes after the skin and component branches, so the window is told of those two whether
        // or not the file exists. A URL that is not a local file has an empty path and ends here.
        if (!QFileInfo::exists(path))
            continue;
        if (skinImageExtensions().contains(suffix)) {
            BcImage image;
            // The picture is loaded just to prove that it has a size; the controller gets the
            // path. A file that fails leaves the selection as it was.
            if (image.load(path, nullptr) && image.width() > 0 && image.height() > 0) {
                clearSelection();
                controller->slotAddDragDropImage(parent, path, fx, fy);
            }
        } else if (videoFileSuffixes().contains(suffix)) {
            clearSelection();
            controller->slotAddDragDropVideo(parent, path, BcVideoFile(path).videoSize(), fx, fy);
        } else if (suffix == QLatin1String("mp3")) {
            sounds.append(path);
        } else if (suffix == QLatin1String("svg") || suffix == QLatin1String("svgz")) {
            QByteArray bytes;
            // The selection is cleared after the read has succeeded, and the controller gets the
            // bytes together with the path.
            if (BcOutsideFile::read(path, BcOutsideFile::SkinAsset, &bytes)) {
                clearSelection();
                controller->slotAddDragDropSvgSwf(parent, bytes, fx, fy, true, path);
            }
        } else if (suffix == QLatin1String("json")) {
            controller->slotAddDragDropLottie(parent, path, fx, fy);
        }
    }
    if (!sounds.isEmpty())
        controller->slotAddMultipleSounds(sounds);
    const auto text = [mime](const QString &type) { return QString::fromUtf8(mime->data(type)); };
    if (mime->hasFormat(dropMarkerType))
        emit signalAddDragDropMarker(parent, text(dropMarkerType), x, y);
    if (mime->hasFormat(dropComponentType))
        emit signalAddDragDropWidget(parent, text(dropComponentType), x, y);
    if (mime->hasFormat(dropIconType))
        emit signalAddDragDropIcon(parent, text(dropIconType), x, y);
    if (mime->hasFormat(dropLottieType))
        emit signalAddDragDropLottie(parent, text(dropLottieType), x, y);
    event->acceptProposedAction();
}
