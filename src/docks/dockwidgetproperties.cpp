/*
 * Shows one properties panel at a time, chosen by the viewer's tool, the active element, the
 * active output or the capture state. Panels are made on first use by createPanel() and then kept;
 * the project, user data and viewing parameters panels live together in a tab widget.
 * setActivePanel() is the one place that swaps the visible widget, updates the title and announces
 * the change. Calls that target a panel which does not exist yet are skipped, so a panel has to be
 * created before it can be filled. The solo mode is shared by the sectioned panels and kept in the
 * settings.
 */
#include "docks/dockwidgetproperties.h"

#include "common/bcappsettings.h"
#include "config/tscconfigobjectoutputhtmlcss.h"
#include "docks/projectpropertieswidget.h"
#include "panels/capturepropertieswidget.h"
#include "panels/croppropertieswidget.h"
#include "panels/hotspotpropertieswidget.h"
#include "panels/levelspropertieswidget.h"
#include "panels/maskpropertieswidget.h"
#include "panels/outputpropertieswidget.h"
#include "panels/sharpenpropertieswidget.h"
#include "panels/transformationpropertieswidget.h"
#include "panels/userdatapropertieswidget.h"
#include "panels/viewingparameterspropertieswidget.h"
#include "project/bcobjectelementhotspot.h"
#include "project/bcobjectelementmaskpoly.h"
#include "project/bcobjectelementpointhotspot.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The title of each panel, untranslated; a hotspot's title depends on its kind.
const char *panelTitle(PropertiesPanel pp)
{
    // The texts are only marked for translation here; updateTitle() translates them with tr(). The
    // context given to the macro must equal the class name, or that lookup would not find them.
    switch (pp) {
    case PanelProject:
        return QT_TRANSLATE_NOOP("DockWidgetProperties", "Project");
    case PanelUserData:
        return QT_TRANSLATE_NOOP("DockWidgetProperties", "User Data");
    case PanelViewingParameters:
        return QT_TRANSLATE_NOOP("DockWidgetProperties", "Viewing Parameters");
    case PanelWebOutput:
        return QT_TRANSLATE_NOOP("DockWidgetProperties", "Web Output");
    case PanelCrop:
        return QT_TRANSLATE_NOOP("DockWidgetProperties", "Crop");
    case PanelLevels:
        return QT_TRANSLATE_NOOP("DockWidgetProperties", "Levels");
    case PanelSharpen:
        return QT_TRANSLATE_NOOP("DockWidgetProperties", "Sharpen");
    case PanelMasks:
        return QT_TRANSLATE_NOOP("DockWidgetProperties", "Masks");
    case PanelTransformation:
        return QT_TRANSLATE_NOOP("DockWidgetProperties", "Transformation");
    case PanelCapture:
        return QT_TRANSLATE_NOOP("DockWidgetProperties", "Capture");
    // Reached for the hotspot panel, whose title updateTitle() works out from the active element.
    default:
        return nullptr;
    }
}

// Also false for an empty pointer, since the cast of null gives null; callers need no check of
// their own.
bool isHotspot(const BcObjectElementSPtr &element)
{
    return dynamic_cast<BcObjectElementHotspot *>(element.get()) != nullptr;
}

// As with isHotspot(), an empty element gives false.
bool isMaskPolygon(const BcObjectElementSPtr &element)
{
    return dynamic_cast<BcObjectElementMaskPoly *>(element.get()) != nullptr;
}

} // namespace

