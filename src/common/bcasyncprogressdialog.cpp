/*
 * Shows running operations by polling them every 50 ms instead of connecting to their signals.
 * Each tick drops the operations that have ended and counts them on the overall bar, copies the
 * state of the others into the rows, and hands the cancel flag down to them. Rows are made when
 * first needed, then reused or hidden, so their number only grows, up to MaxRows.
 */
#include "common/bcasyncprogressdialog.h"

#include "common/bcelidedlabeltext.h"
#include "common/bcerrorsummary.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

// The bar and label get their parent when the line joins the dialog's layout, and the dialog then
// deletes them. Shared rows handed out by rows() can outlive it, hence the QPointer members.
BcAsyncProgressDialogSub::BcAsyncProgressDialogSub(QVBoxLayout *rows)
    : m_bar(new QProgressBar)
    , m_label(new QLabel(QStringLiteral("-")))
{
    m_bar->setFixedWidth(200);
    auto *line = new QHBoxLayout;
    line->addWidget(m_bar);
    line->addWidget(m_label);
    rows->addLayout(line);
    setShown(false);
}

void BcAsyncProgressDialogSub::setShown(bool shown)
{
    // Kept apart from the widgets' own state, because QWidget::isVisible is also false while the
    // dialog itself is hidden.
    m_visible = shown;
    if (m_bar)
        m_bar->setVisible(shown);
    if (m_label)
        m_label->setVisible(shown);
}

void BcAsyncProgressDialogSub::setMaximum(int maximum)
{
    // The base class still holds the old maximum here, so it has to be written after this
    // comparison; setValue and setLabel follow the same order.
    if (m_bar && maximum != BcProgress::maximum())
        m_bar->setMaximum(maximum);
    BcProgress::setMaximum(maximum);
}

void BcAsyncProgressDialogSub::setValue(int value)
{
    if (m_bar && value != BcProgress::value())
        m_bar->setValue(value);
    BcProgress::setValue(value);
}

void BcAsyncProgressDialogSub::setLabel(const QString &label)
{
    if (label != BcProgress::label())
        setElidedLabelText(m_label, label);
    BcProgress::setLabel(label);
}

BcAsyncProgressDialog::BcAsyncProgressDialog(QWidget *parent)
    : QDialog(nullptr)
{
    Q_UNUSED(parent)
    setWindowTitle(tr("Progress"));
    auto *layout = new QVBoxLayout(this);
    auto *overall = new QVBoxLayout;
    m_overallLabel = new QLabel(QStringLiteral("-"), this);
    m_overallBar = new QProgressBar(this);
    m_overallBar->setMaximum(100);
    // A new QProgressBar stands at -1, below its minimum. Starting at 0 lets timerTick count ended
    // operations by adding 1 to the bar's value.
    m_overallBar->setValue(0);
    overall->addWidget(m_overallLabel);
    overall->addWidget(m_overallBar);
    layout->addLayout(overall);
    m_rowLayout = new QVBoxLayout;
    layout->addLayout(m_rowLayout);
    layout->addStretch();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &BcAsyncProgressDialog::cancelPressed);
    layout->addWidget(buttons);
    auto *timer = new QTimer(this);
    // A coarse timer may be some 5 percent off, which does not matter for a display refresh.
    timer->setTimerType(Qt::CoarseTimer);
    connect(timer, &QTimer::timeout, this, &BcAsyncProgressDialog::timerTick);
    timer->start(50);
    resize(400, height());
}

bool BcAsyncProgressDialog::isCanceled() const
{
    return m_state.canceled;
}

void BcAsyncProgressDialog::setCanceled(bool canceled)
{
    m_state.canceled = canceled;
}

bool BcAsyncProgressDialog::collectErrors() const
{
    return m_state.collectErrors;
}

void BcAsyncProgressDialog::setCollectErrors(bool collect)
{
    m_state.collectErrors = collect;
}

int BcAsyncProgressDialog::maximum() const
{
    return m_maximum;
}

void BcAsyncProgressDialog::setMaximum(int maximum)
{
    m_maximum = maximum;
    // With a maximum of 0 the bar turns into a busy indicator.
    m_overallBar->setMaximum(maximum);
}

void BcAsyncProgressDialog::setLabel(const QString &text)
{
    m_overallLabel->setText(text);
}

void BcAsyncProgressDialog::addError(const QString &message)
{
    m_state.addError(this, message);
}

bool BcAsyncProgressDialog::showErrors()
{
    return m_state.showErrors(this);
}

int BcAsyncProgressDialog::storedValue() const
{
    return m_storedValue;
}

void BcAsyncProgressDialog::setStoredValue(int value)
{
    m_storedValue = value;
    // The stored number is not shown; storing one restarts the overall count of ended operations
    // at 0.
    m_overallBar->setValue(0);
}

void BcAsyncProgressDialog::addProgress(const QWeakPointer<BcAsyncProgress> &operation)
{
    m_watched.append(operation);
}

void BcAsyncProgressDialog::cancelPressed()
{
    // Only the flag is set here; the next tick passes it to the operations.
    setCanceled(true);
}

void BcAsyncProgressDialog::timerTick()
{
    int shown = 0;
    for (auto it = m_watched.begin(); it != m_watched.end();) {
        // The strong reference keeps the operation alive for the rest of this pass, so it cannot
        // vanish between the check and the reads below.
        const BcAsyncProgressSPtr operation = it->toStrongRef();
        if (!operation || operation->isFinished) {
            it = m_watched.erase(it);
            // Successful, failed and vanished operations count alike. QProgressBar ignores a value
            // above its maximum, so the count stops there.
            m_overallBar->setValue(m_overallBar->value() + 1);
            continue;
        }
        if (shown < MaxRows) {
            if (shown >= m_rows.size()) {
                m_rows.append(QSharedPointer<BcAsyncProgressDialogSub>(new BcAsyncProgressDialogSub(m_rowLayout)));
                // Only a newly made row can raise the maximum. With maximum 0 and three operations
                // in the first tick it goes to 1, 2 and 3; a caller's maximum of 20 stays.
                if (shown >= maximum())
                    setMaximum(shown + 1);
            }
            // Rows go by position in the list: when an operation ends, those after it move up a
            // row.
            const QSharedPointer<BcAsyncProgressDialogSub> &row = m_rows.at(shown);
            if (!row->isShown())
                row->setShown(true);
            QString text = operation->label();
            if (!operation->secondaryLabel().isEmpty())
                text = operation->secondaryLabel() + QLatin1String(": ") + operation->label();
            row->setLabel(text);
            row->setValue(operation->value());
            row->setMaximum(operation->maximum());
        }
        // A dialog that is not cancelled clears every operation's cancel request.
        operation->setCanceled(isCanceled());
        ++shown;
        ++it;
    }
    // With five rows and three running operations, rows 3 and 4 are hidden. Operations past the
    // eighth are counted in shown too, so with ten running the loop has nothing to do.
    for (int i = shown; i < m_rows.size(); ++i) {
        if (m_rows.at(i)->isShown())
            m_rows.at(i)->setShown(false);
    }
}
