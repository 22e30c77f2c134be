/*
 * Separates recording progress from drawing it. Setters store the new state and raise a dirty
 * flag, and updateUI later draws it in one go, however many reports came in between. setValue also
 * runs the event loop now and then, so a job that occupies the GUI thread still lets timers and
 * repaints through.
 */
#include "common/bcprogressstatusbar.h"

#include "common/bcelidedlabeltext.h"
#include "common/bcerrorsummary.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

BcProgressStatusBar::BcProgressStatusBar()
    : m_bar(new QProgressBar)
    , m_label(new QLabel(QStringLiteral("-")))
{
    m_bar->setMaximum(100);
    m_bar->setValue(0);
    m_eventClock.start();
}

BcProgressStatusBar::~BcProgressStatusBar()
{
    // Widgets the owner never placed have no parent to delete them.
    if (m_bar && !m_bar->parent())
        delete m_bar;
    if (m_label && !m_label->parent())
        delete m_label;
}

void BcProgressStatusBar::setMaximum(int maximum)
{
    BcProgress::setMaximum(maximum);
    m_dirty = true;
}

void BcProgressStatusBar::setLabel(const QString &label)
{
    BcProgress::setLabel(label);
    m_dirty = true;
}

void BcProgressStatusBar::setValue(int value)
{
    BcProgress::setValue(value);
    m_dirty = true;
    if (processEvents() && m_eventClock.elapsed() > 20) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Restarted after the events are handled, so their own duration does not count towards the
        // next 20 ms.
        m_eventClock.restart();
    }
}

void BcProgressStatusBar::start()
{
    BcProgress::start();
    if (m_bar)
        m_bar->show();
    if (m_label)
        m_label->show();
    setValue(0);
}

void BcProgressStatusBar::stop()
{
    BcProgress::stop();
    if (m_bar)
        m_bar->hide();
    if (m_label)
        m_label->hide();
    // Event handling stays off after a stop, also through a plain start, until setProcessEvents or
    // startWithEvents turns it on.
    setProcessEvents(false);
}

void BcProgressStatusBar::startWithEvents(bool processEvents)
{
    // Uses the base start, so the widgets are not shown and the value is not reset.
    setProcessEvents(processEvents);
    BcProgress::start();
}

void BcProgressStatusBar::logMessage(const QString &message)
{
    // Replaces the base behaviour, so messages() does not pick up this text.
    showWarningMessage(nullptr, message);
}

void BcProgressStatusBar::updateUI()
{
    if (!m_dirty)
        return;
    m_dirty = false;
    if (!m_bar || !m_label)
        return;
    // The bar spans all steps: with maximum 100, 3 steps, step 1 and value 20 it stands at 120 of
    // 300.
    m_bar->setMaximum(steps() * maximum());
    QString text = label();
    if (!secondaryLabel().isEmpty())
        text = secondaryLabel() + QLatin1String(" - ") + label();
    setElidedLabelText(m_label, text);
    m_bar->setValue(step() * maximum() + value());
}
