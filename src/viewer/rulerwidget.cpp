/*
 * Paints a scale with guide lines and lets the mouse create, drag, edit and delete those guides.
 * Positions are image coordinates with 0 at the centre of the image or crop, and range, offset and
 * zoom map them to widget pixels. The widget owns its list of guides, which loadGuides fills from
 * the project configuration and the application settings. Changes leave as signals, and a receiver
 * may answer by reloading the list. For that reason a drag remembers the id of its guide, not a
 * pointer, and code that emits must not rely on list entries afterwards.
 */
#include "viewer/rulerwidget.h"

#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "common/bcuisettings.h"
#include "project/processingundocommands.h"
#include "viewer/editguidedialog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QUuid>

#include <cmath>

namespace rulerwidget {

// A guide is hit within this many ruler pixels, at any zoom.
constexpr double hitPixels = 8.0;
const QColor guideColour(115, 255, 247, 255);

} // namespace rulerwidget

RulerWidget::RulerWidget(const BcObjectProjectSPtr &project, Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , m_project(project)
    , m_orientation(orientation)
{
    if (orientation == Qt::Horizontal)
        setFixedHeight(17);
    else
        setFixedWidth(17);
    if (project)
        m_cropRect = project->cropRect(BcImageSPtr());
    updateLimits();
    // Without tracking, moves arrive only while a button is down, and the cursor could not change
    // over a guide.
    setMouseTracking(true);
}

RulerWidget::~RulerWidget()
{
    clearGuides();
}

void RulerWidget::clearGuides()
{
    endDrag();
    qDeleteAll(m_guides);
    m_guides.clear();
}

void RulerWidget::endDrag()
{
    m_moved = false;
    // An empty id means that no drag is running; guideWithId answers null for it.
    m_draggedGuideId.clear();
}

BcGuide *RulerWidget::guideWithId(const QString &id) const
{
    if (id.isEmpty())
        return nullptr;
    for (BcGuide *guide : m_guides) {
        if (guide->id == id)
            return guide;
    }
    return nullptr;
}

const BcGuide *RulerWidget::draggedGuide() const
{
    return guideWithId(m_draggedGuideId);
}

// A horizontal ruler measures x, and a line at a fixed x is vertical, so the guides run across the
// ruler's own direction.
Qt::Orientation RulerWidget::guideOrientation() const
{
    return m_orientation == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal;
}

Qt::CursorShape RulerWidget::splitCursor() const
{
    return m_orientation == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor;
}

// Derives the extent that guides refer to, the crop if it is enabled and otherwise the image, and
// centres the limits on 0. A size of 100 gives -50 and 50; an odd size of 101 gives -50 and 51, so
// the two limits always differ by the full size. If the project is gone, the previous values stay.
void RulerWidget::updateLimits()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    const TscConfigObject *config = project->configuration();
    const bool cropOn = config && config->imageprocessing && config->imageprocessing->crop
        && config->imageprocessing->crop->enable();
    QRect reference = m_cropRect;
    if (!cropOn) {
        const QSize size = project->knownImageSize(false);
        // An unknown size can be negative, as an invalid QSize is -1 by -1, so it is raised to 0.
        reference = QRect(0, 0, std::max(0, size.width()), std::max(0, size.height()));
    }
    m_referenceSize = m_orientation == Qt::Horizontal ? reference.width() : reference.height();
    m_limitLow = m_referenceSize / -2;
    m_limitHigh = m_referenceSize + m_limitLow;
}

// Maps an image coordinate to a widget pixel; m_low lands on m_offset. With zoom 0.5, offset 20
// and low -100, the value 0 gives 0 + 20 + 50 = 70.
int RulerWidget::rulerPixel(float value) const
{
    return int(value * m_zoom + float(m_offset) - float(m_low) * m_zoom);
}

int RulerWidget::span() const
{
    return int(float(m_high - m_low) * m_zoom);
}

// The inverse of rulerPixel, up to rounding: with zoom 0.5, offset 20 and low -100, pixel 70 gives
// 50 / 0.5 - 100 = 0.
int RulerWidget::imageCoordinate(int pixel) const
{
    // The image view never sends a zoom of 0; should one come, the scale reads 1:1.
    const float zoom = m_zoom > 0.0f ? m_zoom : 1.0f;
    return int(float(pixel - m_offset) / zoom + float(m_low));
}

