/*
 * Builds the widget around the image canvas, with tool buttons, cell selectors, rulers, warnings
 * and a zoom bar, and keeps the picture in step with the project. Changes of the cell or the
 * project raise pending flags, and slotTimer picks these up and does the slow loading, so several
 * changes in quick succession cost one reload. The chosen cell goes from the selectors through
 * currentViewChanged to the project and the image view; its picture follows through reloadImage
 * and loadDisplayedImage. The zoom box holds the zoom choice, whether the user or zoomFit made it.
 * The project is held weakly and may be gone when a method asks for it.
 */
#include "viewer/bcobjectviewer.h"

#include "camera/bccameracontrol.h"
#include "camera/dlgcameraliveview.h"
#include "common/bcappsettings.h"
#include "common/bcswitchwidget.h"
#include "common/bcuisettings.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "config/tscconfigobjectinput.h"
#include "config/tscconfigobjectmasks.h"
#include "config/tscconfigobjecttransform.h"
#include "image/bcimage.h"
#include "project/bccapturesequence.h"
#include "viewer/addguidewidget.h"
#include "viewer/bcobjectimageviewer.h"
#include "viewer/rulerwidget.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace bcobjectviewer {

// Takes the place of %1 in the tool buttons' style sheets, as the border colour of a checked
// button.
const char highlightColor[] = "#73b233";
const char borderless[] = "QToolButton { border:0px; }";

QIcon rulerIcon(bool shown)
{
    return QIcon(shown ? QStringLiteral(":/images/rulers.png") : QStringLiteral(":/images/rulers_off.png"));
}

} // namespace bcobjectviewer

