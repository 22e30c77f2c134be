/*
 * Builds a form for one guide, fills it from an existing record if there is one, and turns the
 * input into a fresh record on OK. The constructor sets the defaults of a new guide first and then
 * overwrites them. OK and Delete emit their signal before the dialog closes. A directly connected
 * receiver may free the original guide during that call, so nothing here reads it afterwards.
 */
#include "viewer/editguidedialog.h"

#include "config/bcenumerationtables.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

EditGuideDialog::EditGuideDialog(BcGuide *guide, QWidget *parent)
    : QDialog(parent)
    , m_guide(guide)
{
    auto *layout = new QVBoxLayout(this);
    // Keeps the dialog at its size hint, so it also shrinks when the orientation buttons are
    // hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *group = new QGroupBox(tr("Guide"), this);
    auto *rows = new QVBoxLayout(group);
    layout->addWidget(group);

    auto *orientationRow = new QHBoxLayout;
    m_horizontal = new QRadioButton(tr("Horizontal"), group);
    m_vertical = new QRadioButton(tr("Vertical"), group);
    // The radio buttons share one parent, and Qt makes such siblings exclude one another. Separate
    // groups keep a choice of orientation from clearing the choice of store.
    m_orientationGroup = new QButtonGroup(this);
    m_orientationGroup->addButton(m_horizontal);
    m_orientationGroup->addButton(m_vertical);
    m_horizontal->setChecked(true);
    orientationRow->addWidget(m_horizontal);
    orientationRow->addWidget(m_vertical);
    rows->addLayout(orientationRow);

    auto *positionRow = new QHBoxLayout;
    positionRow->addWidget(new QLabel(tr("Position:"), group));
    m_position = new QDoubleSpinBox(group);
    m_position->setRange(-999999, 999999);
    m_position->setDecimals(0);
    positionRow->addWidget(m_position);
    m_unit = new QComboBox(group);
    for (int unit : {0, 1})
        m_unit->addItem(EnumTable::GuideUnit.name(unit), unit);
    // Connected after the items are in; the range and decimals set above already fit unit 0, the
    // first item.
    connect(m_unit, &QComboBox::currentIndexChanged, this, &EditGuideDialog::unitChanged);
    positionRow->addWidget(m_unit);
    rows->addLayout(positionRow);

    m_mirrored = new QCheckBox(tr("Mirrored"), group);
    rows->addWidget(m_mirrored);

    auto *storeRow = new QHBoxLayout;
    m_projectButton = new QRadioButton(tr("Project"), group);
    m_global = new QRadioButton(tr("Global"), group);
    m_storeGroup = new QButtonGroup(this);
    m_storeGroup->addButton(m_projectButton);
    m_storeGroup->addButton(m_global);
    m_projectButton->setChecked(true);
    storeRow->addWidget(m_projectButton);
    storeRow->addWidget(m_global);
    rows->addLayout(storeRow);

    m_locked = new QCheckBox(tr("Locked"), group);
    rows->addWidget(m_locked);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // A button with ResetRole triggers neither accepted nor rejected, so Delete is picked out in
    // buttonClicked.
    m_delete = buttons->addButton(tr("Delete"), QDialogButtonBox::ResetRole);
    m_delete->setDefault(false);
    m_delete->setAutoDefault(false);
    m_delete->setVisible(guide != nullptr);
    connect(buttons, &QDialogButtonBox::accepted, this, &EditGuideDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &EditGuideDialog::reject);
    connect(buttons, &QDialogButtonBox::clicked, this, &EditGuideDialog::buttonClicked);
    layout->addWidget(buttons);

    if (guide) {
        // The guide keeps its orientation.
        m_horizontal->hide();
        m_vertical->hide();
        // The unit goes before the position: for unit 1 unitChanged switches to two decimals, and
        // 37.5 set earlier would be rounded to a whole number. findData gives -1 for an unlisted
        // unit, which falls back to the first entry.
        m_unit->setCurrentIndex(std::max(0, m_unit->findData(guide->unit)));
        m_position->setValue(guide->position);
        m_mirrored->setChecked(guide->mirrored == 1);
        (guide->global ? m_global : m_projectButton)->setChecked(true);
        m_locked->setChecked(guide->locked);
    }
}

// Fits the position box to the unit. The box clamps its value to a new range, so 250 becomes 100
// on a switch to unit 1.
void EditGuideDialog::unitChanged()
{
    if (m_unit->currentData().toInt() == 0) {
        m_position->setRange(-999999, 999999);
        m_position->setDecimals(0);
    } else {
        m_position->setRange(0, 100);
        m_position->setDecimals(2);
    }
}

void EditGuideDialog::accept()
{
    auto *guide = new BcGuide;
    if (m_guide) {
        // The id carries over so that the receiver can find the guide this record replaces.
        guide->id = m_guide->id;
        guide->orientation = m_guide->orientation;
    } else {
        guide->id = QUuid::createUuid().toString(QUuid::WithBraces);
        guide->orientation = m_horizontal->isChecked() ? Qt::Horizontal : Qt::Vertical;
    }
    guide->position = m_position->value();
    guide->unit = m_unit->currentData().toInt();
    guide->mirrored = m_mirrored->isChecked() ? 1 : 0;
    guide->global = m_global->isChecked();
    guide->locked = m_locked->isChecked();
    emit guideEdited(guide);
    QDialog::accept();
}

void EditGuideDialog::reject()
{
    QDialog::reject();
}

void EditGuideDialog::buttonClicked(QAbstractButton *button)
{
    // clicked also fires for OK and Cancel. Delete is hidden when there is no guide, so m_guide is
    // set past this check.
    if (button != m_delete)
        return;
    emit guideDeleted(m_guide);
    QDialog::reject();
}
