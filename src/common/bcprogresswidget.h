#pragma once

#include "common/bcasyncprogress.h"
#include "common/bcerrorsummary.h"
#include "common/bcprogress.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTime>
#include <QWidget>
#include <QLabel>
#include <QProgressBar>

class BcProgressWidget;
class QDialogButtonBox;
class QVBoxLayout;

// One row of a progress widget: a label above a bar, and a progress object a job
// reports into. Values arrive at any rate; the row redraws at most every 100 ms itself
// (the widget's timer catches up every 50 ms) and runs the event loop at most every
// 100 ms, so a job on the GUI thread keeps the window alive and sees Cancel.
class BcProgressWidgetSub : public BcProgress
{
    Q_OBJECT

public:
    BcProgressWidgetSub(BcProgressWidget *widget, int index, QProgressBar *bar, QLabel *label);

    void setMaximum(int maximum) override;
    void setLabel(const QString &label) override;
    void setValue(int value) override;
    void start() override;
    void stop() override;
    void updateViews() override;
    // A row whose widget has gone reports cancelled, so a job outliving its view stops.
    bool isCanceled() const override;
    void setCanceled(bool canceled) override;
    void logMessage(const QString &message) override;
    // The next deeper row, or null below the last one.
    BcProgressSPtr asyncProgress() override;

    // Redraws the row when something changed.
    void refresh();
    int index() const { return m_index; }

private:
    void refreshIfDue();

    bool m_dirty = false;
    QElapsedTimer m_refreshClock;
    QTime m_lastEventLoop;
    QPointer<QProgressBar> m_bar;
    QPointer<QLabel> m_label;
    QPointer<BcProgressWidget> m_widget;
    int m_index;
};

// Shows up to five nested levels of a job, one row each, and a Cancel button.
class BcProgressWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RowCount = 5;

    // A hidden widget never shows itself; otherwise it appears 50 ms after creation.
    BcProgressWidget(QWidget *parent, bool hidden);

    virtual void stopRowsBelow(int index);
    virtual bool isCanceled() const;
    virtual void setCanceled(bool canceled);
    virtual bool collectErrors() const;
    virtual void setCollectErrors(bool collect);
    // Collects the message, or with collecting off shows it at once.
    virtual void addError(const QString &message);
    virtual bool showErrors();
    // Follows an asynchronous operation in the first row until it finishes.
    virtual void attachAsyncProgress(const BcAsyncProgressSPtr &operation, bool deleteWhenFinished);
    virtual void disableCancel();

    // The row a job reports into (the first).
    BcProgressSPtr progress() const;
    BcProgressSPtr row(int index) const;
    QStringList errors() const { return m_state.errors; }

public slots:
    void cancelPressed();

private slots:
    void timerTick();

private:
    bool m_shown = false;
    int m_level = 0;
    BcProgressViewState m_state;
    QDialogButtonBox *m_buttons = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QList<QSharedPointer<BcProgressWidgetSub>> m_rows;
};
