// Drops of files and web links on the canvas, which become point hotspots, and the
// information frame shown as a hotspot's tool tip.
#include "viewer/bcobjectimagewidget.h"

#include "common/bctitlefromwebpage.h"
#include "common/bcvideofile.h"
#include "common/bcvideourl.h"
#include "image/bcimagereaderwriter.h"
#include "viewer/bcobjectimageviewer.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHelpEvent>
#include <QMimeData>
#include <QUrl>

namespace bcobjectimagewidgetdrops {

// Position changes merge in the undo stack under this property.
constexpr ObjectElementProperty positionsProperty = ElementPositions;

// The dot is put before each suffix, so the lists hold bare suffixes and a name must really carry
// the extension: "photo.JPG" matches "jpg", while a name that merely ends in those letters does
// not. An empty list matches nothing.
bool endsWithSuffixOf(const QString &fileName, const QStringList &suffixes)
{
    for (const QString &suffix : suffixes) {
        if (fileName.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The host is compared as a whole name, so other subdomains do not count as this site and such
// links go on to the plain web page case of linkDroppedUrl.
bool isYoutubeHost(const QString &host)
{
    return host == QLatin1String("youtube.com") || host == QLatin1String("www.youtube.com")
        || host == QLatin1String("youtu.be");
}

bool isVimeoHost(const QString &host)
{
    return host == QLatin1String("vimeo.com") || host == QLatin1String("www.vimeo.com");
}

} // namespace bcobjectimagewidgetdrops

using namespace bcobjectimagewidgetdrops;

// Besides the mode, this checks that the project still exists. The tool tip branch of event()
// relies on that when it uses the locked project without a null test of its own.
bool BcObjectImageWidget::inHotspotMode() const
{
    const int current = mode();
    return !m_project.expired()
        && (current == ViewerNormal || current == ViewerPointHotspots || current == ViewerPolygonHotspots);
}

void BcObjectImageWidget::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepting the drag here is what makes Qt deliver the later drop event; an ignored drag shows
    // the user that nothing can be dropped in this mode.
    if (inHotspotMode() && event->mimeData()->hasUrls()) {
        event->setDropAction(event->proposedAction());
        event->accept();
        return;
    }
    event->ignore();
}

void BcObjectImageWidget::dropEvent(QDropEvent *event)
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project || !event->mimeData()->hasUrls() || event->mimeData()->urls().isEmpty())
        return;
    int x = 0;
    int y = 0;
    // The last argument asks for unzoomed image pixels, the unit in which hotspot positions are
    // stored.
    widgetToImage(x, y, event->position().toPoint(), true);
    // A drop of several files or links uses the first one and ignores the rest.
    const QUrl url = event->mimeData()->urls().first();
    // The text is built as linkDroppedUrl builds it for local images, videos and PDF files, so
    // that the comparison in the loop below can recognise a hotspot made by an earlier drop.
    const QString reference = url.isLocalFile() ? project->relativeOrUrlPath(url.toLocalFile()) : url.toString();

    // The same file or link dropped on another view adds a position to its hotspot.
    for (const BcObjectElementSPtr &element : std::as_const(project->elements)) {
        auto *hotspot = dynamic_cast<BcObjectElementPointHotspot *>(element.get());
        // A hotspot already visible on this view is passed over, so dropping the same file here
        // again makes a second hotspot instead of a second position.
        if (!hotspot || hotspot->url != reference || hotspot->isVisibleAt(m_column, m_row, m_state))
            continue;
        // The copy must precede addPosition, because it is the state that undo restores.
        const BcObjectElementSPtr before = copyPointHotspot(*hotspot);
        hotspot->addPosition(m_column, m_row, m_state, x, y);
        emit signalModifyObjectElement(tr("Place Point Hotspot"), before, element, positionsProperty);
        event->setDropAction(event->proposedAction());
        event->accept();
        return;
    }

