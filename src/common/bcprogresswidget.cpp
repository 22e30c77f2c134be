/*
 * Shows a job's nested levels as rows, each row being a progress object that a job reports into.
 * Labels and values are stored and mark the row dirty; the widget's timer draws them, or the row
 * does so itself when the timer is starved. Cancel state and collected errors live in the widget
 * and are shared by its rows. Jobs may hold a row longer than the widget exists, so rows reach the
 * widget, bar and label through QPointers and check them before use.
 */
#include "common/bcprogresswidget.h"

#include "common/bcelidedlabeltext.h"
#include "common/bcerrorsummary.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace BcProgressWidgetImpl {

// Both intervals are minimum gaps tested when a job reports; they start no timer.
constexpr int refreshIntervalMs = 100;
constexpr int eventLoopIntervalMs = 100;

} // namespace BcProgressWidgetImpl

BcProgressWidgetSub::BcProgressWidgetSub(BcProgressWidget *widget, int index, QProgressBar *bar, QLabel *label)
    : m_bar(bar)
    , m_label(label)
    , m_widget(widget)
    , m_index(index)
{
}

void BcProgressWidgetSub::setMaximum(int maximum)
{
    if (maximum == BcProgress::maximum())
        return;
    // The range goes to the bar at once, while label and value wait for a refresh.
    BcProgress::setMaximum(maximum);
    if (m_bar)
        m_bar->setMaximum(maximum * steps());
}

void BcProgressWidgetSub::setLabel(const QString &label)
{
    BcProgress::setLabel(label);
    m_dirty = true;
    refreshIfDue();
}

