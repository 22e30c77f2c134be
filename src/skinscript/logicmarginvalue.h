// The reader of the margin texts that the margin action stores ("20%", "15px", "15"),
// shared by the action translator and the editor of the margin action.
#pragma once

#include <QString>

// The number before the first "%" (unit "%"), else before the first "px" (unit "px"),
// else the whole text (unit "px"). A decimal comma reads as a point; a text that is no
// number gives 0.
void parseMarginValue(const QString &text, double *number, QString *unit);
