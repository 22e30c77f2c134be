/*
 * Shows the actions of one skin element as rows of source, action, parameters and target, and
 * turns edits, deletions, moves and drops into signals. The table does not change the element's
 * action list itself: the receivers do, and slotUpdateEditTable then recounts the rows from that
 * list. Editing goes through a replaceable runner whose commit comes back to slotSendCommitAction,
 * where actionRow decides between changing, creating and deleting. Cell texts, warning icons and
 * target highlighting are worked out from the element and the skin model on each call, with
 * nothing cached but the warning pixmap.
 */
#include "skineditor/logic/actionstable.h"

#include "skineditor/logic/actioneditor.h"

#include "common/bcimageutils.h"
#include "skin/skinelement.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinvariable.h"
#include "skineditor/model/skinmodel2.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace {

constexpr int sourceVariableChanged = 19;
constexpr int typeMoveToDefaultView = 10;
constexpr int typeSetVariableValue = 62;
constexpr int variableTypeBoolean = 2;

const QString soundMime = QStringLiteral("vistaloom/skinsound");
const QString elementMime = QStringLiteral("vistaloom/skinelement");

// The function-local static is built on first use and shared by all tables, so replacing the
// runner affects every one of them.
ActionsTable::EditorRunner &actionsTableEditorRunner()
{
    static ActionsTable::EditorRunner runner = ActionEditor::runForRow;
    return runner;
}

// A number stored as text, 0 when the text holds none.
int actionsTableNumber(const QString &text)
{
    // Only a whole integer counts: "12" gives 12, while "1.5", "abc" and an empty text give 0.
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 0;
}

// Whether an action of the type acts on an element (position, angle, scale, alpha,
// visibility, click, value, scroll, add and remove, size, z-index), so that an element
// id may be dropped on it as its target.
bool actionTypeTargetsElement(int type)
{
    // These numbers do not overlap with those of actionTypeTargetsSound, so a row takes either an
    // element or a sound, not both.
    return (type >= 16 && type <= 24) || (type >= 28 && type <= 35) || (type >= 43 && type <= 45)
           || type == 77 || (type >= 81 && type <= 84) || type == 87;
}

// Whether an action of the type acts on a sound or a media element (play, stop, pause,
// play/pause, activate, seek, volume, mute, play/stop).
bool actionTypeTargetsSound(int type)
{
    return (type >= 46 && type <= 51) || (type >= 54 && type <= 58) || type == 63;
}

} // namespace

// Takes effect from the next addRow. An empty runner is allowed; addRow then opens no editor.
void ActionsTable::setEditorRunner(EditorRunner runner)
{
    actionsTableEditorRunner() = std::move(runner);
}

ActionsTable::ActionsTable(const std::shared_ptr<SkinModel2> &model, QWidget *host)
    : EditTable(model, host)
{
    rowName = QStringLiteral("Action");
    // In a narrow panel an action reads on two lines rather than cut in four columns.
    stackWhenNarrow = true;
    addColumn(tr("Source"), 100);
    addColumn(tr("Action"), 100);
    addColumn(tr("Parameters"), 100);
    addColumn(tr("Target"), 100);
    m_warning = scaledPixmap(this, QStringLiteral(":/images/warning.png"), QSize(14, 14), Qt::KeepAspectRatio);
    setAcceptDrops(true);
    updateHeight();
}

ActionsTable::~ActionsTable() = default;

void ActionsTable::setElement(const SkinElementSPtr &element)
{
    // The selection holds row numbers, which mean nothing for another element, so it is dropped on
    // a change. Setting the same element again keeps it and still refreshes the rows.
    if (element != m_element) {
        m_element = element;
        selectedRows.clear();
    }
    slotUpdateEditTable();
}

void ActionsTable::slotUpdateEditTable()
{
    EditTable::slotUpdateEditTable();
    // The row count has to be renewed before updateHeight, so that the height is not taken from
    // the old number of rows.
    rowCount = actionCount();
    updateHeight();
}

int ActionsTable::actionCount() const
{
    return m_element ? int(m_element->actions.size()) : 0;
}

// Gives null without an element or for a row outside the list. The other methods rely on this as
// their range check, so they can pass on row numbers that may be stale or negative.
SkinElementActionSPtr ActionsTable::actionAt(int row) const
{
    if (!m_element || row < 0 || row >= m_element->actions.size())
        return nullptr;
    return m_element->actions.at(row);
}

QList<SkinElementActionSPtr> ActionsTable::selectedActions() const
{
    QList<SkinElementActionSPtr> list;
    for (int row : selectedRows) {
        // Rows that no longer have an action are skipped, so the result can be shorter than the
        // selection.
        if (SkinElementActionSPtr action = actionAt(row))
            list.append(action);
    }
    return list;
}

