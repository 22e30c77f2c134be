/*
 * Shows the masks settings and the active mask polygon and turns user edits into controller
 * commands. On a reload updateValues reads the configuration into a fresh record, shows it through
 * m_bindings and ticks the reuse boxes from the polygon. Edits go back through slotPropertyEdited,
 * slotReuseMask and copyMask, which report to the controller instead of writing the configuration
 * themselves. m_updating keeps the signals raised by a reload from being taken for edits. The edit
 * handlers fetch project and controller anew and give up when one is null.
 */
#include "panels/maskpropertieswidget.h"

#include "common/bcmessagebox.h"

#include "common/bccolorbutton.h"
#include "common/bcdialogrunner.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectmasks.h"
#include "panels/panelwidgets.h"
#include "project/bcobjectelementmaskpoly.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectprojectcontroller.h"
#include "project/bcobjectrecords.h"
#include "project/bcrecordfields.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QUuid>
#include <QVBoxLayout>

#include <memory>

namespace {

// What a copy direction needs: its texts, the reuse kind and the polygon's coordinate.
struct CopyDirection
{
    // The table holds untranslated source texts; copyMask passes them to tr() when it needs them,
    // so the language installed at that moment applies.
    const char *question;
    const char *macro;
    ObjectElementProperty kind;
    // Pointers to members let one copyMask serve the three directions: applied to a polygon,
    // position yields its column, row or state index and reuse the matching flag.
    bool BcObjectElementMaskPoly::*reuse;
    int BcObjectElementMaskPoly::*position;
};

// Indexed by Direction, so the order must stay columns, rows, states. gridCount, m_reuse and
// m_copy follow the same order.
const CopyDirection kDirections[3] = {
    {QT_TRANSLATE_NOOP("MaskPropertiesWidget", "This will create a copy of the mask in every column.\nAre you sure?"),
     QT_TRANSLATE_NOOP("MaskPropertiesWidget", "Copy mask to columns"), MaskReuseColumn,
     &BcObjectElementMaskPoly::reuseColumn, &BcObjectElementMaskPoly::column},
    {QT_TRANSLATE_NOOP("MaskPropertiesWidget", "This will create a copy of the mask in every row.\nAre you sure?"),
     QT_TRANSLATE_NOOP("MaskPropertiesWidget", "Copy mask to rows"), MaskReuseRow, &BcObjectElementMaskPoly::reuseRow,
     &BcObjectElementMaskPoly::row},
    {QT_TRANSLATE_NOOP("MaskPropertiesWidget", "This will create a copy of the mask in every state.\nAre you sure?"),
     QT_TRANSLATE_NOOP("MaskPropertiesWidget", "Copy mask to states"), MaskReuseState,
     &BcObjectElementMaskPoly::reuseState, &BcObjectElementMaskPoly::state},
};

// Number of cells along a direction: 0 counts columns, 1 rows and any other value states.
int gridCount(const BcObjectProject &project, int direction)
{
    return direction == 0 ? project.columnCount() : direction == 1 ? project.rowCount() : project.stateCount();
}

// Null both for a null element and for an element of another type, so callers need a single test.
BcObjectElementMaskPolySPtr asMask(const BcObjectElementSPtr &element)
{
    return std::dynamic_pointer_cast<BcObjectElementMaskPoly>(element);
}

} // namespace

