#include "capture/dockwidgetcameracontrol.h"

#include "camera/bccameraproperty.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// One camera setting in a cell of the panel: a combo box of the allowed values when the
// setting is editable and the camera lets it be written, otherwise a label of its
// current text; "n/a" when the camera has no such setting.
class CameraSettingCell : public QWidget
{
public:
    CameraSettingCell(BcCameraProperty *property, BcCameraControl *camera, bool editable, QWidget *parent)
        : QWidget(parent)
        , m_property(property)
        , m_camera(camera)
        , m_editable(editable)
    {
        new QStackedLayout(this);
        if (m_property)
            connect(m_property, &BcCameraProperty::changedEnum, this, [this] { rebuild(); });
        rebuild();
    }

private:
    void rebuild()
    {
        auto *stack = static_cast<QStackedLayout *>(layout());
        while (QLayoutItem *item = stack->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (!m_property) {
            stack->addWidget(new QLabel(m_camera ? QCoreApplication::translate("DockWidgetCameraControl", "n/a") : QStringLiteral("-"), this));
            return;
        }
        if (m_editable && !m_property->isReadOnly()) {
            auto *box = new QComboBox(this);
            m_property->fillComboBox(box);
            connect(box, qOverload<int>(&QComboBox::currentIndexChanged), m_property, [this](int index) {
                if (m_camera && !m_camera->updatingUi)
                    m_property->changeIndex(index);
            });
            connect(m_property, &BcCameraProperty::changedIndex, box, [this, box](int index) {
                if (m_camera)
                    m_camera->updatingUi = true;
                box->setCurrentIndex(index);
                if (m_camera)
                    m_camera->updatingUi = false;
            });
            stack->addWidget(box);
            return;
        }
        auto *label = new QLabel(m_property->currentText(), this);
        connect(m_property, &BcCameraProperty::changedText, label, &QLabel::setText);
        stack->addWidget(label);
    }

    QPointer<BcCameraProperty> m_property;
    QPointer<BcCameraControl> m_camera;
    bool m_editable;
};

} // namespace

DockWidgetCameraControl::DockWidgetCameraControl(QSharedPointer<BcObjectProjectController> controller,
                                                 BcCameraControl *cam, QWidget *parent)
    : BcObjectDockWidget(controller, QStringLiteral("%1 - %2").arg(cam ? cam->name() : QString(), tr("Camera Control")),
                         QStringLiteral(":/images/Toolbar_Camera.png"), parent)
    , m_camera(cam)
{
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

    // Bound in the order the camera expects its first reads: status, the stepping
    // settings, then the rest.
    auto cell = [cam](BcCameraProperty *(BcCameraControl::*getter)(), bool editable, QWidget *parent) {
        return new CameraSettingCell(cam ? (cam->*getter)() : nullptr, cam, editable, parent);
    };
    m_battery = cell(&BcCameraControl::battery, false, information);
    m_focalLength = cell(&BcCameraControl::focalLength, false, information);
    m_exposureIndicator = cell(&BcCameraControl::exposureIndicator, false, information);
    m_shutter = cell(&BcCameraControl::shutter, true, settings);
    m_fNumber = cell(&BcCameraControl::fNumber, true, settings);
    m_iso = cell(&BcCameraControl::iso, true, settings);
    m_programMode = cell(&BcCameraControl::programMode, false, settings);
    m_whiteBalance = cell(&BcCameraControl::whiteBalance, true, settings);
    m_imageFormat = cell(&BcCameraControl::imageFormat, true, settings);
    m_compression = cell(&BcCameraControl::compression, true, settings);

    const std::pair<QWidget *, const char *> names[] = {
        {m_battery, "battery"},           {m_focalLength, "focalLength"}, {m_exposureIndicator, "exposureIndicator"},
        {m_shutter, "shutter"},           {m_fNumber, "fNumber"},         {m_iso, "iso"},
        {m_programMode, "programMode"},   {m_whiteBalance, "whiteBalance"}, {m_imageFormat, "imageFormat"},
        {m_compression, "compression"}};
    for (const auto &[widget, name] : names)
        widget->setObjectName(QLatin1String(name));

    grid->addWidget(new QLabel(tr("Exposure Program:"), settings), 0, 0);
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
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(5, 1);

    infoLayout->addWidget(m_battery);
    infoLayout->addWidget(m_focalLength);
    infoLayout->addWidget(m_exposureIndicator);
    infoLayout->addStretch();

    layout->addWidget(settings, 1);
    layout->addWidget(information, 0);
    scroll->setWidget(inner);
    setWidget(scroll);
    resize(750, 250);
}