int RulerWidget::eventCoordinate(const QMouseEvent *event) const
{
    const QPoint p = event->position().toPoint();
    return imageCoordinate(m_orientation == Qt::Horizontal ? p.x() : p.y());
}

// The value is an image coordinate, so the pixel tolerance is divided by the zoom: less than 16
// units away at zoom 0.5, less than 4 at zoom 2.
bool RulerWidget::hitsMain(const BcGuide &guide, int value) const
{
    const double zoom = m_zoom > 0.0f ? double(m_zoom) : 1.0;
    return std::abs(double(guide.pixelPosition(m_referenceSize)) - double(value)) < rulerwidget::hitPixels / zoom;
}

// The mirror line lies at the negated position, reflected about the centre 0.
bool RulerWidget::hitsMirror(const BcGuide &guide, int value) const
{
    const double zoom = m_zoom > 0.0f ? double(m_zoom) : 1.0;
    return guide.mirrored == 1
        && std::abs(double(-guide.pixelPosition(m_referenceSize)) - double(value)) < rulerwidget::hitPixels / zoom;
}

// Replaces the whole list, project guides first and then global ones. Pointers taken from the list
// before this call are invalid after it, and a running drag ends. The project is checked before
// clearing, so the list survives when the project is gone.
void RulerWidget::loadGuides()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    clearGuides();
    const TscConfigObject *config = project->configuration();
    if (config && config->imageprocessing) {
        for (const TscConfigObjectGuide *node : config->imageprocessing->guides) {
            // Guides that run parallel to this ruler are not its concern.
            if ((node->horizontal() ? Qt::Horizontal : Qt::Vertical) == m_orientation)
                continue;
            auto *guide = new BcGuide;
            guide->id = node->id();
            guide->readFrom(*node);
            guide->global = false;
            m_guides.append(guide);
            // The receiver gets a pointer that the list still owns.
            emit signalNewGuide(guide);
        }
    }
    // The settings keep a separate text for each orientation, so these guides need no filter.
    const QString text = BcAppSettings::guides(guideOrientation()).value();
    for (const BcGuide &read : BcGuide::listFromString(text)) {
        auto *guide = new BcGuide(read);
        m_guides.append(guide);
        emit signalNewGuide(guide);
    }
    update();
}

// Takes ownership of the guide in every case. A global guide joins the list at once, because
// storeGlobalGuides writes what the list holds. A project guide is passed on with the signal and
// is not appended here.
void RulerWidget::addGuide(BcGuide *guide)
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project) {
        delete guide;
        return;
    }
    if (!guide)
        return;
    if (guide->global) {
        m_guides.append(guide);
        storeGlobalGuides(tr("Add Global Guide"));
    } else {
        emit signalAddGuide(tr("Add Guide"), guide);
    }
}

// Joins the global guides of the list into one text, with editedGuide standing in for the entry of
// the same id. With A and B global and C in the project, an edit of B gives A|B in its new form,
// moving B to the project gives A, and making C global gives A|B|C.
void RulerWidget::storeGlobalGuides(const QString &text, const BcGuide *editedGuide)
{
    QStringList entries;
    bool editedListed = false;
    for (const BcGuide *guide : std::as_const(m_guides)) {
        if (!guide->global)
            continue;
        if (editedGuide && guide->id == editedGuide->id) {
            editedListed = true;
            if (editedGuide->global)
                entries.append(editedGuide->toString());
            // An edited guide that is no longer global adds nothing, which removes it from the
            // stored text.
            continue;
        }
        entries.append(guide->toString());
    }
    // A guide that was not global before was skipped in the loop and is added here.
    if (editedGuide && editedGuide->global && !editedListed)
        entries.append(editedGuide->toString());
    emit signalModifyGlobalGuides(text, guideOrientation(), entries.join(QLatin1Char('|')));
}

