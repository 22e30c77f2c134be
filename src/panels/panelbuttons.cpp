#include "panels/panelbuttons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>

namespace {

QPushButton *createIconButton(const QString &iconPath, const QString &toolTip, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setIcon(QIcon(iconPath));
    button->setToolTip(toolTip);
    button->setDefault(false);
    button->setAutoDefault(false);
    return button;
}

} // namespace

QPushButton *PanelButtons::createResetButton(const QString &toolTip, QWidget *parent)
{
    return createIconButton(QStringLiteral(":/images/reset.png"), toolTip, parent);
}

QPushButton *PanelButtons::createModeButton(const QString &iconPath, const QString &toolTip, QWidget *parent)
{
    QPushButton *button = createIconButton(iconPath, toolTip, parent);
    button->setCheckable(true);
    button->setStyleSheet(QStringLiteral(
        "QPushButton:checked { background:#3B4533; border:1px solid #73b233; border-radius: 2px; }"));
    return button;
}

void PanelButtons::addEnableRow(QVBoxLayout *layout, QCheckBox *enable, QPushButton *reset)
{
    enable->setObjectName(QStringLiteral("enable"));
    reset->setObjectName(QStringLiteral("reset"));
    auto *row = new QHBoxLayout;
    row->addWidget(enable);
    row->addStretch();
    row->addWidget(reset);
    layout->addLayout(row);
    layout->addSpacing(10);
}
