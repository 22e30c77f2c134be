// How much of a cloud account's storage is used: a bar in whole megabytes, coloured by
// how full the account is, with the used and allowed sizes beside it. Hidden while the
// account has no storage at all.
#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QProgressBar;

class CloudStorageProgress : public QWidget
{
    Q_OBJECT

public:
    explicit CloudStorageProgress(bool showLabel, QWidget *parent = nullptr);

    void setUsage(qint64 used, qint64 limit);

    QProgressBar *bar() const { return m_bar; }
    QLabel *valueLabel() const { return m_value; }

private:
    QHBoxLayout *m_layout = nullptr;
    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_value = nullptr;
};