void RulerWidget::slotGuideDeleted(BcGuide *deletedGuide)
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project || !deletedGuide)
        return;
    // Taken out before anything is emitted: storeGlobalGuides would otherwise write the guide
    // back, and a reload during the emission would free it while it is still in use here.
    const bool listed = m_guides.removeOne(deletedGuide);
    if (listed && m_draggedGuideId == deletedGuide->id)
        endDrag();
    if (deletedGuide->global)
        storeGlobalGuides(tr("Delete Global Guide"));
    else
        emit signalDeleteGuide(tr("Delete Guide"), new BcGuide(*deletedGuide));
    // Only a guide that was in the list belongs to this widget.
    if (listed)
        delete deletedGuide;
}

// Takes ownership of editedGuide and frees it on each path; receivers of the signals get copies.
// The macro bundles the changes to project and global guides, so that moving a guide from one
// store to the other is undone in one step.
void RulerWidget::slotGuideEdited(BcGuide *editedGuide)
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project || !editedGuide) {
        delete editedGuide;
        return;
    }
    // Found before the first emission: each emission may rebuild the list.
    BcGuide *listed = guideWithId(editedGuide->id);
    if (!listed) {
        delete editedGuide;
        return;
    }
    // A copy by value, since the listed record may be freed by the time the delete signal needs
    // its old content.
    const BcGuide stored = *listed;
    const TscConfigObject *config = project->configuration();
    // Looked up before the first signal, because a receiver may change the configuration.
    const bool inProject = config && config->imageprocessing && config->imageprocessing->guide(editedGuide->id);
    emit signalBeginUndoMacro(tr("Modify Guide"));
    if (editedGuide->global) {
        // From project to global: the project loses its old record, and storeGlobalGuides below
        // adds the new one.
        if (inProject)
            emit signalDeleteGuide(tr("Delete Guide"), new BcGuide(stored));
    } else if (inProject) {
        emit signalModifyGuide(tr("Modify Guide"), new BcGuide(*editedGuide));
    } else {
        emit signalAddGuide(tr("Add Guide"), new BcGuide(*editedGuide));
    }
    // Passing the edited record makes the text right whether or not the list was reloaded
    // meanwhile. For a guide moved to the project, this call drops it from the global text.
    storeGlobalGuides(tr("Modify Global Guide"), editedGuide);
    emit signalEndUndoMacro();
    delete editedGuide;
}

// low and high are the image coordinates that the ruler spans, and offset is the widget pixel
// where low lies. They are separate from m_limitLow and m_limitHigh, which follow from the image
// or crop size.
void RulerWidget::slotSetLimits(int low, int high, int offset)
{
    m_low = low;
    m_high = high;
    m_offset = offset;
    updateLimits();
    update();
}

void RulerWidget::slotSetLimits(int low, int high)
{
    slotSetLimits(low, high, 0);
}

void RulerWidget::slotSetCrop(QRect cropRect)
{
    m_cropRect = cropRect;
    updateLimits();
}

void RulerWidget::slotSetCropMode(bool crop)
{
    m_cropMode = crop;
    update();
}

void RulerWidget::slotSetZoom(float zoom)
{
    m_zoom = zoom;
    update();
}

