/*
 * Shows a list of expressions as a column of blocks and keeps three things in step: the caller's
 * list behind m_filter, m_blocks and the widgets in m_blocksLayout. New expressions, from the add
 * button or the clipboard, go into the list first and then through appendBlock, which builds the
 * block and connects its deletion signal. OK passes through accept, which refuses expressions
 * without conditions. The skin is held weakly, so adding and pasting do nothing once it is gone.
 */
#include "skineditor/logic/actionfiltereditor.h"

#include "common/bcdialogrunner.h"
#include "common/bcimageutils.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinxmlio.h"
#include "skin/vlmconfigskinelement.h"
#include "skineditor/logic/expressionblock.h"
#include "skineditor/logic/logicdialogparts.h"
#include "skineditor/model/skinmodel2.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDomDocument>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A logic block number without a key, so that the copied filter names no property.
constexpr int filterLogicProperty = 100;

// Uses the same lookup as slotPasteActionFilter, which repeats it at the time of pasting.
bool filterClipboardHoldsLogicBlock()
{
    QDomDocument doc;
    return !clipboardLogicBlock(doc).isNull();
}

} // namespace

ActionFilterEditor::ActionFilterEditor(const std::shared_ptr<SkinModel2> &skin,
                                       QList<SkinElementLogicExpressionSPtr> *filter, const SkinElementSPtr &element,
                                       QWidget *parent)
    : QDialog(parent)
    , m_skin(skin)
    , m_ownerWindow(parent)
    , m_filter(filter)
    , m_element(element)
{
    setWindowTitle(tr("Action Filter"));
    setMinimumWidth(720);
    auto *mainLayout = new QVBoxLayout(this);
    auto *group = new QGroupBox(tr("Execute action if:"), this);
    auto *groupLayout = new QVBoxLayout(group);
    auto *addRow = new QHBoxLayout();
    addRow->addStretch();
    QPushButton *add = createAddExpressionButton(group);
    connect(add, &QPushButton::clicked, this, &ActionFilterEditor::addClicked);
    addRow->addWidget(add);
    groupLayout->addLayout(addRow);
    auto *scroll = new QScrollArea(group);
    scroll->setWidgetResizable(true);
    auto *blocksWidget = new QWidget(scroll);
    m_blocksLayout = new QVBoxLayout(blocksWidget);
    scroll->setWidget(blocksWidget);
    groupLayout->addWidget(scroll);

    // Read before addClicked puts a first expression into the list: the Delete button further down
    // stays disabled for a filter that was empty on opening.
    const bool wasEmpty = m_filter->isEmpty();
    if (wasEmpty) {
        addClicked();
    } else {
        for (const SkinElementLogicExpressionSPtr &expression : std::as_const(*m_filter))
            appendBlock(expression);
    }
    m_blocksLayout->addStretch(10);
    scroll->setMinimumHeight(180);
    mainLayout->addWidget(group, 2);

    auto *box = new QDialogButtonBox(this);
    m_deleteButton = addLogicDialogButton(box, tr("Delete"));
    m_copyButton = addLogicDialogButton(box, tr("Copy"));
    m_pasteButton = addLogicDialogButton(box, tr("Paste"));
    box->addButton(QDialogButtonBox::Cancel);
    box->addButton(QDialogButtonBox::Ok);
    m_deleteButton->setEnabled(!wasEmpty);
    // Looked at once: the clipboard of another program may change at any time.
    m_pasteButton->setEnabled(filterClipboardHoldsLogicBlock());
    connect(box, &QDialogButtonBox::clicked, this, &ActionFilterEditor::buttonClicked);
    connect(box, &QDialogButtonBox::accepted, this, &ActionFilterEditor::accept);
    connect(box, &QDialogButtonBox::rejected, this, &ActionFilterEditor::reject);
    mainLayout->addWidget(box);
}

ActionFilterEditor::~ActionFilterEditor() = default;

SkinElementLogicExpressionSPtr ActionFilterEditor::newExpression()
{
    // Ties the expression to the caller's list and the element but does not append it; the callers
    // do that themselves.
    return std::make_shared<SkinElementLogicExpression>(m_filter, m_element);
}

