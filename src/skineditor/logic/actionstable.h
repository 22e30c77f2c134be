// The actions of one skin element in the properties panel: source, action, parameters
// and target per row, warnings for invalid variables and targets, editing through the
// action editor, and drops of element and sound ids onto a row as its target.
#pragma once

#include "skineditor/logic/edittable.h"

#include <QPixmap>

#include <functional>

class ActionsTable : public EditTable
{
    Q_OBJECT

public:
    using CommitFunction = std::function<void(const SkinElementActionSPtr &)>;
    // Runs the action editor for the row (the row count for a new action) modally; each
    // action the user commits goes to commit. The action editor unless another is set.
    using EditorRunner = std::function<void(ActionsTable *table, int row, const CommitFunction &commit)>;
    static void setEditorRunner(EditorRunner runner);

    ActionsTable(const std::shared_ptr<SkinModel2> &model, QWidget *host);
    ~ActionsTable() override;

    void setElement(const SkinElementSPtr &element);
    // The skin the table shows, null when it is gone; the action editor reads it.
    std::shared_ptr<SkinModel2> skinModel() const { return model(); }
    // The actions of the selected rows, in the order in which the rows were selected.
    QList<SkinElementActionSPtr> selectedActions() const;

    // The texts and icons the table paints, for the panel's tool tips and for tests.
    QString cellText(int row, int column) const override;
    QPixmap *cellIcon(int row, int column, int *alignment, QString *toolTip) override;

signals:
    void signalCreateAction(const SkinElementSPtr &element, const SkinElementActionSPtr &action);
    void signalModifyAction(const SkinElementSPtr &element, const SkinElementActionSPtr &action, int row);
    void signalRearrangeAction(const SkinElementSPtr &element, const SkinElementActionSPtr &action, int gap);
    void signalDeleteAction(const SkinElementSPtr &element, const SkinElementActionSPtr &action);

public slots:
    void slotUpdateEditTable();

protected:
    void addRow(int row) override;
    void insertRowAbove(int row) override;
    void deleteRow(int row) override;
    void moveRow(int from, int to, int rowCount) override;
    void highlightRowTarget(int row, int column) override;

    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private slots:
    void slotSendCommitAction(const SkinElementActionSPtr &commitAction);

private:
    SkinElementActionSPtr actionAt(int row) const;
    int actionCount() const;
    // The id that a drop at pos sets as the row's target, with the row; -1 when the
    // drop does not fit the row's action.
    int fittingDropRow(const QPoint &pos, const QMimeData *data, QString *id) const;

    QPixmap m_warning;
};
