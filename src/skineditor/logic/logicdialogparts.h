// Parts that the dialogs editing a list of logic expressions share: the logic block
// editor and the action filter editor.
#pragma once

#include <QDomElement>

class QDialogButtonBox;
class SkinElementLogicBlock;
class QDomDocument;
class QPushButton;
class QWidget;

// The flat "Add Expression" button above the expressions.
QPushButton *createAddExpressionButton(QWidget *parent);
// A button of the reset role that Return never presses (Delete, Copy, Paste).
QPushButton *addLogicDialogButton(QDialogButtonBox *box, const QString &text);
// The root of the logic block document on the clipboard; null when the clipboard's text
// is empty, not XML or another document.
QDomElement clipboardLogicBlock(QDomDocument &doc);
// Puts the block on the clipboard as the logic block document that paste reads.
void copyLogicBlockToClipboard(const SkinElementLogicBlock &block);
