#include "viewer/rulerwidget.h"

#include "config/tscconfigobject.h"
#include "config/tscconfigobjectimageprocessing.h"

#include <QPainter>
#include <QSettings>

RulerWidget::RulerWidget(const BcObjectProjectSPtr &project, Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , m_project(project)
    , m_orientation(orientation)
{
    if (orientation == Qt::Horizontal)
        setFixedHeight(17);
    else
        setFixedWidth(17);
    if (project)
        m_cropRect = project->cropRect(BcImageSPtr());
    updateLimits();
    setMouseTracking(true);
}

RulerWidget::~RulerWidget() = default;

void RulerWidget::updateLimits()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    const TscConfigObject *config = project->configuration();
    const bool cropOn = config && config->imageprocessing && config->imageprocessing->crop
        && config->imageprocessing->crop->enable();
    QRect reference = m_cropRect;
    if (!cropOn) {
        const QSize size = project->knownImageSize(false);
        reference = QRect(0, 0, std::max(0, size.width()), std::max(0, size.height()));
    }
    m_referenceSize = m_orientation == Qt::Horizontal ? reference.width() : reference.height();
    m_limitLow = m_referenceSize / -2;
    m_limitHigh = m_referenceSize + m_limitLow;
}

int RulerWidget::rulerPixel(float value) const
{
    return int(value * m_zoom + float(m_offset) - float(m_low) * m_zoom);
}

int RulerWidget::span() const
{
    return int(float(m_high - m_low) * m_zoom);
}

void RulerWidget::slotSetLimits(int low, int high, int offset)
{
    m_low = low;
    m_high = high;
    m_offset = offset;
    updateLimits();
    update();
}

void RulerWidget::slotSetLimits(int low, int high)
{
    slotSetLimits(low, high, 0);
}

void RulerWidget::slotSetCrop(QRect cropRect)
{
    m_cropRect = cropRect;
    updateLimits();
}

void RulerWidget::slotSetCropMode(bool crop)
{
    m_cropMode = crop;
    update();
}

void RulerWidget::slotSetZoom(float zoom)
{
    m_zoom = zoom;
    update();
}

void RulerWidget::paintEvent(QPaintEvent *)
{
    const bool dark = QSettings().value(QStringLiteral("general/%1").arg(QStringLiteral("darktheme")), true).toBool();
    const QColor background = dark ? palette().color(QPalette::Base) : QColor(Qt::white);
    const QColor frame = dark ? palette().color(QPalette::Dark) : QColor(Qt::lightGray);
    const QColor scale = dark ? palette().color(QPalette::WindowText) : QColor(Qt::lightGray);
    const bool horizontal = m_orientation == Qt::Horizontal;
    const int w = width();
    const int h = height();

    QPainter painter(this);
    painter.fillRect(rect(), background);
    painter.setPen(frame);
    painter.drawLine(0, 0, w - 1, 0);
    painter.drawLine(0, 0, 0, h - 1);
    if (horizontal)
        painter.drawLine(w - 1, 0, w - 1, h - 1);
    else
        painter.drawLine(0, h - 1, w - 1, h - 1);
    // Across the ruler at a ruler pixel.
    auto across = [&](int p) {
        if (horizontal)
            painter.drawLine(p, 0, p, h - 1);
        else
            painter.drawLine(0, p, w - 1, p);
    };
    across(m_offset);
    across(m_offset + span());

    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    painter.setPen(scale);
    int value = m_low < 0 ? -((-m_low) / 10) * 10 : (m_low / 10 + 1) * 10;
    for (; value < m_high; value += 10) {
        const int o = rulerPixel(float(value));
        if (value % 100 == 0) {
            const bool labelled = value == 0 || (horizontal ? m_zoom >= 0.25f : m_zoom >= 0.5f);
            if (labelled) {
                if (horizontal)
                    painter.drawText(QRect(o - 15, 1, 30, 10), Qt::AlignCenter | Qt::TextSingleLine,
                                     QString::number(value));
                else
                    painter.drawText(QRect(2, o - 20, 5, 40), Qt::AlignCenter | Qt::TextWrapAnywhere,
                                     QString::number(value));
            }
            if (horizontal)
                painter.drawLine(o, h - 6, o, h - 1);
            else
                painter.drawLine(w - 6, o, w - 1, o);
        } else if (m_zoom > 0.25f || (m_zoom == 0.25f && value % 20 == 0)) {
            if (horizontal)
                painter.drawLine(o, h - 3, o, h - 1);
            else
                painter.drawLine(w - 3, o, w - 1, o);
        }
    }

    if (m_cropMode) {
        painter.setPen(Qt::red);
        for (const int limit : {m_limitLow, m_limitHigh}) {
            const int p = rulerPixel(float(limit));
            if (p > m_offset && p < m_offset + span())
                across(p);
        }
    }
}
