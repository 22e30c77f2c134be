// The modifiers of one skin element in the properties panel: target, source, factor and
// offset per row, edited through the modifier editor. Every change leaves as a signal.
#pragma once

#include "skineditor/logic/edittable.h"

class ModifiersTable : public EditTable
{
    Q_OBJECT

public:
    ModifiersTable(const std::shared_ptr<SkinModel2> &model, QWidget *host);
    ~ModifiersTable() override;

    void setElement(const SkinElementSPtr &element);
    // The modifiers of the selected rows, in the order in which the rows were selected.
    QList<SkinElementModifierSPtr> selectedModifiers() const;
    SkinElementModifierSPtr modifierAt(int row) const;
    int modifierCount() const;

    QString cellText(int row, int column) const override;

signals:
    void signalCreateModifier(const SkinElementSPtr &element, const SkinElementModifierSPtr &modifier);
    // The element, the new modifier and the one it replaces.
    void signalModifyModifier(const SkinElementSPtr &element, const SkinElementModifierSPtr &modifier,
                              const SkinElementModifierSPtr &original);
    // The modifier goes before the gap index (0 to the row count).
    void signalRearrangeModifier(const SkinElementSPtr &element, const SkinElementModifierSPtr &modifier, int gap);
    void signalDeleteModifier(const SkinElementSPtr &element, const SkinElementModifierSPtr &modifier);

public slots:
    void slotUpdateEditTable();

protected:
    void addRow(int row) override;
    void insertRowAbove(int row) override;
    void deleteRow(int row) override;
    void moveRow(int from, int to, int rowCount) override;
    void highlightRowTarget(int row, int column) override;

private slots:
    void slotSendCommitModifier(const SkinElementModifierSPtr &commitModifier);

private:
    bool m_insertingAbove = false;
    bool m_macroOpen = false;
};

// The shown names of a modifier's source and target (the property it drives); empty for a
// number without a name.
QString modifierSourceName(int source);
QString modifierTargetName(int target);
