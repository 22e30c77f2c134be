#pragma once

#include "common/bcprogress.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QLabel>
#include <QProgressBar>

// The progress of the main window's status bar: a label and a bar the owner places as
// permanent status-bar widgets. Jobs report into it at any rate; the owner redraws it
// from its periodic timer through updateUI.
class BcProgressStatusBar : public BcProgress
{
    Q_OBJECT

public:
    BcProgressStatusBar();
    ~BcProgressStatusBar() override;

    void setMaximum(int maximum) override;
    void setLabel(const QString &label) override;
    // Runs the event loop at most every 20 ms while events are allowed.
    void setValue(int value) override;
    void start() override;
    void stop() override;
    void logMessage(const QString &message) override;

    virtual void startWithEvents(bool processEvents);

    QProgressBar *progressBar() const { return m_bar; }
    QLabel *labelWidget() const { return m_label; }

public slots:
    void updateUI();

private:
    QPointer<QProgressBar> m_bar;
    QPointer<QLabel> m_label;
    QElapsedTimer m_eventClock;
    bool m_dirty = false;
};
