/*
 * Shows a colour as an icon and lets a click change it. The choice made in the dialog passes
 * through setColor, which redraws the swatch, and then goes out as signalColorChanged. setColor by
 * itself emits nothing, so an owner can load a value without it looking like a user's change.
 */
#include "common/bccolorbutton.h"

#include "common/bcdialogrunner.h"

#include <QColorDialog>
#include <QPainter>
#include <QPolygon>

BcColorButton::BcColorButton()
{
    setIconSize(QSize(19, 19));
    // Slots run in the order they were connected. Swapping these two lines would open the dialog
    // before signalClicked, and listeners could no longer adjust the colour or the dialog switch
    // in time.
    connect(this, &QToolButton::clicked, this, &BcColorButton::emitSignalClicked);
    connect(this, &QToolButton::clicked, this, &BcColorButton::changeColorDialog);
}

QImage BcColorButton::swatch(const QColor &color, bool noColor)
{
    QImage image(19, 19, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (noColor)
        return image;
    QPainter painter(&image);
    if (color.alpha() > 0) {
        // Pixels are replaced, so the lower-right triangle shows the colour's own
        // transparency against whatever lies behind the button.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // White stays as a frame two pixels wide, since the opaque square covers pixels 2 to 16 of
        // 19.
        painter.fillRect(image.rect(), Qt::white);
        QColor opaque = color;
        opaque.setAlpha(255);
        painter.fillRect(QRect(2, 2, 15, 15), opaque);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPolygon(QPolygon({QPoint(17, 2), QPoint(17, 17), QPoint(2, 17)}));
    } else {
        // A fully transparent colour has nothing to show, so a checkerboard stands for it: 19 / 2
        // gives squares of 9 x 9.
        const int w = image.width() / 2;
        const int h = image.height() / 2;
        painter.fillRect(QRect(0, 0, w, h), Qt::white);
        painter.fillRect(QRect(w, 0, w, h), Qt::lightGray);
        painter.fillRect(QRect(0, h, w, h), Qt::lightGray);
        painter.fillRect(QRect(w, h, w, h), Qt::white);
    }
    return image;
}

void BcColorButton::setColor(const QColor &color, bool noColor)
{
    m_color = color;
    m_noColor = noColor;
    setIcon(QIcon(QPixmap::fromImage(swatch(color, noColor))));
    update();
}

void BcColorButton::emitSignalClicked()
{
    emit signalClicked();
}

void BcColorButton::changeColorDialog()
{
    if (!m_dialogEnabled)
        return;
    QColorDialog dialog(this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setOption(QColorDialog::ShowAlphaChannel, m_showAlpha);
    dialog.setCurrentColor(m_color);
    // Cancelling keeps the old colour and emits no change.
    if (BcDialogRunner::current()->run(&dialog) != QDialog::Accepted)
        return;
    QColor chosen = dialog.currentColor();
    if (m_showAlpha)
        chosen = QColor::fromRgba(chosen.rgba());
    // Passing false ends the empty state, as there is now one definite colour.
    setColor(chosen, false);
    emit signalColorChanged(m_color);
}
