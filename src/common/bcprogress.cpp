/*
 * Holds a job's progress as two nested counts, value within maximum and step within steps, and
 * combines them into one fraction. The compound operations work through the virtual getters and
 * setters, so overrides in a derived view apply to them too. The setters store what they are
 * given, except that steps is kept at 1 or more.
 */
#include "common/bcprogress.h"

#include "common/bclogging.h"
#include "common/bcplatformhelpers.h"

#include <QDebug>

int BcProgress::maximum() const
{
    return m_maximum;
}

void BcProgress::setMaximum(int maximum)
{
    m_maximum = maximum;
}

QString BcProgress::label() const
{
    return m_label;
}

void BcProgress::setLabel(const QString &label)
{
    m_label = label;
}

QString BcProgress::secondaryLabel() const
{
    return m_secondaryLabel;
}

void BcProgress::setSecondaryLabel(const QString &label)
{
    m_secondaryLabel = label;
}

bool BcProgress::isCanceled() const
{
    return m_canceled;
}

void BcProgress::setProcessEvents(bool processEvents)
{
    m_processEvents = processEvents;
}

bool BcProgress::processEvents() const
{
    return m_processEvents;
}

void BcProgress::setCanceled(bool canceled)
{
    m_canceled = canceled;
}

int BcProgress::value() const
{
    return m_value;
}

void BcProgress::setValue(int value)
{
    m_value = value;
    // Runs on every report, even of an unchanged value, so a job stuck on one number still counts
    // as active.
    keepSystemAwake();
}

int BcProgress::step() const
{
    return m_step;
}

void BcProgress::setStep(int step)
{
    m_step = step;
}

int BcProgress::steps() const
{
    return m_steps;
}

void BcProgress::setSteps(int steps)
{
    m_steps = steps > 0 ? steps : 1;
}

void BcProgress::increment()
{
    // Has no upper bound; value may pass maximum.
    setValue(value() + 1);
}

void BcProgress::start()
{
    m_running = true;
}

void BcProgress::stop()
{
    m_running = false;
}

bool BcProgress::isRunning() const
{
    return m_running;
}

void BcProgress::logMessage(const QString &message)
{
    qCDebug(lcCommon).noquote() << message;
    // Keeps the latest message only; each call replaces the one before.
    m_messages = message;
}

QString BcProgress::messages() const
{
    return m_messages;
}

void BcProgress::trackSubProgress(const BcProgressSPtr &other)
{
    if (!other)
        return;
    // Maximum goes before value and steps before step, so a view has the new range before the
    // position. The secondary label, cancel and running states are not copied.
    if (other->maximum() != maximum())
        setMaximum(other->maximum());
    if (other->value() != value())
        setValue(other->value());
    if (other->label() != label())
        setLabel(other->label());
    if (other->steps() != steps())
        setSteps(other->steps());
    if (other->step() != step())
        setStep(other->step());
}

double BcProgress::fraction() const
{
    // With value 50 of 100 in step 1 of 4 steps this gives (0.5 + 1) / 4 = 0.375. A maximum of 0
    // or less divides by 1.
    const double units = double(value()) / double(std::max(maximum(), 1));
    return (units + double(step())) / double(steps());
}

BcProgressSPtr BcProgress::asyncProgress()
{
    return BcProgressSPtr();
}

void BcProgress::updateViews()
{
}
