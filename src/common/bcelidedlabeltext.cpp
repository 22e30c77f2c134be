/*
 * Measures with the label's own font and its width at the call, so a later resize needs another
 * call.
 */
#include "common/bcelidedlabeltext.h"

#include <QFontMetrics>
#include <QLabel>

void setElidedLabelText(QLabel *label, const QString &text)
{
    if (!label)
        return;
    const QString elided = label->fontMetrics().elidedText(text, Qt::ElideRight, label->width());
    label->setText(elided);
    label->setToolTip(elided == text ? QString() : text);
}