// The project may be null: the connections to it are then skipped, and undoRedo and
// updateControlButtons return early. The order of construction matters. connectImageView needs the
// view, both rulers and the helper alpha slider, and undoRedo at the end reaches into the
// selectors, the switches and the image view, so these must exist by then.
BcObjectViewer::BcObjectViewer(const BcObjectProjectSPtr &project)
    : QWidget(nullptr)
    , m_project(project)
{
    using namespace bcobjectviewer;
    const bool dark = BcUiSettings::darkTheme();

    auto *outer = new QHBoxLayout(this);
    // The tools scroll in a short window rather than push the docks below out of it.
    auto *toolColumn = new QWidget;
    auto *leftColumn = new QVBoxLayout(toolColumn);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    auto *toolScrollArea = new QScrollArea(this);
    toolScrollArea->setFrameShape(QFrame::NoFrame);
    toolScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the scroll area stretch the column to its own height. Without it the column would stay
    // at its size hint, and the stretch at its end would have no spare room to take up.
    toolScrollArea->setWidgetResizable(true);
    toolScrollArea->setWidget(toolColumn);
    auto *mainColumn = new QVBoxLayout;
    // With stretch factors of 0 and 10, extra width goes to the image side while the tools keep
    // their fixed width.
    outer->addWidget(toolScrollArea, 0);
    outer->addLayout(mainColumn, 10);

    m_selectorBar = new QWidget(this);
    auto *selectorLayout = new QHBoxLayout(m_selectorBar);
    selectorLayout->setContentsMargins(7, 2, 7, 2);
    mainColumn->addWidget(m_selectorBar);

    // The processing tools share a panel of their own; the hotspot rows below go straight into the
    // column.
    m_toolPanel = new QWidget(this);
    auto *panelLayout = new QVBoxLayout(m_toolPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    // The index given here is more than a position: updateEnableSwitches casts the same number to
    // a ProcessingStep, so the order of these rows has to match that enumeration.
    addProcessingToolRow(panelLayout, 0, tr("Crop Tool"), QStringLiteral(":/images/Tool_Crop.png"));
    addProcessingToolRow(panelLayout, 1, tr("Levels Tool"), QStringLiteral(":/images/Tool_Levels.png"));
    addProcessingToolRow(panelLayout, 2, tr("Sharpen Tool"), QStringLiteral(":/images/Tool_Sharpen.png"));
    addProcessingToolRow(panelLayout, 3, tr("Masks Tool"), QStringLiteral(":/images/Tool_Mask.png"));
    addProcessingToolRow(panelLayout, 4, tr("Transformation Tool"), QStringLiteral(":/images/Tool_Transform.png"));
    auto *line = new QFrame(m_toolPanel);
    line->setFrameShape(QFrame::HLine);
    panelLayout->addWidget(line);
    leftColumn->addWidget(m_toolPanel);

    // Read before the rows are built, because each row's show/hide button takes its first icon
    // from the value.
    m_showPointHotspots = BcAppSettings::showPointHotspots.value();
    m_showPolygonHotspots = BcAppSettings::showPolygonHotspots.value();
    addHotspotToolRow(leftColumn, 0, tr("Point Hotspots"), QStringLiteral(":/images/Tool_PointHS.png"),
                      m_showPointHotspots);
    addHotspotToolRow(leftColumn, 1, tr("Polygon Hotspots"), QStringLiteral(":/images/Tool_PolyHS.png"),
                      m_showPolygonHotspots);
    leftColumn->addStretch();
    // As wide as the tools with room for the scroll bar, which shows only when needed.
    toolScrollArea->setFixedWidth(toolColumn->sizeHint().width()
                                    + toolScrollArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent));

    for (QToolButton *button : m_toolButtons)
        m_toolGroup.addButton(button);
    for (QToolButton *button : m_hotspotButtons)
        m_toolGroup.addButton(button);
    // An exclusive group would not let the user uncheck the checked button, and having no tool
    // selected is a valid state here. Keeping the buttons from being checked together is therefore
    // not the group's job.
    m_toolGroup.setExclusive(false);
    connect(&m_toolGroup, &QButtonGroup::buttonToggled, this, &BcObjectViewer::toolSelected);
    for (BcSwitchWidget *enableSwitch : m_enableSwitches)
        connect(enableSwitch, &BcSwitchWidget::toggled, this, &BcObjectViewer::enableTools);
    if (project)
        connect(project.get(), &BcObjectProject::activeObjectElementChanged, this,
                &BcObjectViewer::activeObjectElementChanged);

    // The index in this array is the selector's meaning everywhere else: 0 is the column, 1 the
    // row, 2 the view state and 3 the animation. Reordering the texts alone would mislabel the
    // spin boxes.
    const QString selectorTexts[4] = {tr("Column:"), tr("Row:"), tr("View State:"), tr("Animation:")};
    for (int i = 0; i < 4; ++i) {
        m_selectorLabels[i] = new QLabel(selectorTexts[i], m_selectorBar);
        m_selectors[i] = new QSpinBox(m_selectorBar);
        // Stepping past either end goes round to the other one, which suits the columns of a full
        // turn.
        m_selectors[i]->setWrapping(true);
        selectorLayout->addWidget(m_selectorLabels[i]);
        selectorLayout->addWidget(m_selectors[i]);
        // Connected only to report changes; setCurrentView blocks this signal while it fills in
        // several selectors at once.
        connect(m_selectors[i], &QSpinBox::valueChanged, this, &BcObjectViewer::currentViewChanged);
    }
    selectorLayout->addSpacing(20);
    m_helperAlphaLabel = new QLabel(tr("Helper Alpha:"), m_selectorBar);
    m_helperAlphaSlider = new QSlider(Qt::Horizontal, m_selectorBar);
    m_helperAlphaSlider->setRange(0, 100);
    m_helperAlphaSlider->setValue(30);
    m_helperAlphaSlider->setFixedWidth(150);
    selectorLayout->addWidget(m_helperAlphaLabel);
    selectorLayout->addWidget(m_helperAlphaSlider);
    m_helperAlphaLabel->hide();
    m_helperAlphaSlider->hide();
    selectorLayout->addStretch();

    m_takeShotButton = new QToolButton(m_selectorBar);
    m_takeShotButton->setIcon(QIcon(QStringLiteral(":/images/capture.png")));
    m_takeShotButton->setIconSize(QSize(32, 32));
    m_takeShotButton->setToolTip(tr("Take a test shot."));
    m_liveViewButton = new QToolButton(m_selectorBar);
    m_liveViewButton->setIcon(QIcon(QStringLiteral(":/images/liveview.png")));
    m_liveViewButton->setIconSize(QSize(32, 32));
    m_liveViewButton->setToolTip(tr("Toggle liveview."));
    // Shown once the project's capture sequence has a camera.
    m_takeShotButton->hide();
    m_liveViewButton->hide();
    connect(m_takeShotButton, &QToolButton::clicked, this, &BcObjectViewer::takeShot);
    connect(m_liveViewButton, &QToolButton::clicked, this, &BcObjectViewer::showLiveView);
    if (project)
        connect(project.get(), &BcObjectProject::captureSequenceChanged, this, &BcObjectViewer::updateControlButtons);
    selectorLayout->addWidget(m_takeShotButton);
    selectorLayout->addWidget(m_liveViewButton);

    auto *imageArea = new QWidget(this);
    auto *grid = new QGridLayout(imageArea);
    // No gaps or margins, so that the rulers touch the image view and their edges line up with it.
    // The corner cell above the vertical ruler holds the guide button.
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_addGuideWidget = new AddGuideWidget(imageArea);
    m_horizontalRuler = new RulerWidget(project, Qt::Horizontal, imageArea);
    m_verticalRuler = new RulerWidget(project, Qt::Vertical, imageArea);
    m_imageView = new BcObjectImageViewer(project, imageArea);
    // Resizes of the view reach eventFilter this way, which repeats the fit while it is in force.
    m_imageView->installEventFilter(this);
    grid->addWidget(m_addGuideWidget, 0, 0);
    grid->addWidget(m_horizontalRuler, 0, 1);
    grid->addWidget(m_verticalRuler, 1, 0);
    grid->addWidget(m_imageView, 1, 1);
    // The stored setting is read once and used for the rulers, the guides and the toggle button
    // further down, so they start out in agreement.
    const bool rulersShown = BcAppSettings::showRulers.value();
    m_horizontalRuler->setVisible(rulersShown);
    m_verticalRuler->setVisible(rulersShown);
    m_addGuideWidget->setVisible(rulersShown);
    mainColumn->addWidget(imageArea);

    connect(m_addGuideWidget, &AddGuideWidget::pressed, this, &BcObjectViewer::addGuide);
    connectImageView();
    m_horizontalRuler->loadGuides();
    m_verticalRuler->loadGuides();
    m_imageView->slotShowGuides(rulersShown);

    m_warningBar = new QWidget(this);
    auto *warningLayout = new QHBoxLayout(m_warningBar);
    m_warningIcon = new QLabel(m_warningBar);
    m_warningIcon->setPixmap(QPixmap(QStringLiteral(":/images/warning.png"))
                                 .scaledToHeight(16, Qt::SmoothTransformation));
    m_warningIcon->setFixedSize(16, 16);
    m_warningIcon->hide();
    m_cropWarning = new QLabel(tr("Warning: You need to adjust the crop or use <a href='autocrop'>auto-crop</a> to "
                                  "cut off the background!"),
                               m_warningBar);
    m_dewobbleWarning = new QLabel(tr("Warning: Dewobble may not achieve accurate results. For better results, please "
                                      "adjust the dewobble parameters or <a href='anchorimage'>pick another anchor "
                                      "image!</a>"),
                                   m_warningBar);
    // Both labels hold a single link, and rich text is what makes it clickable. With only one link
    // for each label, the label itself tells which action is meant, and focusDewobbleAnchorImage
    // has no need of the link's target.
    for (QLabel *label : {m_cropWarning, m_dewobbleWarning}) {
        label->setTextFormat(Qt::RichText);
        QFont italic = label->font();
        italic.setItalic(true);
        label->setFont(italic);
        label->hide();
    }
    connect(m_dewobbleWarning, &QLabel::linkActivated, this, &BcObjectViewer::focusDewobbleAnchorImage);
    connect(m_cropWarning, &QLabel::linkActivated, this, &BcObjectViewer::autoCrop);
    warningLayout->addWidget(m_warningIcon);
    warningLayout->addWidget(m_cropWarning);
    warningLayout->addWidget(m_dewobbleWarning);
    warningLayout->addStretch();
    m_warningBar->hide();
    mainColumn->addWidget(m_warningBar);

    m_bottomBar = new QWidget(this);
    QPalette shade = m_bottomBar->palette();
    const QColor windowColour = palette().color(QPalette::Window);
    // The bar is set off from the window by a shade: darker than the window colour in the dark
    // theme, lighter in the light one.
    shade.setColor(QPalette::Window, dark ? windowColour.darker(125) : windowColour.lighter(125));
    m_bottomBar->setPalette(shade);
    // A child widget does not paint its palette's window colour by itself, so without this the
    // shade would not be seen.
    m_bottomBar->setAutoFillBackground(true);
    auto *bottomLayout = new QHBoxLayout(m_bottomBar);
    bottomLayout->setContentsMargins(3, 3, 5, 3);
    const QSize barIcon(28, 28);

    m_displayModeButton = new QToolButton(m_bottomBar);
    m_displayModeButton->setIcon(QIcon(QStringLiteral(":/images/displaymode_normal.png")));
    m_displayModeButton->setIconSize(barIcon);
    m_displayModeButton->setToolTip(tr("Display Mode"));
    m_displayModeButton->setPopupMode(QToolButton::InstantPopup);
    m_displayModeButton->setStyleSheet(QLatin1String(borderless));
    auto *displayMenu = new QMenu(m_displayModeButton);
    m_normalAction = displayMenu->addAction(QIcon(QStringLiteral(":/images/displaymode_normal.png")), tr("Normal"));
    m_highlightsAction =
        displayMenu->addAction(QIcon(QStringLiteral(":/images/displaymode_highlights.png")), tr("Highlights"));
    connect(m_normalAction, &QAction::triggered, this, &BcObjectViewer::displayModeChanged);
    connect(m_highlightsAction, &QAction::triggered, this, &BcObjectViewer::displayModeChanged);
    m_displayModeButton->setMenu(displayMenu);
    bottomLayout->addWidget(m_displayModeButton);

    m_rulerToggle = new QToolButton(m_bottomBar);
    m_rulerToggle->setCheckable(true);
    m_rulerToggle->setToolTip(tr("Toggle Ruler"));
    m_rulerToggle->setIcon(rulerIcon(rulersShown));
    m_rulerToggle->setIconSize(barIcon);
    // Set before the toggled signal is connected, so that building the button does not run
    // showRulers and write the setting back.
    m_rulerToggle->setChecked(rulersShown);
    m_rulerToggle->setStyleSheet(QLatin1String(borderless));
    connect(m_rulerToggle, &QToolButton::toggled, this, &BcObjectViewer::showRulers);
    bottomLayout->addWidget(m_rulerToggle);

    m_hintToggle = new QToolButton(m_bottomBar);
    m_hintToggle->setCheckable(true);
    m_hintToggle->setChecked(false);
    m_hintToggle->setToolTip(tr("Toggle Point Hotspot Hints"));
    m_hintToggle->setIcon(QIcon(QStringLiteral(":/images/viewer_ghosths_off.png")));
    m_hintToggle->setIconSize(barIcon);
    m_hintToggle->setStyleSheet(QLatin1String(borderless));
    connect(m_hintToggle, &QToolButton::toggled, this, &BcObjectViewer::showHotspotHints);
    auto *hintMenu = new QMenu(m_hintToggle);
    m_hintRowsAction = hintMenu->addAction(tr("Rows"));
    m_hintColumnsAction = hintMenu->addAction(tr("Columns"));
    for (QAction *action : {m_hintRowsAction, m_hintColumnsAction}) {
        action->setCheckable(true);
        // Uses triggered rather than toggled: only a choice made by the user reaches
        // configHotspotHints, while setHotspotHintsCheckboxes can set the check marks without
        // starting it.
        connect(action, &QAction::triggered, this, &BcObjectViewer::configHotspotHints);
    }
    m_hintToggle->setMenu(hintMenu);
    // A plain click toggles the hints; the menu with rows and columns opens when the button is
    // held down.
    m_hintToggle->setPopupMode(QToolButton::DelayedPopup);
    setHotspotHintsCheckboxes();
    bottomLayout->addWidget(m_hintToggle);

    bottomLayout->addStretch();
    bottomLayout->addWidget(new QLabel(tr("Zoom: "), m_bottomBar));
    m_zoomBox = new QComboBox(m_bottomBar);
    // Two rules hold for this table. "Fit" comes first with the value 0.0, which zoomChanged takes
    // as a request to fit, and the real zooms ascend, because zoomFit stops at the first one that
    // is too large.
    const std::pair<const char *, double> zoomItems[] = {
        {QT_TR_NOOP("Fit"), 0.0}, {"10%", 0.1}, {"15%", 0.15}, {"25%", 0.25}, {"33%", 0.33}, {"50%", 0.5},
        {"66%", 0.66},            {"100%", 1.0}, {"200%", 2.0}, {"300%", 3.0}, {"400%", 4.0}};
    // Only the "Fit" entry is translated. Its 0.0 is the same literal as in the comparison, so
    // testing a floating-point value for equality is exact here.
    for (const auto &[text, zoom] : zoomItems)
        m_zoomBox->addItem(zoom == 0.0 ? tr(text) : QLatin1String(text), zoom);
    // Chosen before the signal is connected, so the box starts at 100% without running
    // zoomChanged.
    m_zoomBox->setCurrentIndex(m_zoomBox->findData(1.0));
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, &BcObjectViewer::zoomChanged);
    bottomLayout->addWidget(m_zoomBox);
    mainColumn->addWidget(m_bottomBar);

    // The first picture is not loaded in the constructor but by the first timer pass, once the
    // event loop runs.
    m_imageReloadPending = true;
    connect(&m_timer, &QTimer::timeout, this, &BcObjectViewer::slotTimer);
    m_timer.start(200);

    setContextMenuPolicy(Qt::CustomContextMenu);
    m_suppressContextMenu = false;
    connect(this, &QWidget::customContextMenuRequested, this, &BcObjectViewer::showContextMenu);

    undoRedo();
    updateControlButtons();
}

