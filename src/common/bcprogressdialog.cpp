/*
 * Wraps one progress widget in a dialog and forwards calls to it. The widget can vanish before the
 * dialog, for example when an attached operation finishes with deleteWhenFinished; the QPointer
 * then turns null, setters do nothing and queries return false or null.
 */
#include "common/bcprogressdialog.h"

#include "common/bcprogresswidget.h"

#include <QVBoxLayout>

BcProgressDialog::BcProgressDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Progress"));
    // Window modality needs a visible parent to block; without one the whole application is
    // blocked.
    setWindowModality(parent && parent->isVisible() ? Qt::WindowModal : Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(this);
    m_widget = new BcProgressWidget(this, false);
    layout->addWidget(m_widget);
}

void BcProgressDialog::attachAsyncProgress(const BcAsyncProgressSPtr &operation, bool deleteWhenFinished)
{
    if (m_widget)
        m_widget->attachAsyncProgress(operation, deleteWhenFinished);
}

void BcProgressDialog::disableCancel()
{
    if (m_widget)
        m_widget->disableCancel();
}

bool BcProgressDialog::collectErrors() const
{
    return m_widget && m_widget->collectErrors();
}

void BcProgressDialog::setCollectErrors(bool collect)
{
    if (m_widget)
        m_widget->setCollectErrors(collect);
}

bool BcProgressDialog::showErrors()
{
    return m_widget && m_widget->showErrors();
}

BcProgressSPtr BcProgressDialog::progress() const
{
    return m_widget ? m_widget->progress() : BcProgressSPtr();
}