DockWidgetProperties::DockWidgetProperties(QSharedPointer<BcObjectProjectController> controller, QWidget *parent)
    : BcObjectDockWidget(controller, tr("Properties"), QStringLiteral(":/images/Toolbar_Properties.png"), parent)
    , m_soloMode(BcAppSettings::propertiesSoloMode.value())
{
    setObjectName(QStringLiteral("dockWidgetProperties"));

    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("propertiesTitle"));
    titleBarTools->addWidget(m_titleLabel);
    titleBarTools->addStretch(10);

    // Narrower, the panels would scroll sideways and hide their labels.
    setMinimumWidth(defaultWidth);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_contents = new QWidget(m_scrollArea);
    m_contentsLayout = new QVBoxLayout(m_contents);
    m_contentsLayout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea->setWidget(m_contents);
    setWidget(m_scrollArea);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);

    m_tabs = new ObjectPropertiesWidget(controller, this);
    // The overload has to be named, because setActivePanel() exists with one and with two
    // parameters.
    connect(m_tabs, &ObjectPropertiesWidget::signalActivePanelChanged, this,
            qOverload<PropertiesPanel, bool>(&DockWidgetProperties::setActivePanel));
    {
        // The first tab becomes current as it is added; the dock switches below, with a
        // reload.
        const QSignalBlocker blocker(m_tabs);
        // The panels must exist before addPanel() receives their pointers. They also read
        // m_soloMode on creation, which the initializer list has already loaded.
        createPanel(PanelProject);
        createPanel(PanelUserData);
        createPanel(PanelViewingParameters);
        m_tabs->addPanel(m_project, QIcon(QStringLiteral(":/images/Toolbar_Object.png")), tr("Project"),
                         PanelProject);
        m_tabs->addPanel(m_userdata, QIcon(QStringLiteral(":/images/Toolbar_UserData.png")), tr("User Data"),
                         PanelUserData);
        m_tabs->addPanel(m_viewingParameters, QIcon(QStringLiteral(":/images/Toolbar_ViewingParams.png")),
                         tr("Viewing Parameters"), PanelViewingParameters);
    }
    setFocusPolicy(Qt::StrongFocus);
    setActivePanel(PanelProject, true);

    // Connected after the first panel is in place, so the setup above does not pass through this
    // slot.
    connect(this, &QDockWidget::visibilityChanged, this, &DockWidgetProperties::slotVisibilityChanged);
    // A tab change refreshes the dock, except a change back to the first tab, which only
    // lets go of the focus.
    connect(m_tabs->tabWidget(), &QTabWidget::currentChanged, this,
            [this](int index) { slotVisibilityChanged(index != 0); });
}

DockWidgetProperties::~DockWidgetProperties()
{
    BcAppSettings::propertiesSoloMode.setValue(m_soloMode);
}

// Returns null for a panel that has not been created, which is how createPanel() recognises work
// to do. PanelGeneral stands for the tab widget itself, whichever tab is current.
QWidget *DockWidgetProperties::panel(PropertiesPanel pp) const
{
    switch (pp) {
    case PanelGeneral:
        return m_tabs;
    case PanelProject:
        return m_project;
    case PanelHotspot:
        return m_hotspot;
    case PanelUserData:
        return m_userdata;
    case PanelViewingParameters:
        return m_viewingParameters;
    case PanelWebOutput:
        return m_output;
    case PanelCrop:
        return m_crop;
    case PanelLevels:
        return m_levels;
    case PanelSharpen:
        return m_sharpen;
    case PanelMasks:
        return m_masks;
    case PanelTransformation:
        return m_transformation;
    case PanelCapture:
        return m_capture;
    default:
        return nullptr;
    }
}

QString DockWidgetProperties::titleText() const
{
    return m_titleLabel->text();
}

