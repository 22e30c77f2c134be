// The entries of the player's context menu, text and address. Each change is made on a
// detached copy of the output and handed to the panel, which records it as one edit.
#pragma once

#include "common/bcedittable.h"

#include <QPointer>

class EditTableLineEdit;
class TscConfigObjectOutputItem;
class TscConfigObjectOutputPlayer;

class MenuLinksEditTable : public BcEditTable
{
    Q_OBJECT

public:
    explicit MenuLinksEditTable(QWidget *parent);

    void setOutputItem(TscConfigObjectOutputItem *item);
    // Where a link dragged from row `from` and dropped on row `to` lands.
    static int insertionIndex(int from, int to, int rowCount);

signals:
    // The receiver owns modifiedItem.
    void signalAddOrModifyMenuLink(TscConfigObjectOutputItem *item, TscConfigObjectOutputItem *modifiedItem,
                                   const QString &text);

public slots:
    void linkEdited();

protected:
    QString cellText(int row, int column) const override;
    void addRow(int row) override;
    void deleteRow(int row) override;
    void moveRow(int from, int to, int rowCount) override;
    void editCell(int row, int column) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TscConfigObjectOutputPlayer *player() const;
    void placeEditors();
    void report(TscConfigObjectOutputItem *copy, const QString &text);

    QPointer<TscConfigObjectOutputItem> m_item;
    EditTableLineEdit *m_textEditor = nullptr;
    EditTableLineEdit *m_urlEditor = nullptr;
    int m_editedRow = -1;
};
