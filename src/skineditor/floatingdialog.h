// The window that holds the skin editor's tree (kind 0) or properties view (kind 1)
// while it is detached. Ctrl+Alt+T (tree) or Ctrl+Alt+P (properties) in it re-docks
// the view, as the detach actions do in the editor window.
#pragma once

#include "common/bcdialog.h"

class FloatingDialog : public BcDialog
{
    Q_OBJECT

public:
    FloatingDialog(int viewKind, QWidget *parent);

    const int viewKind;

protected:
    bool event(QEvent *event) override;
};