// Safe to repeat: an existing panel is left alone, so its signals are connected once. New panels
// are only constructed and wired here; filling them is left to reloadPanel() or to the caller.
void DockWidgetProperties::createPanel(PropertiesPanel pp)
{
    if (panel(pp))
        return;
    const BcObjectProjectControllerSPtr controller = this->controller();
    // Gives a new panel the current solo mode and listens for its toggles. The panels that pass
    // through here must be the ones listed in slotToggleSoloMode(), otherwise one of them would
    // fall out of step.
    auto sectioned = [this](BcPropsPanel *p) {
        p->setSoloMode(m_soloMode);
        connect(p, &BcPropsPanel::signalToggleSoloMode, this, &DockWidgetProperties::slotToggleSoloMode);
    };
    switch (pp) {
    case PanelProject:
        m_project = new ProjectPropertiesWidget(controller, this);
        sectioned(m_project);
        break;
    case PanelHotspot:
        m_hotspot = new HotspotPropertiesWidget(controller, this);
        break;
    case PanelUserData:
        m_userdata = new UserdataPropertiesWidget(controller, this);
        break;
    case PanelViewingParameters:
        m_viewingParameters = new ViewingParametersPropertiesWidget(controller, this);
        sectioned(m_viewingParameters);
        break;
    case PanelWebOutput:
        m_output = new OutputPropertiesWidget(controller, this);
        sectioned(m_output);
        break;
    case PanelCrop:
        m_crop = new CropPropertiesWidget(controller, this);
        connect(m_crop, &CropPropertiesWidget::signalEyedropperMode, this,
                &DockWidgetProperties::slotEmitEyedropperMode);
        break;
    case PanelLevels:
        m_levels = new LevelsPropertiesWidget(controller, this);
        connect(m_levels, &LevelsPropertiesWidget::signalEyedropperMode, this,
                &DockWidgetProperties::slotEmitEyedropperMode);
        break;
    case PanelSharpen:
        m_sharpen = new SharpenPropertiesWidget(controller, this);
        break;
    case PanelMasks:
        m_masks = new MaskPropertiesWidget(controller, this);
        connect(m_masks, &MaskPropertiesWidget::signalEyedropperMode, this,
                &DockWidgetProperties::slotEmitEyedropperMode);
        break;
    case PanelTransformation:
        m_transformation = new TransformationPropertiesWidget(controller, this);
        connect(m_transformation, &TransformationPropertiesWidget::toggleIndividualTransformMode, this,
                &DockWidgetProperties::slotEmitToggleIndividualTransformMode);
        connect(m_transformation, &TransformationPropertiesWidget::toggleDewobbleMajorMode, this,
                &DockWidgetProperties::slotEmitToggleDewobbleMajorMode);
        connect(m_transformation, &TransformationPropertiesWidget::toggleDewobbleMinorMode, this,
                &DockWidgetProperties::slotEmitToggleDewobbleMinorMode);
        connect(m_transformation, &TransformationPropertiesWidget::toggleRowOffsetMode, this,
                &DockWidgetProperties::slotEmitToggleRowOffsetMode);
        break;
    case PanelCapture:
        m_capture = new CapturePropertiesWidget(controller, this);
        break;
    default:
        break;
    }
}

// Does nothing for a panel not created yet. Web output and capture have no case here: the output
// panel receives its data through activeOutputChanged() and updateOutput().
void DockWidgetProperties::reloadPanel(PropertiesPanel pp)
{
    switch (pp) {
    case PanelProject:
        if (m_project)
            m_project->updateValues();
        break;
    case PanelHotspot:
        if (m_hotspot)
            m_hotspot->updateValues();
        break;
    case PanelUserData:
        if (m_userdata)
            m_userdata->updateValues();
        break;
    case PanelViewingParameters:
        if (m_viewingParameters)
            m_viewingParameters->updateValues();
        break;
    case PanelCrop:
        if (m_crop)
            m_crop->updateValues();
        break;
    case PanelLevels:
        if (m_levels)
            m_levels->updateValues();
        break;
    case PanelSharpen:
        if (m_sharpen)
            m_sharpen->updateValues();
        break;
    case PanelMasks:
        if (m_masks)
            m_masks->updateValues();
        break;
    case PanelTransformation:
        if (m_transformation)
            m_transformation->updateValues();
        break;
    default:
        break;
    }
}

void DockWidgetProperties::setActivePanel(PropertiesPanel pp)
{
    setActivePanel(pp, true);
}

