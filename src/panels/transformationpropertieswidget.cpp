/*
 * Shows the stored transformation values of the current image, or of the 3D model, and hands user
 * edits to the controller. updateValues copies the stored values into the fields;
 * slotPropertyEdited goes the other way, compares the fields with the stored values and sends the
 * first difference it finds. The panel keeps no copy of the values besides the fields, and the
 * project's change signals load them again. The mode buttons take a separate path through
 * modeToggled, which leaves at most one of them on. Both paths share m_busy: while it is set,
 * changes made by code are not taken for the user's.
 */
#include "panels/transformationpropertieswidget.h"

#include "config/tscconfigobject.h"
#include "config/tscconfigobject3dvector.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "config/tscconfigobjecttransform.h"
#include "panels/focusspinbox.h"
#include "panels/paneledits.h"
#include "panels/panelwidgets.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectprojectcontroller.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Limit in both directions, for the whole-number offsets and for the 3D translation. The anchor
// box starts with it too, until updateValues gives it the column range.
constexpr int kOffsetRange = 10000;
const char *const kAxes[3] = {"X:", "Y:", "Z:"};

// Indexed by Mode, so the order must match that enum. The macro only marks the texts for
// translation; the constructor translates them with tr().
const char *const kModeTips[4] = {
    QT_TRANSLATE_NOOP("TransformationPropertiesWidget", "Toggle individual offset mode in viewer."),
    QT_TRANSLATE_NOOP("TransformationPropertiesWidget", "Toggle dewobble major axis mode in viewer."),
    QT_TRANSLATE_NOOP("TransformationPropertiesWidget", "Toggle dewobble minor axis mode in viewer."),
    QT_TRANSLATE_NOOP("TransformationPropertiesWidget", "Toggle row offset mode in viewer."),
};

FocusSpinBox *offsetBox(QWidget *parent, const QString &name)
{
    auto *box = new FocusSpinBox(parent);
    box->setObjectName(name);
    box->setRange(-kOffsetRange, kOffsetRange);
    return box;
}

QDoubleSpinBox *doubleBox(QWidget *parent, const QString &name, double minimum, double maximum)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    // The decimals come before the range because the box rounds its limits to them: with one
    // decimal a minimum of 0.01 would become 0.
    box->setDecimals(2);
    box->setRange(minimum, maximum);
    return box;
}

// "X:" box, 10 pixels, "Y:" box, stretch, and the mode button when there is one.
QHBoxLayout *axisRow(QWidget *parent, std::initializer_list<QAbstractSpinBox *> boxes, QPushButton *mode)
{
    // The layout starts without a parent and belongs to the box or layout it is then added to.
    // kAxes has three entries, so the list may hold no more than three boxes.
    auto *row = new QHBoxLayout;
    int i = 0;
    for (QAbstractSpinBox *box : boxes) {
        if (i > 0)
            row->addSpacing(10);
        row->addWidget(new QLabel(QLatin1String(kAxes[i++]), parent));
        row->addWidget(box);
    }
    row->addStretch();
    if (mode)
        row->addWidget(mode);
    return row;
}

// "X:", "Y:" and "Z:" boxes one below the other: three boxes of five digits and two
// decimals side by side are wider than the panel.
QFormLayout *axisColumn(QWidget *parent, std::initializer_list<QAbstractSpinBox *> boxes)
{
    auto *column = new QFormLayout;
    column->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    int i = 0;
    for (QAbstractSpinBox *box : boxes)
        column->addRow(new QLabel(QLatin1String(kAxes[i++]), parent), box);
    return column;
}

