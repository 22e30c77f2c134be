/*
 * Builds a fixed-size row of optional caption, bar and size text; the row stays hidden until
 * setUsage() brings a limit above zero.
 */
#include "cloud/cloudstorageprogress.h"

#include "common/bctextutils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

CloudStorageProgress::CloudStorageProgress(bool showLabel, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(tr("Storage:"), this);
    if (showLabel)
        m_layout->addWidget(m_label);
    else
        m_label->hide();
    m_bar = new QProgressBar(this);
    m_bar->setFixedWidth(180);
    m_layout->addWidget(m_bar);
    m_value = new QLabel(this);
    m_layout->addWidget(m_value);
    hide();
}

void CloudStorageProgress::setUsage(qint64 used, qint64 limit)
{
    // Decimal megabytes keep the bar's numbers small enough for int. With 1,200 MB used of 1,000,
    // the bar is clamped to 1000 of 1000, while the text and the colour use the real 1,200.
    constexpr qint64 megabyte = 1000000;
    m_bar->setRange(0, int(limit / megabyte));
    m_bar->setValue(int(std::min(used, limit) / megabyte));
    m_value->setText(tr("%1 / %2").arg(formatFileSize(used), formatFileSize(limit)));
    // The small addend avoids a division by zero. 850 MB of 1,000 gives 0.85 and amber; exactly 90
    // percent is still amber.
    const double ratio = double(used) / (double(limit) + 0.001);
    QString chunk;
    if (ratio > 0.9)
        chunk = QStringLiteral("QProgressBar::chunk {background: #b8382c; border-radius: 4px; }");
    else if (ratio > 0.8)
        chunk = QStringLiteral("QProgressBar::chunk {background: #efb31c; border-radius: 4px; }");
    else
        chunk = QStringLiteral("QProgressBar::chunk {background: #5892e4; border-radius: 4px; }");
    m_bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; border-radius: 5px; text-align: center; }") + chunk);
    setVisible(limit > 0);
}
