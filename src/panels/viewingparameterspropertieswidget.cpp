/*
 * Builds three collapsible sections of inputs and keeps them in step with the project's viewing
 * parameters. bindFields ties the inputs to record members, undo texts and kinds, and m_bindings
 * uses these ties to fill the widgets and to collect changes. Data comes in through updateValues,
 * which sets ranges before values while the flag updating is held. Edits leave through recordEdit,
 * which reads the stored record again, has a changed copy made and gives it to the controller.
 * Reset and Set fill the boxes under the same flag and then call recordEdit once, while Go To only
 * moves the viewer.
 */
#include "panels/viewingparameterspropertieswidget.h"

#include "common/bccollapseheader.h"
#include "config/bcenumerationtables.h"
#include "config/tscconfigobject.h"
#include "panels/paneledits.h"
#include "project/bcobjectrecords.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include <memory>
#include <tuple>

namespace {

// The range given here is the widest one; updateValues later narrows one end of it to the stored
// value of the partner box.
QDoubleSpinBox *limitBox(double minimum, double maximum, const char *name, QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(minimum, maximum);
    box->setDecimals(2);
    box->setSuffix(QStringLiteral("°"));
    return box;
}

QSpinBox *centerBox(const char *name, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(-9999, 9999);
    box->setSingleStep(10);
    return box;
}

QCheckBox *checkBox(const QString &text, const char *name, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// A grid count as the range of a 0-based index box.
void setIndexRange(QSpinBox *box, int count)
{
    // Four columns give 0 to 3. Counts of 0 and 1 both give 0 to 0, as qMax keeps the upper end
    // from falling below the lower one.
    box->setRange(0, qMax(0, count - 1));
}

} // namespace

ViewingParametersPropertiesWidget::ViewingParametersPropertiesWidget(const BcObjectProjectControllerSPtr &controller,
                                                                     QWidget *parent)
    : PropsPanel(controller, parent)
{
    // The build functions also set the member pointers to the inputs, so they have to run before
    // bindFields uses them.
    const QList<QPair<QString, QWidget *>> sections{{tr("Default View"), buildDefaultView()},
                                                    {tr("Viewing Limits"), buildViewingLimits()},
                                                    {tr("Control"), buildControl()}};
    for (const auto &section : sections) {
        auto *header = new BcCollapseHeader(section.first, section.second, this);
        mainLayout->addWidget(header);
        mainLayout->addWidget(section.second);
        addCollapseHeader(header, false);
    }
    mainLayout->addStretch();

    // The order matters: updateValues needs the bindings, and connecting last keeps the first fill
    // from reaching recordEdit. Later fills happen with the connections in place and rely on the
    // flag updating instead.
    bindFields();
    updateValues();
    m_bindings.connectEdits(this, [this] { slotViewingParametersEdited(); });

    if (const BcObjectProjectSPtr project = this->project()) {
        const BcObjectProject *p = project.get();
        connect(p, &BcObjectProject::currentViewChanged, this, &ViewingParametersPropertiesWidget::viewerChanged);
        connect(p, &BcObjectProject::objectProjectChanged, this, &ViewingParametersPropertiesWidget::updateValues);
        connect(p, &BcObjectProject::viewingParametersUpdated, this,
                &ViewingParametersPropertiesWidget::updateValues);
        // A reload here also renews the index ranges and the visible lines, which depend on the
        // project's column, row and state counts.
        connect(p, &BcObjectProject::inputModified, this, &ViewingParametersPropertiesWidget::updateValues);
    }
}

ViewingParametersPropertiesWidget::~ViewingParametersPropertiesWidget() = default;

// Each bind call links an input with the record member it shows, an undo text and the kind passed
// to the controller. QT_TR_NOOP only marks the texts for translation under this class's name, the
// same name m_bindings is constructed with.
void ViewingParametersPropertiesWidget::bindFields()
{
    using P = BcViewingParameters;
    BcFieldBindings<P> &b = m_bindings;
    b.bind(m_startRow, recordMember(&P::startRow), QT_TR_NOOP("Modify Default Row"), VpDefaultRow);
    b.bind(m_startColumn, recordMember(&P::startColumn), QT_TR_NOOP("Modify Default Column"), VpDefaultColumn);
    b.bind(m_startState, recordMember(&P::startState), QT_TR_NOOP("Modify Default State"), VpDefaultState);
    // Reset and Set can change several of these values in one edit, so the three kinds also get a
    // joint text and kind.
    b.combine({VpDefaultRow, VpDefaultColumn, VpDefaultState}, QT_TR_NOOP("Modify Default View"), VpDefaultView);
    b.bind(m_zoom, recordMember(&P::allowZoom), QT_TR_NOOP("Modify Allow Zoom"), VpAllowZoom);
    b.bind(m_zoomDefault, recordMember(&P::zoomDefault), QT_TR_NOOP("Modify Default Zoom"), VpDefaultZoom);
    b.bind(m_unitGroup, recordMember(&P::zoomMaxUnit), QT_TR_NOOP("Modify Maximum Zoom Unit"), VpZoomMaxUnit);
    // The maximum of the stored unit; a switch of the unit leaves both maxima as stored.
    b.bind(m_zoomMax, recordMember(&P::zoomMax), QT_TR_NOOP("Modify Maximum Zoom"), VpZoomMax);
    b.bind(m_centerX, recordMember(&P::centerX), QT_TR_NOOP("Modify Center X"), VpCenterX);
    b.bind(m_centerY, recordMember(&P::centerY), QT_TR_NOOP("Modify Center Y"), VpCenterY);
    b.bind(m_autoMove, recordMember(&P::autoMove), QT_TR_NOOP("Modify Auto Move Mode"), VpAutoMove);
    b.bind(m_panMin, recordMember(&P::panMin), QT_TR_NOOP("Modify Pan Minimum"), VpPanMin);
    b.bind(m_panMax, recordMember(&P::panMax), QT_TR_NOOP("Modify Pan Maximum"), VpPanMax);
    b.bind(m_tiltMin, recordMember(&P::tiltMin), QT_TR_NOOP("Modify Tilt Minimum"), VpTiltMin);
    b.bind(m_tiltMax, recordMember(&P::tiltMax), QT_TR_NOOP("Modify Tilt Maximum"), VpTiltMax);
    b.bind(m_controlType, recordMember(&P::controlType), QT_TR_NOOP("Modify Control Type"), VpControlType);
    b.bind(m_wrapHorizontal, recordMember(&P::wrapHorizontal), QT_TR_NOOP("Modify Horizontal Wrap"), VpWrapHorizontal);
    b.bind(m_reverseHorizontal, recordMember(&P::reverseHorizontal), QT_TR_NOOP("Modify Horizontal Reverse"),
           VpReverseHorizontal);
    b.bind(m_wrapVertical, recordMember(&P::wrapVertical), QT_TR_NOOP("Modify Vertical Wrap"), VpWrapVertical);
    b.bind(m_reverseVertical, recordMember(&P::reverseVertical), QT_TR_NOOP("Modify Vertical Reverse"),
           VpReverseVertical);
    b.bind(m_swapAxes, recordMember(&P::swapVerticalHorizontal), QT_TR_NOOP("Modify Swap Horizontal/Vertical"),
           VpSwapAxes);
}

QWidget *ViewingParametersPropertiesWidget::buildDefaultView()
{
    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    grid->addWidget(new QLabel(tr("Default"), body), 0, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(tr("Current"), body), 0, 2, Qt::AlignCenter);

    // Adds one line with label, default box and current value, and sets the members through the
    // reference parameters. The label is returned because updateValues can hide the row and state
    // lines; the column line stays visible, so its label is not kept. Ranges depend on the project
    // and are set in updateValues.
    auto indexRow = [&](int row, const QString &label, const char *name, QSpinBox *&box, QLabel *&current) {
        auto *text = new QLabel(label, body);
        grid->addWidget(text, row, 0);
        box = new QSpinBox(body);
        box->setObjectName(QLatin1String(name));
        grid->addWidget(box, row, 1);
        current = new QLabel(body);
        current->setObjectName(QLatin1String(name) + QLatin1String("Current"));
        current->setAlignment(Qt::AlignCenter);
        grid->addWidget(current, row, 2);
        return text;
    };
    indexRow(1, tr("Column:"), "startColumn", m_startColumn, m_currentColumn);
    m_rowLabel = indexRow(2, tr("Row:"), "startRow", m_startRow, m_currentRow);
    m_stateLabel = indexRow(3, tr("View State:"), "startState", m_startState, m_currentState);

    auto *buttons = new QHBoxLayout;
    auto button = [&](const QString &text, const QString &tip, const char *name) {
        auto *b = new QToolButton(body);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(tip);
        buttons->addWidget(b);
        return b;
    };
    connect(button(tr("Reset"), tr("Reset default view"), "reset"), &QToolButton::clicked, this,
            &ViewingParametersPropertiesWidget::slotResetViewingParams);
    connect(button(tr("Go To"), tr("Go to default view"), "goTo"), &QToolButton::clicked, this,
            &ViewingParametersPropertiesWidget::slotGotoViewingParams);
    connect(button(tr("Set"), tr("Apply current view as default view"), "set"), &QToolButton::clicked, this,
            &ViewingParametersPropertiesWidget::slotSetViewingParams);
    grid->addLayout(buttons, 4, 0, 1, 3);
    grid->setColumnStretch(3, 2);
    grid->addItem(new QSpacerItem(10, 10), 5, 0);

    m_zoom = new QGroupBox(tr("Zoom"), body);
    m_zoom->setObjectName(QStringLiteral("zoom"));
    // The tick of the group box is itself the Allow Zoom value. Qt disables the children of an
    // unticked group box, so the zoom inputs cannot be changed while zoom is not allowed.
    m_zoom->setCheckable(true);
    auto *zoom = new QGridLayout(m_zoom);
    zoom->addWidget(new QLabel(tr("Default:"), m_zoom), 0, 0);
    m_zoomDefault = new QDoubleSpinBox(m_zoom);
    m_zoomDefault->setObjectName(QStringLiteral("zoomDefault"));
    m_zoomDefault->setRange(1, 99);
    m_zoomDefault->setDecimals(2);
    zoom->addWidget(m_zoomDefault, 0, 1);
    zoom->addWidget(new QLabel(tr("Max Zoom in:"), m_zoom), 1, 0);
    auto *units = new QHBoxLayout;
    m_factor = new QRadioButton(QCoreApplication::translate("ZoomMaxUnit", "Factor"), m_zoom);
    m_factor->setObjectName(QStringLiteral("factor"));
    m_pixels = new QRadioButton(QCoreApplication::translate("ZoomMaxUnit", "Pixels"), m_zoom);
    m_pixels->setObjectName(QStringLiteral("pixels"));
    m_unitGroup = new QButtonGroup(this);
    // The ids stand for the stored unit: showZoomMaxUnit treats 1 as pixels, so exchanging them
    // would exchange the meaning of existing values.
    m_unitGroup->addButton(m_factor, 0);
    m_unitGroup->addButton(m_pixels, 1);
    units->addWidget(m_factor);
    units->addWidget(m_pixels);
    units->addStretch();
    zoom->addLayout(units, 1, 1, 1, 2);
    zoom->addWidget(new QLabel(tr("Maximum:"), m_zoom), 2, 0);
    m_zoomMax = new QDoubleSpinBox(m_zoom);
    m_zoomMax->setObjectName(QStringLiteral("zoomMax"));
    // The pixel range starts at 0.1, which a box without decimals would round to 0. The range
    // itself is left to showZoomMaxUnit, as it depends on the stored unit.
    m_zoomMax->setDecimals(1);
    zoom->addWidget(m_zoomMax, 2, 1);
    zoom->addWidget(new QLabel(tr("Center:"), m_zoom), 3, 0);
    m_centerX = centerBox("centerX", m_zoom);
    m_centerY = centerBox("centerY", m_zoom);
    zoom->addWidget(m_centerX, 3, 1);
    zoom->addWidget(m_centerY, 3, 2);
    // The long choice goes below its label, across the box.
    zoom->addWidget(new QLabel(tr("View Mode:"), m_zoom), 4, 0, 1, 3);
    m_autoMove = checkBox(tr("Automatically switch drag/rotate"), "autoMove", m_zoom);
    zoom->addWidget(m_autoMove, 5, 0, 1, 3);
    grid->addWidget(m_zoom, 6, 0, 1, 4);
    return body;
}

QWidget *ViewingParametersPropertiesWidget::buildViewingLimits()
{
    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    m_panMin = limitBox(0, 360, "panMin", body);
    m_panMax = limitBox(0, 360, "panMax", body);
    m_tiltMin = limitBox(-90, 90, "tiltMin", body);
    m_tiltMax = limitBox(-90, 90, "tiltMax", body);
    const QList<std::tuple<QString, QDoubleSpinBox *, QDoubleSpinBox *>> rows{
        {tr("Pan Range:"), m_panMin, m_panMax}, {tr("Tilt Range:"), m_tiltMin, m_tiltMax}};
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(new QLabel(std::get<0>(rows.at(i)), body), i, 0);
        grid->addWidget(std::get<1>(rows.at(i)), i, 1);
        grid->addWidget(new QLabel(QStringLiteral(" - "), body), i, 2);
        grid->addWidget(std::get<2>(rows.at(i)), i, 3);
    }
    grid->setColumnStretch(4, 2);
    return body;
}