// Doubles read back from the document are equal when they differ only in the last bits.
bool sameDouble(double a, double b)
{
    // The tolerance is relative, one part in 10^12 of the smaller value. 1.00 and 1.01 differ,
    // since 0.01 * 1e12 is far above 1; 100 and 100 + 1e-14 are equal, since 0.01 is below 100.
    // Multiplying instead of dividing lets 0 equal 0, while 0 equals nothing else.
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

// The seven values of a row's dewobble in the controller's order; all 0 without one.
std::array<int, 7> dewobbleValues(const TscConfigObjectTransformDewobble *d)
{
    if (!d)
        return {};
    // This order must match the Dewobble enum, because the callers use the position as the index
    // into m_dewobble.
    return {d->anchorImage(), d->majorOffX(), d->majorOffY(), d->minorOffX(), d->minorOffY(), d->rowOffX(), d->rowOffY()};
}

// Translation x, y, z, rotation x, y, z and scale as stored.
std::array<double, 7> transform3dValues(const TscConfigObjectTransform3D *t)
{
    // updateValues and slotPropertyEdited list their boxes in this same order, and the latter also
    // derives the changed property from the position. A change here has to be made in all three
    // places.
    return {t->translation->x(), t->translation->y(), t->translation->z(), t->rotation->x(),
            t->rotation->y(),    t->rotation->z(),    t->scale()};
}

} // namespace

