/*
 * Builds the live view window and passes its buttons on to the current camera. setCamera() wires a
 * camera's signals to the slots here, and frames then reach the preview by one of two ways: raw
 * JPEG bytes through showRawFrame(), or decoded images through showImageFrame(). A running timer
 * asks for frames from cameras that must be polled. The slots that use m_camera check it first,
 * because the window can exist with no camera set.
 */
#include "camera/dlgcameraliveview.h"

#include "camera/bccameracontrol.h"
#include "camera/bccamerapreview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

DlgCameraLiveView::DlgCameraLiveView(QWidget *parent)
    : BcDialog(parent)
    , m_preview(new BcCameraPreview(this))
    , m_status(new QLabel(this))
    , m_timer(new QTimer(this))
{
    setWindowTitle(tr("Live View"));
    m_preview->setFitBox(m_preview->size());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_preview, 0, Qt::AlignHCenter);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setStyleSheet(QStringLiteral("QLabel { color: #d04040; font-weight: bold; }"));
    // Stays hidden until showReachability() has a reason to display.
    m_status->hide();
    layout->addWidget(m_status);
    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    const auto button = [this, buttons](const QString &text) {
        auto *b = new QPushButton(text, this);
        // In a dialog, Enter presses an auto-default button; turning this off keeps a key press
        // from starting the camera or moving the lens.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton *start = button(tr("Start Live"));
    QPushButton *stop = button(tr("Stop Live"));
    m_nearStep3 = button(tr("<<<"));
    m_nearStep2 = button(tr("<<"));
    m_nearStep1 = button(tr("<"));
    QPushButton *af = button(tr("AF"));
    m_farStep1 = button(tr(">"));
    m_farStep2 = button(tr(">>"));
    m_farStep3 = button(tr(">>>"));
    connect(start, &QPushButton::clicked, this, &DlgCameraLiveView::startLiveView);
    connect(stop, &QPushButton::clicked, this, &DlgCameraLiveView::stopLiveView);
    connect(af, &QPushButton::clicked, this, &DlgCameraLiveView::autoFocus);
    // The step count picks how far the lens moves: small, medium or large steps.
    const std::pair<QPushButton *, std::pair<bool, int>> steps[] = {
        {m_nearStep1, {false, 1}}, {m_nearStep2, {false, 10}}, {m_nearStep3, {false, 100}},
        {m_farStep1, {true, 1}},   {m_farStep2, {true, 10}},   {m_farStep3, {true, 100}}};
    for (const auto &[b, step] : steps) {
        // The init-captures copy both values into the lambda: a structured binding cannot be
        // captured by name before C++20, and the loop variables are gone when the click comes. A
        // click on "<<" thus runs focusStep(false, 10).
        const auto [far, count] = step;
        connect(b, &QPushButton::clicked, this, [this, far = far, count = count] { focusStep(far, count); });
    }
    connect(m_preview, &BcCameraPreview::changeFocusPoint, this, &DlgCameraLiveView::changeFocusPoint);
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, &DlgCameraLiveView::timer);
    // The timer runs from construction on, even with no camera or with live view stopped; timer()
    // decides on each tick whether there is anything to fetch.
    m_timer->start();
    loadSettings(QStringLiteral("cameraliveview"));
}

void DlgCameraLiveView::setCamera(BcCameraControl *camera)
{
    // Drops every connection from the old camera to this window, so its late frames no longer
    // appear, and setting the same camera twice does not deliver each frame twice. m_camera is a
    // QPointer, so a camera destroyed in the meantime reads as null here.
    if (m_camera)
        m_camera->disconnect(this);
    m_camera = camera;
    // Runs before the null check so that setting no camera also clears a message left by the
    // previous one.
    showReachability();
    if (!camera)
        return;
    setWindowTitle(tr("Live View: %1").arg(camera->name()));
    connect(camera, &BcCameraControl::reachabilityChanged, this, &DlgCameraLiveView::showReachability);
    connect(camera, &BcCameraControl::newLiveViewImageRaw, this, &DlgCameraLiveView::showRawFrame);
    // Decoded frames may come from a worker thread.
    connect(camera, &BcCameraControl::newLiveViewBcImage, this, &DlgCameraLiveView::showImageFrame,
            Qt::QueuedConnection);
}

void DlgCameraLiveView::showReachability()
{
    // An empty reason means the camera can be reached: the text is cleared and the label hidden.
    // No camera gives the same result.
    const QString reason = m_camera ? m_camera->unreachableReason() : QString();
    m_status->setText(reason.isEmpty() ? QString() : tr("The camera is disconnected: %1").arg(reason));
    m_status->setVisible(!reason.isEmpty());
}

void DlgCameraLiveView::startLiveView()
{
    // A second click while live view is active does nothing.
    if (m_camera && !m_camera->isLiveViewActive())
        m_camera->startLiveView();
}

void DlgCameraLiveView::stopLiveView()
{
    if (m_camera)
        m_camera->stopLiveView();
}

void DlgCameraLiveView::changeFocusPoint(int x, int y)
{
    // No driver moves its focus point yet; the request is logged, and autofocus runs.
    if (!m_camera)
        return;
    emit m_camera->debugLog(QStringLiteral("Focus point %1, %2").arg(x).arg(y));
}

void DlgCameraLiveView::autoFocus()
{
    if (m_camera)
        m_camera->autoFocus();
}

void DlgCameraLiveView::focusStep(bool far, int steps)
{
    if (m_camera)
        m_camera->focusStep(far, steps);
}

void DlgCameraLiveView::timer()
{
    // Drivers that push their frames answer false and do nothing.
    if (m_camera && m_camera->isLiveViewActive())
        m_camera->fetchLiveViewFrame();
}

void DlgCameraLiveView::showRawFrame(QByteArray jpeg)
{
    // The bytes are handed on as they came; no decoding happens here.
    m_preview->setJpegFrame(jpeg);
}

void DlgCameraLiveView::showImageFrame(BcImageSPtr image)
{
    // A missing image, or one that converts to a null QImage, is dropped, so the preview keeps
    // what it was last given.
    if (!image)
        return;
    const QImage frame = image->toQImage();
    if (!frame.isNull())
        m_preview->setFrame(frame);
}

void DlgCameraLiveView::moveEvent(QMoveEvent *event)
{
    BcDialog::moveEvent(event);
    // Not before the stored geometry is back, which it would overwrite.
    if (isVisible() && geometryRestored)
        saveSettings();
}

void DlgCameraLiveView::resizeEvent(QResizeEvent *event)
{
    // Saves under the same two conditions as moveEvent(), since size and position are stored
    // together with the window's settings.
    BcDialog::resizeEvent(event);
    if (isVisible() && geometryRestored)
        saveSettings();
}