BcObjectViewer::~BcObjectViewer() = default;

// styleSheet must contain the marker %1 for the highlight colour. QString::arg replaces every
// occurrence of the marker in one go, so a sheet with two rules needs only the one argument.
QToolButton *BcObjectViewer::makeToolButton(const QString &toolTip, const QString &icon, const QString &styleSheet)
{
    auto *button = new QToolButton(this);
    button->setIcon(QIcon(icon));
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setToolTip(toolTip);
    button->setIconSize(QSize(50, 50));
    button->setStyleSheet(styleSheet.arg(QColor(QLatin1String(bcobjectviewer::highlightColor)).name()));
    return button;
}

namespace bcobjectviewer {

const char darkToolStyle[] =
    "QToolButton:checked:!hover { background:#3B4533 ; border:1px solid %1; border-radius: 5px; } "
    "QToolButton:checked:hover { background: #4d4d4d; border:1px solid %1; border-radius: 5px; }";

} // namespace bcobjectviewer

void BcObjectViewer::addProcessingToolRow(QVBoxLayout *panel, int index, const QString &toolTip, const QString &icon)
{
    const QString style = QLatin1String(
        BcUiSettings::darkTheme()
            ? bcobjectviewer::darkToolStyle
            : "QToolButton:checked:!hover { /*background:#D1D9CC;*/ border:1px solid %1; border-radius: 5px; } "
              "QToolButton:checked:hover { background: #dddddd; border:1px solid %1; border-radius: 5px; } "
              "QToolButton:hover { background: #dddddd; }");
    m_toolButtons[index] = makeToolButton(toolTip, icon, style);
    m_enableSwitches[index] = new BcSwitchWidget(this);
    auto *row = new QHBoxLayout;
    row->setSpacing(5);
    row->addWidget(m_toolButtons[index]);
    row->addWidget(m_enableSwitches[index], 0, Qt::AlignVCenter);
    panel->addLayout(row);
    panel->addSpacing(5);
}

