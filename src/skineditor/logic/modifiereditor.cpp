/*
 * Builds the form for one modifier and, on OK, packs its four fields into a new
 * SkinElementModifier. The constructor loads the modifier that the table holds at the row, or
 * leaves None, None, factor 1 and offset 0 when there is none. accept() only emits
 * signalCommitModifier; ModifiersTable::slotSendCommitModifier settles whether that creates,
 * replaces or deletes.
 */
#include "skineditor/logic/modifiereditor.h"

#include "skin/skinelementmodifier.h"
#include "skineditor/logic/modifierstable.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

ModifierEditor::ModifierEditor(int row, ModifiersTable *table)
    : QDialog(table)
    , m_table(table)
{
    setWindowTitle(tr("Modifier Settings"));
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *group = new QGroupBox(tr("Modifier"), this);
    auto *grid = new QGridLayout(group);

    m_target = new QComboBox(group);
    // The list order is for display only. The type number travels as item data, so Move X, type 5,
    // sits at index 1; read and select by data, not by index.
    for (int target : {0, 5, 6, 2, 3, 4, 1})
        m_target->addItem(modifierTargetName(target), target);
    m_source = new QComboBox(group);
    for (int source : {0, 1, 4, 9, 10, 11})
        m_source->addItem(modifierSourceName(source), source);
    m_factor = new QDoubleSpinBox(group);
    m_factor->setRange(-999, 999);
    m_factor->setDecimals(3);
    m_factor->setValue(1);
    m_offset = new QDoubleSpinBox(group);
    m_offset->setRange(-9999, 9999);
    m_offset->setDecimals(1);
    m_offset->setValue(0);

    grid->addWidget(new QLabel(tr("Target:"), group), 0, 0);
    grid->addWidget(m_target, 0, 1);
    grid->addWidget(new QLabel(tr("Source:"), group), 1, 0);
    grid->addWidget(m_source, 1, 1);
    grid->addWidget(new QLabel(tr("Factor:"), group), 2, 0);
    grid->addWidget(m_factor, 2, 1);
    grid->addWidget(new QLabel(tr("Offset:"), group), 3, 0);
    grid->addWidget(m_offset, 3, 1);
    grid->setRowStretch(4, 1);
    layout->addWidget(group);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ModifierEditor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    if (const SkinElementModifierSPtr modifier = table ? table->modifierAt(row) : nullptr) {
        const int target = m_target->findData(modifier->type);
        m_target->setCurrentIndex(target < 0 ? 0 : target);
        // A source that is no longer offered for new modifiers stays choosable for the one
        // that has it, so that OK keeps the modifier instead of deleting it.
        int source = m_source->findData(modifier->source);
        const QString sourceName = modifierSourceName(modifier->source);
        // Source 12 (Roll), for example, is not in the list of six, so it is appended at index 6
        // and selected. A number without a name falls back to None.
        if (source < 0 && !sourceName.isEmpty()) {
            m_source->addItem(sourceName, modifier->source);
            source = m_source->count() - 1;
        }
        m_source->setCurrentIndex(source < 0 ? 0 : source);
        m_factor->setValue(double(modifier->factor));
        m_offset->setValue(double(modifier->offset));
    }
}

ModifierEditor::~ModifierEditor() = default;

void ModifierEditor::accept()
{
    // A fresh object leaves the original untouched, which the table still passes along as the one
    // being replaced. The signal goes out before QDialog::accept(), so the table's slot runs while
    // addRow is still inside the dialog run.
    auto modifier = std::make_shared<SkinElementModifier>(m_table ? m_table->element() : nullptr);
    modifier->type = m_target->currentData().toInt();
    modifier->source = m_source->currentData().toInt();
    modifier->factor = float(m_factor->value());
    modifier->offset = float(m_offset->value());
    emit signalCommitModifier(modifier);
    QDialog::accept();
}
