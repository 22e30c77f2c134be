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

// Doubles read back from the document count as equal within twelve significant digits.
bool sameValue(double a, double b)
{
    return qFuzzyCompare(a, b);
}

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

// Assigns a stored double unless the box already shows it, so a reload leaves a value
// the user is looking at alone.
void assignDouble(QDoubleSpinBox *box, double stored)
{
    if (!sameValue(box->value(), stored))
        box->setValue(stored);
}

// A grid count as the range of a 0-based index box.
void setIndexRange(QSpinBox *box, int count)
{
    box->setRange(0, qMax(0, count - 1));
}

} // namespace

ViewingParametersPropertiesWidget::ViewingParametersPropertiesWidget(const BcObjectProjectControllerSPtr &controller,
                                                                     QWidget *parent)
    : PropsPanel(controller, parent)
{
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

    updateValues();

    for (QSpinBox *box : {m_startColumn, m_startRow, m_startState, m_centerX, m_centerY})
        connect(box, &QSpinBox::valueChanged, this, &ViewingParametersPropertiesWidget::slotViewingParametersEdited);
    for (QDoubleSpinBox *box : {m_zoomDefault, m_zoomMax, m_panMin, m_panMax, m_tiltMin, m_tiltMax})
        connect(box, &QDoubleSpinBox::valueChanged, this,
                &ViewingParametersPropertiesWidget::slotViewingParametersEdited);
    for (QCheckBox *box : {m_autoMove, m_wrapHorizontal, m_reverseHorizontal, m_wrapVertical, m_reverseVertical,
                           m_swapAxes})
        connect(box, &QCheckBox::stateChanged, this, &ViewingParametersPropertiesWidget::slotViewingParametersEdited);
    connect(m_zoom, &QGroupBox::toggled, this, &ViewingParametersPropertiesWidget::slotViewingParametersEdited);
    connect(m_unitGroup, &QButtonGroup::buttonClicked, this,
            &ViewingParametersPropertiesWidget::slotViewingParametersEdited);
    connect(m_controlType, &QComboBox::currentIndexChanged, this,
            &ViewingParametersPropertiesWidget::slotViewingParametersEdited);

    if (const BcObjectProjectSPtr project = this->project()) {
        const BcObjectProject *p = project.get();
        connect(p, &BcObjectProject::currentViewChanged, this, &ViewingParametersPropertiesWidget::viewerChanged);
        connect(p, &BcObjectProject::objectProjectChanged, this, &ViewingParametersPropertiesWidget::updateValues);
        connect(p, &BcObjectProject::viewingParametersUpdated, this,
                &ViewingParametersPropertiesWidget::updateValues);
        connect(p, &BcObjectProject::inputModified, this, &ViewingParametersPropertiesWidget::updateValues);
    }
}

ViewingParametersPropertiesWidget::~ViewingParametersPropertiesWidget() = default;