void BcObjectViewer::addHotspotToolRow(QVBoxLayout *column, int index, const QString &toolTip, const QString &icon,
                                       bool shown)
{
    const QString style = QLatin1String(
        BcUiSettings::darkTheme()
            ? bcobjectviewer::darkToolStyle
            : "QToolButton:checked:!hover { border:1px solid %1; border-radius: 5px; } "
              "QToolButton:checked:hover { background: #dddddd; border:1px solid %1; border-radius: 5px; } "
              "QToolButton:hover { background: #dddddd; }");
    // Index 0 stands for point hotspots and 1 for polygon hotspots. hotspotsVisibility tells the
    // buttons apart by the same positions.
    m_hotspotButtons[index] = makeToolButton(toolTip, icon, style);
    m_showHideButtons[index] = new QPushButton(this);
    m_showHideButtons[index]->setFlat(true);
    m_showHideButtons[index]->setIconSize(QSize(24, 24));
    m_showHideButtons[index]->setIcon(QIcon(showHideIcon(shown)));
    connect(m_showHideButtons[index], &QPushButton::clicked, this, &BcObjectViewer::hotspotsVisibility);
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(m_hotspotButtons[index]);
    row->addWidget(m_showHideButtons[index]);
    row->addStretch();
    column->addLayout(row);
}

// The icon shows the present state, not what a click would do: true gives the "show" picture. The
// light theme takes the dark variants, so the icon stands out from its background.
QString BcObjectViewer::showHideIcon(bool shown) const
{
    if (BcUiSettings::darkTheme())
        return shown ? QStringLiteral(":/images/Tool_show.png") : QStringLiteral(":/images/Tool_hide.png");
    return shown ? QStringLiteral(":/images/Tool_show_dark.png") : QStringLiteral(":/images/Tool_hide_dark.png");
}

// Called once from the constructor; a second call would double the connections, and signals would
// then be handled twice. Edits made in the view or on the rulers are passed on as signals of this
// class, so whoever listens to the viewer need not know its parts.
void BcObjectViewer::connectImageView()
{
    BcObjectImageViewer *view = m_imageView;
    connect(view, &BcObjectImageViewer::signalZoomIn, this, &BcObjectViewer::zoomIn);
    connect(view, &BcObjectImageViewer::signalZoomOut, this, &BcObjectViewer::zoomOut);
    connect(view, &BcObjectImageViewer::signalCropChanged, this, &BcObjectViewer::emitSignalModifyCrop);
    connect(view, &BcObjectImageViewer::signalCreateObjectElement, this,
            &BcObjectViewer::emitSignalCreateObjectElement);
    connect(view, &BcObjectImageViewer::signalDeleteObjectElement, this, &BcObjectViewer::signalDeleteObjectElement);
    connect(view, &BcObjectImageViewer::signalModifyObjectElement, this, &BcObjectViewer::signalModifyObjectElement);
    connect(view, &BcObjectImageViewer::signalModifyIndividualTransform, this,
            &BcObjectViewer::signalModifyIndividualTransform);
    connect(view, &BcObjectImageViewer::signalModifyDewobbleTransform, this,
            &BcObjectViewer::signalModifyDewobbleTransform);
    // Both rulers get the same zoom and crop signals, and guides dragged out of either one go to
    // the view. Only the limits differ by axis, which is why they are connected one by one after
    // the loop.
    for (RulerWidget *ruler : {m_horizontalRuler, m_verticalRuler}) {
        connect(view, &BcObjectImageViewer::signalRulerZoom, ruler, &RulerWidget::slotSetZoom);
        connect(view, &BcObjectImageViewer::signalCropChanging, ruler, &RulerWidget::slotSetCrop);
        connect(view, &BcObjectImageViewer::signalRulersCropMode, ruler, &RulerWidget::slotSetCropMode);
        connect(ruler, &RulerWidget::signalNewGuide, view, &BcObjectImageViewer::slotAddNewGuide);
        connect(ruler, &RulerWidget::signalDragGuide, view, &BcObjectImageViewer::slotMoveGuide);
        connect(ruler, &RulerWidget::signalAddGuide, this, &BcObjectViewer::signalAddGuide);
        connect(ruler, &RulerWidget::signalModifyGuide, this, &BcObjectViewer::signalModifyGuide);
        connect(ruler, &RulerWidget::signalDeleteGuide, this, &BcObjectViewer::signalDeleteGuide);
        connect(ruler, &RulerWidget::signalModifyGlobalGuides, this, &BcObjectViewer::signalModifyGlobalGuides);
        connect(ruler, &RulerWidget::signalBeginUndoMacro, this, &BcObjectViewer::signalBeginUndoMacro);
        connect(ruler, &RulerWidget::signalEndUndoMacro, this, &BcObjectViewer::signalEndUndoMacro);
    }
    connect(view, &BcObjectImageViewer::signalRulerLimitsHor, m_horizontalRuler,
            qOverload<int, int, int>(&RulerWidget::slotSetLimits));
    connect(view, &BcObjectImageViewer::signalRulerLimitsVert, m_verticalRuler,
            qOverload<int, int, int>(&RulerWidget::slotSetLimits));
    connect(view, &BcObjectImageViewer::signalColorSampled, this, &BcObjectViewer::signalColorSampled);
    connect(view, &BcObjectImageViewer::signalDontShowContextMenu, this, &BcObjectViewer::slotDontShowContextMenu);
    connect(view, &BcObjectImageViewer::signalObjectClicked, this, &BcObjectViewer::slotObjectClicked);
    connect(view, &BcObjectImageViewer::signalCopyPolygons, this, &BcObjectViewer::slotCopyPolygons);
    connect(view, &BcObjectImageViewer::signalPastePolygons, this, &BcObjectViewer::slotPastePolygons);
    connect(view, &BcObjectImageViewer::signalBeginUndoMacro, this, &BcObjectViewer::signalBeginUndoMacro);
    connect(view, &BcObjectImageViewer::signalEndUndoMacro, this, &BcObjectViewer::signalEndUndoMacro);
    connect(m_helperAlphaSlider, &QSlider::valueChanged, view, &BcObjectImageViewer::setHelperAlpha);
}