// Builds the fields for image input and for a 3D model side by side; applyDisplayRule later shows
// the set that fits the project. The mode buttons come first because the rows of the group boxes
// take them in.
TransformationPropertiesWidget::TransformationPropertiesWidget(BcObjectProjectControllerSPtr controller,
                                                               QWidget *parent)
    : BcObjectWidget(controller, parent)
{
    const char *modeNames[4] = {"individualMode", "majorMode", "minorMode", "rowOffsetMode"};
    for (int i = 0; i < 4; ++i) {
        m_modes[i] = PanelWidgets::iconButton(QStringLiteral(":/images/actions/tool.png"), tr(kModeTips[i]), true, this);
        m_modes[i]->setObjectName(QLatin1String(modeNames[i]));
    }

    auto *layout = new QVBoxLayout(this);
    auto *enableRow = new QHBoxLayout;
    m_enable = new QCheckBox(tr("Enable"), this);
    m_enable->setObjectName(QStringLiteral("enable"));
    enableRow->addWidget(m_enable);
    enableRow->addStretch();
    layout->addLayout(enableRow);
    layout->addSpacing(10);

    m_individualBox = new QGroupBox(tr("Individual Offset"), this);
    m_individualBox->setObjectName(QStringLiteral("individualOffset"));
    m_individualX = offsetBox(m_individualBox, QStringLiteral("individualX"));
    m_individualY = offsetBox(m_individualBox, QStringLiteral("individualY"));
    // Setting the layout makes the group box the parent of the mode button as well, so hiding or
    // disabling the box takes the button along.
    m_individualBox->setLayout(axisRow(m_individualBox, {m_individualX, m_individualY}, m_modes[IndividualMode]));
    layout->addWidget(m_individualBox);

    m_dewobbleBox = new QGroupBox(tr("Dewobble"), this);
    m_dewobbleBox->setObjectName(QStringLiteral("dewobble"));
    const char *dewobbleNames[DewobbleCount] = {"anchorImage", "majorX", "majorY", "minorX",
                                                "minorY",      "rowOffsetX", "rowOffsetY"};
    m_rowOffsetBox = new QGroupBox(tr("Row Offset"), this);
    m_rowOffsetBox->setObjectName(QStringLiteral("rowOffset"));
    // The last two fields, RowX and RowY, sit in the row offset box and the five before them in
    // the dewobble box. They still form one array because they are stored and sent together.
    for (int i = 0; i < DewobbleCount; ++i)
        m_dewobble[i] = offsetBox(i >= RowX ? m_rowOffsetBox : m_dewobbleBox, QLatin1String(dewobbleNames[i]));
    // Stepping past the last column returns to the first: with 10 columns, one step up from 9
    // gives 0.
    m_dewobble[Anchor]->setWrapping(true);
    auto *dewobbleLayout = new QVBoxLayout(m_dewobbleBox);
    auto *anchorRow = new QHBoxLayout;
    auto *anchorForm = new QFormLayout;
    anchorForm->addRow(tr("Anchor Image:"), m_dewobble[Anchor]);
    anchorRow->addLayout(anchorForm);
    anchorRow->addStretch();
    dewobbleLayout->addLayout(anchorRow);
    dewobbleLayout->addSpacing(10);
    dewobbleLayout->addWidget(new QLabel(tr("Offset Major:"), m_dewobbleBox));
    dewobbleLayout->addLayout(axisRow(m_dewobbleBox, {m_dewobble[MajorX], m_dewobble[MajorY]}, m_modes[MajorMode]));
    dewobbleLayout->addWidget(new QLabel(tr("Offset Minor:"), m_dewobbleBox));
    dewobbleLayout->addLayout(axisRow(m_dewobbleBox, {m_dewobble[MinorX], m_dewobble[MinorY]}, m_modes[MinorMode]));
    layout->addWidget(m_dewobbleBox);
    m_rowOffsetBox->setLayout(axisRow(m_rowOffsetBox, {m_dewobble[RowX], m_dewobble[RowY]}, m_modes[RowOffsetMode]));
    layout->addWidget(m_rowOffsetBox);

    m_translationBox = new QGroupBox(tr("Translation"), this);
    m_rotationBox = new QGroupBox(tr("Rotation"), this);
    const char *axisNames[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        m_translation[i] = doubleBox(m_translationBox, QStringLiteral("translation") + QLatin1String(axisNames[i]),
                                     -kOffsetRange, kOffsetRange);
        m_rotation[i] =
            doubleBox(m_rotationBox, QStringLiteral("rotation") + QLatin1String(axisNames[i]), -180.0, 180.0);
    }
    m_translationBox->setLayout(axisColumn(m_translationBox, {m_translation[0], m_translation[1], m_translation[2]}));
    m_rotationBox->setLayout(axisColumn(m_rotationBox, {m_rotation[0], m_rotation[1], m_rotation[2]}));
    layout->addWidget(m_translationBox);
    layout->addWidget(m_rotationBox);
    layout->addSpacing(10);
    auto *scaleRow = new QHBoxLayout;
    m_scaleLabel = new QLabel(tr("Scale:"), this);
    // The smallest scale the box can show at two decimals: a scale of 0 leaves no model.
    m_scale = doubleBox(this, QStringLiteral("scale"), 0.01, 10000.0);
    scaleRow->addWidget(m_scaleLabel);
    scaleRow->addWidget(m_scale);
    scaleRow->addStretch();
    layout->addLayout(scaleRow);
    layout->addStretch();

    // The value fields and the check box share one slot, which ignores the new value and finds out
    // by comparison what has changed. A new field must therefore be connected here and also
    // compared in slotPropertyEdited.
    connect(m_enable, &QCheckBox::stateChanged, this, &TransformationPropertiesWidget::slotPropertyEdited);
    for (QSpinBox *box : {static_cast<QSpinBox *>(m_individualX), static_cast<QSpinBox *>(m_individualY)})
        connect(box, &QSpinBox::valueChanged, this, &TransformationPropertiesWidget::slotPropertyEdited);
    for (FocusSpinBox *box : m_dewobble)
        connect(box, &QSpinBox::valueChanged, this, &TransformationPropertiesWidget::slotPropertyEdited);
    for (int i = 0; i < 3; ++i) {
        connect(m_translation[i], &QDoubleSpinBox::valueChanged, this, &TransformationPropertiesWidget::slotPropertyEdited);
        connect(m_rotation[i], &QDoubleSpinBox::valueChanged, this, &TransformationPropertiesWidget::slotPropertyEdited);
    }
    connect(m_scale, &QDoubleSpinBox::valueChanged, this, &TransformationPropertiesWidget::slotPropertyEdited);

    // Entering an offset field switches on the mode button that belongs to it, so the canvas mode
    // follows the field being edited. The anchor field counts as part of the major axis mode.
    const auto focusTo = [this](FocusSpinBox *box, void (TransformationPropertiesWidget::*slot)()) {
        connect(box, &FocusSpinBox::focusIn, this, slot);
    };
    focusTo(m_individualX, &TransformationPropertiesWidget::slotToggleIndTransform);
    focusTo(m_individualY, &TransformationPropertiesWidget::slotToggleIndTransform);
    focusTo(m_dewobble[Anchor], &TransformationPropertiesWidget::slotToggleDewobbleMajor);
    focusTo(m_dewobble[MajorX], &TransformationPropertiesWidget::slotToggleDewobbleMajor);
    focusTo(m_dewobble[MajorY], &TransformationPropertiesWidget::slotToggleDewobbleMajor);
    focusTo(m_dewobble[MinorX], &TransformationPropertiesWidget::slotToggleDewobbleMinor);
    focusTo(m_dewobble[MinorY], &TransformationPropertiesWidget::slotToggleDewobbleMinor);
    focusTo(m_dewobble[RowX], &TransformationPropertiesWidget::slotToggleRowOffset);
    focusTo(m_dewobble[RowY], &TransformationPropertiesWidget::slotToggleRowOffset);
    connect(m_modes[IndividualMode], &QPushButton::toggled, this, &TransformationPropertiesWidget::slotIndTransformMode);
    connect(m_modes[MajorMode], &QPushButton::toggled, this, &TransformationPropertiesWidget::slotDewobbleMajorMode);
    connect(m_modes[MinorMode], &QPushButton::toggled, this, &TransformationPropertiesWidget::slotDewobbleMinorMode);
    connect(m_modes[RowOffsetMode], &QPushButton::toggled, this, &TransformationPropertiesWidget::slotRowOffsetMode);

    updateValues();
    // Both signals lead to a full reload: one for changed values, the other because a different
    // row, column or state has other values. Without a project at this point neither is connected.
    if (const BcObjectProjectSPtr p = project()) {
        connect(p.get(), &BcObjectProject::transformationsChanged, this, &TransformationPropertiesWidget::updateValues);
        connect(p.get(), &BcObjectProject::currentViewChanged, this, &TransformationPropertiesWidget::updateValues);
    }
}

