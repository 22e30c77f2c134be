#pragma once

#include <QString>

class QLabel;

// Shows the text elided at the right to the label's current width; the tool tip holds
// the whole text when something was cut, and is empty otherwise.
void setElidedLabelText(QLabel *label, const QString &text);
