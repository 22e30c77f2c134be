// Small free helpers the panels and dialogs share.
#pragma once

#include <QString>

class QFrame;
class QScreen;
class QWidget;

// A parentless widget holding a 20-pixel indent and a label with text; the caller owns it.
QWidget *createIndentedLabel(const QString &text);

// "Placeholder: $(code)" for a placeholder id; an unknown id gives an empty code.
QString placeholderToolTip(int placeholder);

// Keeps a window of width x height with its margin inside the screen's size (the
// screen's origin is not taken into account). A position already beyond the screen's
// width is left alone.
void clampToScreen(QScreen *screen, int &x, int &y, int width, int height, int margin);

// Gives a frame the colours of a tool tip and a plain panel frame.
void setToolTipLook(QFrame *frame);
