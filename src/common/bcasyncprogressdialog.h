#pragma once

#include "common/bcasyncprogress.h"
#include "common/bcerrorsummary.h"
#include "common/bcprogress.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWeakPointer>
#include <QLabel>
#include <QProgressBar>

class QVBoxLayout;

// One row of the asynchronous progress dialog: a bar and a label beside it.
class BcAsyncProgressDialogSub : public BcProgress
{
    Q_OBJECT

public:
    explicit BcAsyncProgressDialogSub(QVBoxLayout *rows);

    void setMaximum(int maximum) override;
    void setValue(int value) override;
    void setLabel(const QString &label) override;

    bool isShown() const { return m_visible; }
    void setShown(bool shown);
    QProgressBar *progressBar() const { return m_bar; }
    QLabel *labelWidget() const { return m_label; }

private:
    QPointer<QProgressBar> m_bar;
    QPointer<QLabel> m_label;
    bool m_visible = false;
};

// Follows any number of asynchronous operations: up to eight at a time in rows, the
// finished ones counted on an overall bar. Cancel reaches every running operation; it
// never keeps an operation alive and never closes itself.
class BcAsyncProgressDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MaxRows = 8;

    // Always a top-level window; the parent is not used.
    explicit BcAsyncProgressDialog(QWidget *parent = nullptr);

    virtual bool isCanceled() const;
    virtual void setCanceled(bool canceled);
    virtual bool collectErrors() const;
    virtual void setCollectErrors(bool collect);
    virtual int maximum() const;
    virtual void setMaximum(int maximum);
    virtual void setLabel(const QString &text);
    virtual void addError(const QString &message);
    virtual bool showErrors();
    virtual int storedValue() const;
    virtual void setStoredValue(int value);
    virtual void addProgress(const QWeakPointer<BcAsyncProgress> &operation);

    QProgressBar *overallBar() const { return m_overallBar; }
    QList<QSharedPointer<BcAsyncProgressDialogSub>> rows() const { return m_rows; }
    QStringList errors() const { return m_state.errors; }

public slots:
    void cancelPressed();

private slots:
    void timerTick();

private:
    int m_maximum = 0;
    int m_storedValue = 0;
    BcProgressViewState m_state;
    QList<QWeakPointer<BcAsyncProgress>> m_watched;
    QList<QSharedPointer<BcAsyncProgressDialogSub>> m_rows;
    QLabel *m_overallLabel = nullptr;
    QProgressBar *m_overallBar = nullptr;
    QVBoxLayout *m_rowLayout = nullptr;
};