// Paints in layers, later ones covering earlier ones: background and frame, scale, guides, and the
// crop limits on top.
void RulerWidget::paintEvent(QPaintEvent *)
{
    const bool dark = BcUiSettings::darkTheme();
    const QColor background = dark ? palette().color(QPalette::Base) : QColor(Qt::white);
    const QColor frame = dark ? palette().color(QPalette::Dark) : QColor(Qt::lightGray);
    const QColor scale = dark ? palette().color(QPalette::WindowText) : QColor(Qt::lightGray);
    const bool horizontal = m_orientation == Qt::Horizontal;
    const int w = width();
    const int h = height();

    QPainter painter(this);
    painter.fillRect(rect(), background);
    painter.setPen(frame);
    painter.drawLine(0, 0, w - 1, 0);
    painter.drawLine(0, 0, 0, h - 1);
    // The frame leaves one long side open, the bottom or the right, and the ticks grow from that
    // side.
    if (horizontal)
        painter.drawLine(w - 1, 0, w - 1, h - 1);
    else
        painter.drawLine(0, h - 1, w - 1, h - 1);
    // Across the ruler at a ruler pixel.
    auto across = [&](int p) {
        if (horizontal)
            painter.drawLine(p, 0, p, h - 1);
        else
            painter.drawLine(0, p, w - 1, p);
    };
    across(m_offset);
    across(m_offset + span());

    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    painter.setPen(scale);
    // First multiple of 10 inside the range. Integer division cuts toward zero, so the signs need
    // separate forms: -237 gives -230, and 237 gives 240.
    int value = m_low < 0 ? -((-m_low) / 10) * 10 : (m_low / 10 + 1) * 10;
    for (; value < m_high; value += 10) {
        const int o = rulerPixel(float(value));
        if (value % 100 == 0) {
            // Vertical labels need more room, because their digits are stacked in a box 40 pixels
            // tall; at zoom 0.5 the hundreds are 50 pixels apart.
            const bool labelled = value == 0 || (horizontal ? m_zoom >= 0.25f : m_zoom >= 0.5f);
            if (labelled) {
                if (horizontal)
                    painter.drawText(QRect(o - 15, 1, 30, 10), Qt::AlignCenter | Qt::TextSingleLine,
                                     QString::number(value));
                else
                    painter.drawText(QRect(2, o - 20, 5, 40), Qt::AlignCenter | Qt::TextWrapAnywhere,
                                     QString::number(value));
            }
            if (horizontal)
                painter.drawLine(o, h - 6, o, h - 1);
            else
                painter.drawLine(w - 6, o, w - 1, o);
        } else if (m_zoom > 0.25f || (m_zoom == 0.25f && value % 20 == 0)) {
            // Small ticks come every 10 units above zoom 0.25 and every 20 units at exactly 0.25,
            // where that is 5 pixels; below it there are none.
            if (horizontal)
                painter.drawLine(o, h - 3, o, h - 1);
            else
                painter.drawLine(w - 3, o, w - 1, o);
        }
    }

    painter.setPen(rulerwidget::guideColour);
    for (const BcGuide *guide : std::as_const(m_guides)) {
        const int r = guide->pixelPosition(m_referenceSize);
        // Both the position and its mirror image must lie within the limits, even for a guide that
        // is not mirrored.
        if (r < m_limitLow || r > m_limitHigh || -r < m_limitLow || -r > m_limitHigh)
            continue;
        across(rulerPixel(float(r)));
        if (guide->mirrored == 1)
            across(rulerPixel(float(-r)));
    }

    if (m_cropMode) {
        painter.setPen(Qt::red);
        for (const int limit : {m_limitLow, m_limitHigh}) {
            const int p = rulerPixel(float(limit));
            // Limits on or beyond the ends of the range are not drawn.
            if (p > m_offset && p < m_offset + span())
                across(p);
        }
    }
}

// Picks the guide to drag. The loop runs to the end, so among several hits the last in the list
// wins, which is also the one painted on top. Locked guides are passed over. The main line is
// tested before the mirror, so a mirrored guide at the centre is dragged by its main line.
void RulerWidget::mousePressEvent(QMouseEvent *event)
{
    m_pressPosition = eventCoordinate(event);
    for (const BcGuide *guide : std::as_const(m_guides)) {
        if (guide->locked)
            continue;
        const int r = guide->pixelPosition(m_referenceSize);
        if (hitsMain(*guide, m_pressPosition)) {
            m_draggedGuideId = guide->id;
            m_mirrorSide = false;
            m_dragStartPixel = r;
        } else if (hitsMirror(*guide, m_pressPosition)) {
            m_draggedGuideId = guide->id;
            m_mirrorSide = true;
            // The start is the main line's position even when the mirror was grabbed; the move
            // handler turns the direction round.
            m_dragStartPixel = r;
        }
    }
    event->accept();
}

