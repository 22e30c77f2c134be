/*
 * Rewrites element ids, and the fields that refer to them, in trees of incoming elements according
 * to a map from old to new ids. renameElementIds walks each tree and passes every field that may
 * hold an id to renameField, which edits it in place. The model serves only to find out whether a
 * Set Value action is aimed at a seek bar.
 */
#include "skineditor/bcskinsearch.h"

#include "skin/skinelement.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementmarker.h"

#include <QQueue>

namespace bcskinsearch {

constexpr int SetValueAction = 45;
constexpr int SetVariableValueAction = 62;

// The field with its one matching key's old id replaced by the new one; unchanged when no
// key matches.
void renameField(QString &field, const QMap<QString, QString> &renames)
{
    // Whitespace at the ends does not prevent a match and survives the change: " Btn1 " with Btn1
    // to Btn2 becomes " Btn2 ".
    const QString simplified = field.simplified();
    for (auto it = renames.cbegin(); it != renames.cend(); ++it) {
        if (simplified.compare(it.key(), Qt::CaseInsensitive) == 0) {
            field.replace(it.key(), it.value(), Qt::CaseSensitive);
            return;
        }
    }
}

} // namespace bcskinsearch

using namespace bcskinsearch;

BcSkinSearch::BcSkinSearch(const SkinModel2SPtr &model)
    : m_model(model)
{
}

void BcSkinSearch::renameElementIds(QMap<QString, QString> renames, QList<SkinElementSPtr> elements)
{
    const SkinModel2SPtr model = m_model.lock();
    // Without a model or without renames the elements stay untouched.
    if (!model || renames.isEmpty())
        return;
    for (const SkinElementSPtr &top : std::as_const(elements)) {
        QQueue<SkinElementSPtr> queue;
        if (top)
            queue.enqueue(top);
        // Goes through the tree level by level with a queue, so deep nesting costs no call stack.
        while (!queue.isEmpty()) {
            const SkinElementSPtr element = queue.dequeue();
            // A copy is edited and set back, because the id is reached only through its getter and
            // setter here.
            QString id = element->id();
            renameField(id, renames);
            element->setId(id);
            for (const SkinElementActionSPtr &action : std::as_const(element->actions)) {
                if (action->type != SetVariableValueAction)
                    renameField(action->actionTarget, renames);
            }
            // The cast gives null for every element that is no marker, and those have no clone
            // fields to rename.
            if (auto *marker = dynamic_cast<SkinElementMarker *>(element.get())) {
                renameField(marker->normalCloneId, renames);
                renameField(marker->activeCloneId, renames);
            }
            for (const SkinElementActionSPtr &action : std::as_const(element->actions)) {
                // Without a root element there is no tree to look the target up in, so the value
                // stays as it is.
                if (action->type != SetValueAction || !model->rootElement)
                    continue;
                const SkinElementSPtr target = model->rootElement->findElement(action->actionTarget, false);
                if (target && target->typeId() == SkinTypeSeekbar)
                    renameField(action->actionValue, renames);
            }
            for (const SkinElementSPtr &child : std::as_const(element->children))
                queue.enqueue(child);
        }
    }
}