void BcObjectViewer::emitSignalModifyCrop(int x, int y, int width, int height, CropProperty modifiedProp)
{
    emit signalModifyCrop(tr("Modify Crop"), x, y, width, height, modifiedProp);
}

void BcObjectViewer::emitSignalCreateObjectElement(QString text, BcObjectElementSPtr objectEl)
{
    // The element is announced before it is made active, so that directly connected receivers have
    // dealt with it by the time the project reports it as the active one.
    emit signalCreateObjectElement(text, objectEl, true);
    if (const BcObjectProjectSPtr project = m_project.lock())
        project->setActiveObjectElement(objectEl);
}

void BcObjectViewer::slotDontShowContextMenu()
{
    // Only notes the wish, since the view sends it ahead of the menu request that this widget
    // handles separately.
    m_suppressContextMenu = true;
}

void BcObjectViewer::slotObjectClicked()
{
    // Announces the current tool again although it has not changed, so that listeners can react to
    // the click.
    emit viewerToolChanged(m_currentTool);
}

// ---- following the project ----

void BcObjectViewer::projectChanged()
{
    // Another project starts at 100 % until its first real picture is fitted.
    m_fitOnNextImage = true;
    // Goes through the zoom box, so zoomChanged passes the zoom to the view; if the box is at 100%
    // already, nothing is sent.
    zoom100();
    m_imageReloadPending = true;
    // Another project starts without a tool: no button stays checked from the last one.
    setCurrentTool(NoTool);
    updateGuides();
    const BcObjectProjectSPtr project = m_project.lock();
    if (project)
        project->updateThumbnails();
    m_imageView->reloadMaskPolygons();
    // Has to come before setCurrentView: it gives the selectors the new project's ranges, and a
    // spin box pulls values outside its range back in.
    undoRedo();
    setCurrentView(0, 0, 0);
    projectInputModified();
    if (project)
        m_imageView->setModelMode(project->isModelInput());
}

void BcObjectViewer::projectInputModified()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    // A 3D model has no grid of cells to choose from, so the selector bar goes, and so do the
    // controls for polygon hotspots. The rest of the change to the model display is up to the
    // image view.
    const bool model = project->isModelInput();
    m_selectorBar->setVisible(!model);
    m_imageView->setModelMode(model);
    for (int i = 0; i < 4; ++i) {
        m_toolButtons[i]->setVisible(!model);
        m_enableSwitches[i]->setVisible(!model);
    }
    m_hotspotButtons[1]->setVisible(!model);
    m_showHideButtons[1]->setVisible(!model);
    // Warnings about the earlier input's picture no longer apply.
    showWarnings(false, false);
}

// Brings the selectors, the crop rectangle and the switches in line with the project. Besides undo
// and redo, the constructor and projectChanged use it to set up the controls.
void BcObjectViewer::undoRedo()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    m_imageView->canvas()->checkDrawingAfterUndo();
    // A project without columns gives max(0, -1) = 0, a range with the single value 0 instead of
    // an inverted one. If the number of columns shrinks below the current value, the spin box
    // moves to the new end and reports it, which runs currentViewChanged.
    m_selectors[0]->setRange(0, std::max(0, project->columnCount() - 1));
    const int counts[3] = {project->rowCount(), project->stateCount(), project->animationCount()};
    for (int i = 0; i < 3; ++i) {
        // A dimension with fewer than two entries offers no choice, so its selector and label are
        // hidden. With 1 row and 3 states, for example, the row selector goes and the state
        // selector runs from 0 to 2. A hidden selector keeps its old range and value, which is why
        // selectedCell takes 0 for a hidden row or state.
        const bool shown = counts[i] >= 2;
        if (shown)
            m_selectors[i + 1]->setRange(0, counts[i] - 1);
        m_selectors[i + 1]->setVisible(shown);
        m_selectorLabels[i + 1]->setVisible(shown);
    }
    m_imageView->setCropRectangle();
    updateEnableSwitches();
}

void BcObjectViewer::updateEnableSwitches()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    for (int i = 0; i < 5; ++i)
        m_enableSwitches[i]->setChecked(processingStepEnabled(*project, ProcessingStep(i)));
}

void BcObjectViewer::updateCurrentView()
{
    // While currentViewChanged hands the cell to the project, a notification coming back from
    // there must not set the selectors again and start another round.
    if (m_updating)
        return;
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    setCurrentView(project->currentColumn, project->currentRow, project->currentState);
}

void BcObjectViewer::setCurrentView(int column, int row, int state)
{
    const int values[3] = {column, row, state};
    for (int i = 0; i < 3; ++i) {
        // The three values are filled in silently and reported once below. Otherwise going from
        // cell 2, 1, 0 to 0, 0, 0 would first announce 0, 1, 0, a cell nobody asked for. The
        // single call also runs when no value has changed, which projectChanged relies on to tell
        // a new project its cell.
        const QSignalBlocker blocker(m_selectors[i]);
        m_selectors[i]->setValue(values[i]);
    }
    currentViewChanged();
}

void BcObjectViewer::markCellImagesPending()
{
    // The helper images belong to the cell too: with a transformation sub-mode on they
    // are made again, or the last cell's overlay would stay. The axis modes show the
    // helper images in place of the plain image, so only they skip the plain reload.
    const bool axisMode = m_dewobbleMajorMode || m_dewobbleMinorMode || m_rowOffsetMode;
    // The individual offset mode raises both flags, since it shows the plain image with the
    // overlay; an axis mode raises just the first, and with no such mode on just the second is
    // raised.
    if (m_individualOffsetMode || axisMode)
        m_helperImagesPending = true;
    if (!axisMode)
        m_imageReloadPending = true;
}

