/*
 * Hides and reports the end of editing when focus leaves the whole box, and turns editability on
 * for item 0 alone if firstItemIsFreeText is set.
 */
#include "common/edittablecombobox.h"

#include <QAbstractItemView>
#include <QLineEdit>

EditTableComboBox::EditTableComboBox(QWidget *parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, &EditTableComboBox::slotCurrentIndexChanged);
}

void EditTableComboBox::slotCurrentIndexChanged(int index)
{
    if (!firstItemIsFreeText)
        return;
    setEditable(index == 0);
    if (index == 0) {
        // Clears the item's own label, which would otherwise stand as the typed text.
        clearEditText();
        // Leaving item 0 destroys the line edit, so each new one must be connected; the unique
        // flag prevents a double connection.
        connect(lineEdit(), &QLineEdit::editingFinished, this, &EditTableComboBox::slotEmitTextEditingFinished,
                Qt::UniqueConnection);
    }
}

void EditTableComboBox::slotEmitTextEditingFinished()
{
    emit textEditingFinished();
}

void EditTableComboBox::focusOutEvent(QFocusEvent *event)
{
    const bool popupHasFocus = view() && view()->hasFocus();
    const bool lineEditHasFocus = lineEdit() && lineEdit()->hasFocus();
    if (!popupHasFocus && !lineEditHasFocus && !hasFocus()) {
        emit editingFinished();
        hide();
    }
    QComboBox::focusOutEvent(event);
}