// Builds the controls, ties them to configuration keys, shows the stored borders and connects the
// edit handlers last.
MaskPropertiesWidget::MaskPropertiesWidget(BcObjectProjectControllerSPtr controller, QWidget *parent)
    : BcObjectWidget(controller, parent)
{
    auto *layout = new QVBoxLayout(this);
    m_enable = new QCheckBox(tr("Enable"), this);
    m_enable->setObjectName(QStringLiteral("enable"));
    layout->addWidget(m_enable);
    layout->addSpacing(10);

    auto *featherRow = new QHBoxLayout;
    featherRow->addWidget(new QLabel(tr("Feather:"), this));
    m_feather = new QSpinBox(this);
    m_feather->setObjectName(QStringLiteral("feather"));
    m_feather->setRange(0, 1000);
    m_feather->setSingleStep(1);
    m_feather->setWrapping(false);
    featherRow->addWidget(m_feather);
    featherRow->addStretch();
    layout->addLayout(featherRow);

    auto *colorRow = new QHBoxLayout;
    colorRow->addWidget(new QLabel(tr("Color:"), this));
    // Created without a parent; it gets the panel as parent when its row is added to the panel's
    // layout.
    m_color = new BcColorButton;
    m_color->setObjectName(QStringLiteral("color"));
    m_color->setShowAlpha(false);
    colorRow->addWidget(m_color);
    m_eyedropper = PanelWidgets::iconButton(QStringLiteral(":/images/eyedropper.png"),
                                            tr("Pick a mask color from the image."), true, this);
    m_eyedropper->setObjectName(QStringLiteral("eyedropper"));
    colorRow->addWidget(m_eyedropper);
    colorRow->addStretch();
    layout->addLayout(colorRow);
    layout->addSpacing(10);

    m_borders = new QGroupBox(tr("Mask from Border"), this);
    auto *borderGrid = new QGridLayout(m_borders);
    m_top = new QCheckBox(tr("Top"), m_borders);
    m_left = new QCheckBox(tr("Left"), m_borders);
    m_right = new QCheckBox(tr("Right"), m_borders);
    m_bottom = new QCheckBox(tr("Bottom"), m_borders);
    m_top->setObjectName(QStringLiteral("top"));
    m_left->setObjectName(QStringLiteral("left"));
    m_right->setObjectName(QStringLiteral("right"));
    m_bottom->setObjectName(QStringLiteral("bottom"));
    // The boxes form a cross around an empty centre cell, each on the image side it stands for.
    borderGrid->addWidget(m_top, 0, 1);
    borderGrid->addWidget(m_left, 1, 0);
    borderGrid->addWidget(m_right, 1, 2);
    borderGrid->addWidget(m_bottom, 2, 1);
    layout->addWidget(m_borders);
    layout->addSpacing(10);

    m_activePolygonBox = new QGroupBox(tr("Active Polygon"), this);
    m_activePolygonBox->setObjectName(QStringLiteral("activePolygon"));
    auto *polygonRows = new QVBoxLayout(m_activePolygonBox);
    const QString reuseTexts[3] = {tr("Reuse in all columns"), tr("Reuse in all rows"), tr("Reuse in all states")};
    const QString copyTips[3] = {tr("Copy mask to all columns."), tr("Copy mask to all rows."),
                                 tr("Copy mask to all states.")};
    // Used for object names such as reuseColumns and copyStates, which therefore stay the same in
    // every language.
    const char *names[3] = {"Columns", "Rows", "States"};
    for (int i = 0; i < 3; ++i) {
        auto *row = new QHBoxLayout;
        m_reuse[i] = new QCheckBox(reuseTexts[i], m_activePolygonBox);
        m_reuse[i]->setObjectName(QStringLiteral("reuse") + QLatin1String(names[i]));
        m_copy[i] = PanelWidgets::iconButton(QStringLiteral(":/images/copy_mask.png"), copyTips[i], false,
                                             m_activePolygonBox);
        m_copy[i]->setObjectName(QStringLiteral("copy") + QLatin1String(names[i]));
        row->addWidget(m_reuse[i]);
        row->addStretch();
        row->addWidget(m_copy[i]);
        polygonRows->addLayout(row);
    }
    m_activePolygonBox->setEnabled(false);
    layout->addWidget(m_activePolygonBox);
    layout->addStretch();

    using Masks = TscConfigObjectMasks;
    // Each binding joins a control to a configuration key, a command text and a property kind;
    // slotPropertyEdited gets text and kind back from collect. The enable box has a second text
    // for being switched off.
    m_bindings.bind(m_enable, Masks::Enable, QT_TR_NOOP("Enable Masks"), MasksEnable).offText(QT_TR_NOOP("Disable Masks"));
    m_bindings.bind(m_feather, Masks::Feather, QT_TR_NOOP("Modify Masks Feather"), MasksFeather);
    m_bindings.bind(m_color, Masks::Color, QT_TR_NOOP("Modify Masks Color"), MasksColor);
    m_bindings.bind(m_top, Masks::MaskTop, QT_TR_NOOP("Modify Mask Top Border"), MasksTop);
    m_bindings.bind(m_bottom, Masks::MaskBottom, QT_TR_NOOP("Modify Mask Bottom Border"), MasksBottom);
    m_bindings.bind(m_left, Masks::MaskLeft, QT_TR_NOOP("Modify Mask Left Border"), MasksLeft);
    m_bindings.bind(m_right, Masks::MaskRight, QT_TR_NOOP("Modify Mask Right Border"), MasksRight);
    // The borders show from the start; the other settings with the first reload.
    if (const BcObjectProjectSPtr p = project(); p && p->configuration()) {
        BcObjectMasks masks;
        masks.readFrom(*p->configuration());
        for (MasksProperty border : {MasksTop, MasksBottom, MasksLeft, MasksRight})
            m_bindings.show(masks, border);
    }

    // Connected after the borders were shown, because m_updating is not set in the constructor and
    // that first fill would otherwise count as an edit.
    m_bindings.connectEdits(this, [this] { slotPropertyEdited(); });
    connect(m_eyedropper, &QPushButton::toggled, this, &MaskPropertiesWidget::slotEyedropperToggled);
    for (int i = 0; i < 3; ++i) {
        // clicked is raised by the user but not by setChecked, so updateValues can tick these
        // boxes without starting slotReuseMask.
        connect(m_reuse[i], &QCheckBox::clicked, this, &MaskPropertiesWidget::slotReuseMask);
        connect(m_copy[i], &QPushButton::pressed, this, &MaskPropertiesWidget::slotCopyMask);
    }
    if (const BcObjectProjectSPtr p = project())
        connect(p.get(), &BcObjectProject::masksChanged, this, &MaskPropertiesWidget::updateValues);
    // The enable box has not been filled yet, so with a project present the settings start out
    // disabled until updateValues runs.
    applyEnableRule();
}

