// "Logic Block Settings": edits the logic block of one element property or of one skin
// variable. The dialog works on a deep copy of the block and hands that copy out through
// one of its three signals; the skin changes only when the opener applies it.
#pragma once

#include "skin/skintypes.h"

#include <QDialog>
#include <QList>

#include <memory>

class ExpressionBlock;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SkinModel2;

class LogicEditor : public QDialog
{
    Q_OBJECT

public:
    // element is null for a variable's block, variable null for an element's; isNew
    // chooses between the create and the modify signal. parent is the opener's window.
    LogicEditor(const std::shared_ptr<SkinModel2> &model, const SkinElementSPtr &element, SkinVariable *variable,
                int logicProperty, bool isNew, QWidget *parent);
    ~LogicEditor() override;

    SkinElementLogicBlockSPtr workingCopy() const { return m_block; }
    // In the order of creation, whatever their place after moves.
    QList<ExpressionBlock *> blocks() const { return m_blocks; }
    QComboBox *modeSelector() const { return m_mode; }
    QLabel *valueLabel() const { return m_valueLabel; }
    QGroupBox *transitionGroup() const { return m_transitionGroup; }
    QCheckBox *transitionCheck() const { return m_transitionEnabled; }
    QDoubleSpinBox *durationSpin() const { return m_duration; }
    QComboBox *easingCombo() const { return m_easing; }
    QDoubleSpinBox *delaySpin() const { return m_delay; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    QPushButton *copyButton() const { return m_copyButton; }
    QPushButton *pasteButton() const { return m_pasteButton; }
    // The widgets that show the property's own value at the bottom.
    QList<QWidget *> defaultValueWidgets() const { return m_defaultWidgets; }

    void updateMoveButtons();

    // Set when the user chose to give the active element's block to every selected
    // element, although their blocks for the property differ.
    void setApplyToSelection(bool apply) { m_applyToSelection = apply; }
    bool applyToSelection() const { return m_applyToSelection; }

signals:
    void signalCreateLogicBlock(const SkinElementLogicBlockSPtr &lb);
    void signalModifyLogicBlock(const SkinElementLogicBlockSPtr &lb);
    void signalRemoveLogicBlock(const SkinElementLogicBlockSPtr &lb);

public slots:
    void addClicked();
    void accept() override;
    void buttonClicked(QAbstractButton *button);
    void slotEdited();
    void slotDeleted(ExpressionBlock *exprBlock);
    void slotMoveUp(ExpressionBlock *exprBlock);
    void slotMoveDown(ExpressionBlock *exprBlock);
    void slotTransitionChanged();
    void slotCopyLogicBlock();
    void slotPasteLogicBlock();
    void slotToggleLogicMode();

private:
    void appendBlock(const SkinElementLogicExpressionSPtr &expression);
    void moveBlock(ExpressionBlock *block, int step);
    void buildDefaultValue(QHBoxLayout *row);
    QLabel *valueText(const QString &text, int width);
    void buildTransition(QVBoxLayout *mainLayout, bool blockExisted);

    std::weak_ptr<SkinModel2> m_model;
    QWidget *m_ownerWindow;
    SkinElementSPtr m_element;
    SkinVariable *m_variable;
    int m_logicProperty;
    bool m_isNew;
    bool m_applyToSelection = false;
    SkinElementLogicBlockSPtr m_block;
    QList<ExpressionBlock *> m_blocks;

    QPushButton *m_add = nullptr;
    QVBoxLayout *m_blocksLayout = nullptr;
    QComboBox *m_mode = nullptr;
    QLabel *m_valueLabel = nullptr;
    QList<QWidget *> m_defaultWidgets;
    QGroupBox *m_transitionGroup = nullptr;
    QCheckBox *m_transitionEnabled = nullptr;
    QDoubleSpinBox *m_duration = nullptr;
    QComboBox *m_easing = nullptr;
    QDoubleSpinBox *m_delay = nullptr;
    // A stored time or delay beyond the spin boxes' range is kept until the user sets
    // that box.
    bool m_durationTouched = false;
    bool m_delayTouched = false;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_copyButton = nullptr;
    QPushButton *m_pasteButton = nullptr;
};