QWidget *ViewingParametersPropertiesWidget::buildDefaultView()
{
    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    grid->addWidget(new QLabel(tr("Default"), body), 0, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(tr("Current"), body), 0, 2, Qt::AlignCenter);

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
    m_unitGroup->addButton(m_factor, 0);
    m_unitGroup->addButton(m_pixels, 1);
    units->addWidget(m_factor);
    units->addWidget(m_pixels);
    units->addStretch();
    zoom->addLayout(units, 1, 1, 1, 2);
    zoom->addWidget(new QLabel(tr("Maximum:"), m_zoom), 2, 0);
    m_zoomMax = new QDoubleSpinBox(m_zoom);
    m_zoomMax->setObjectName(QStringLiteral("zoomMax"));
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
    m_startColumn->setValue(stored.startColumn);
    setIndexRange(m_startRow, project->rowCount());
    m_startRow->setValue(stored.startRow);
    setIndexRange(m_startState, project->stateCount());
    m_startState->setValue(stored.startState);
    const bool rows = project->rowCount() >= 2;
    const bool states = project->stateCount() >= 2;
    for (QWidget *w : {static_cast<QWidget *>(m_rowLabel), static_cast<QWidget *>(m_startRow),
                       static_cast<QWidget *>(m_currentRow)})
        w->setVisible(rows);
    for (QWidget *w : {static_cast<QWidget *>(m_stateLabel), static_cast<QWidget *>(m_startState),
                       static_cast<QWidget *>(m_currentState)})
        w->setVisible(states);

    m_zoom->setChecked(stored.allowZoom);
    assignDouble(m_zoomDefault, stored.zoomDefault);
    (stored.zoomMaxUnit == 1 ? m_pixels : m_factor)->setChecked(true);
    slotMaxZoomUnitChanged();
    m_centerX->setValue(PanelEdits::shownInteger(*m_centerX, stored.centerX));
    m_centerY->setValue(PanelEdits::shownInteger(*m_centerY, stored.centerY));
    m_autoMove->setChecked(stored.autoMove);

    // The lower box of a range cannot pass the stored upper limit, nor the reverse.
    m_panMin->setRange(0, 360);
    m_panMax->setRange(0, 360);
    m_tiltMin->setRange(-90, 90);
    m_tiltMax->setRange(-90, 90);
    assignDouble(m_panMin, stored.panMin);
    assignDouble(m_panMax, stored.panMax);
    assignDouble(m_tiltMin, stored.tiltMin);
    assignDouble(m_tiltMax, stored.tiltMax);
    m_panMin->setMaximum(stored.panMax);
    m_panMax->setMinimum(stored.panMin);
    m_tiltMin->setMaximum(stored.tiltMax);
    m_tiltMax->setMinimum(stored.tiltMin);

    m_controlType->setCurrentIndex(qMax(0, m_controlType->findData(stored.controlType)));
    m_wrapHorizontal->setChecked(stored.wrapHorizontal);
    m_reverseHorizontal->setChecked(stored.reverseHorizontal);
    m_wrapVertical->setChecked(stored.wrapVertical);
    m_reverseVertical->setChecked(stored.reverseVertical);
    m_swapAxes->setChecked(stored.swapVerticalHorizontal);
    updating = false;
}

