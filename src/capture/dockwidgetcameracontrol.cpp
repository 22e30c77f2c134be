/*
 * Builds the whole panel in one constructor: it creates a widget per camera property, lays the
 * settings out in a grid beside a column of status values, and binds each widget to its property
 * at the end. After that the dock has no logic of its own; values pass between the bound widgets
 * and the camera. The camera may be null, which still gives a complete panel, with an empty name
 * in the title.
 */
#include "capture/dockwidgetcameracontrol.h"

#include "camera/bccameraproperty.h"
#include "camera/bccamerapropertywidget.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

DockWidgetCameraControl::DockWidgetCameraControl(QSharedPointer<BcObjectProjectController> controller,
                                                 BcCameraControl *cam, QWidget *parent)
    : BcObjectDockWidget(controller, QStringLiteral("%1 - %2").arg(cam ? cam->name() : QString(), tr("Camera Control")),
                         QStringLiteral(":/images/Toolbar_Camera.png"), parent)
    , m_camera(cam)
{
    // Every camera's panel gets this same object name, so the name cannot tell two panels apart.
    setObjectName(QStringLiteral("dockWidgetCameraControl"));
    auto *scroll = new QScrollArea(this);
    setAllowedAreas(Qt::AllDockWidgetAreas);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget(scroll);
    auto *layout = new QHBoxLayout(inner);

    auto *settings = new QGroupBox(tr("Camera Settings"), inner);
    auto *grid = new QGridLayout(settings);
    auto *information = new QGroupBox(tr("Information"), inner);
    information->setMinimumWidth(150);
    auto *infoLayout = new QVBoxLayout(information);

    // The parent passed to each widget owns it; the layouts further down only place it.
    m_battery = new BcCameraPropertyWidgetBattery(information);
    m_focalLength = new BcCameraPropertyWidgetFocalLength(information);
    m_exposureIndicator = new BcCameraPropertyWidgetExposureIndicator(information);
    m_shutter = new BcCameraPropertyWidgetQuickCombobox(settings);
    m_fNumber = new BcCameraPropertyWidgetQuickCombobox(settings);
    m_iso = new BcCameraPropertyWidgetQuickCombobox(settings);
    m_programMode = new BcCameraPropertyWidgetProgramMode(settings);
    m_whiteBalance = new BcCameraPropertyWidgetWB(true, settings);
    m_imageFormat = new BcCameraPropertyWidget(true, settings);
    m_compression = new BcCameraPropertyWidget(true, settings);

    // Gives each property widget a name by which findChild can reach it, as the members themselves
    // are private.
    const std::pair<QWidget *, const char *> names[] = {
        {m_battery, "battery"},           {m_focalLength, "focalLength"}, {m_exposureIndicator, "exposureIndicator"},
        {m_shutter, "shutter"},           {m_fNumber, "fNumber"},         {m_iso, "iso"},
        {m_programMode, "programMode"},   {m_whiteBalance, "whiteBalance"}, {m_imageFormat, "imageFormat"},
        {m_compression, "compression"}};
    for (const auto &[widget, name] : names)
        widget->setObjectName(QLatin1String(name));

    grid->addWidget(new QLabel(tr("Exposure Program:"), settings), 0, 0);
    // The program widget spans columns 1 to 3, across the spacer. In the rows below, column 2 is
    // the gap between two pairs of label and widget.
    grid->addWidget(m_programMode, 0, 1, 1, 3);
    grid->addWidget(new QLabel(tr("F-Number:"), settings), 1, 0);
    grid->addWidget(m_fNumber, 1, 1);
    grid->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Minimum), 1, 2);
    grid->addWidget(new QLabel(tr("White Balance:"), settings), 1, 3);
    grid->addWidget(m_whiteBalance, 1, 4);
    grid->addWidget(new QLabel(tr("Shutter:"), settings), 2, 0);
    grid->addWidget(m_shutter, 2, 1);
    grid->addWidget(new QLabel(tr("Image Format:"), settings), 2, 3);
    grid->addWidget(m_imageFormat, 2, 4);
    grid->addWidget(new QLabel(tr("ISO:"), settings), 3, 0);
    grid->addWidget(m_iso, 3, 1);
    grid->addWidget(new QLabel(tr("Compression:"), settings), 3, 3);
    grid->addWidget(m_compression, 3, 4);
    // Row 4 and column 5 hold nothing and take up the spare space, so the settings stay packed at
    // the top left when the dock grows.
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(5, 1);

    infoLayout->addWidget(m_battery);
    infoLayout->addWidget(m_focalLength);
    infoLayout->addWidget(m_exposureIndicator);
    infoLayout->addStretch();

    layout->addWidget(settings, 1);
    layout->addWidget(information, 0);
    // The scroll area takes ownership of the inner widget. The inner layout has to exist before
    // this call, or the contents would not show.
    scroll->setWidget(inner);
    setWidget(scroll);
    resize(750, 250);

    // Bound in the order the camera expects its first reads: status, the stepping
    // settings, then the rest. Without a camera every widget shows "-".
    const auto bind = [cam](BcCameraPropertyWidget *widget, BcCameraProperty *(BcCameraControl::*getter)()) {
        // The getter is called through the camera, so it must not run for a null one; the widget
        // then gets a null property.
        widget->bindProperty(cam ? (cam->*getter)() : nullptr, cam);
    };
    bind(m_battery, &BcCameraControl::battery);
    bind(m_focalLength, &BcCameraControl::focalLength);
    bind(m_exposureIndicator, &BcCameraControl::exposureIndicator);
    bind(m_shutter, &BcCameraControl::shutter);
    bind(m_fNumber, &BcCameraControl::fNumber);
    bind(m_iso, &BcCameraControl::iso);
    bind(m_programMode, &BcCameraControl::programMode);
    bind(m_whiteBalance, &BcCameraControl::whiteBalance);
    bind(m_imageFormat, &BcCameraControl::imageFormat);
    bind(m_compression, &BcCameraControl::compression);
}
