#pragma once

#include <QComboBox>

// The inline choice editor of an edit table: commits when the focus leaves the box, its
// popup list and its line edit. With firstItemIsFreeText the first item stands for a
// text the user types: choosing it makes the box editable.
class EditTableComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit EditTableComboBox(QWidget *parent = nullptr);

    bool firstItemIsFreeText = false;

signals:
    void editingFinished();
    void textEditingFinished();

public slots:
    void slotCurrentIndexChanged(int index);

private slots:
    void slotEmitTextEditingFinished();

protected:
    void focusOutEvent(QFocusEvent *event) override;
};
