/*
 * Shows an icon's tool tip on a click and passes its documentation page to one handler for the
 * whole program. The handler sits in a function-local static and is looked up at each call, so
 * icons made before it was installed use it too.
 */
#include "common/bcinfoicon.h"

#include "common/bcimageutils.h"

#include <QMouseEvent>
#include <QToolTip>

namespace {

BcInfoIcon::HelpHandler &helpHandler()
{
    static BcInfoIcon::HelpHandler handler;
    return handler;
}

} // namespace

BcInfoIcon::BcInfoIcon(const QString &toolTip, const QString &helpPage, const QString &helpSubPage, QWidget *parent)
    : QLabel(parent)
    , helpPage(helpPage)
    , helpSubPage(helpSubPage)
{
    if (!helpPage.isEmpty()) {
        setCursor(Qt::PointingHandCursor);
        QString text = toolTip;
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        // The hint stands alone when there is no tool tip text, without a leading line break.
        setToolTip(text + tr("(Click the info icon to see the documentation.)"));
    } else {
        setCursor(Qt::WhatsThisCursor);
        setToolTip(toolTip);
    }
    setPixmap(scaledPixmap(this, QStringLiteral(":/images/about.png"), QSize(18, 18), Qt::KeepAspectRatio));
}

void BcInfoIcon::setHelpHandler(HelpHandler handler)
{
    helpHandler() = std::move(handler);
}

void BcInfoIcon::openHelp(const QString &helpPage, const QString &helpSubPage)
{
    if (helpHandler())
        helpHandler()(helpPage, helpSubPage);
}

void BcInfoIcon::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    QToolTip::showText(mapToGlobal(QPoint(0, 0)), toolTip(), this);
    // Directly connected listeners run before the documentation page opens.
    emit clicked();
    if (!helpPage.isEmpty())
        openHelp(helpPage, helpSubPage);
}
