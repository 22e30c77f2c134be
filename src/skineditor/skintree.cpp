#include "skineditor/skintree.h"

#include "skin/skinelement.h"
#include "skineditor/bcskincontroller.h"

#include <QPainter>
#include <QPaintEvent>

SkinTree::SkinTree(const std::shared_ptr<BcSkinController> &controller, const SkinModel2SPtr &model,
                   QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_model(model)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
}

int SkinTree::rowHeight() const
{
    return fontMetrics().height() + (m_compact ? 2 : 8);
}

QList<QPair<SkinElementSPtr, int>> SkinTree::rows() const
{
    QList<QPair<SkinElementSPtr, int>> list;
    const SkinModel2SPtr model = m_model.lock();
    if (!model || !model->rootElement)
        return list;
    // Depth first, children in their order, as the skin stacks them.
    QList<QPair<SkinElementSPtr, int>> stack;
    for (auto it = model->rootElement->children.crbegin(); it != model->rootElement->children.crend(); ++it)
        stack.append({*it, 0});
    while (!stack.isEmpty()) {
        const QPair<SkinElementSPtr, int> row = stack.takeLast();
        list.append(row);
        if (!row.first->guiTreeOpen)
            continue;
        for (auto it = row.first->children.crbegin(); it != row.first->children.crend(); ++it)
            stack.append({*it, row.second + 1});
    }
    return list;
}

QSize SkinTree::sizeHint() const
{
    return {180, int(rows().size()) * rowHeight()};
}

void SkinTree::slotUpdateTree()
{
    resize(width(), qMax(visibleHeight, int(rows().size()) * rowHeight()));
    update();
}

void SkinTree::slotDeselectSounds()
{
    if (const SkinModel2SPtr model = m_model.lock()) {
        if (model->selectedSound) {
            model->setSelectedSound(nullptr);
            update();
        }
    }
}

void SkinTree::setCompactMode(bool compact)
{
    m_compact = compact;
    slotUpdateTree();
}

void SkinTree::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    const int h = rowHeight();
    int y = 0;
    for (const auto &[element, depth] : rows()) {
        const QRect row(0, y, width(), h);
        if (model->selectedElements.contains(element)) {
            painter.fillRect(row, palette().color(QPalette::Highlight));
            painter.setPen(palette().color(QPalette::HighlightedText));
        } else {
            painter.setPen(palette().color(element->guiVisible ? QPalette::Text : QPalette::PlaceholderText));
        }
        painter.drawText(row.adjusted(6 + depth * 14, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         element->id());
        y += h;
    }
}