// Takes the old widget out, creates and fills the new panel if needed, and puts it in. Pass false
// for updateValues when the panel is about to be given new data, to avoid filling it with the old.
void DockWidgetProperties::setActivePanel(PropertiesPanel pp, bool updateValues)
{
    // A repeated request neither reloads nor signals. Callers that need fresh values for the panel
    // already shown must update it themselves, as activeObjectElementChanged() does.
    if (pp == m_currentPanel)
        return;

    if (m_currentWidget)
        m_currentWidget->clearFocus();
    // The panels survive: they are only closed (so they see a hide event) and taken out.
    while (QLayoutItem *item = m_contentsLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->close();
        // takeAt() hands over the layout item, which has to be deleted; that does not delete the
        // widget it refers to.
        delete item;
    }

    switch (pp) {
    // Shows the tabs with whichever one is current, without creating or reloading anything.
    case PanelGeneral:
        m_currentWidget = m_tabs;
        break;
    case PanelProject:
    case PanelUserData:
    case PanelViewingParameters: {
        createPanel(pp);
        if (updateValues)
            reloadPanel(pp);
        m_currentWidget = m_tabs;
        // The tab widget reports tab changes back to this very method. Unblocked, the change made
        // here would re-enter it before m_currentPanel holds the new value.
        const QSignalBlocker blocker(m_tabs);
        m_tabs->setCurrentPanel(pp);
        break;
    }
    case PanelHotspot:
    case PanelCrop:
    case PanelLevels:
    case PanelSharpen:
    case PanelMasks:
    case PanelTransformation:
        createPanel(pp);
        if (updateValues)
            reloadPanel(pp);
        m_currentWidget = panel(pp);
        break;
    // These two ignore updateValues, since reloadPanel() has nothing to do for them.
    case PanelWebOutput:
    case PanelCapture:
        createPanel(pp);
        m_currentWidget = panel(pp);
        break;
    default:
        break;
    }

    if (m_currentWidget) {
        m_contentsLayout->addWidget(m_currentWidget);
        // Needed because close() hid the widget explicitly, and adding it to a layout does not
        // undo that.
        m_currentWidget->show();
    }
    // Set before the title and the signal: updateTitle() reads it, and receivers of the signal
    // already find the new panel as the current one.
    m_currentPanel = pp;
    updateTitle();
    emit signalActivePanelChanged(pp);
}

void DockWidgetProperties::updateTitle()
{
    PropertiesPanel pp = m_currentPanel;
    // The tab widget has no title of its own, so that of its current tab is used.
    if (pp == PanelGeneral)
        pp = m_tabs->currentPanel();
    QString title;
    if (pp == PanelHotspot) {
        const BcObjectProjectSPtr project = this->project();
        const BcObjectElementSPtr element = project ? project->activeElement : BcObjectElementSPtr();
        // The point type is tested first because it is a hotspot too and would pass the general
        // test below. Any other hotspot is titled as a polygon.
        if (dynamic_cast<BcObjectElementPointHotspot *>(element.get()))
            title = tr("Point Hotspot");
        else if (isHotspot(element))
            title = tr("Polygon Hotspot");
    } else if (const char *text = panelTitle(pp)) {
        title = tr(text);
    }
    // Without a title, as on the hotspot panel when no hotspot is active, the previous text stays.
    // The crop panel, for example, gives " - Crop".
    if (!title.isEmpty())
        m_titleLabel->setText(tr(" - %1").arg(title));
}

void DockWidgetProperties::scrollToTop()
{
    m_scrollArea->ensureVisible(0, 0, 50, 50);
}

// Also serves tab changes, where the argument says whether the new tab is other than the first:
// true refreshes the values, false gives up the focus.
void DockWidgetProperties::slotVisibilityChanged(bool visible)
{
    if (visible)
        updateValues();
    else
        clearFocus();
}

