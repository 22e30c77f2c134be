#include "skineditor/breadcrumbswidget.h"

#include "skin/skinelement.h"

#include <QHBoxLayout>
#include <QLabel>

BreadcrumbsWidget::BreadcrumbsWidget(const SkinModel2SPtr &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_path(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_path);
    layout->addStretch();
}

void BreadcrumbsWidget::updateBreadcrumbs()
{
    const SkinModel2SPtr model = m_model.lock();
    const SkinElementSPtr entered = model && model->containerEntered ? model->enteredContainer() : nullptr;
    setVisible(bool(entered));
    if (!entered)
        return;
    QStringList path;
    for (SkinElementSPtr e = entered; e && e != model->rootElement; e = e->parent())
        path.prepend(e->id());
    path.prepend(tr("Skin"));
    m_path->setText(path.join(QStringLiteral(" > ")));
}