    const auto hotspot = std::make_shared<BcObjectElementPointHotspot>();
    hotspot->id = project->newElementId(BcObjectElement::PointHotspot);
    // Creating and placing are two signals, and the macro joins them so that one undo removes the
    // hotspot again. The link is set before the create signal, so the recorded element already
    // carries it.
    emit signalBeginUndoMacro(tr("Create Point Hotspot"));
    linkDroppedUrl(*hotspot, url, *project);
    emit signalCreateObjectElement(tr("Create Point Hotspot"), hotspot);
    const BcObjectElementSPtr before = copyPointHotspot(*hotspot);
    hotspot->addPosition(m_column, m_row, m_state, x, y);
    emit signalModifyObjectElement(tr("Place Point Hotspot"), before, hotspot, positionsProperty);
    emit signalEndUndoMacro();
    // The title lookups started by linkDroppedUrl write to the active element, so the new hotspot
    // has to become active to receive its title.
    project->setActiveObjectElement(hotspot);
    event->setDropAction(event->proposedAction());
    event->accept();
}

// Cases are tried from the most specific to the least: local file by suffix, web file by suffix,
// video page by host, and finally a plain link of type 1. A local video thus gets type 4 with
// subtype 1, the same file on a web server type 4 with subtype 2.
void BcObjectImageWidget::linkDroppedUrl(BcObjectElementPointHotspot &hotspot, const QUrl &url,
                                         const BcObjectProject &project)
{
    const QStringList imageSuffixes = webImageSuffixes();
    const QStringList videoSuffixes = videoFileSuffixes();
    if (url.isLocalFile()) {
        const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
        const bool image = imageSuffixes.contains(suffix);
        const bool video = videoSuffixes.contains(suffix);
        // A local file of another kind is not rejected; it falls through to the plain link at the
        // end.
        if (image || video || suffix == QLatin1String("pdf")) {
            hotspot.url = project.relativeOrUrlPath(url.toLocalFile());
            if (image) {
                hotspot.linkType = 2;
            } else if (video) {
                hotspot.linkType = 4;
                hotspot.linkSubtype = 1;
                hotspot.skinId = QStringLiteral("ht_video_file");
            } else {
                hotspot.linkType = 5;
            }
            return;
        }
    }

    const QString fileName = url.fileName(QUrl::FullyDecoded);
    const QString host = url.host(QUrl::FullyDecoded);
    if (!fileName.isEmpty() && endsWithSuffixOf(fileName, imageSuffixes)) {
        hotspot.linkType = 2;
        hotspot.url = url.toString();
        return;
    }
    if (!fileName.isEmpty() && endsWithSuffixOf(fileName, videoSuffixes)) {
        hotspot.linkType = 4;
        hotspot.linkSubtype = 2;
        hotspot.url = url.toString();
        return;
    }
    // The id stays empty when the host is right but the link names no video, and such a link is
    // then treated as an ordinary web page.
    const QString youtubeId = isYoutubeHost(host) ? youtubeIdFromUrl(url) : QString();
    const QString vimeoId = isVimeoHost(host) ? vimeoIdFromUrl(url) : QString();
    if (!youtubeId.isEmpty() || !vimeoId.isEmpty()) {
        // The lookup object is made at first need and reused, so the signal is connected once and
        // a reply arrives once. As a child of the canvas it is deleted with it.
        if (!m_videoLookup) {
            m_videoLookup = new BcDataFromVideo;
            m_videoLookup->setParent(this);
            connect(m_videoLookup, &BcDataFromVideo::returnDataItem, this, &BcObjectImageWidget::receiveDataFromVideo);
        }
        hotspot.linkType = 4;
        if (!youtubeId.isEmpty()) {
            // The bare id is stored, not the link, and receiveDataFromVideo compares the id in the
            // reply with it.
            hotspot.url = youtubeId;
            hotspot.linkSubtype = 4;
            m_videoLookup->requestYoutubeData(youtubeId, BcDataFromVideo::Title);
        } else {
            hotspot.url = vimeoId;
            hotspot.linkSubtype = 3;
            m_videoLookup->requestVimeoData(vimeoId, BcDataFromVideo::Title);
        }
        return;
    }
    // A title is requested for web addresses alone; a local file has no page to ask.
    if (!url.isLocalFile()) {
        if (!m_titleLookup) {
            m_titleLookup = new BcTitleFromWebpage;
            m_titleLookup->setParent(this);
            connect(m_titleLookup, &BcTitleFromWebpage::returnTitle, this,
                    &BcObjectImageWidget::receiveTitleFromWebpage);
        }
        m_titleLookup->requestTitle(url);
    }
    hotspot.linkType = 1;
    hotspot.url = url.toString();
}

