// The multi-resolution levels of an output, widest first. Each change is made on a
// detached copy of the output and handed to the panel, which records it as one edit.
#pragma once

#include "common/bcedittable.h"

#include <QPointer>

#include <memory>

class BcObjectProject;
class EditTableSpinBox;
class TscConfigObjectOutputItem;

class LevelsEditTabel : public BcEditTable
{
    Q_OBJECT

public:
    LevelsEditTabel(const std::shared_ptr<BcObjectProject> &project, QWidget *parent);

    void setOutputItem(TscConfigObjectOutputItem *item);
    // The range the width editor offers for a level: between its neighbours, exclusive.
    QPair<int, int> widthRange(int row) const;

signals:
    // The receiver owns modifiedItem.
    void signalAddOrModifyLevel(TscConfigObjectOutputItem *item, TscConfigObjectOutputItem *modifiedItem,
                                const QString &text);

public slots:
    void levelEdited();

protected:
    QString cellText(int row, int column) const override;
    void addRow(int row) override;
    void deleteRow(int row) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void openEditor(int row);
    void placeEditor();
    int levelWidth(int row) const;

    std::weak_ptr<BcObjectProject> m_project;
    QPointer<TscConfigObjectOutputItem> m_item;
    EditTableSpinBox *m_editor = nullptr;
    int m_editedRow = -1;
};