bool BcObjectViewer::cellImageReplaced() const
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return false;
    int column = 0;
    int row = 0;
    int state = 0;
    selectedCell(column, row, state);
    // Compares the image objects and not their contents. The displayed one is held weakly, so if
    // it has been destroyed the lock gives null, and a cell that has an image counts as replaced.
    return project->image(column, row, state, 0) != m_displayedSource.lock();
}

void BcObjectViewer::updateViewer(bool reload)
{
    // A requested reload is left to the timer, and it makes the check below needless, because the
    // reload fetches the cell's image anew anyway.
    if (reload) {
        m_imageReloadPending = true;
        return;
    }
    // A rearranged light table puts another image into the selected cell.
    if (cellImageReplaced())
        markCellImagesPending();
    m_imageView->updateScrollBars();
}

void BcObjectViewer::updateViewer()
{
    updateViewer(true);
}

void BcObjectViewer::updateMaskPolys()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    project->updateThumbnails();
    m_imageView->reloadMaskPolygons();
}

void BcObjectViewer::updateCrop()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    project->updateThumbnails();
    // slotTimer runs the postponed check right after the reload, in the same pass, so the warning
    // stays away only until the new picture is there.
    if (m_imageReloadPending) {
        // The picture shown is about to be replaced: a warning about it would be stale,
        // and auto crop would narrow the crop to the wrong picture.
        m_cropCheckPending = true;
        showWarnings(false, false);
        return;
    }
    checkCropWarning();
}

void BcObjectViewer::updateTransformations()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    project->updateThumbnails();
    m_imageView->setCurrentImage(m_selectors[0]->value(), m_selectors[1]->value(), m_selectors[2]->value());
    // The dewobble axes show the images their anchor picks, and the anchor may have moved.
    if (m_dewobbleMajorMode || m_dewobbleMinorMode || m_rowOffsetMode)
        m_helperImagesPending = true;
    checkCropWarning();
    checkDewobbleWarning(m_selectors[1]->value(), m_selectors[2]->value());
}

void BcObjectViewer::setEyedropperMode(bool eyedropperOn)
{
    m_imageView->canvas()->setEyedropperMode(eyedropperOn);
}

void BcObjectViewer::showWarnings(bool cropWarning, bool dewobbleWarning)
{
    // The icon and the bar belong to both warnings, so they show as soon as one of them is on.
    // Each call sets both: to change one warning, the caller has to pass the other's present state
    // along, as m_cropWarningShown and m_dewobbleWarningShown keep it.
    m_cropWarningShown = cropWarning;
    m_dewobbleWarningShown = dewobbleWarning;
    const bool any = cropWarning || dewobbleWarning;
    m_warningIcon->setVisible(any);
    m_cropWarning->setVisible(cropWarning);
    m_dewobbleWarning->setVisible(dewobbleWarning);
    m_warningBar->setVisible(any);
}

void BcObjectViewer::focusDewobbleAnchorImage()
{
    // The properties are opened first, so that the field to be focused is on screen when the
    // second signal arrives.
    emit signalOpenProperties();
    emit signalFocusDewobbleAnchorImage();
}

void BcObjectViewer::toggleRulers()
{
    // Changing the button is enough: its toggled signal runs showRulers, which does the work and
    // stores the setting.
    m_rulerToggle->setChecked(!m_rulerToggle->isChecked());
}

void BcObjectViewer::toggleViewerSettings(bool toggle)
{
    m_bottomBar->setVisible(toggle);
}

namespace bcobjectviewer {

// The camera the capture buttons drive: the first of the project's capture sequence.
BcCameraControl *firstCaptureCamera(const BcObjectProject &project)
{
    // Null when the project has no capture sequence, or when the sequence has no camera; callers
    // have to check.
    return project.captureSequence ? project.captureSequence->firstCamera() : nullptr;
}

} // namespace bcobjectviewer

void BcObjectViewer::takeShot()
{
    const bool toRam = BcAppSettings::captureShootToRam.value();
    const BcObjectProjectSPtr project = m_project.lock();
    // Without a capture sequence the request is dropped silently. With a sequence but no camera,
    // the user gets a message in the capture log.
    if (!project || !project->captureSequence)
        return;
    BcCameraControl *camera = bcobjectviewer::firstCaptureCamera(*project);
    if (!camera) {
        emit addCaptureLogMsg(tr("Trigger: No camera connected!"), false);
        return;
    }
    // Live view is ended before the shot, and the storage target is set before capture so that it
    // applies to this very picture.
    if (camera->isLiveViewActive())
        camera->stopLiveView();
    camera->setShootToRam(toRam);
    camera->capture();
}

void BcObjectViewer::showLiveView()
{
    const BcObjectProjectSPtr project = m_project.lock();
    BcCameraControl *camera = project ? bcobjectviewer::firstCaptureCamera(*project) : nullptr;
    if (!camera)
        return;
    // The button is a toggle, and the camera's state decides, not the window's: if live view runs,
    // it is stopped and a window that is still open is closed with it.
    if (camera->isLiveViewActive()) {
        camera->stopLiveView();
        if (m_liveViewWindow)
            m_liveViewWindow->close();
        return;
    }
    if (!m_liveViewWindow) {
        m_liveViewWindow = new DlgCameraLiveView(this);
        // Closing the window also destroys it, so a later start needs a new one.
        m_liveViewWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_liveViewWindow->setCamera(camera);
    camera->startLiveView();
    m_liveViewWindow->show();
    m_liveViewWindow->raise();
}

void BcObjectViewer::updateControlButtons()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    const bool hasCamera = bcobjectviewer::firstCaptureCamera(*project) != nullptr;
    m_takeShotButton->setVisible(hasCamera);
    m_liveViewButton->setVisible(hasCamera);
}