void RulerWidget::mouseMoveEvent(QMouseEvent *event)
{
    const int value = eventCoordinate(event);
    if (!m_draggedGuideId.isEmpty()) {
        BcGuide *guide = guideWithId(m_draggedGuideId);
        // The list may have been reloaded without this guide during the drag.
        if (!guide) {
            endDrag();
            return;
        }
        m_moved = true;
        const int d = value - m_pressPosition;
        // The distance counts from the press, so rounding does not add up over many moves. The
        // mirror runs the other way: for a guide at 40 whose mirror is pulled from -40 to -50, d
        // is -10 and p becomes 50.
        const int p = m_mirrorSide ? m_dragStartPixel - d : m_dragStartPixel + d;
        if (guide->unit == 1) {
            // Unit 1 stores a percentage of the reference size, measured from its low end: with
            // size 200, p = 50 gives (50 + 100) / 200 * 100 = 75. A size of 0 leaves the position
            // alone.
            if (m_referenceSize != 0)
                guide->position = double(p + m_referenceSize / 2) / double(m_referenceSize) * 100.0;
        } else {
            guide->position = p;
        }
        // During the drag only the list entry and listeners of this signal learn the position; the
        // change is handed over for storage on release.
        emit signalDragGuide(guide->id, guide->position);
        update();
        return;
    }
    for (const BcGuide *guide : std::as_const(m_guides)) {
        if (hitsMain(*guide, value) || hitsMirror(*guide, value)) {
            // A locked guide cannot be dragged but still opens its dialog on a double click, hence
            // the different cursor.
            setCursor(guide->locked ? Qt::PointingHandCursor : splitCursor());
            return;
        }
    }
    setCursor(Qt::ArrowCursor);
}

void RulerWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    setCursor(Qt::ArrowCursor);
    // Guide and moved flag are read first, because endDrag clears both the id and the flag.
    BcGuide *guide = guideWithId(m_draggedGuideId);
    const bool moved = m_moved;
    endDrag();
    if (!moved || !guide)
        return;
    const int value = eventCoordinate(event);
    // Dropping a guide with the pointer outside the limits deletes it; a drop exactly on a limit
    // keeps it.
    if (value < m_limitLow || value > m_limitHigh)
        slotGuideDeleted(guide);
    else if (guide->global)
        storeGlobalGuides(tr("Move Global Guide"));
    else
        emit signalModifyGuide(tr("Move Guide"), new BcGuide(*guide));
}

// Opens the dialog for the guides under the pointer, locked ones included, or creates a project
// guide on a free spot. Ids are collected instead of pointers because the edits made in one dialog
// can free the records.
void RulerWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int value = eventCoordinate(event);
    QStringList hitIds;
    for (const BcGuide *guide : std::as_const(m_guides)) {
        if (hitsMain(*guide, value) || hitsMirror(*guide, value))
            hitIds.append(guide->id);
    }
    if (!hitIds.isEmpty()) {
        endDrag();
        // One dialog per guide hit; an earlier dialog may have rebuilt the list.
        for (const QString &id : std::as_const(hitIds)) {
            BcGuide *guide = guideWithId(id);
            if (!guide)
                continue;
            EditGuideDialog dialog(guide, this);
            connect(&dialog, &EditGuideDialog::guideEdited, this, &RulerWidget::slotGuideEdited);
            connect(&dialog, &EditGuideDialog::guideDeleted, this, &RulerWidget::slotGuideDeleted);
            BcDialogRunner::current()->run(&dialog);
        }
        return;
    }
    // A new guide must lie strictly between the limits.
    if (value <= m_limitLow || value >= m_limitHigh)
        return;
    auto *guide = new BcGuide;
    guide->id = QUuid::createUuid().toString(QUuid::WithBraces);
    guide->orientation = guideOrientation();
    guide->position = value;
    guide->unit = 0;
    // Holding Ctrl creates the guide with a mirror line.
    guide->mirrored = event->modifiers().testFlag(Qt::ControlModifier) ? 1 : 0;
    guide->locked = false;
    guide->global = false;
    // Copied now, since addGuide takes the record over and it may be freed before the call
    // returns.
    const QString id = guide->id;
    addGuide(guide);
    // The new guide was handed over; the rebuilt list holds it under the same id.
    m_draggedGuideId = id;
    m_mirrorSide = false;
    m_moved = false;
    // Start and press are both the new position, so if the button stays down the guide follows the
    // pointer exactly. Without a move, m_moved stays false and the release stores nothing more.
    m_dragStartPixel = value;
    m_pressPosition = value;
    setCursor(splitCursor());
}