void BcProgressWidgetSub::setValue(int value)
{
    BcProgress::setValue(value);
    m_dirty = true;
    refreshIfDue();
    if (!processEvents())
        return;
    // Until start has recorded a time the gap counts as 0, so a row that was never started does
    // not run the event loop from here.
    const int sinceLastRun = m_lastEventLoop.isValid() ? m_lastEventLoop.msecsTo(QTime::currentTime()) : 0;
    if (sinceLastRun > BcProgressWidgetImpl::eventLoopIntervalMs) {
        // Recorded before the events run, so a handler that reports into this row does not enter
        // the event loop again straight away.
        m_lastEventLoop = QTime::currentTime();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void BcProgressWidgetSub::start()
{
    BcProgress::start();
    if (m_bar)
        m_bar->show();
    if (m_label)
        m_label->show();
    setValue(0);
    // One pass through the event loop lets the row appear before the job begins its work.
    if (processEvents()) {
        m_lastEventLoop = QTime::currentTime();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void BcProgressWidgetSub::stop()
{
    BcProgress::stop();
    // The first row stays, so the dialog never collapses to a bare button.
    if (m_index > 0) {
        if (m_bar)
            m_bar->hide();
        if (m_label)
            m_label->hide();
    }
    updateViews();
}

void BcProgressWidgetSub::updateViews()
{
    if (m_widget)
        m_widget->stopRowsBelow(m_index);
}

bool BcProgressWidgetSub::isCanceled() const
{
    return m_widget ? m_widget->isCanceled() : true;
}

void BcProgressWidgetSub::setCanceled(bool canceled)
{
    if (m_widget)
        m_widget->setCanceled(canceled);
}

void BcProgressWidgetSub::logMessage(const QString &message)
{
    // Goes to the widget's error handling instead of the base log, so messages() stays unchanged;
    // without a widget the text is dropped.
    if (m_widget)
        m_widget->addError(message);
}

BcProgressSPtr BcProgressWidgetSub::asyncProgress()
{
    if (!m_widget)
        return BcProgressSPtr();
    // Row 0 hands out row 1 and so on; the last row asks for an index out of range and gets null.
    BcProgressSPtr deeper = m_widget->row(m_index + 1);
    // An earlier job may have switched event handling off on this reused row.
    if (deeper)
        deeper->setProcessEvents(true);
    return deeper;
}

void BcProgressWidgetSub::refreshIfDue()
{
    // The clock is invalid until the first refresh, which therefore comes from the widget's timer.
    // Later the row redraws itself if a busy job keeps that timer from firing.
    if (m_refreshClock.isValid() && m_refreshClock.elapsed() > BcProgressWidgetImpl::refreshIntervalMs)
        refresh();
}

void BcProgressWidgetSub::refresh()
{
    if (!m_dirty)
        return;
    m_dirty = false;
    m_refreshClock.start();
    if (m_bar) {
        // The bar spans all steps; set it here too, as steps may change after the maximum.
        const int barMaximum = maximum() * steps();
        if (m_bar->maximum() != barMaximum)
            m_bar->setMaximum(barMaximum);
        // Finished steps count in full: maximum 50, 4 steps, step 2 and value 10 give 110 of 200.
        m_bar->setValue(step() * maximum() + value());
    }
    QString text = label();
    if (!secondaryLabel().isEmpty())
        text = secondaryLabel() + QLatin1String("</br>") + label();
    setElidedLabelText(m_label, text);
}

BcProgressWidget::BcProgressWidget(QWidget *parent, bool hidden)
    : QWidget(parent)
{
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &BcProgressWidget::cancelPressed);
    m_layout = new QVBoxLayout;
    for (int i = 0; i < RowCount; ++i) {
        auto *label = new QLabel(this);
        auto *bar = new QProgressBar(this);
        m_layout->addWidget(label);
        m_layout->addWidget(bar);
        // Deeper rows stay hidden until a nested job starts them.
        if (i > 0) {
            label->hide();
            bar->hide();
        }
        // The row gets no QObject parent, as its lifetime belongs to the shared pointers alone; a
        // parent would delete it a second time.
        m_rows.append(QSharedPointer<BcProgressWidgetSub>(new BcProgressWidgetSub(this, i, bar, label)));
    }
    m_layout->addStretch();
    m_layout->addWidget(m_buttons);
    if (hidden) {
        hide();
        // Marks the showing as done, so timerTick leaves a hidden widget hidden.
        m_shown = true;
    }
    auto *timer = new QTimer(this);
    timer->setTimerType(Qt::CoarseTimer);
    connect(timer, &QTimer::timeout, this, &BcProgressWidget::timerTick);
    // Ticks arrive only while an event loop runs, including the short runs made by the rows'
    // setValue.
    timer->start(50);
    setLayout(m_layout);
}

void BcProgressWidget::timerTick()
{
    // Happens once; a later hide is not undone by the next tick.
    if (!m_shown) {
        m_shown = true;
        show();
    }
    for (const auto &row : std::as_const(m_rows))
        row->refresh();
}

void BcProgressWidget::stopRowsBelow(int index)
{
    // Each stopped row calls back here for the rows below it. The recursion ends because the index
    // must be strictly greater, and stopping a row twice changes nothing.
    for (const auto &row : std::as_const(m_rows)) {
        if (row->index() > index)
            row->stop();
    }
}

bool BcProgressWidget::isCanceled() const
{
    return m_state.canceled;
}

void BcProgressWidget::setCanceled(bool canceled)
{
    m_state.canceled = canceled;
}

bool BcProgressWidget::collectErrors() const
{
    return m_state.collectErrors;
}

void BcProgressWidget::setCollectErrors(bool collect)
{
    m_state.collectErrors = collect;
}

void BcProgressWidget::addError(const QString &message)
{
    m_state.addError(this, message);
}

bool BcProgressWidget::showErrors()
{
    return m_state.showErrors(this);
}

void BcProgressWidget::attachAsyncProgress(const BcAsyncProgressSPtr &operation, bool deleteWhenFinished)
{
    const QSharedPointer<BcProgressWidgetSub> row = m_rows.value(m_level);
    if (!operation || !row)
        return;
    row->setLabel(operation->label());
    row->setMaximum(operation->maximum());
    // Shows even a widget that was created hidden.
    show();
    // The connection keeps the row alive for as long as the operation reports.
    connect(
        operation.data(), &BcAsyncProgress::progress, operation.data(),
        [row](int value, int maximum) {
            // The direct connection runs this inside the emit, on the emitting thread. As it
            // touches widgets, the operation must report from the GUI thread.
            row->setMaximum(maximum);
            row->setValue(value);
        },
        Qt::DirectConnection);
    // The widget may be deleted before the operation finishes, so the lambda holds a pointer that
    // turns null.
    QPointer<BcProgressWidget> self(this);
    connect(
        operation.data(), &BcAsyncProgress::finished, operation.data(),
        [self, deleteWhenFinished] {
            if (!self)
                return;
            self->hide();
            // Deferred deletion lets widget code that is still on the call stack return first.
            if (deleteWhenFinished)
                self->deleteLater();
        },
        Qt::DirectConnection);
}

void BcProgressWidget::disableCancel()
{
    // Disables the button only; code can still cancel through setCanceled.
    if (QPushButton *cancel = m_buttons->button(QDialogButtonBox::Cancel))
        cancel->setEnabled(false);
}

BcProgressSPtr BcProgressWidget::progress() const
{
    return row(m_level);
}

BcProgressSPtr BcProgressWidget::row(int index) const
{
    if (index < 0 || index >= m_rows.size())
        return BcProgressSPtr();
    return m_rows.at(index);
}

void BcProgressWidget::cancelPressed()
{
    // Only sets the flag; the job stops when it next asks isCanceled and acts on it.
    setCanceled(true);
}
