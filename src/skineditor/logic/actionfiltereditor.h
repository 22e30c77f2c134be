// The filter of an action: a list of alternative expressions, each a set of conditions;
// the action runs when the conditions of one of them hold. The dialog edits the caller's
// list in place; the caller keeps or drops the result.
#pragma once

#include "skin/skintypes.h"

#include <QDialog>
#include <QList>

#include <memory>

class ExpressionBlock;
class QAbstractButton;
class QPushButton;
class QVBoxLayout;
class SkinModel2;

class ActionFilterEditor : public QDialog
{
    Q_OBJECT

public:
    ActionFilterEditor(const std::shared_ptr<SkinModel2> &skin, QList<SkinElementLogicExpressionSPtr> *filter,
                       const SkinElementSPtr &element, QWidget *parent);
    ~ActionFilterEditor() override;

    QList<ExpressionBlock *> blocks() const { return m_blocks; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    QPushButton *copyButton() const { return m_copyButton; }
    QPushButton *pasteButton() const { return m_pasteButton; }

public slots:
    void addClicked();
    void slotDeleted(ExpressionBlock *block);
    void accept() override;
    void buttonClicked(QAbstractButton *button);
    void slotCopyActionFilter();
    void slotPasteActionFilter();

private:
    void appendBlock(const SkinElementLogicExpressionSPtr &expression);
    SkinElementLogicExpressionSPtr newExpression();

    std::weak_ptr<SkinModel2> m_skin;
    QWidget *m_ownerWindow;
    QList<SkinElementLogicExpressionSPtr> *m_filter;
    SkinElementSPtr m_element;
    QVBoxLayout *m_blocksLayout = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_copyButton = nullptr;
    QPushButton *m_pasteButton = nullptr;
    QList<ExpressionBlock *> m_blocks;
};
