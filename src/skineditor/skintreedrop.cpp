// Drops onto the element tree: image, video and SVG files become elements under the row's
// element, MP3 files skin sounds, and the component library's items go to the window.
#include "skineditor/skintree.h"

#include "common/boundary/bcoutsidefile.h"
#include "common/bcvideofile.h"
#include "image/bcimage.h"
#include "image/bcimagereaderwriter.h"
#include "skin/skinelement.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/components/skinlibraryitems.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace skintreedrop {

// Decides which drags the tree takes and turns a drop into controller calls or signals.
// dragEnterEvent judges by the suffix of the first URL or by a library format; dropEvent then
// looks at each file by itself and picks a loader by suffix. New elements go under the element
// whose row was hit, and a drop outside the element rows does nothing. Pictures, videos and sounds
// are handed to the controller, while library items leave as signals. The selection is cleared
// just before the first element is inserted, so a drop that yields none does not clear it here.
const QStringList &libraryMimeTypes()
{
    static const QStringList types{QLatin1String(SkinLibraryMime::widget), QLatin1String(SkinLibraryMime::icon),
                                   QLatin1String(SkinLibraryMime::lottie)};
    return types;
}

// Takes the part after the last dot, so "a/Photo.PNG" gives "png" and a name without a dot gives
// an empty string. The comparisons below rely on the lower case.
QString lowerSuffix(const QString &path)
{
    return QFileInfo(path).suffix().toLower();
}

bool holdsLibraryItem(const QMimeData *mime)
{
    for (const QString &type : libraryMimeTypes()) {
        if (mime->hasFormat(type))
            return true;
    }
    return false;
}

} // namespace skintreedrop

void SkinTree::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (mime->hasUrls() && !mime->urls().isEmpty()) {
        // The first URL speaks for the whole drag. A URL that is no local file gives an empty path
        // and so an empty suffix.
        const QString suffix = skintreedrop::lowerSuffix(mime->urls().first().toLocalFile());
        static const QStringList own{QStringLiteral("mp3"), QStringLiteral("svg"), QStringLiteral("svgz"),
                                     QStringLiteral("gif")};
        if (own.contains(suffix) || readableImageSuffixes().contains(suffix) || videoFileSuffixes().contains(suffix))
            event->acceptProposedAction();
    }
    if (skintreedrop::holdsLibraryItem(mime)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void SkinTree::dropEvent(QDropEvent *event)
{
    const SkinModel2SPtr model = m_model.lock();
    const std::shared_ptr<BcSkinController> controller = m_controller.lock();
    if (!model || !controller)
        return;
    m_autoScrollTimer.stop();
    const QPoint pos = event->position().toPoint();
    const SkinElementSPtr target = elementAt(pos.x(), pos.y());
    if (!target)
        return;
    // The target's absolute position is the starting point for what is inserted; int() drops the
    // fraction.
    const int x = int(target->absoluteX());
    const int y = int(target->absoluteY());
    const QMimeData *mime = event->mimeData();
    if (!mime->hasUrls()) {
        // Library items are inserted by the window at the target's place.
        const auto emitIf = [&](const QString &type, void (SkinTree::*signal)(SkinElementSPtr, QString, int, int)) {
            if (mime->hasFormat(type))
                emit(this->*signal)(target, QString::fromUtf8(mime->data(type)), x, y);
        };
        // The indices must match the order in libraryMimeTypes(): widget, icon, Lottie. Data that
        // holds several of these formats sends one signal for each.
        emitIf(skintreedrop::libraryMimeTypes().at(0), &SkinTree::signalAddDragDropWidget);
        emitIf(skintreedrop::libraryMimeTypes().at(1), &SkinTree::signalAddDragDropIcon);
        emitIf(skintreedrop::libraryMimeTypes().at(2), &SkinTree::signalAddDragDropLottie);
        return;
    }
    QStringList sounds;
    bool cleared = false;
    // The first element of the drop replaces the selection; later ones keep it.
    const auto clearOnce = [&] {
        if (cleared)
            return;
        cleared = true;
        model->selectedElements.clear();
        model->setCurrentElement(nullptr);
    };
    const QList<QUrl> urls = mime->urls();
    for (int j = 0; j < urls.size(); ++j) {
        const QString path = urls.at(j).toLocalFile();
        const QString suffix = skintreedrop::lowerSuffix(path);
        // Each file is shifted by 5 from the one before, so that the new elements do not cover
        // each other: with the target at 100,40 the third file (j = 2) lands at 110,50. The shift
        // follows the place in the URL list, so sounds and skipped files use up a step too.
        const int fx = x + 5 * j;
        const int fy = y + 5 * j;
        if (suffix == QLatin1String("mp3"))
            sounds.append(path);
        if (!QFileInfo::exists(path))
            continue;
        if (suffix == QLatin1String("gif") || suffix == QLatin1String("png")) {
            const QImage image(path);
            // clearOnce() waits until the picture has been decoded: a file that cannot be read
            // leaves the selection as it was.
            if (!image.isNull()) {
                clearOnce();
                controller->slotAddDragDropImage(target, image, fx, fy, QString());
            }
        } else if (readableImageSuffixes().contains(suffix)) {
            BcImage image;
            if (image.load(path, nullptr) && image.width() > 0 && image.height() > 0) {
                const QImage picture = image.toQImage();
                if (!picture.isNull()) {
                    clearOnce();
                    controller->slotAddDragDropImage(target, picture, fx, fy, QString());
                }
            }
        } else if (videoFileSuffixes().contains(suffix)) {
            clearOnce();
            controller->slotAddDragDropVideo(target, path, BcVideoFile(path).videoSize(), fx, fy);
        }
        if (suffix == QLatin1String("svg") || suffix == QLatin1String("svgz")) {
            QByteArray bytes;
            if (BcOutsideFile::read(path, BcOutsideFile::SkinAsset, &bytes)) {
                clearOnce();
                controller->slotAddDragDropSvgSwf(target, bytes, fx, fy, true, QString());
            }
        }
    }
    // Sounds are gathered over the loop and handed over in one call, apart from the elements and
    // their positions.
    if (!sounds.isEmpty())
        controller->slotAddMultipleSounds(sounds);
}