void BcObjectViewer::showRulers(bool show)
{
    // The toggle button, the rulers, the guide button and the guides in the view change together
    // here, and the choice is stored for the next start. The scroll bars are updated last, because
    // hiding the rulers changes the room the view has.
    BcAppSettings::showRulers.setValue(show);
    m_rulerToggle->setIcon(bcobjectviewer::rulerIcon(show));
    m_horizontalRuler->setVisible(show);
    m_verticalRuler->setVisible(show);
    m_addGuideWidget->setVisible(show);
    m_imageView->slotShowGuides(show);
    m_imageView->updateScrollBars();
}

// ---- navigation and display options ----

void BcObjectViewer::selectedCell(int &column, int &row, int &state) const
{
    // isHidden is used because it tells whether the selector itself was hidden by undoRedo.
    // isVisible would also be false while the window is not shown yet or the whole bar is hidden,
    // and the cell would wrongly fall back to row 0 and state 0.
    column = m_selectors[0]->value();
    row = m_selectors[1]->isHidden() ? 0 : m_selectors[1]->value();
    state = m_selectors[2]->isHidden() ? 0 : m_selectors[2]->value();
}

void BcObjectViewer::changeColumn(int inc)
{
    const int mode = m_imageView->viewerMode();
    // In the crop, dewobble and offset modes the arrow steps move what is being edited.
    if (mode == ViewerCrop || mode == ViewerDewobble || mode == ViewerIndividualOffsets) {
        m_imageView->nudge(inc, 0);
        return;
    }
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    // The spin box would hold a value beyond its range at the end instead of going round, since
    // its wrapping applies to steps and not to setValue. The sum therefore goes through wrapIndex
    // first.
    m_selectors[0]->setValue(wrapIndex(m_selectors[0]->value() + inc, project->columnCount()));
}

void BcObjectViewer::changeRow(int inc)
{
    const int mode = m_imageView->viewerMode();
    if (mode == ViewerCrop || mode == ViewerDewobble || mode == ViewerIndividualOffsets) {
        // The sign is turned: rows count upwards while vertical positions on the screen grow
        // downwards. A step of 1 becomes a nudge of -1, which is up.
        m_imageView->nudge(0, -inc);
        return;
    }
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project || m_selectors[1]->isHidden())
        return;
    m_selectors[1]->setValue(wrapIndex(m_selectors[1]->value() + inc, project->rowCount()));
}

void BcObjectViewer::changeState(int inc)
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    m_selectors[2]->setValue(wrapIndex(m_selectors[2]->value() + inc, project->stateCount()));
}

void BcObjectViewer::currentViewChanged()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    // Set around the calls below, so that updateCurrentView ignores what the project sends back in
    // response.
    m_updating = true;
    int column = 0;
    int row = 0;
    int state = 0;
    selectedCell(column, row, state);
    project->setCurrentView(column, row, state);
    m_imageView->setCurrentImage(column, row, state);
    // The picture is only marked here and loaded by the next timer pass. Spinning quickly through
    // ten columns thus loads the pictures of the cells reached when the timer fires, not all ten.
    markCellImagesPending();
    m_updating = false;
}

void BcObjectViewer::displayModeChanged()
{
    // One slot serves both menu entries and tells them apart by their sender, so it has to be run
    // by a signal; a direct call would change nothing.
    if (sender() == m_normalAction) {
        m_displayModeButton->setIcon(QIcon(QStringLiteral(":/images/displaymode_normal.png")));
        m_imageView->setDisplayMode(DisplayNormal);
    } else if (sender() == m_highlightsAction) {
        m_displayModeButton->setIcon(QIcon(QStringLiteral(":/images/displaymode_highlights.png")));
        m_imageView->setDisplayMode(DisplayHighlights);
    }
}

void BcObjectViewer::hotspotsVisibility()
{
    QObject *button = sender();
    bool shown;
    if (button == m_showHideButtons[0]) {
        m_showPointHotspots = !m_showPointHotspots;
        shown = m_showPointHotspots;
        BcAppSettings::showPointHotspots.setValue(shown);
    } else if (button == m_showHideButtons[1]) {
        m_showPolygonHotspots = !m_showPolygonHotspots;
        shown = m_showPolygonHotspots;
        BcAppSettings::showPolygonHotspots.setValue(shown);
    } else {
        return;
    }
    // The cast holds because the comparisons above let only the two known push buttons through.
    static_cast<QPushButton *>(button)->setIcon(QIcon(showHideIcon(shown)));
    m_imageView->canvas()->update();
}

void BcObjectViewer::setHotspotHintsCheckboxes()
{
    // Setting the marks from code does not emit triggered, so the settings are not written back
    // from here.
    m_hintColumnsAction->setChecked(BcAppSettings::pointHotspotHintColumns.value());
    m_hintRowsAction->setChecked(BcAppSettings::pointHotspotHintRows.value());
}

void BcObjectViewer::configHotspotHints()
{
    const bool columns = m_hintColumnsAction->isChecked();
    const bool rows = m_hintRowsAction->isChecked();
    BcAppSettings::pointHotspotHintColumns.setValue(columns);
    BcAppSettings::pointHotspotHintRows.setValue(rows);
    // With neither rows nor columns there is nothing to hint at, so the toggle is switched off,
    // which runs showHotspotHints and clears the view. If the toggle is off already, a choice is
    // only stored and takes effect when the hints are next switched on.
    if (!columns && !rows)
        m_hintToggle->setChecked(false);
    else if (m_hintToggle->isChecked())
        m_imageView->setPointHsHints(columns, rows);
}

void BcObjectViewer::showHotspotHints(bool show)
{
    bool columns = BcAppSettings::pointHotspotHintColumns.value();
    bool rows = BcAppSettings::pointHotspotHintRows.value();
    // Switching the hints on with both kinds turned off would show nothing, so both are turned on,
    // in the settings and in the menu. This is the way back after configHotspotHints has switched
    // the toggle off.
    if (show && !columns && !rows) {
        BcAppSettings::pointHotspotHintColumns.setValue(true);
        BcAppSettings::pointHotspotHintRows.setValue(true);
        setHotspotHintsCheckboxes();
        columns = rows = true;
    }
    m_hintToggle->setIcon(QIcon(show ? QStringLiteral(":/images/viewer_ghosths.png")
                                     : QStringLiteral(":/images/viewer_ghosths_off.png")));
    // With show false both arguments are false, which clears the hints but leaves the stored
    // choice of rows and columns as it was.
    m_imageView->setPointHsHints(show && columns, show && rows);
}

// ---- the displayed image and the zoom ----