void TransformationPropertiesWidget::updateValues()
{
    const BcObjectProjectSPtr p = project();
    if (!p || !p->configuration())
        return;
    // Filling a box emits valueChanged. Without this flag the first box filled would run
    // slotPropertyEdited while the others still show the previous image, and their old values
    // would be sent as an edit. It is set only after the early return, so that no path leaves it
    // on.
    m_busy = true;
    const TscConfigObjectTransform *transform = p->configuration()->imageprocessing->transform;
    m_enable->setChecked(transform->enable());
    // The anchor is a column: its range follows the grid, which may have changed since.
    m_dewobble[Anchor]->setRange(0, std::max(0, p->columnCount() - 1));
    // Only the fields for the present kind of input are filled; the hidden ones keep what they
    // held.
    if (p->isModelInput()) {
        const std::array<double, 7> values = transform3dValues(transform->transform3d);
        QDoubleSpinBox *const boxes[7] = {m_translation[0], m_translation[1], m_translation[2], m_rotation[0],
                                          m_rotation[1],    m_rotation[2],    m_scale};
        for (int i = 0; i < 7; ++i)
            boxes[i]->setValue(values[size_t(i)]);
    } else {
        // An image without an entry of its own gives null here and shows as offset 0, 0.
        const TscConfigObjectTransformIndividual *individual =
            transform->individualTransform(p->currentRow, p->currentColumn, p->currentState);
        m_individualX->setValue(individual ? individual->offX() : 0);
        m_individualY->setValue(individual ? individual->offY() : 0);
        const std::array<int, 7> values = dewobbleValues(transform->dewobbleTransform(p->currentRow, p->currentState));
        // Bounded here, so that the wrapping anchor box shows the nearest column rather
        // than wrapping round; an edit of another field then keeps the stored anchor.
        for (int i = 0; i < DewobbleCount; ++i)
            m_dewobble[i]->setValue(qBound(m_dewobble[i]->minimum(), values[size_t(i)], m_dewobble[i]->maximum()));
    }
    // This comes after the check box has been set, because the rule reads its state from there.
    applyDisplayRule();
    m_busy = false;
}