void ViewingParametersPropertiesWidget::slotMaxZoomUnitChanged()
{
    const BcObjectProjectSPtr project = this->project();
    if (!project || !project->configuration())
        return;
    const TscConfigObjectControl &control = *project->configuration()->control;
    if (m_factor->isChecked()) {
        m_zoomMax->setRange(1, 99);
        m_zoomMax->setSuffix(QString());
        m_zoomMax->setValue(control.getDouble("zoommax", 2.0));
    } else {
        m_zoomMax->setRange(0.1, 99);
        m_zoomMax->setSuffix(QStringLiteral("px"));
        m_zoomMax->setValue(control.getDouble("zoommaxpixels", 2.0));
    }
}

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

    // A field the user did not touch goes back as stored, also where its box cannot show
    // the stored value (a cell outside the grid, a fraction of the centre, a limit
    // outside the range).
    using PanelEdits::recordedValue;
    auto edited = std::make_unique<BcViewingParameters>(stored);
    BcViewingParameters &p = *edited;
    p.startColumn = columnAndRowFromBoxes ? m_startColumn->value() : recordedValue(*m_startColumn, stored.startColumn);
    p.startRow = columnAndRowFromBoxes ? m_startRow->value() : recordedValue(*m_startRow, stored.startRow);
    p.startState = stateFromBox ? m_startState->value() : recordedValue(*m_startState, stored.startState);
    p.allowZoom = m_zoom->isChecked();
    p.zoomDefault = recordedValue(*m_zoomDefault, stored.zoomDefault);
    p.zoomMaxUnit = m_factor->isChecked() ? 0 : 1;
    const bool sameUnit = p.zoomMaxUnit == stored.zoomMaxUnit;
    if (sameUnit)
        p.zoomMax = recordedValue(*m_zoomMax, stored.zoomMax);
    p.centerX = recordedValue(*m_centerX, stored.centerX);
    p.centerY = recordedValue(*m_centerY, stored.centerY);
    p.autoMove = m_autoMove->isChecked();
    p.panMin = recordedValue(*m_panMin, stored.panMin);
    p.panMax = recordedValue(*m_panMax, stored.panMax);
    p.tiltMin = recordedValue(*m_tiltMin, stored.tiltMin);
    p.tiltMax = recordedValue(*m_tiltMax, stored.tiltMax);
    p.controlType = m_controlType->currentData().toInt();
    p.wrapHorizontal = m_wrapHorizontal->isChecked();
    p.reverseHorizontal = m_reverseHorizontal->isChecked();
    p.wrapVertical = m_wrapVertical->isChecked();
    p.reverseVertical = m_reverseVertical->isChecked();
    p.swapVerticalHorizontal = m_swapAxes->isChecked();

    using Check = PanelEdits::Check<ViewingParametersProperty>;
    const Check row{p.startRow != stored.startRow, VpDefaultRow, QT_TR_NOOP("Modify Default Row")};
    const Check column{p.startColumn != stored.startColumn, VpDefaultColumn, QT_TR_NOOP("Modify Default Column")};
    const Check state{p.startState != stored.startState, VpDefaultState, QT_TR_NOOP("Modify Default State")};
    const bool severalViewValues = int(row.differs) + int(column.differs) + int(state.differs) > 1;
    const Check defaultView = severalViewValues
        ? Check{true, VpDefaultView, QT_TR_NOOP("Modify Default View")}
        : PanelEdits::lastDifference<ViewingParametersProperty>({row, column, state});
    const Check edit = PanelEdits::lastDifference<ViewingParametersProperty>({
        defaultView,
        {p.allowZoom != stored.allowZoom, VpAllowZoom, QT_TR_NOOP("Modify Allow Zoom")},
        {!sameValue(p.zoomDefault, stored.zoomDefault), VpDefaultZoom, QT_TR_NOOP("Modify Default Zoom")},
        {!sameUnit, VpZoomMaxUnit, QT_TR_NOOP("Modify Maximum Zoom Unit")},
        {sameUnit && !sameValue(p.zoomMax, stored.zoomMax), VpZoomMax, QT_TR_NOOP("Modify Maximum Zoom")},
        {!sameValue(p.centerX, stored.centerX), VpCenterX, QT_TR_NOOP("Modify Center X")},
        {!sameValue(p.centerY, stored.centerY), VpCenterY, QT_TR_NOOP("Modify Center Y")},
        {p.autoMove != stored.autoMove, VpAutoMove, QT_TR_NOOP("Modify Auto Move Mode")},
        {!sameValue(p.panMin, stored.panMin), VpPanMin, QT_TR_NOOP("Modify Pan Minimum")},
        {!sameValue(p.panMax, stored.panMax), VpPanMax, QT_TR_NOOP("Modify Pan Maximum")},
        {!sameValue(p.tiltMin, stored.tiltMin), VpTiltMin, QT_TR_NOOP("Modify Tilt Minimum")},
        {!sameValue(p.tiltMax, stored.tiltMax), VpTiltMax, QT_TR_NOOP("Modify Tilt Maximum")},
        {p.controlType != stored.controlType, VpControlType, QT_TR_NOOP("Modify Control Type")},
        {p.wrapHorizontal != stored.wrapHorizontal, VpWrapHorizontal, QT_TR_NOOP("Modify Horizontal Wrap")},
        {p.reverseHorizontal != stored.reverseHorizontal, VpReverseHorizontal,
         QT_TR_NOOP("Modify Horizontal Reverse")},
        {p.wrapVertical != stored.wrapVertical, VpWrapVertical, QT_TR_NOOP("Modify Vertical Wrap")},
        {p.reverseVertical != stored.reverseVertical, VpReverseVertical, QT_TR_NOOP("Modify Vertical Reverse")},
        {p.swapVerticalHorizontal != stored.swapVerticalHorizontal, VpSwapAxes,
         QT_TR_NOOP("Modify Swap Horizontal/Vertical")},
    });
    if (!edit.differs)
        return;
    controller->slotModifyViewingParameters(edited.release(), edit.kind, tr(edit.text));
}

void ViewingParametersPropertiesWidget::slotResetViewingParams()
{
    const BcObjectProjectSPtr project = this->project();
    if (!project)
        return;
    updating = true;
    m_startRow->setValue(0);
    m_startColumn->setValue(0);
    project->setCurrentView(m_startColumn->value(), m_startRow->value(), m_startState->value());
    updating = false;
    // Row and column are what the user asked for, also where the boxes showed a stored
    // cell outside the grid as the nearest one; the state stays as stored.
    recordEdit(true, false);
}

void ViewingParametersPropertiesWidget::slotGotoViewingParams()
{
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
    recordEdit(true, true);
}

void ViewingParametersPropertiesWidget::viewerChanged()
{
    const BcObjectProjectSPtr project = this->project();
    if (!project)
        return;
    m_currentColumn->setText(QString::number(project->currentColumn));
    m_currentRow->setText(QString::number(project->currentRow));
    m_currentState->setText(QString::number(project->currentState));
}