void ActionFilterEditor::appendBlock(const SkinElementLogicExpressionSPtr &expression)
{
    auto *block = new ExpressionBlock(m_skin.lock(), m_ownerWindow, expression, ExpressionBlock::FilterKind, this);
    connect(block, &ExpressionBlock::signalDeleted, this, &ActionFilterEditor::slotDeleted);
    // After the other blocks, before the closing stretch (when it is there already).
    m_blocksLayout->insertWidget(int(m_blocks.size()), block);
    m_blocks.append(block);
}

void ActionFilterEditor::addClicked()
{
    if (!m_skin.lock())
        return;
    const SkinElementLogicExpressionSPtr expression = newExpression();
    m_filter->append(expression);
    appendBlock(expression);
}

void ActionFilterEditor::slotDeleted(ExpressionBlock *block)
{
    // Out of sight at once: the block deletes itself only when the event loop comes by.
    block->hide();
    // Layout and m_blocks must lose the block together, because appendBlock uses the size of
    // m_blocks as the layout index of the next one.
    m_blocksLayout->removeWidget(block);
    m_blocks.removeAll(block);
    for (ExpressionBlock *other : std::as_const(m_blocks))
        other->showOrLabel();
}

void ActionFilterEditor::accept()
{
    // The first expression without conditions keeps the dialog open. An empty list passes, which
    // is how Delete can leave no filter at all.
    for (const SkinElementLogicExpressionSPtr &expression : std::as_const(*m_filter)) {
        if (expression->conditions.isEmpty()) {
            QMessageBox box(QMessageBox::Warning, tr("Warning"),
                            tr("This action filter contains expressions without conditions.\nPlease make sure "
                               "that all expressions have at least one condition!"),
                            QMessageBox::Ok, this);
            BcDialogRunner::current()->run(&box);
            return;
        }
    }
    QDialog::accept();
}

// Receives the clicks of the whole button box. OK and Cancel match no branch here; they act
// through the accepted and rejected signals.
void ActionFilterEditor::buttonClicked(QAbstractButton *button)
{
    if (button == m_deleteButton) {
        // Cleared before accept, which would otherwise refuse a filter that still holds a blank
        // expression.
        m_filter->clear();
        accept();
    } else if (button == m_copyButton) {
        slotCopyActionFilter();
    } else if (button == m_pasteButton) {
        slotPasteActionFilter();
    }
}

void ActionFilterEditor::slotCopyActionFilter()
{
    // A temporary block without an element; it shares the expressions with the filter through
    // their shared pointers.
    SkinElementLogicBlock block(nullptr, filterLogicProperty);
    for (const SkinElementLogicExpressionSPtr &expression : std::as_const(*m_filter))
        block.expressions.append(expression);
    copyLogicBlockToClipboard(block);
}

void ActionFilterEditor::slotPasteActionFilter()
{
    if (!m_skin.lock())
        return;
    QDomDocument doc;
    const QDomElement root = clipboardLogicBlock(doc);
    if (root.isNull())
        return;
    VlmConfigSkinElementLogic node(root);
    if (node.expressions.isEmpty())
        return;
    // A last block without conditions, such as the one the constructor adds to an empty filter,
    // makes way for the pasted ones; left there, it would make accept refuse the filter. The
    // checks above come first, so a clipboard without expressions changes nothing.
    if (!m_blocks.isEmpty() && m_blocks.last()->expression()->conditions.isEmpty())
        m_blocks.last()->deleteClicked(true);
    for (VlmConfigSkinElementLogicExpression *pasted : std::as_const(node.expressions)) {
        // The expression gets its conditions before appendBlock, so that its block is built from a
        // filled expression.
        const SkinElementLogicExpressionSPtr expression = newExpression();
        for (VlmConfigSkinElementLogicCondition *conditionNode : std::as_const(pasted->conditions)) {
            auto condition = std::make_shared<SkinElementLogicCondition>(expression.get());
            readLogicCondition(*condition, conditionNode);
            expression->addCondition(condition);
        }
        m_filter->append(expression);
        appendBlock(expression);
    }
}