QString ActionsTable::cellText(int row, int column) const
{
    const std::shared_ptr<SkinModel2> skin = model();
    const SkinElementActionSPtr action = actionAt(row);
    if (!skin || !action)
        return QString();
    switch (column) {
    case 0: {
        QString text = EnumTable::ActionSource.name(action->source);
        // The asterisk marks an action that has filter expressions.
        if (!action->filterExpressions.isEmpty())
            text += QLatin1Char('*');
        if (action->source == sourceVariableChanged)
            text += QStringLiteral(" / ") + action->actionVariableName;
        return text;
    }
    case 1:
        return EnumTable::ActionType.name(action->type);
    case 2: {
        // The parameters read as "first / second", or just the first when the second is empty. For
        // a variable action the first is an operation number and is shown by its name.
        QString text = action->actionValue;
        if (action->type == typeSetVariableValue)
            text = EnumTable::VariableOperation.name(actionsTableNumber(action->actionValue));
        if (action->actionValue2.isEmpty())
            return text;
        QString second = action->actionValue2;
        const SkinVariableSPtr variable = skin->findVariable(action->actionTarget);
        // Only the exact stored words of a true/false variable are translated; other texts are
        // shown as stored.
        if (variable && variable->type == variableTypeBoolean) {
            if (second == QLatin1String("true"))
                second = tr("true");
            else if (second == QLatin1String("false"))
                second = tr("false");
        }
        if (action->type == typeMoveToDefaultView) {
            const int n = actionsTableNumber(action->actionValue2);
            const QList<int> ids = EnumTable::AnimationTiming.ids();
            const int last = ids.isEmpty() ? -1 : ids.last();
            // With a last id of 5, "3" shows the name of timing 3, "-1" shows nothing after the
            // slash, and "250" stays as the number it is. A text that is no integer reads as 0 and
            // so shows the name for 0.
            if (n <= last)
                second = n < 0 ? QString() : EnumTable::AnimationTiming.name(n);
        }
        return text + QStringLiteral(" / ") + second;
    }
    case 3:
        return SkinModel2::actionTargetText(action);
    default:
        return QString();
    }
}

// The returned pixmap is the table's own member, so the caller must not delete it. The tool tip is
// written only together with an icon, and both output pointers must be valid.
QPixmap *ActionsTable::cellIcon(int row, int column, int *alignment, QString *toolTip)
{
    const SkinElementActionSPtr action = actionAt(row);
    if (!action)
        return nullptr;
    *alignment = Qt::AlignRight;
    const std::shared_ptr<SkinModel2> skin = model();
    if (!skin)
        return nullptr;
    if (column == 0) {
        if (action->source == sourceVariableChanged && !skin->findVariable(action->actionVariableName)) {
            *toolTip = tr("This action uses an invalid variable.");
            return &m_warning;
        }
        for (const SkinElementLogicExpressionSPtr &expression : std::as_const(action->filterExpressions)) {
            for (const SkinElementLogicConditionSPtr &condition : std::as_const(expression->conditions)) {
                // A condition without a variable name gives no warning. The first unknown name
                // ends the search, as one icon stands for the whole row.
                if (condition->logicTrigger == 18 && !condition->variableName.isEmpty()
                    && !skin->findVariable(condition->variableName)) {
                    *toolTip = tr("This action has an action filter with an invalid variable.");
                    return &m_warning;
                }
            }
        }
        return nullptr;
    }
    if (column == 3 && !skin->isActionTargetValid(action)) {
        *toolTip = action->type == typeSetVariableValue ? tr("This action uses an invalid variable.")
                                                        : tr("The target element of this action is invalid.");
        return &m_warning;
    }
    return nullptr;
}

// The row goes to the runner only; which action a commit affects is decided by actionRow, which
// must be set beforehand.
void ActionsTable::addRow(int row)
{
    const EditorRunner &runner = actionsTableEditorRunner();
    if (runner)
        runner(this, row, [this](const SkinElementActionSPtr &action) { slotSendCommitAction(action); });
    if (QWidget *w = window())
        w->activateWindow();
}

// A commit needs both a source and a type to count as an action. If either is 0, the action at
// actionRow is deleted, or nothing happens when actionRow names no existing row. A complete commit
// modifies an existing row and otherwise creates a new action.
void ActionsTable::slotSendCommitAction(const SkinElementActionSPtr &commitAction)
{
    if (!commitAction || !m_element)
        return;
    const int r = actionRow;
    const int n = actionCount();
    if (commitAction->source != 0 && commitAction->type != 0) {
        if (r >= 0 && r < n)
            emit signalModifyAction(m_element, commitAction, r);
        else
            emit signalCreateAction(m_element, commitAction);
    } else if (r >= 0 && r < n) {
        emit signalDeleteAction(m_element, m_element->actions.at(r));
    }
}

