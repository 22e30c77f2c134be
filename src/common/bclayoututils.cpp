/*
 * Empties a layout from the front, going into nested layouts before removing them.
 */
#include "common/bclayoututils.h"

#include <QLayout>
#include <QWidget>

void clearLayout(QLayout *layout, bool deleteItems)
{
    if (!layout)
        return;
    while (QLayoutItem *item = layout->itemAt(0)) {
        if (QWidget *widget = item->widget())
            widget->close();
        if (QLayout *nested = item->layout())
            clearLayout(nested, deleteItems);
        // Removal moves the next item to index 0, so the loop ends when itemAt returns null.
        layout->removeItem(item);
        if (deleteItems) {
            delete item;
        } else if (QWidget *widget = item->widget()) {
            widget->hide();
        }
    }
}
