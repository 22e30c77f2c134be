// The frame of the skin undo commands that change one ordered list (an element's actions
// or modifiers, the skin's variables, sounds or files): the list edit done and undone,
// the re-validation that follows, the model's change notification and the trace lines.
#pragma once

#include "common/bclogging.h"
#include "skineditor/model/bcskinundocommand.h"
#include "skineditor/model/skinlistedit.h"

#include <QDebug>

#include <functional>

template<class T>
class SkinListUndoCommand : public BcSkinUndoCommand
{
public:
    using List = QList<std::shared_ptr<T>>;
    // What redo and undo re-validate before the model tells its views.
    enum Revalidate { NoWarnings = 0, ElementWarnings = 1, VariableWarnings = 2 };

    void redo() override { step(true); }
    void undo() override { step(false); }

protected:
    // listHolder keeps the object that holds the list alive while the command exists; the
    // skin's own lists live as long as the model, which every step checks first.
    // traceFields gives the labelled fields of the trace lines when they are written.
    SkinListUndoCommand(const SkinModel2SPtr &model, const char *className, std::shared_ptr<void> listHolder,
                        List *list, SkinListEdit<T> edit, int revalidate, std::function<QString()> traceFields,
                        QUndoCommand *parent)
        : BcSkinUndoCommand(model, parent)
        , m_className(className)
        , m_listHolder(std::move(listHolder))
        , m_list(list)
        , m_edit(std::move(edit))
        , m_revalidate(revalidate)
        , m_traceFields(std::move(traceFields))
    {
    }

    // Runs after the list changed, before the re-validation; for what a command changes
    // besides the list.
    virtual void afterStep(SkinModel2 &model, bool redone) { Q_UNUSED(model) Q_UNUSED(redone) }

    void trace(const QString &function) const
    {
        qCDebug(lcSkinEditor).noquote() << "SkinUndoLog: " << function << traceText();
    }
    QString traceText() const { return m_traceFields ? m_traceFields() : QString(); }

    SkinListEdit<T> &edit() { return m_edit; }
    const SkinListEdit<T> &edit() const { return m_edit; }

private:
    void step(bool forward)
    {
        const SkinModel2SPtr model = lockModel();
        if (!model)
            return;
        const bool changed = m_list && (forward ? m_edit.redo(*m_list) : m_edit.undo(*m_list));
        if (changed)
            afterStep(*model, forward);
        if (m_revalidate & ElementWarnings)
            model->updateElementWarnings();
        if (m_revalidate & VariableWarnings)
            model->updateVariableWarnings();
        model->notifyChanged();
        trace(QStringLiteral("virtual void %1::%2()").arg(QLatin1String(m_className),
                                                           forward ? QLatin1String("redo") : QLatin1String("undo")));
    }

    const char *m_className;
    std::shared_ptr<void> m_listHolder;
    List *m_list;
    SkinListEdit<T> m_edit;
    int m_revalidate;
    std::function<QString()> m_traceFields;
};