// The kind of input decides which fields are visible, the check box which are enabled. It is
// called from updateValues alone, so a click on the check box reaches the other fields with the
// next reload and not directly.
void TransformationPropertiesWidget::applyDisplayRule()
{
    const BcObjectProjectSPtr p = project();
    if (!p)
        return;
    const bool model = p->isModelInput();
    const bool on = m_enable->isChecked();
    for (QWidget *widget : std::initializer_list<QWidget *>{m_translationBox, m_rotationBox, m_scaleLabel, m_scale})
        widget->setVisible(model);
    for (QWidget *widget : std::initializer_list<QWidget *>{m_individualBox, m_dewobbleBox, m_rowOffsetBox})
        widget->setVisible(!model);
    for (QWidget *widget : std::initializer_list<QWidget *>{m_individualBox, m_dewobbleBox, m_translationBox,
                                                            m_rotationBox, m_scaleLabel, m_scale})
        widget->setEnabled(on);
    // A grid with a single row keeps this box disabled even when transformations are on.
    m_rowOffsetBox->setEnabled(on && p->rowCount() > 1);
}

// Sends at most one change per call: first the check box is compared, then either the 3D values or
// the individual offset and the dewobble. One user action changes one field, so the first
// difference is the edit. When nothing differs, nothing is sent.
void TransformationPropertiesWidget::slotPropertyEdited()
{
    if (m_busy)
        return;
    const BcObjectProjectSPtr p = project();
    const BcObjectProjectControllerSPtr c = controller();
    if (!p || !c || !p->configuration())
        return;
    const TscConfigObjectTransform *transform = p->configuration()->imageprocessing->transform;
    const bool on = m_enable->isChecked();
    if (on != transform->enable()) {
        c->slotEnableTransformations(on ? tr("Enable Transformations") : tr("Disable Transformations"), on);
        return;
    }
    if (p->isModelInput()) {
        const std::array<double, 7> stored = transform3dValues(transform->transform3d);
        // A stored value a box cannot show exactly (finer than its decimals, outside its
        // range) stays as stored while the box still shows it: editing one field neither
        // rounds the others nor names the edit after them.
        const QDoubleSpinBox *const boxes[7] = {m_translation[0], m_translation[1], m_translation[2], m_rotation[0],
                                                m_rotation[1],    m_rotation[2],    m_scale};
        // For example, a stored y of 1.2345 shows as 1.23. When the user changes x, y is sent as
        // 1.2345 and does not count as a difference.
        double shown[7];
        for (int i = 0; i < 7; ++i)
            shown[i] = PanelEdits::recordedValue(*boxes[i], stored[size_t(i)]);
        for (int i = 0; i < 7; ++i) {
            if (sameDouble(stored[size_t(i)], shown[i]))
                continue;
            const QString text = i < 3 ? tr("Modify 3D Translation") : i < 6 ? tr("Modify 3D Rotation")
                                                                            : tr("Modify 3D Scale");
            // All seven values go along, the last argument telling which one changed. The cast
            // relies on Transform3DProperty numbering them in this order from 1: translation x is
            // 1, rotation x is 4, scale is 7.
            c->slotModify3dTransform(text, shown[0], shown[1], shown[2], shown[3], shown[4], shown[5], shown[6],
                                     Transform3DProperty(i + 1));
            return;
        }
        return;
    }
    const TscConfigObjectTransformIndividual *individual =
        transform->individualTransform(p->currentRow, p->currentColumn, p->currentState);
    // A missing entry compares as 0, 0, matching what updateValues shows, so an untouched panel
    // sends no edit.
    const int storedX = individual ? individual->offX() : 0;
    const int storedY = individual ? individual->offY() : 0;
    const int offsetX = PanelEdits::recordedValue(*m_individualX, storedX);
    const int offsetY = PanelEdits::recordedValue(*m_individualY, storedY);
    if (offsetX != storedX || offsetY != storedY) {
        // The column is passed before the row here, while individualTransform above is given the
        // row first.
        c->slotModifyIndividualTransform(tr("Modify Individual Offset"), offsetX, offsetY, p->currentColumn,
                                         p->currentRow, p->currentState, true);
        return;
    }
    const std::array<int, 7> stored = dewobbleValues(transform->dewobbleTransform(p->currentRow, p->currentState));
    std::array<int, 7> shown;
    // As with the 3D values, a stored anchor of 11 that shows as 7 stays 11 when only an offset is
    // edited.
    for (int i = 0; i < DewobbleCount; ++i)
        shown[size_t(i)] = PanelEdits::recordedValue(*m_dewobble[i], stored[size_t(i)]);
    // The dewobble is looked up and sent by row and state, without a column, so an edit holds for
    // the whole row. An edited row offset takes this path too, under the same edit text.
    if (stored != shown)
        c->slotModifyDewobbleTransform(tr("Modify Dewobble"), shown[Anchor], shown[MajorX], shown[MajorY],
                                       shown[MinorX], shown[MinorY], shown[RowX], shown[RowY], p->currentRow,
                                       p->currentState, true);
}

