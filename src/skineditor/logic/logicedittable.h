// The conditions of one logic expression, one per row: trigger, comparison, compare
// value and the operation that joins the next row. The table edits the expression it is
// given in place (the dialog's working copy) and reports every change with signalEdited.
#pragma once

#include "common/bcedittable.h"
#include "skin/skinlogiccomparison.h"
#include "skin/skintypes.h"

#include <QPixmap>

#include <memory>

class EditTableComboBox;
class EditTableDoubleSpinBox;
class EditTableLineEdit;
class QMenu;
class SkinModel2;

class LogicEditTable : public BcEditTable
{
    Q_OBJECT

public:
    LogicEditTable(const std::shared_ptr<SkinModel2> &skin, QWidget *parent);
    ~LogicEditTable() override;

    void setExpression(const SkinElementLogicExpressionSPtr &expression);
    SkinElementLogicExpressionSPtr expression() const { return m_expression; }

    // The menu for a right click on the row (the row count: the add line); null when it
    // would hold no entry. The caller owns and runs it.
    QMenu *createContextMenu(int row);
    void copyConditions(bool cut);
    void pasteConditions();

    // What the table paints and opens; public for the expression block and for tests.
    QString cellText(int row, int column) const override;
    QPixmap *cellIcon(int row, int column, int *alignment, QString *toolTip) override;
    void editCell(int row, int column) override;
    void addRow(int row) override;
    void deleteRow(int row) override;
    void moveRow(int from, int to, int rowCount) override;

    QMenu *triggerMenu() const { return m_triggerMenu; }
    EditTableComboBox *comparisonEditor() const { return m_comparisonEditor; }
    EditTableComboBox *valueList() const { return m_valueList; }
    EditTableDoubleSpinBox *valueSpinBox() const { return m_valueSpin; }
    EditTableLineEdit *valueLine() const { return m_valueLine; }
    EditTableComboBox *operationEditor() const { return m_operationEditor; }
    QList<int> selection() const { return selectedRows; }
    void setSelection(const QList<int> &rows) { selectedRows = rows; }

    // A compare value written from a number: at the given decimals, without trailing
    // zeros and never in exponent form.
    static QString numberText(double value, int decimals);

signals:
    void signalEdited();

public slots:
    void showContextMenu(const QPoint &pos) override;
    void slotInsertPlaceholder(const QString &placeholder);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void showContextMenuPlaceholders(const QPoint &pos);
    void slotTriggerEdited();
    void slotComparisonEdited();
    void slotValueEdited();
    void slotOperationEdited();

private:
    QAction *addTriggerAction(QMenu *menu, int trigger, const QString &text = QString());
    void addVariableEntries(QMenu *menu, const std::shared_ptr<SkinModel2> &model);
    void addPlaceholderEntries(QMenu *menu);
    SkinElementLogicConditionSPtr conditionAt(int row) const;
    QRect cellRect(int row, int column) const;
    void placeEditors();
    void fillComparisons(const QList<SkinLogicComparison> &comparisons, int current);
    // Opens the spin box with the compare value when it reads as a number, else the line.
    void openNumberEditor(const QRect &cell, const QString &value);
    void openValueLine(const QRect &cell, const QString &value);
    QString spinBoxText() const;
    void updateRows();

    std::weak_ptr<SkinModel2> m_skin;
    SkinElementLogicExpressionSPtr m_expression;
    QMenu *m_triggerMenu = nullptr;
    QMenu *m_clonerMenu = nullptr;
    // The submenus and entries of triggers that look at the block's element.
    QList<QMenu *> m_elementMenus;
    QList<QAction *> m_elementEntries;
    EditTableComboBox *m_comparisonEditor = nullptr;
    EditTableComboBox *m_valueList = nullptr;
    EditTableDoubleSpinBox *m_valueSpin = nullptr;
    EditTableLineEdit *m_valueLine = nullptr;
    EditTableComboBox *m_operationEditor = nullptr;
    QPixmap m_warning;
    int m_editRow = -1;
    bool m_spinBoxShowing = false;
    bool m_valueIsNumeric = false;
    bool m_placeholdersMenuOpen = false;
};
