/*
 * Shows a hand cursor and a tip, and turns a double-click into the doubleClicked signal.
 */
#include "skineditor/logic/resetlabel.h"

ResetLabel::ResetLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setToolTip(tr("Double-click to reset property."));
    setCursor(Qt::PointingHandCursor);
}

void ResetLabel::mouseDoubleClickEvent(QMouseEvent *)
{
    emit doubleClicked();
}
