#pragma once

#include "common/bcprogress.h"

#include <QMutex>

// The live preview's progress: the worker reports its file writing into it on its own
// thread while the window's tick reads it and copies Cancel into it on the GUI thread,
// so every operation holds a lock.
class SkinPreviewProgress : public BcProgress
{
    Q_OBJECT

public:
    SkinPreviewProgress() = default;

    int maximum() const override;
    void setMaximum(int maximum) override;
    QString label() const override;
    void setLabel(const QString &label) override;
    QString secondaryLabel() const override;
    void setSecondaryLabel(const QString &label) override;
    bool isCanceled() const override;
    void setCanceled(bool canceled) override;
    void setProcessEvents(bool processEvents) override;
    bool processEvents() const override;
    int value() const override;
    void setValue(int value) override;
    int step() const override;
    void setStep(int step) override;
    int steps() const override;
    void setSteps(int steps) override;
    void increment() override;
    void start() override;
    void stop() override;
    bool isRunning() const override;
    void logMessage(const QString &message) override;
    QString messages() const override;

private:
    mutable QMutex m_mutex;
};
