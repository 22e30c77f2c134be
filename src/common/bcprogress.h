#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>

class BcProgress;
using BcProgressSPtr = QSharedPointer<BcProgress>;

// What every long job reports into. A plain BcProgress only records the state and shows
// nothing; views derive from it and override the setters. Jobs always go through the
// virtual operations, never the fields, so any view sees every change.
class BcProgress : public QObject
{
    Q_OBJECT

public:
    BcProgress() = default;
    ~BcProgress() override = default;

    virtual int maximum() const;
    virtual void setMaximum(int maximum);
    virtual QString label() const;
    virtual void setLabel(const QString &label);
    virtual QString secondaryLabel() const;
    virtual void setSecondaryLabel(const QString &label);
    virtual bool isCanceled() const;
    virtual void setProcessEvents(bool processEvents);
    virtual bool processEvents() const;
    // Sticky: stays set until somebody clears it; start does not.
    virtual void setCanceled(bool canceled);
    virtual int value() const;
    // Also keeps the machine awake while a job reports.
    virtual void setValue(int value);
    virtual int step() const;
    virtual void setStep(int step);
    virtual int steps() const;
    // Never below 1, so fraction never divides by zero.
    virtual void setSteps(int steps);
    virtual void increment();
    virtual void start();
    virtual void stop();
    virtual bool isRunning() const;
    // Writes the message to the debug log and keeps it as the last message.
    virtual void logMessage(const QString &message);
    virtual QString messages() const;
    // Copies maximum, value, label, steps and step of another progress, calling each
    // setter only when the value differs, so a view that follows another progress on
    // every tick redraws only what changed.
    virtual void trackSubProgress(const BcProgressSPtr &other);
    // The completed part of the whole job, 0 to 1 while nothing overshoots.
    virtual double fraction() const;
    // A progress one level below this one for a nested task, or null when this
    // progress cannot show nested tasks (the plain one cannot).
    virtual BcProgressSPtr asyncProgress();
    virtual void updateViews();

private:
    int m_maximum = 100;
    int m_value = 0;
    int m_steps = 1;
    int m_step = 0;
    bool m_canceled = false;
    bool m_running = false;
    bool m_processEvents = true;
    QString m_label;
    QString m_secondaryLabel;
    QString m_messages;
};