// Refills the project panel and, if an element is active, the panel that edits it. The remaining
// panels are refilled when they are activated or when the project changes.
void DockWidgetProperties::updateValues()
{
    const BcObjectProjectSPtr project = this->project();
    if (!project)
        return;
    reloadPanel(PanelProject);
    if (isHotspot(project->activeElement))
        reloadPanel(PanelHotspot);
    else if (isMaskPolygon(project->activeElement))
        reloadPanel(PanelMasks);
}

// Panels that exist are refilled even if hidden, so none keeps values of the former project. The
// hotspot panel is left out here; it gets its element from activeObjectElementChanged().
void DockWidgetProperties::projectChanged()
{
    for (PropertiesPanel pp : {PanelProject, PanelUserData, PanelViewingParameters, PanelCrop, PanelLevels,
                               PanelSharpen, PanelMasks, PanelTransformation})
        reloadPanel(pp);
    setActivePanel(PanelGeneral, true);
}

// The switch comes first because it may create the panel that receives the element further down.
// An element that is neither a hotspot nor a mask polygon leaves the current panel open.
void DockWidgetProperties::activeObjectElementChanged(BcObjectElementSPtr activeElement)
{
    // The panels are filled below, once they hold the new element.
    if (activeElement) {
        if (isHotspot(activeElement))
            setActivePanel(PanelHotspot, false);
        else if (isMaskPolygon(activeElement))
            setActivePanel(PanelMasks, false);
    } else {
        // When the active element goes away, these panels give way to the project panel. Others
        // stay, among them the mask panel, which is usable without an active polygon.
        switch (m_currentPanel) {
        case PanelHotspot:
        case PanelCrop:
        case PanelLevels:
        case PanelSharpen:
        case PanelTransformation:
            setActivePanel(PanelProject, true);
            break;
        default:
            break;
        }
    }
    // The cast gives an empty pointer for any other kind of element, so the panel lets go of its
    // former hotspot.
    if (m_hotspot)
        m_hotspot->setHotspot(std::dynamic_pointer_cast<BcObjectElementHotspot>(activeElement));
    if (m_masks) {
        // Without a polygon the mask panel greys its "Active Polygon" group.
        m_masks->setActivePolygon(isMaskPolygon(activeElement) ? activeElement : BcObjectElementSPtr());
        m_masks->updateValues();
    }
    scrollToTop();
    // Going from a point to a polygon hotspot keeps the same panel, so setActivePanel() returned
    // early and left the old title; this call corrects it. It reads the project's active element,
    // which must already be the new one.
    updateTitle();
}

// Only an HTML/CSS output has a panel here. A null pointer or another kind of output fails the
// cast and, if the output panel is showing, leads back to the project panel.
void DockWidgetProperties::activeOutputChanged(QPointer<TscConfigObjectOutputItem> activeOutput, bool activatePanel)
{
    if (qobject_cast<TscConfigObjectOutputHtmlCss *>(activeOutput.data())) {
        if (activatePanel)
            setActivePanel(PanelWebOutput, true);
        // Comes after the activation, which may have just created the panel. A panel that exists
        // is told of the new output even when it is not brought to the front.
        if (m_output)
            m_output->activeOutputChanged(activeOutput.data());
    } else if (m_currentPanel == PanelWebOutput) {
        setActivePanel(PanelProject, false);
    }
}

void DockWidgetProperties::updateOutput()
{
    if (m_output)
        m_output->updateOutput();
}

// The hotspot panel reads its templates again, since the available ones can change with the skins.
void DockWidgetProperties::outputSkinsChanged()
{
    if (m_hotspot)
        m_hotspot->readHotspotTemplates();
}

// Only the start of capturing switches the panel; when it ends, the capture panel stays until
// something else is activated.
void DockWidgetProperties::captureActive(bool active)
{
    if (active)
        setActivePanel(PanelCapture, true);
}

