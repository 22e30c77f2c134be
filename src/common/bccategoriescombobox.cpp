/*
 * Keeps an item added with a category twice: as a row of the combo box, which holds the current
 * index, and as an action in a tree of menus that replaces the drop-down list. Adding builds the
 * menus on demand and stores the row on the action; choosing the action leads back through that
 * row to setCurrentIndex. Rows added through QComboBox's own calls get no action, so the popup
 * does not offer them.
 */
#include "common/bccategoriescombobox.h"

#include <QAction>
#include <QMenu>
#include <QScreen>

namespace {

const char comboIndexProperty[] = "comboIndex";

} // namespace

QMenu *BcCategoriesComboBox::newMenu(const QString &title)
{
    // The first menu belongs to the combo box itself; each later one becomes a submenu of it.
    QMenu *created = menu ? menu->addMenu(title) : new QMenu(this);
    created->setAccessibleName(QStringLiteral("categoriesMenu"));
    QPalette palette = created->palette();
    palette.setBrush(QPalette::All, QPalette::Base, palette.window());
    created->setPalette(palette);
    return created;
}

void BcCategoriesComboBox::addItem(const QString &text, const QVariant &data, const QString &category)
{
    if (!menu)
        menu = newMenu(QString());
    // The row goes in first, so that count() - 1 below is its index: the third item stores 2.
    QComboBox::addItem(QIcon(), text, data);
    QMenu *target = menu;
    if (!category.isEmpty()) {
        target = categoryMenus.value(category);
        if (!target) {
            target = newMenu(category);
            categoryMenus.insert(category, target);
        }
    }
    QAction *action = target->addAction(text);
    action->setData(data);
    // Items of the same name in two categories each select themselves.
    action->setProperty(comboIndexProperty, count() - 1);
    connect(action, &QAction::triggered, this, &BcCategoriesComboBox::itemSelected);
}

void BcCategoriesComboBox::showPopup()
{
    if (!menu)
        return;
    QPoint p = mapToGlobal(QPoint(0, 0));
    // A menu learns its final size only when shown: show it, then place it.
    menu->show();
    const QSize menuSize = menu->size();
    const QRect screenArea = screen() ? screen()->geometry() : QRect();
    if (p.x() < screenArea.width()) {
        p.setX(qMin(p.x(), screenArea.width() - menuSize.width()));
        p.setY(qMin(p.y(), screenArea.height() - menuSize.height()));
    }
    menu->move(p);
}

void BcCategoriesComboBox::itemSelected()
{
    if (auto *action = qobject_cast<QAction *>(sender())) {
        bool known = false;
        int index = action->property(comboIndexProperty).toInt(&known);
        // A stored row goes stale when rows are removed or inserted, so its text is compared; on a
        // mismatch the first row with exactly this text is taken, or -1, which clears the
        // selection.
        if (!known || index >= count() || itemText(index) != action->text())
            index = findText(action->text(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        setCurrentIndex(index);
        // Listeners hear the choice even when it is the current item already.
        emit currentIndexChanged(index);
    }
    if (menu)
        menu->hide();
}
