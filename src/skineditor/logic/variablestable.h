// The skin's variables in the properties panel: name, type, initial value, exposure,
// description and source edited in place, the variable's logic block, and the rows'
// context menu. The table never changes the skin: a changed variable leaves as a
// complete new copy in signalModifyVariable, which the receiver keeps.
#pragma once

#include "common/bcedittable.h"
#include "skin/skintypes.h"

#include <QPixmap>

#include <memory>

class EditTableComboBox;
class EditTableDoubleSpinBox;
class EditTableLineEdit;
class QMenu;
class Skin;
class SkinModel2;

class VariablesTable : public BcEditTable
{
    Q_OBJECT

public:
    VariablesTable(const std::shared_ptr<SkinModel2> &model, QWidget *host, QWidget *parent);
    ~VariablesTable() override;

    // Selects the variable's row (none when the skin lacks it) and tells the panel.
    void selectVariable(const SkinVariableSPtr &variable);
    // The variables of the selected rows, in the order in which the rows were selected.
    QList<SkinVariableSPtr> selectedVariables() const;

    // "var1", "var2", ...: the first that no variable of the skin is called.
    static QString newVariableName(const Skin &skin);

    // The texts and icons the table paints, for the panel and for tests.
    QString cellText(int row, int column) const override;
    QPixmap *cellIcon(int row, int column, int *alignment, QString *toolTip) override;
    int cellInt(int row, int column) override;

    // The menu for a right click on the row (the row count: the add line); null when it
    // would hold no entry. The caller owns and runs it.
    QMenu *createContextMenu(int row);

    EditTableLineEdit *nameEditor() const { return m_nameEdit; }
    EditTableComboBox *typeEditor() const { return m_typeCombo; }
    EditTableDoubleSpinBox *numberEditor() const { return m_numberSpin; }
    EditTableComboBox *booleanEditor() const { return m_boolCombo; }
    EditTableLineEdit *textEditor() const { return m_textEdit; }
    EditTableLineEdit *descriptionEditor() const { return m_descriptionEdit; }

signals:
    void signalCreateVariable(const SkinVariableSPtr &variable);
    void signalModifyVariable(const SkinVariableSPtr &variable, const SkinVariableSPtr &changed);
    void signalDeleteVariable(const SkinVariableSPtr &variable);
    void signalDeleteAllVariables();
    void signalRearrangeVariable(int oldIndex, int newIndex);
    // rename false: find the usages; true: rename the variable everywhere.
    void signalFindVariable(const SkinVariableSPtr &variable, bool rename);
    void signalCutCopy(bool cut);
    void signalPaste();
    void signalCreateVariableLogicBlock(const SkinVariableSPtr &variable, const SkinElementLogicBlockSPtr &block);
    void signalModifyVariableLogicBlock(const SkinVariableSPtr &variable, const SkinElementLogicBlockSPtr &block);
    void signalRemoveVariableLogicBlock(const SkinVariableSPtr &variable);
    void signalBeginUndoMacro(const QString &text);
    void signalEndUndoMacro();

public slots:
    void slotUpdateEditTable();
    void showContextMenu(const QPoint &pos) override;

protected:
    void addRow(int row) override;
    void insertRowAbove(int row) override;
    void deleteRow(int row) override;
    void moveRow(int from, int to, int rowCount) override;
    void editCell(int row, int column) override;
    void cellIconClicked(int row, int column) override;

    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void slotNameEdited();
    void slotTypeEdited();
    void slotInitValueEdited();
    void slotDescriptionEdited();
    void emitCreateLogicBlock(const SkinElementLogicBlockSPtr &block);
    void emitModifyLogicBlock(const SkinElementLogicBlockSPtr &block);
    void emitRemoveLogicBlock(const SkinElementLogicBlockSPtr &block);

private:
    std::shared_ptr<SkinModel2> model() const { return m_model.lock(); }
    SkinVariableSPtr variableAt(int row) const;
    // The variable of the edited row; -1 stands for the last row, the one just added.
    SkinVariableSPtr editedVariable() const;
    int rowOf(const SkinVariableSPtr &variable) const;
    // The skin's variable that the block computes.
    SkinVariableSPtr ownerOf(const SkinElementLogicBlockSPtr &block) const;
    SkinVariableSPtr createNamedVariable() const;
    void openNameEditorOnSelection();
    void chooseSource(int row);
    void openLogicEditor(int row);
    QRect cellRect(int row, int column) const;
    void placeEditors();
    bool editorVisible() const;
    void warn(const QString &text);

    std::weak_ptr<SkinModel2> m_model;
    QWidget *m_host;
    int m_editRow = -1;

    EditTableLineEdit *m_nameEdit = nullptr;
    EditTableComboBox *m_typeCombo = nullptr;
    EditTableDoubleSpinBox *m_numberSpin = nullptr;
    EditTableComboBox *m_boolCombo = nullptr;
    EditTableLineEdit *m_textEdit = nullptr;
    EditTableLineEdit *m_descriptionEdit = nullptr;

    QPixmap m_userData;
    QPixmap m_hotspot;
    QPixmap m_animation;
    QPixmap m_logic;
    QPixmap m_logicActive;
    QPixmap m_logicAdditive;
    QPixmap m_warning;
};
