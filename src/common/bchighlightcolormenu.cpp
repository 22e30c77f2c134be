/*
 * Fills a menu from the TagColor table and reports a pick by its key. Each action carries its key
 * as data, so one slot serves them all: it finds the triggered action through sender().
 */
#include "common/bchighlightcolormenu.h"

#include "common/bcuisettings.h"
#include "config/tagcolor.h"

#include <QPainter>

BcHighlightColorMenu::BcHighlightColorMenu(QWidget *parent)
    : QMenu(parent)
    , darkTheme(BcUiSettings::darkTheme())
{
    setTitle(tr("Assign Color"));
    const BcEnumTable &table = EnumTable::TagColor;
    const QList<int> ids = table.ids();
    for (int i = 0; i < ids.size(); ++i) {
        const QString key = table.key(i);
        auto *action = new QAction(table.name(i), this);
        action->setData(key);
        action->setIcon(swatch(tagColor(key), darkTheme));
        action->setIconVisibleInMenu(true);
        connect(action, &QAction::triggered, this, &BcHighlightColorMenu::emitColorSelected);
        addAction(action);
        if (i == 0)
            addSeparator();
    }
}

QPixmap BcHighlightColorMenu::swatch(const QColor &color, bool darkTheme)
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(darkTheme ? QColor(Qt::white) : QColor(Qt::darkGray), 8);
    // A fully transparent colour leaves the ring empty, so the dotted line has to tell it apart.
    if (color.alpha() == 0)
        pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(color);
    // The pen is 8 wide and straddles the outline, so an inset of 4 just fits its outer half into
    // the 64-pixel square.
    painter.drawEllipse(4, 4, 56, 56);
    return pixmap;
}

void BcHighlightColorMenu::emitColorSelected()
{
    if (auto *action = qobject_cast<QAction *>(sender()))
        emit colorSelected(action->data().toString());
}