// An element that is not a mask polygon is treated as no polygon, so m_activePolygon is either
// null or a mask. It is kept as the base type, which is how the controller receives it.
void MaskPropertiesWidget::setActivePolygon(BcObjectElementSPtr polygon)
{
    m_activePolygon = asMask(polygon) ? polygon : BcObjectElementSPtr();
    updateValues();
}

// Reloads the controls from the configuration and the active polygon. Without a project or
// configuration the panel keeps what it showed.
void MaskPropertiesWidget::updateValues()
{
    const BcObjectProjectSPtr p = project();
    if (!p || !p->configuration())
        return;
    // Filling the controls can raise their change signals; while the flag is set
    // slotPropertyEdited ignores them, so showing a value does not record it.
    m_updating = true;
    BcObjectMasks masks;
    masks.readFrom(*p->configuration());
    m_bindings.show(masks);
    // Without a polygon the reuse boxes keep their old ticks, but applyEnableRule disables the box
    // around them.
    if (const BcObjectElementMaskPolySPtr polygon = asMask(m_activePolygon)) {
        m_reuse[Columns]->setChecked(polygon->reuseColumn);
        m_reuse[Rows]->setChecked(polygon->reuseRow);
        m_reuse[States]->setChecked(polygon->reuseState);
    }
    // Must follow the fill above, since it reads the enable box.
    applyEnableRule();
    m_updating = false;
}

// Derives the enabled state of the settings from the enable box, and hides the choices that make
// no sense in the project's grid. With 1 row and 2 states the row pair is hidden and the state
// pair shown; the column pair stays visible whatever the column count.
void MaskPropertiesWidget::applyEnableRule()
{
    const BcObjectProjectSPtr p = project();
    if (!p)
        return;
    const bool on = m_enable->isChecked();
    m_feather->setEnabled(on);
    m_color->setEnabled(on);
    m_borders->setEnabled(on);
    // Disabling the group box also disables the reuse boxes and copy buttons inside it.
    m_activePolygonBox->setEnabled(on && m_activePolygon);
    m_reuse[Rows]->setVisible(p->rowCount() > 1);
    m_copy[Rows]->setVisible(p->rowCount() > 1);
    m_reuse[States]->setVisible(p->stateCount() > 1);
    m_copy[States]->setVisible(p->stateCount() > 1);
}

void MaskPropertiesWidget::slotPropertyEdited()
{
    if (m_updating)
        return;
    const BcObjectProjectSPtr p = project();
    const BcObjectProjectControllerSPtr c = controller();
    if (!p || !c || !p->configuration())
        return;
    BcObjectMasks stored;
    stored.readFrom(*p->configuration());
    // Starting from a copy of the stored settings keeps fields without an edit at their stored
    // values, while stored remains the unchanged reference for the comparison.
    auto record = std::make_unique<BcObjectMasks>(stored);
    const auto edit = m_bindings.collect(stored, *record);
    if (!edit.made)
        return;
    // The controller takes the record over here. On the return above the unique_ptr still owns it
    // and frees it.
    c->slotModifyMasks(edit.text, record.release(), MasksProperty(edit.kind));
}