void ActionsTable::insertRowAbove(int row)
{
    if (!m_element)
        return;
    // Keeps the element the insertion began with, so that the count and the rearranging below
    // concern the same list even if m_element is set anew while the editor runs.
    const SkinElementSPtr element = m_element;
    const int n = actionCount();
    // One past the last row makes the commit a creation: with 3 actions, actionRow is 3 and fails
    // the r < n test. The new action is expected at the end of the list and is then moved to the
    // wanted row. The macro makes both steps one undo.
    actionRow = n;
    emit signalBeginUndoMacro(tr("Create Action"));
    addRow(rowCount);
    // The controller applied the commit while the editor ran.
    // The action goes out as a handle of its own: the receivers rearrange the list that
    // a reference into it would point at.
    if (element->actions.size() > n) {
        const SkinElementActionSPtr created = element->actions.last();
        emit signalRearrangeAction(element, created, row);
    }
    // Reached also when the editor was left without a commit, so that each begun macro is ended.
    emit signalEndUndoMacro();
    actionRow = -1;
}

void ActionsTable::deleteRow(int row)
{
    // The local handle keeps the action alive while the receivers take it out of the list.
    if (const SkinElementActionSPtr action = actionAt(row))
        emit signalDeleteAction(m_element, action);
}

void ActionsTable::moveRow(int from, int to, int)
{
    if (const SkinElementActionSPtr action = actionAt(from))
        emit signalRearrangeAction(m_element, action, to);
}

void ActionsTable::highlightRowTarget(int row, int column)
{
    const std::shared_ptr<SkinModel2> skin = model();
    if (!skin)
        return;
    // Only the target column highlights; a call for another column removes the highlight.
    if (column != 3 || !m_element) {
        skin->setHighlightedElement(nullptr);
        return;
    }
    QString target = cellText(row, 3);
    // The three spellings of self and of parent are replaced by the element's real id before the
    // search. An element without a parent leaves the text as it is, and the search gets it
    // unchanged.
    if (target == QLatin1String("$self") || target == QLatin1String("$(self)") || target == QLatin1String("_self")) {
        target = m_element->id();
    } else if (target == QLatin1String("$parent") || target == QLatin1String("$(parent)")
               || target == QLatin1String("_parent")) {
        if (const SkinElementSPtr parent = m_element->parent())
            target = parent->id();
    }
    SkinElementSPtr found;
    if (skin->rootElement && !target.isEmpty())
        found = skin->rootElement->findElement(target, false);
    // Also called with null when nothing was found, so no earlier highlight remains.
    skin->setHighlightedElement(found);
}

// Gives the row whose action can take the dragged data as its target and writes the dragged id, or
// gives -1 and leaves the id untouched.
int ActionsTable::fittingDropRow(const QPoint &pos, const QMimeData *data, QString *id) const
{
    // The first row height belongs to the header: with a height of 20, y = 45 gives 2 - 1 = row 1,
    // and y = 10 gives -1, which actionAt turns into null.
    const int row = pos.y() / rowHeight - 1;
    const SkinElementActionSPtr action = actionAt(row);
    if (!action || !data)
        return -1;
    if (actionTypeTargetsElement(action->type) && data->hasFormat(elementMime)) {
        *id = QString::fromLatin1(data->data(elementMime));
        return row;
    }
    if (actionTypeTargetsSound(action->type) && data->hasFormat(soundMime)) {
        *id = QString::fromLatin1(data->data(soundMime));
        return row;
    }
    return -1;
}

void ActionsTable::dragEnterEvent(QDragEnterEvent *event)
{
    // Only the format is checked on entering; whether the row under the pointer fits is decided on
    // each move.
    if (event->mimeData()->hasFormat(soundMime) || event->mimeData()->hasFormat(elementMime)) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
    }
}

void ActionsTable::dragMoveEvent(QDragMoveEvent *event)
{
    QString id;
    if (fittingDropRow(event->position().toPoint(), event->mimeData(), &id) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ActionsTable::dropEvent(QDropEvent *event)
{
    QString id;
    const int row = fittingDropRow(event->position().toPoint(), event->mimeData(), &id);
    if (row < 0) {
        event->ignore();
        return;
    }
    // The change is made on a copy, so the stored action keeps its old target until the receivers
    // apply the signal.
    auto changed = std::make_shared<SkinElementAction>(m_element);
    *changed = *actionAt(row);
    // Set after the assignment, so that the owner is this element whatever the copy brought along.
    changed->setElement(m_element);
    changed->actionTarget = id;
    emit signalModifyAction(m_element, changed, row);
    event->acceptProposedAction();
}