void BcObjectViewer::slotTimer()
{
    // Loading may process events to keep the progress display alive, and the timer can then fire
    // in the middle of a pass. The flag keeps such a call from starting a second load inside the
    // first.
    if (m_timerPassRunning)
        return;
    m_timerPassRunning = true;
    if (m_imageReloadPending) {
        // The flag is cleared before the work and not after it, so a change that arrives during
        // the load raises it again and is served by the next pass. The same holds for the two
        // flags below.
        m_imageReloadPending = false;
        reloadImage();
    }
    // Comes after the reload because the check judges the picture that is on display.
    if (m_cropCheckPending) {
        m_cropCheckPending = false;
        checkCropWarning();
    }
    if (m_helperImagesPending) {
        m_helperImagesPending = false;
        setHelperImages();
    }
    m_timerPassRunning = false;
}

void BcObjectViewer::reloadImage()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    // A model takes no part in the picture loading below. Without an input configuration the view
    // gets an empty file name.
    if (project->isModelInput()) {
        const TscConfigObject *config = project->configuration();
        m_imageView->showModel(config && config->input ? config->input->modelFilename() : QString());
        return;
    }
    loadDisplayedImage(m_selectors[0]->value(), m_selectors[1]->value(), m_selectors[2]->value());
}

void BcObjectViewer::loadDisplayedImage(int column, int row, int state)
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    if (m_progress) {
        m_progress->setProcessEvents(true);
        m_progress->start();
    }
    const BcObjectImageSPtr cell = project->image(column, row, state, 0);
    // Remembered so that cellImageReplaced can tell later whether the cell has been given another
    // image. It is set even when loading fails; otherwise a missing file would look like a
    // replaced one at each update.
    m_displayedSource = cell;
    // A cell without an image object yields null here and again for the placeholder, so the view
    // and the project can both be handed a null image.
    m_displayedImage = cell ? cell->loadImage(m_progress) : BcImageSPtr();
    // A file that is there but cannot be decoded counts as missing.
    const bool fallback = !m_displayedImage || m_displayedImage->isNull();
    if (fallback) {
        m_displayedImage = cell ? cell->placeholderImage(m_progress) : BcImageSPtr();
        m_displayedCell[0] = column;
        m_displayedCell[1] = row;
        m_displayedCell[2] = state;
    }
    m_imageView->setImage(m_displayedImage);
    project->setCurrentImage(m_displayedImage);
    // A stand-in is shown at whatever zoom the user has chosen: reloads of it (a switched
    // processing step, an undo) keep that zoom. Only a real picture is fitted.
    if (m_fitOnNextImage && !fallback) {
        // The fit needs the size of the image just stored in m_displayedImage, so it comes after
        // the assignment. The flag is dropped only here, so after a placeholder the next real
        // picture is still fitted.
        zoomFit();
        checkCropWarning();
        m_fitOnNextImage = false;
    }
    if (m_progress)
        m_progress->stop();
}

void BcObjectViewer::setImage(BcImageSPtr image)
{
    // Changes only what the view shows. m_displayedImage and m_displayedSource stay with the cell
    // last loaded, so zoomFit goes on using that picture's size.
    m_imageView->setImage(image);
}

void BcObjectViewer::zoomIn()
{
    // Stops at the last entry, 400%; the box then stays as it is and sends no signal.
    m_zoomBox->setCurrentIndex(std::min(m_zoomBox->currentIndex() + 1, m_zoomBox->count() - 1));
}

void BcObjectViewer::zoomOut()
{
    // One step below 10% is entry 0, "Fit", so zooming out that far makes zoomChanged fit the
    // picture.
    m_zoomBox->setCurrentIndex(std::max(m_zoomBox->currentIndex() - 1, 0));
}

void BcObjectViewer::zoom100()
{
    m_zoomBox->setCurrentIndex(m_zoomBox->findData(1.0));
}

bool BcObjectViewer::eventFilter(QObject *watched, QEvent *event)
{
    // The first picture is fitted before the window has its size: the fit follows the
    // view until the user zooms.
    if (event->type() == QEvent::Resize && watched == m_imageView && m_fitted)
        zoomFit();
    // The event is passed on and not consumed, as the view needs its own resize handling too.
    return QWidget::eventFilter(watched, event);
}

void BcObjectViewer::zoomChanged()
{
    // A zoom the user picks stays; the fit's own choice follows the view.
    m_fitted = m_fitting;
    const double zoom = m_zoomBox->currentData().toDouble();
    if (zoom != 0.0)
        m_imageView->setZoom(float(zoom));
    else
        zoomFit();
}

void BcObjectViewer::zoomFit()
{
    const BcObjectProjectSPtr project = m_project.lock();
    // Without a displayed image there is no size to fit.
    if (!project || !m_displayedImage)
        return;
    const int margin = m_imageView->margin();
    QSizeF size(m_displayedImage->width(), m_displayedImage->height());
    const TscConfigObject *config = project->configuration();
    // With the crop switched on, the crop's size is what has to fit, not that of the full picture.
    if (config && config->imageprocessing && config->imageprocessing->crop && config->imageprocessing->crop->enable())
        size = QSizeF(config->imageprocessing->crop->width(), config->imageprocessing->crop->height());
    // The margin is taken off on both sides: a view 1220 wide with a margin of 10 leaves 1200.
    const float viewWidth = float(m_imageView->width() - 2 * margin);
    const float viewHeight = float(m_imageView->height() - 2 * margin);
    int chosen = 0;
    for (int i = 1; i < m_zoomBox->count(); ++i) {
        const float zoom = m_zoomBox->itemData(i).toFloat();
        // Picks the largest listed zoom at which both sides are strictly smaller than the room. A
        // picture of 4000 x 3000 in a room of 1200 x 800 passes at 25% with 1000 x 750 and fails
        // at 33% with 1320, so entry 3, "25%", is chosen. Small pictures can be enlarged: 200 x
        // 150 passes even at 400%.
        if (!(float(size.width()) * zoom < viewWidth && float(size.height()) * zoom < viewHeight))
            break;
        chosen = i;
    }
    // Moving the box runs zoomChanged at once, before setCurrentIndex returns. The flag tells it
    // that this choice comes from the fit and not from the user.
    m_fitting = true;
    m_zoomBox->setCurrentIndex(chosen);
    m_fitting = false;
    // Set here as well because zoomChanged does not run when the chosen entry is already the
    // current one.
    m_fitted = true;
}