// Passed on to the three panels that depend on the base path, whether or not they are visible.
void DockWidgetProperties::basePathChanged()
{
    if (m_project)
        m_project->basePathChanged();
    if (m_hotspot)
        m_hotspot->basePathChanged();
    if (m_output)
        m_output->basePathChanged();
}

void DockWidgetProperties::focusDewobbleAnchorImage()
{
    if (m_transformation)
        m_transformation->focusDewobbleAnchorImage();
}

// Maps the viewer's tool to its panel, reloading the values if the panel changes. Without a
// project the panel stays as it is.
void DockWidgetProperties::currentViewerToolChanged(ObjectViewerTool currentViewerTool)
{
    const BcObjectProjectSPtr project = this->project();
    if (!project)
        return;
    switch (currentViewerTool) {
    case NoTool:
        setActivePanel(PanelProject, true);
        break;
    case CropTool:
        setActivePanel(PanelCrop, true);
        break;
    case LevelsTool:
        setActivePanel(PanelLevels, true);
        break;
    case SharpenTool:
        setActivePanel(PanelSharpen, true);
        break;
    case MasksTool:
        setActivePanel(PanelMasks, true);
        break;
    case TransformationTool:
        setActivePanel(PanelTransformation, true);
        break;
    case PointHotspotsTool:
    case PolygonHotspotsTool:
        // The hotspot tools have a panel only once a hotspot is active; until then the project
        // panel shows. If the active element is a mask polygon, neither branch applies and the
        // current panel remains.
        if (!project->activeElement)
            setActivePanel(PanelProject, true);
        else if (isHotspot(project->activeElement))
            setActivePanel(PanelHotspot, true);
        break;
    default:
        // Not a tool of this viewer: nothing to show for it.
        break;
    }
    scrollToTop();
}

// Goes to the three panels that can switch on the eyedropper, not just to the visible one. Each
// receives both the original and the processed color.
void DockWidgetProperties::setSampledColor(QColor originalColor, QColor processedColor)
{
    if (m_crop)
        m_crop->setSampledColor(originalColor, processedColor);
    if (m_levels)
        m_levels->setSampledColor(originalColor, processedColor);
    if (m_masks)
        m_masks->setSampledColor(originalColor, processedColor);
}

// If the panel was never created, none of its modes can have been switched on from it.
void DockWidgetProperties::turnOffTransformModes()
{
    if (m_transformation)
        m_transformation->turnOffTransformModes();
}

// This slot and the ones below relay a panel's signal as the dock's own, so that receivers can
// connect to the dock before the panel exists.
void DockWidgetProperties::slotEmitToggleIndividualTransformMode(bool on)
{
    emit signalToggleIndividualTransformMode(on);
}

void DockWidgetProperties::slotEmitToggleDewobbleMajorMode(bool on)
{
    emit signalToggleDewobbleMajorMode(on);
}

void DockWidgetProperties::slotEmitToggleDewobbleMinorMode(bool on)
{
    emit signalToggleDewobbleMinorMode(on);
}

void DockWidgetProperties::slotEmitToggleRowOffsetMode(bool on)
{
    emit signalToggleRowOffsetMode(on);
}

// The crop, levels and mask panels all end here, so receivers see one eyedropper switch for the
// three.
void DockWidgetProperties::slotEmitEyedropperMode(bool eyedropperOn)
{
    emit signalEyedropperMode(eyedropperOn);
}

// The value is stored for panels created later and for the settings, then given to the existing
// ones, including the panel that sent it.
void DockWidgetProperties::slotToggleSoloMode(bool v)
{
    m_soloMode = v;
    // The casts give the list one common element type; a panel not yet created stays null through
    // the cast and is skipped below.
    for (BcPropsPanel *p : {static_cast<BcPropsPanel *>(m_project), static_cast<BcPropsPanel *>(m_viewingParameters),
                            static_cast<BcPropsPanel *>(m_output)}) {
        if (p)
            p->setSoloMode(v);
    }
}