// Writes the reuse boxes into the active polygon itself, then reports the polygon together with
// its state before the change.
void MaskPropertiesWidget::slotReuseMask()
{
    if (m_updating)
        return;
    const BcObjectProjectControllerSPtr c = controller();
    const BcObjectElementMaskPolySPtr polygon = asMask(m_activePolygon);
    if (!project() || !c || !polygon)
        return;
    // The clone has to be taken before the flags change, as it carries the old values for the
    // command.
    const BcObjectElementSPtr prior = polygon->clone();
    const bool columns = m_reuse[Columns]->isChecked();
    const bool rows = m_reuse[Rows]->isChecked();
    const bool states = m_reuse[States]->isChecked();
    // The kind names the flag that differs, with states tested before rows and rows before
    // columns; 0 means that nothing changed and ends the slot. A click toggles one box, so
    // normally one flag differs, yet all three are stored below.
    int kind = 0;
    if (states != polygon->reuseState)
        kind = MaskReuseState;
    else if (rows != polygon->reuseRow)
        kind = MaskReuseRow;
    else if (columns != polygon->reuseColumn)
        kind = MaskReuseColumn;
    if (kind == 0)
        return;
    polygon->reuseColumn = columns;
    polygon->reuseRow = rows;
    polygon->reuseState = states;
    c->slotModifyObjectElement(tr("Modify Mask Polygon"), prior, m_activePolygon, kind);
}

// The copy buttons share this slot, and the sender's place in m_copy gives the direction. A call
// from any other sender does nothing.
void MaskPropertiesWidget::slotCopyMask()
{
    for (int i = 0; i < 3; ++i) {
        if (sender() == m_copy[i]) {
            copyMask(Direction(i));
            return;
        }
    }
}

// Puts a copy of the active polygon into each other cell along one direction, as a single undo
// macro. For a polygon in column 1 of a grid with 4 columns the targets are 0, 2 and 3, which
// makes three new elements.
void MaskPropertiesWidget::copyMask(Direction direction)
{
    const CopyDirection &d = kDirections[direction];
    // This reference keeps the polygon alive while the question is open and lets the later check
    // tell whether it is still the active one.
    const BcObjectElementSPtr element = m_activePolygon;
    if (!asMask(element) || !project() || !controller())
        return;

    if (BcMessageBox::ask(QMessageBox::Warning, tr("Copy Mask"), tr(d.question), QMessageBox::Yes | QMessageBox::No,
                          this)
        != QMessageBox::Yes)
        return;

    // The question runs an event loop: the project, the controller or the active polygon
    // may have gone meanwhile.
    const BcObjectProjectSPtr p = project();
    const BcObjectProjectControllerSPtr c = controller();
    const BcObjectElementMaskPolySPtr polygon = asMask(element);
    if (!p || !c || m_activePolygon != element || !p->elements.contains(element))
        return;

    // The polygon already covers its own cell, so that index is left out of the targets.
    const int own = (*polygon).*(d.position);
    QList<int> targets;
    for (int i = 0; i < gridCount(*p, direction); ++i) {
        if (i != own)
            targets << i;
    }
    // A grid of one column (row, state) leaves nothing to copy; no empty undo step.
    if (targets.isEmpty() && !((*polygon).*(d.reuse)))
        return;

    // From here on there is no early return, so begin and end of the macro stay paired; keep it
    // that way when adding steps.
    c->slotBeginUndoMacro(tr(d.macro));
    if ((*polygon).*(d.reuse)) {
        // Reuse is switched off before the copies are made, because they are built from this
        // polygon and would otherwise carry the flag too. In a grid with a single cell along the
        // direction this is the macro's one step.
        const BcObjectElementSPtr prior = polygon->clone();
        (*polygon).*(d.reuse) = false;
        c->slotModifyObjectElement(tr("Modify Hotspot"), prior, element, d.kind);
    }
    for (int i : std::as_const(targets)) {
        auto copy = std::make_shared<BcObjectElementMaskPoly>(*polygon);
        // Copying duplicates the id as well, so the copy gets a new one before it is handed to the
        // controller.
        copy->id = QUuid::createUuid().toString(QUuid::WithBraces);
        (*copy).*(d.position) = i;
        c->slotCreateObjectElement(tr("Create Mask Polygon"), copy, true);
    }
    c->slotEndUndoMacro();
}

void MaskPropertiesWidget::slotEyedropperToggled(bool on)
{
    m_eyedropperOn = on;
    emit signalEyedropperMode(on);
}

// Takes a sample only while the eyedropper is on and only when the colour differs from the
// button's, so picking the same colour twice makes no second command.
void MaskPropertiesWidget::setSampledColor(QColor originalColor, QColor processedColor)
{
    Q_UNUSED(originalColor);
    if (!m_eyedropperOn || processedColor == m_color->color())
        return;
    // The mask fills the processed picture, so the colour is matched there.
    m_color->setColor(processedColor);
    slotPropertyEdited();
}

// Ends picking together with the panel; otherwise the eyedropper mode would outlast the hidden
// button that switches it off.
void MaskPropertiesWidget::hideEvent(QHideEvent *event)
{
    if (PanelWidgets::leaveEyedropper(m_eyedropper, m_eyedropperOn))
        emit signalEyedropperMode(false);
    BcObjectWidget::hideEvent(event);
}
