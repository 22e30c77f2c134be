#include "skineditor/skineditor2.h"

#include "skin/skinelement.h"
#include "skineditor/bcskincontroller.h"

#include <QPainter>
#include <QPaintEvent>

#include <cmath>

SkinEditor2::SkinEditor2(const std::shared_ptr<BcSkinController> &controller, const SkinModel2SPtr &model,
                         QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_model(model)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    slotUpdateEditor();
}

void SkinEditor2::setZoom(double zoom)
{
    if (zoom <= 0)
        return;
    m_zoom = zoom;
    slotUpdateEditor();
}

void SkinEditor2::setStateView(int state)
{
    m_stateView = state;
    update();
}

QPointF SkinEditor2::canvasOffset() const
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model || !(model->showOffCanvasElements || model->containerEntered))
        return {};
    return {-model->elementsBoundingRect.left, -model->elementsBoundingRect.top};
}

QSizeF SkinEditor2::canvasSize() const
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return {};
    if (model->showOffCanvasElements || model->containerEntered) {
        const SkinModel2::BoundingRect &r = model->elementsBoundingRect;
        return {r.right - r.left, r.bottom - r.top};
    }
    return {double(model->width), double(model->height)};
}

QSize SkinEditor2::sizeHint() const
{
    const QSizeF size = canvasSize() * m_zoom;
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

void SkinEditor2::slotUpdateEditor()
{
    const QSize size = sizeHint();
    if (size != this->size())
        resize(size);
    update();
}

void SkinEditor2::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    painter.scale(m_zoom, m_zoom);
    painter.translate(canvasOffset());
    QColor background = QColor::fromString(canvasBackground.value());
    if (!background.isValid())
        background = Qt::white;
    painter.fillRect(QRectF(0, 0, model->width, model->height), background);
    if (model->rootElement)
        paintElementFrames(painter, model->rootElement);
}

// Until the element drawing comes, every shown element appears as its frame, so the
// skin's layout can be seen and checked.
void SkinEditor2::paintElementFrames(QPainter &painter, const SkinElementSPtr &element) const
{
    const SkinModel2SPtr model = m_model.lock();
    for (const SkinElementSPtr &child : std::as_const(element->children)) {
        if (!child->guiVisible)
            continue;
        const bool selected = model && model->selectedElements.contains(child);
        QPen pen(selected ? QColor(0, 120, 215) : QColor(128, 128, 128));
        pen.setCosmetic(true);
        pen.setWidth(selected ? 2 : 1);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(child->absoluteX(), child->absoluteY(), child->width(), child->height()));
        paintElementFrames(painter, child);
    }
}
