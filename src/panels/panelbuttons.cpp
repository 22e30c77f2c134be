/*
 * Wraps PanelWidgets::iconButton for the panels: the reset button fixes its icon and is a plain
 * push button, while a mode button takes the caller's icon and stays pressed.
 */
#include "panels/panelbuttons.h"

#include "panels/panelwidgets.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

QPushButton *PanelButtons::createResetButton(const QString &toolTip, QWidget *parent)
{
    return PanelWidgets::iconButton(QStringLiteral(":/images/reset.png"), toolTip, false, parent);
}

QPushButton *PanelButtons::createModeButton(const QString &iconPath, const QString &toolTip, QWidget *parent)
{
    return PanelWidgets::iconButton(iconPath, toolTip, true, parent);
}

void PanelButtons::addEnableRow(QVBoxLayout *layout, QCheckBox *enable, QPushButton *reset)
{
    enable->setObjectName(QStringLiteral("enable"));
    reset->setObjectName(QStringLiteral("reset"));
    auto *row = new QHBoxLayout;
    row->addWidget(enable);
    row->addStretch();
    row->addWidget(reset);
    // The outer layout takes ownership of the row, so it needs no parent of its own.
    layout->addLayout(row);
    layout->addSpacing(10);
}
