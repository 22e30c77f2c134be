/*
 * Builds a row of labels for the path from the skin down to the entered container and turns clicks
 * on them into changes of that container. updateBreadcrumbs throws the old row away and makes a
 * new one each time, noting in crumbElements which element each label stands for;
 * breadcrumbElementClicked looks the clicked label up there.
 */
#include "skineditor/breadcrumbswidget.h"

#include "skin/skinelement.h"

#include <QHBoxLayout>
#include <QLabel>

BreadcrumbsWidget::BreadcrumbsWidget(const SkinModel2SPtr &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Maximum);
    setContentsMargins(10, 2, 2, 2);
    // Hidden until updateBreadcrumbs finds an entered container.
    hide();
}

void BreadcrumbsWidget::updateBreadcrumbs()
{
    // Emptied together with the row, so that no key stays behind for a label about to be deleted.
    crumbElements.clear();
    // A click on a label rebuilds the bar while that label is still delivering its
    // signal: the old labels go once control is back in the event loop.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands the item over to the caller, and deleting it does not delete its widget;
        // the stretch at the end has no widget at all.
        delete item;
    }

    const SkinModel2SPtr model = m_model.lock();
    const SkinElementSPtr entered = model ? model->enteredContainer() : nullptr;
    // A missing model makes entered null, so the test ends before model is dereferenced.
    if (!entered || entered == model->rootElement) {
        hide();
        return;
    }
    show();

    // Only the steps that can be entered appear: scroll areas and cloners.
    QList<SkinElementSPtr> path{entered};
    // For skin > panel > scroll area > panel > cloner with the cloner entered, the path becomes
    // scroll area, cloner; the skin is put in front below.
    for (SkinElementSPtr e = entered->parent(); e && e != model->rootElement; e = e->parent()) {
        if (SkinModel2::isEnterableContainer(e))
            path.prepend(e);
    }
    // The path now has at least two steps, so the first label is the skin and never also the last
    // one.
    path.prepend(model->rootElement);

    for (int i = 0; i < path.size(); ++i) {
        const SkinElementSPtr &element = path.at(i);
        auto *label = new QLabel(this);
        QFont font = label->font();
        font.setPointSize(10);
        label->setFont(font);
        if (i == 0) {
            // The link address is not used; the link only makes the label send linkActivated.
            label->setText(QStringLiteral("<a href = '#'>Skin</a>"));
        } else if (i == path.size() - 1) {
            // Plain text shows an id such as <b> literally, and without a link the last step
            // cannot be clicked. The middle steps are rich text and need escaping instead.
            label->setTextFormat(Qt::PlainText);
            label->setText(element->id());
        } else {
            label->setText(QStringLiteral("<a href = '#'>%1</a>").arg(element->id().toHtmlEscaped()));
        }
        connect(label, &QLabel::linkActivated, this, &BreadcrumbsWidget::breadcrumbElementClicked);
        m_layout->addWidget(label);
        label->show();
        crumbElements.insert(label, element);
        if (i < path.size() - 1) {
            auto *separator = new QLabel(QStringLiteral(" > "), this);
            m_layout->addWidget(separator);
            separator->show();
        }
    }
    m_layout->addStretch();
    update();
}

void BreadcrumbsWidget::breadcrumbElementClicked()
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    // sender() is valid only while a label's signal is being delivered, so this slot cannot be
    // called directly. An unknown label gives null and counts as the skin, which leaves all
    // containers.
    const SkinElementSPtr element = crumbElements.value(qobject_cast<QLabel *>(sender()));
    if (!element || element == model->rootElement)
        model->setEnteredContainer(nullptr);
    else
        model->setEnteredContainer(element);
}
