// "Modifier Settings": the small dialog in which one modifier of an element is made or
// changed. It always commits a newly built modifier; the table decides what it means.
#pragma once

#include "skin/skintypes.h"

#include <QDialog>

class ModifiersTable;
class QComboBox;
class QDoubleSpinBox;

class ModifierEditor : public QDialog
{
    Q_OBJECT

public:
    // A row below the element's modifier count opens that modifier, any other a new one.
    ModifierEditor(int row, ModifiersTable *table);
    ~ModifierEditor() override;

    QComboBox *targetCombo() const { return m_target; }
    QComboBox *sourceCombo() const { return m_source; }
    QDoubleSpinBox *factorSpin() const { return m_factor; }
    QDoubleSpinBox *offsetSpin() const { return m_offset; }

signals:
    void signalCommitModifier(const SkinElementModifierSPtr &modifier);

public slots:
    void accept() override;

private:
    ModifiersTable *m_table;
    QComboBox *m_target = nullptr;
    QComboBox *m_source = nullptr;
    QDoubleSpinBox *m_factor = nullptr;
    QDoubleSpinBox *m_offset = nullptr;
};
