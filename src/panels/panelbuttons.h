// The small buttons every processing panel shares, so that they look and act alike.
#pragma once

class QCheckBox;
class QPushButton;
class QVBoxLayout;
class QString;
class QWidget;

namespace PanelButtons {

// An icon-only reset button that is never default nor auto-default; panels act on its
// pressed signal.
QPushButton *createResetButton(const QString &toolTip, QWidget *parent);

// An icon-only checkable button that switches a canvas mode (eyedropper, offset editing);
// its checked state is drawn in the program's green.
QPushButton *createModeButton(const QString &iconPath, const QString &toolTip, QWidget *parent);

// The head of a processing panel: its "Enable" switch, stretch and its reset button in
// one row, then 10 pixels of space.
void addEnableRow(QVBoxLayout *layout, QCheckBox *enable, QPushButton *reset);

} // namespace PanelButtons
