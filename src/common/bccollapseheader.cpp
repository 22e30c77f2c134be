/*
 * Draws a section's title bar and turns mouse presses into changes of open and soloMode. A press
 * updates that state, shows or hides the body and emits signals; the release, or the mouse
 * leaving, puts the resting frame back. The setters change the same state silently, so an owner
 * can answer a signal by calling them without starting a loop. Painting and hit testing both rely
 * on 12 pixel icons centred in the height, mirrored for right-to-left layouts.
 */
#include "common/bccollapseheader.h"

#include "common/bcimageutils.h"
#include "common/bcuisettings.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QTransform>

#include <algorithm>

BcCollapseHeader::BcCollapseHeader(const QString &title, QWidget *body, QWidget *parent)
    : QFrame(parent)
    , body(body)
    , title(title)
    , rightToLeft(QApplication::layoutDirection() == Qt::RightToLeft)
{
    const bool dark = BcUiSettings::darkTheme();
    soloImage = QImage(dark ? QStringLiteral(":/images/solomode_bright.png") : QStringLiteral(":/images/solomode.png"));
    closedImage = scaledPixmap(this, QStringLiteral(":/images/triangle.png"), QSize(12, 12), Qt::KeepAspectRatio).toImage();
    // One quarter turn clockwise makes the open triangle. Right-to-left layouts turn that result
    // once more, so their closed triangle is the loaded picture turned by 180 degrees; openImage
    // must therefore be made before closedImage is replaced.
    openImage = closedImage.transformed(QTransform().rotate(90), Qt::SmoothTransformation);
    if (rightToLeft)
        closedImage = openImage.transformed(QTransform().rotate(90), Qt::SmoothTransformation);

    setFixedHeight(25);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without tracking, move events arrive only while a button is held, and mouseMoveEvent could
    // not update the tooltip on hover.
    setMouseTracking(true);
    setAutoFillBackground(true);
    if (dark)
        setBackgroundRole(QPalette::Base);
}

void BcCollapseHeader::setSoloMode(bool v)
{
    soloMode = v;
    applyRestingFrame();
}

void BcCollapseHeader::setOpen(bool open, bool showBody)
{
    this->open = open;
    // Closing hides the body whatever showBody says; the flag matters only for opening.
    if (body && (showBody || !open))
        body->setVisible(open);
    applyRestingFrame();
}

void BcCollapseHeader::setVisible(bool visible)
{
    QFrame::setVisible(visible);
    // Showing the header of a closed section must not reveal its body.
    if (body)
        body->setVisible(visible && open);
}

void BcCollapseHeader::applyRestingFrame()
{
    setFrameStyle(QFrame::Panel | (soloMode && !open ? QFrame::Plain : QFrame::Raised));
    update();
}

bool BcCollapseHeader::inSoloArea(const QPoint &pos) const
{
    // With a height of 25, top is 6 and rows 7 to 17 count. In a header 200 wide the switch takes
    // columns 181 to 191, or 9 to 19 in a right-to-left layout, matching where paintEvent draws
    // it.
    const int top = (height() - 12) / 2;
    if (pos.y() <= top || pos.y() >= top + 12)
        return false;
    if (rightToLeft)
        return pos.x() >= 9 && pos.x() <= 19;
    return pos.x() > width() - 20 && pos.x() < width() - 8;
}

void BcCollapseHeader::mousePressEvent(QMouseEvent *event)
{
    // A Ctrl press changes nothing here, not even open: the owner gets the wanted state and
    // applies it through setOpen.
    if (event->modifiers() & Qt::ControlModifier) {
        emit toggleAllOpen(!open);
        return;
    }
    if (inSoloArea(event->position().toPoint())) {
        soloMode = !soloMode;
        // Emitted before open changes, so a listener still reads the old value; toggled below
        // brings the new one.
        emit toggleSoloMode(soloMode);
        open = true;
    } else if (event->modifiers() & Qt::AltModifier) {
        soloMode = !soloMode;
        emit toggleSoloMode(soloMode);
        // Switching solo mode on opens the section, while switching it off flips it: an open solo
        // section closes.
        open = soloMode ? true : !open;
    } else {
        open = !open;
    }
    if (body)
        body->setVisible(open);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    emit toggled(open);
}

void BcCollapseHeader::mouseReleaseEvent(QMouseEvent *)
{
    applyRestingFrame();
}

void BcCollapseHeader::mouseMoveEvent(QMouseEvent *event)
{
    QToolTip::showText(event->globalPosition().toPoint(), toolTipAt(event->position().toPoint()), this);
}

bool BcCollapseHeader::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        QToolTip::showText(help->globalPos(), toolTipAt(help->pos()), this);
        return true;
    }
    return QFrame::event(event);
}

QString BcCollapseHeader::toolTipAt(const QPoint &pos) const
{
    if (inSoloArea(pos))
        return tr("Toggle Solo Mode");
    // An empty text makes QToolTip hide a tip that is still showing.
    return shownTitle() != title ? title : QString();
}

void BcCollapseHeader::enterEvent(QEnterEvent *)
{
    hovered = true;
    update();
}

void BcCollapseHeader::leaveEvent(QEvent *)
{
    hovered = false;
    applyRestingFrame();
}

QRect BcCollapseHeader::titleRect() const
{
    // Between the triangle and the solo switch, whichever side each stands on.
    return QRect(25, 0, std::max(0, width() - 50), height());
}

QString BcCollapseHeader::shownTitle() const
{
    // One line, cut at its end where the column is too narrow; the whole title shows on hover.
    return fontMetrics().elidedText(title, Qt::ElideRight, titleRect().width());
}

void BcCollapseHeader::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const int w = width();
    const int h = height();
    const int iconTop = (h - 12) / 2;
    const QImage &triangle = open ? openImage : closedImage;
    painter.drawImage(QRect(rightToLeft ? w - 17 : 5, iconTop, 12, 12), triangle);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(titleRect(), Qt::TextSingleLine | Qt::AlignVCenter | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft),
                     shownTitle());
    if (hovered)
        painter.drawImage(QRect(rightToLeft ? 8 : w - 20, iconTop, 12, 12), soloImage);
}