// Runs after a button has changed, by a click or because a field got the focus. Unchecking the
// other buttons emits their toggled signals, and m_busy makes those nested calls return at once.
// Going from major to minor therefore emits only toggleDewobbleMinorMode(true) and no signal that
// major went off; a receiver has to take one mode's start as the end of the others.
void TransformationPropertiesWidget::modeToggled(Mode mode)
{
    if (m_busy)
        return;
    m_busy = true;
    for (int i = 0; i < 4; ++i) {
        if (i != mode)
            m_modes[i]->setChecked(false);
    }
    // Clicking the button that is already on turns it off, so this is false and no mode remains.
    const bool on = m_modes[mode]->isChecked();
    switch (mode) {
    case IndividualMode:
        emit toggleIndividualTransformMode(on);
        break;
    case MajorMode:
        emit toggleDewobbleMajorMode(on);
        break;
    case MinorMode:
        emit toggleDewobbleMinorMode(on);
        break;
    case RowOffsetMode:
        emit toggleRowOffsetMode(on);
        break;
    }
    m_busy = false;
}

void TransformationPropertiesWidget::slotIndTransformMode()
{
    modeToggled(IndividualMode);
}

void TransformationPropertiesWidget::slotDewobbleMajorMode()
{
    modeToggled(MajorMode);
}

void TransformationPropertiesWidget::slotDewobbleMinorMode()
{
    modeToggled(MinorMode);
}

void TransformationPropertiesWidget::slotRowOffsetMode()
{
    modeToggled(RowOffsetMode);
}

// Despite the name this only switches on. A button that is already checked emits no toggled
// signal, so moving from the X box to the Y box of the same mode changes nothing. The three slots
// below work the same way.
void TransformationPropertiesWidget::slotToggleIndTransform()
{
    m_modes[IndividualMode]->setChecked(true);
}

void TransformationPropertiesWidget::slotToggleDewobbleMajor()
{
    m_modes[MajorMode]->setChecked(true);
}

void TransformationPropertiesWidget::slotToggleDewobbleMinor()
{
    m_modes[MinorMode]->setChecked(true);
}

void TransformationPropertiesWidget::slotToggleRowOffset()
{
    m_modes[RowOffsetMode]->setChecked(true);
}

// Clears the buttons silently: m_busy makes modeToggled return before it emits. The caller has to
// end the canvas mode itself if one is running.
void TransformationPropertiesWidget::turnOffTransformModes()
{
    m_busy = true;
    for (QPushButton *button : m_modes)
        button->setChecked(false);
    m_busy = false;
}

void TransformationPropertiesWidget::focusDewobbleAnchorImage()
{
    // Blocks the box's focusIn signal while it gets the focus, so that a call from here does not
    // switch on the major axis mode as a click into the box would. The block ends with the
    // function.
    const QSignalBlocker blocker(m_dewobble[Anchor]);
    m_dewobble[Anchor]->setFocus(Qt::OtherFocusReason);
}
