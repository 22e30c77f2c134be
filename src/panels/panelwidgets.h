// Small widget makers that the image-processing panels share, so that their mode and
// tool buttons look and behave alike.
#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace PanelWidgets {

// The look of a checked mode or tool button.
extern const char *const checkedButtonStyle;

// An icon-only push button that is never default or auto-default; checkable ones carry
// the checked look.
QPushButton *iconButton(const QString &iconPath, const QString &toolTip, bool checkable, QWidget *parent);

// Leaves eyedropper mode when the panel hides: clears the flag and unchecks the button
// without its toggled signal. True when the mode was on, so the caller tells the canvas.
bool leaveEyedropper(QPushButton *button, bool &on);

} // namespace PanelWidgets
