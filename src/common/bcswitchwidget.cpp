/*
 * Keeps the on/off state in m_checked and shows the matching picture through showState(), which
 * needs both pictures loaded by the constructor first.
 */
#include "common/bcswitchwidget.h"

#include "common/bcimageutils.h"

BcSwitchWidget::BcSwitchWidget(QWidget *parent)
    : QLabel(parent)
{
    const QSize size(32, 32);
    m_onPixmap = scaledPixmap(this, QStringLiteral(":/images/switch_on.png"), size, Qt::KeepAspectRatio);
    m_offPixmap = scaledPixmap(this, QStringLiteral(":/images/switch_off.png"), size, Qt::KeepAspectRatio);
    showState();
}

void BcSwitchWidget::setChecked(bool on)
{
    m_checked = on;
    showState();
}

void BcSwitchWidget::mouseReleaseEvent(QMouseEvent *)
{
    m_checked = !m_checked;
    // Updated before the signal, so a slot that asks isChecked() finds the new state.
    showState();
    emit toggled(m_checked);
}

void BcSwitchWidget::showState()
{
    setPixmap(m_checked ? m_onPixmap : m_offPixmap);
}
