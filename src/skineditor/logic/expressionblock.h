// One logic expression in an editor dialog: its conditions in a condition table and,
// for a state of a logic block, the editor of the new value that fits the block's
// property. Every edit is written at once into the expression, which belongs to the
// dialog's working copy.
#pragma once

#include "skin/skintypes.h"

#include <QLabel>
#include <QWidget>

#include <memory>

class BcColorButton;
class BcMarkdownHtmlLineEdit;
class DefaultValueSpinBox;
class LogicEditTable;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class SkinModel2;
class SplitValuesWidget;

// A value caption that shows a delta sign before its text in additive mode.
class DeltaLabel : public QLabel
{
    Q_OBJECT

public:
    DeltaLabel(const QString &text, QWidget *parent);
    void setDelta(bool delta);

private:
    QString m_baseText;
};

class ExpressionBlock : public QWidget
{
    Q_OBJECT

public:
    // The kind of an action filter's expression; logic-block expressions have their
    // logic property as kind.
    static constexpr int FilterKind = 100;

    ExpressionBlock(const std::shared_ptr<SkinModel2> &skin, QWidget *ownerWindow,
                    const SkinElementLogicExpressionSPtr &expression, int kind, QWidget *parent);
    ~ExpressionBlock() override;

    SkinElementLogicExpressionSPtr expression() const { return m_expression; }
    int kind() const { return m_kind; }
    QSize firstEditorSizeHint() const;
    QSize secondEditorSizeHint() const;

    // The editors, for the holder's layout and for tests; null where the kind has none.
    LogicEditTable *conditionTable() const { return m_table; }
    QLabel *orLabel() const { return m_orLabel; }
    DeltaLabel *firstCaption() const { return m_firstCaption; }
    DeltaLabel *secondCaption() const { return m_secondCaption; }
    QLineEdit *firstText() const { return m_firstText; }
    QLineEdit *secondText() const { return m_secondText; }
    BcMarkdownHtmlLineEdit *markdownText() const { return m_markdown; }
    QComboBox *booleanList() const { return m_boolean; }
    QDoubleSpinBox *numberBox() const { return m_number; }
    DefaultValueSpinBox *firstBox() const { return m_firstBox; }
    DefaultValueSpinBox *secondBox() const { return m_secondBox; }
    BcColorButton *colorButton() const { return m_color; }
    SplitValuesWidget *splitEditor() const { return m_split; }
    QPushButton *upButton() const { return m_up; }
    QPushButton *downButton() const { return m_down; }
    QPushButton *removeButton() const { return m_remove; }

signals:
    void signalMoveUp(ExpressionBlock *block);
    void signalMoveDown(ExpressionBlock *block);
    void signalDeleted(ExpressionBlock *block);
    void signalEdited();

public slots:
    void deleteClicked(bool force = false);
    void updateButtons();
    void showOrLabel();
    void setLogicMode(bool additiveMode, bool convertValues);

private slots:
    void newValueEdited();
    void emitEdited();
    void moveUpClicked();
    void moveDownClicked();

private:
    SkinElementSPtr element() const;
    SkinVariable *variable() const;
    QPushButton *makeButton(const QString &icon, const QString &toolTip);
    DefaultValueSpinBox *makeOptionalBox(double minimum, double maximum, int decimals);
    void buildEditors(QHBoxLayout *row);
    void loadValue();
    // The stored text of a position or size component: the CSS text or the box.
    QString componentText(QLineEdit *text, DefaultValueSpinBox *box) const;
    QString boxText(const QDoubleSpinBox *box) const;

    SkinElementLogicExpressionSPtr m_expression;
    std::weak_ptr<SkinModel2> m_skin;
    QWidget *m_ownerWindow;
    QGridLayout *m_grid = nullptr;
    int m_kind;
    QLabel *m_orLabel = nullptr;
    LogicEditTable *m_table = nullptr;
    DeltaLabel *m_firstCaption = nullptr;
    DeltaLabel *m_secondCaption = nullptr;
    QLineEdit *m_firstText = nullptr;
    QLineEdit *m_secondText = nullptr;
    BcMarkdownHtmlLineEdit *m_markdown = nullptr;
    QComboBox *m_boolean = nullptr;
    QDoubleSpinBox *m_number = nullptr;
    DefaultValueSpinBox *m_firstBox = nullptr;
    DefaultValueSpinBox *m_secondBox = nullptr;
    BcColorButton *m_color = nullptr;
    SplitValuesWidget *m_split = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QPushButton *m_remove = nullptr;
    bool m_building = true;
    bool m_additive = false;
};
