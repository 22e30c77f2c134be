#pragma once

#include "common/bcasyncprogress.h"
#include "common/bcprogress.h"

#include <QDialog>
#include <QPointer>

class BcProgressWidget;

// A modal dialog around a progress widget, for jobs that run on the GUI thread while
// the user waits. The caller shows it, runs the job with progress() and closes it.
class BcProgressDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BcProgressDialog(QWidget *parent);

    virtual void attachAsyncProgress(const BcAsyncProgressSPtr &operation, bool deleteWhenFinished);
    virtual void disableCancel();
    virtual bool collectErrors() const;
    virtual void setCollectErrors(bool collect);
    virtual bool showErrors();

    BcProgressSPtr progress() const;
    BcProgressWidget *progressWidget() const { return m_widget; }

private:
    QPointer<BcProgressWidget> m_widget;
};