QWidget *ViewingParametersPropertiesWidget::buildControl()
{
    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    grid->addWidget(new QLabel(tr("Type:"), body), 0, 0);
    m_controlType = new QComboBox(body);
    m_controlType->setObjectName(QStringLiteral("controlType"));
    m_controlType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The id goes in as item data, so an item keeps its id even where that differs from its
    // position in the list.
    for (int type : EnumTable::ObjectControlType.ids())
        m_controlType->addItem(EnumTable::ObjectControlType.name(type), type);
    grid->addWidget(m_controlType, 0, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Horizontal:"), body), 1, 0);
    m_wrapHorizontal = checkBox(tr("wrap"), "wrapHorizontal", body);
    m_reverseHorizontal = checkBox(tr("reverse"), "reverseHorizontal", body);
    grid->addWidget(m_wrapHorizontal, 1, 1);
    grid->addWidget(m_reverseHorizontal, 2, 1);
    grid->addWidget(new QLabel(tr("Vertical:"), body), 3, 0);
    m_wrapVertical = checkBox(tr("wrap"), "wrapVertical", body);
    m_reverseVertical = checkBox(tr("reverse"), "reverseVertical", body);
    grid->addWidget(m_wrapVertical, 3, 1);
    grid->addWidget(m_reverseVertical, 4, 1);
    grid->addWidget(new QLabel(tr("Swap:"), body), 5, 0);
    m_swapAxes = checkBox(tr("horizontal/vertical"), "swapAxes", body);
    grid->addWidget(m_swapAxes, 5, 1, 1, 2);
    grid->setRowStretch(6, 2);
    grid->setColumnStretch(5, 2);
    return body;
}

void ViewingParametersPropertiesWidget::updateValues()
{
    const BcObjectProjectSPtr project = this->project();
    if (!project)
        return;
    // Changing a range or value can send change signals, which recordEdit ignores while this is
    // set. Each way out from here has to clear it again, or later edits would be dropped.
    updating = true;
    const TscConfigObject *config = project->configuration();
    setEnabled(config != nullptr);
    if (!config) {
        updating = false;
        return;
    }
    BcViewingParameters stored;
    stored.readFrom(*config);

    // The default view can only name a cell of the grid. The row and state lines are
    // hidden when there is only one of them, their boxes still hold the stored value so
    // that another edit sends it back as it was.
    setIndexRange(m_startColumn, project->columnCount());
    setIndexRange(m_startRow, project->rowCount());
    setIndexRange(m_startState, project->stateCount());
    const bool rows = project->rowCount() >= 2;
    const bool states = project->stateCount() >= 2;
    for (QWidget *w : {static_cast<QWidget *>(m_rowLabel), static_cast<QWidget *>(m_startRow),
                       static_cast<QWidget *>(m_currentRow)})
        w->setVisible(rows);
    for (QWidget *w : {static_cast<QWidget *>(m_stateLabel), static_cast<QWidget *>(m_startState),
                       static_cast<QWidget *>(m_currentState)})
        w->setVisible(states);

    // The range has to fit the unit before the value is shown: a stored maximum of 0.5 px would
    // appear as 1 in the factor range of 1 to 99.
    showZoomMaxUnit(stored.zoomMaxUnit);
    // The lower box of a range cannot pass the stored upper limit, nor the reverse.
    m_panMin->setRange(0, 360);
    // The full ranges are restored first because setMinimum and setMaximum can push the opposite
    // end along. A stored panMin of 400 would raise this box's maximum to 400, and the next reload
    // brings it back to 360.
    m_panMax->setRange(0, 360);
    m_tiltMin->setRange(-90, 90);
    m_tiltMax->setRange(-90, 90);
    // With a stored pan range of 90 to 270, the lower box accepts 0 to 270 and the upper one 90 to
    // 360. The limits follow the stored values, so they move with the next reload after an edit.
    m_panMin->setMaximum(stored.panMax);
    m_panMax->setMinimum(stored.panMin);
    m_tiltMin->setMaximum(stored.tiltMax);
    m_tiltMax->setMinimum(stored.tiltMin);
    // The values come last because a spin box moves a value outside its range to the nearest end;
    // old ranges could otherwise distort what is stored.
    m_bindings.show(stored);
    updating = false;
}

// updateValues is the one caller, so a click on a unit button is recorded first and the range
// follows with the next reload. Units other than 1 are handled as a factor, and the suffix is
// cleared in case the box still shows px.
void ViewingParametersPropertiesWidget::showZoomMaxUnit(int unit)
{
    if (unit == 1) {
        m_zoomMax->setRange(0.1, 99);
        m_zoomMax->setSuffix(QStringLiteral("px"));
    } else {
        m_zoomMax->setRange(1, 99);
        m_zoomMax->setSuffix(QString());
    }
}

// Nothing is forced here, so a change of the zoom, for example, does not replace a stored cell
// outside the grid with the nearest one its boxes show.
void ViewingParametersPropertiesWidget::slotViewingParametersEdited()
{
    recordEdit(false, false);
}

void ViewingParametersPropertiesWidget::recordEdit(bool columnAndRowFromBoxes, bool stateFromBox)
{
    if (updating)
        return;
    const BcObjectProjectSPtr project = this->project();
    const BcObjectProjectControllerSPtr controller = this->controller();
    BcViewingParameters stored;
    if (!controller || !PanelEdits::readStored(project, stored))
        return;

    // A box can already show the wanted number while the record holds another. With a single row
    // the box is fixed at 0 and shows a stored row of 3 as 0; Reset then changes nothing in the
    // box, and only this mark gets the 0 recorded.
    if (columnAndRowFromBoxes) {
        m_bindings.markEdited(VpDefaultColumn);
        m_bindings.markEdited(VpDefaultRow);
    }
    if (stateFromBox)
        m_bindings.markEdited(VpDefaultState);
    // Starting from a copy keeps the members without an edit as stored. If nothing is collected,
    // the unique_ptr frees the copy on return.
    auto edited = std::make_unique<BcViewingParameters>(stored);
    const auto edit = m_bindings.collect(stored, *edited);
    if (!edit.made)
        return;
    // release passes the copy on to the controller. However many boxes changed, this is one call.
    controller->slotModifyViewingParameters(edited.release(), ViewingParametersProperty(edit.kind), edit.text);
}

void ViewingParametersPropertiesWidget::slotResetViewingParams()
{
    const BcObjectProjectSPtr project = this->project();
    if (!project)
        return;
    // Without the flag, each setValue that changes a box would record its own edit; so row and
    // column are recorded together below.
    updating = true;
    m_startRow->setValue(0);
    m_startColumn->setValue(0);
    project->setCurrentView(m_startColumn->value(), m_startRow->value(), m_startState->value());
    // This has to come before recordEdit, which returns at once while the flag is set.
    updating = false;
    // Row and column are what the user asked for, also where the boxes showed a stored
    // cell outside the grid as the nearest one; the state stays as stored.
    recordEdit(true, false);
}

void ViewingParametersPropertiesWidget::slotGotoViewingParams()
{
    // Records nothing. The cell comes from the boxes, not from the record, so it lies within their
    // index ranges even where the stored one does not.
    if (const BcObjectProjectSPtr project = this->project())
        project->setCurrentView(m_startColumn->value(), m_startRow->value(), m_startState->value());
}

void ViewingParametersPropertiesWidget::slotSetViewingParams()
{
    const BcObjectProjectSPtr project = this->project();
    if (!project)
        return;
    updating = true;
    m_startColumn->setValue(project->currentColumn);
    m_startRow->setValue(project->currentRow);
    m_startState->setValue(project->currentState);
    updating = false;
    // Unlike in Reset, the state is marked too, because it was also taken from the viewer.
    recordEdit(true, true);
}

// The flag updating is not needed here, since the labels are not bound and a new text cannot
// become an edit. Labels on hidden lines are filled as well, so they are current when their line
// appears.
void ViewingParametersPropertiesWidget::viewerChanged()
{
    const BcObjectProjectSPtr project = this->project();
    if (!project)
        return;
    m_currentColumn->setText(QString::number(project->currentColumn));
    m_currentRow->setText(QString::number(project->currentRow));
    m_currentState->setText(QString::number(project->currentState));
}
