/*
 * Shows a warning whose details decide whether a click offers a fix; setWarning() sets fixable,
 * which mouseReleaseEvent() reads.
 */
#include "common/bcwarningicon.h"

#include "common/bcimageutils.h"

#include <QMouseEvent>

BcWarningIcon::BcWarningIcon(const QString &text, const QString &details, QWidget *parent)
    : QLabel(parent)
{
    setWarning(text, details);
    setPixmap(scaledPixmap(this, QStringLiteral(":/images/warning.png"), QSize(18, 18), Qt::KeepAspectRatio));
}

void BcWarningIcon::setWarning(const QString &text, const QString &details)
{
    fixable = !details.isEmpty();
    if (fixable) {
        // Both texts go into one arg() call, so a "%2" inside text is not filled in.
        setToolTip(QStringLiteral("%1\n%2").arg(text, details));
        setCursor(Qt::PointingHandCursor);
    } else {
        setToolTip(text);
        setCursor(Qt::ArrowCursor);
    }
}

void BcWarningIcon::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (fixable)
        emit fixMe();
    emit clicked();
}