// The reply comes at a later time, when the project may be closed or another element active. Type
// and id must therefore still match, and a title that is already there is kept.
void BcObjectImageWidget::receiveDataFromVideo(const QString &id, BcDataFromVideo::VideoDataItem dataItem,
                                               const QString &value)
{
    const BcObjectProjectSPtr project = m_project.lock();
    auto *hotspot = project ? dynamic_cast<BcObjectElementPointHotspot *>(project->activeElement.get()) : nullptr;
    if (!hotspot || dataItem != BcDataFromVideo::Title || hotspot->linkType != 4 || hotspot->url != id
        || !hotspot->title.isEmpty())
        return;
    hotspot->title = value;
    emit project->activeObjectElementEdited();
}

void BcObjectImageWidget::receiveTitleFromWebpage(const QString &title, const QUrl &url)
{
    // The same guards as for videos, except that the whole address is compared, in the toString
    // form that linkDroppedUrl stored.
    const BcObjectProjectSPtr project = m_project.lock();
    auto *hotspot = project ? dynamic_cast<BcObjectElementPointHotspot *>(project->activeElement.get()) : nullptr;
    if (!hotspot || hotspot->linkType != 1 || hotspot->url != url.toString() || !hotspot->title.isEmpty())
        return;
    hotspot->title = title;
    emit project->activeObjectElementEdited();
}

void BcObjectImageWidget::hideTooltip()
{
    if (m_tooltipWidget) {
        m_tooltipWidget->hide();
        // Deletion is deferred to the event loop, so this can be called while events of the frame
        // are still being handled.
        m_tooltipWidget->deleteLater();
    }
    m_tooltipWidget = nullptr;
    m_tooltipShown = false;
}

bool BcObjectImageWidget::event(QEvent *event)
{
    if (event->type() == QEvent::Leave) {
        hideTooltip();
        showSwitchedOffHint(false);
    } else if (event->type() == QEvent::ToolTip && inHotspotMode()) {
        const BcObjectProjectSPtr project = m_project.lock();
        auto *help = static_cast<QHelpEvent *>(event);
        int x = 0;
        int y = 0;
        widgetToImage(x, y, help->pos(), true);
        // The first element under the pointer that supplies a frame wins; one that returns no
        // frame lets the search go on to the elements behind it.
        for (const BcObjectElementSPtr &element : std::as_const(project->elements)) {
            int index = 0;
            int item = 0;
            bool hit = false;
            if (element->elementType() == BcObjectElement::PointHotspot)
                hit = pointHotspotPositionAt(element, x, y, &index);
            else if (element->elementType() == BcObjectElement::PolyHotspot)
                hit = polyHotspotPolygonAt(element, x, y, &item, &index);
            if (!hit)
                continue;
            QFrame *frame = element->createInfoFrame(project);
            if (!frame)
                continue;
            // The previous frame must go before the pointer to it is overwritten, or it would stay
            // on the screen with nothing left to close it.
            hideTooltip();
            // A tool-tip window of the canvas: it goes when the canvas goes.
            frame->setParent(this, Qt::ToolTip);
            // The distance keeps the frame from opening under the pointer, where it would cause a
            // Leave event that hides it at once.
            frame->move(help->globalPos() + QPoint(20, 20));
            frame->show();
            m_tooltipWidget = frame;
            m_tooltipShown = true;
            break;
        }
    }
    return QWidget::event(event);
}
