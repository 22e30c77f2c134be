/*
 * Shows a file's name in a label while the path behind it stays apart in filePath. setFileName
 * normalises a path once, then passes it to showText for the visible text and to setFilePath for
 * the path and tool tip. The menu and openInFinder work from filePath alone, so a text set by
 * itself gets no menu here.
 */
#include "common/bcfilelabel.h"

#include "common/bcfileeditrules.h"
#include "common/bcplatformhelpers.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>

#include <memory>

BcFileLabel::BcFileLabel(const QString &text, QWidget *parent, Qt::WindowFlags flags)
    : QLabel(text, parent, flags)
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    // An explicit minimum outranks the size hint, so a layout may shrink the label to 50 pixels
    // however long its text is.
    setMinimumSize(50, fontMetrics().height());
}

void BcFileLabel::setFilePath(const QString &path)
{
    filePath = BcFileEditRules::storedForm(path);
    setToolTip(BcFileEditRules::isUrl(filePath) ? filePath : QDir::toNativeSeparators(filePath));
}

void BcFileLabel::setFileName(const QString &path)
{
    const QString stored = BcFileEditRules::storedForm(path);
    showText(BcFileEditRules::isUrl(stored) ? stored : QDir::toNativeSeparators(stored));
    setFilePath(stored);
}

QString BcFileLabel::fileName() const
{
    return text() == QLatin1String("-") ? QString() : text();
}

void BcFileLabel::showText(const QString &text)
{
    setText(text.isEmpty() ? QStringLiteral("-") : text);
    setMinimumSize(50, fontMetrics().height());
}

QMenu *BcFileLabel::createContextMenu()
{
    if (filePath.isEmpty())
        return nullptr;
    auto *menu = new QMenu(this);
    menu->addAction(QCoreApplication::translate("System", "Show in Explorer"), this, &BcFileLabel::openInFinder);
    return menu;
}

void BcFileLabel::openInFinder()
{
    if (!filePath.isEmpty())
        showInExplorer(filePath);
}

void BcFileLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Elided only while painting: text() keeps the whole name, which fileName() returns.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void BcFileLabel::contextMenuEvent(QContextMenuEvent *event)
{
    std::unique_ptr<QMenu> menu(createContextMenu());
    if (menu)
        menu->exec(event->globalPos());
}
